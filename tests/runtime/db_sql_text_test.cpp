#include <gtest/gtest.h>

#include "runtime/db/sql_text.h"

using namespace tovu;

TEST(SqlText, PlaceholdersSkipLiteralsAndComments)
{
    struct Case { const char* in; const char* out; int n; };
    const Case cases[] = {
        {"select ? , ?", "select $1 , $2", 2},
        {"select 'a?''?' , \"b?\", ?", "select 'a?''?' , \"b?\", $1", 1},
        {"select ? -- ?\n, /* ? */ ?", "select $1 -- ?\n, /* ? */ $2", 2},
        {"select E'\\'?', ?", "select E'\\'?', $1", 1},
        {"select $$ ? $$, $tag$ ?'$tag$, ?", "select $$ ? $$, $tag$ ?'$tag$, $1", 1},
        {"select 'unterminated ?", "select 'unterminated ?", 0},
    };
    for (const auto& c : cases) {
        int n = -1;
        EXPECT_EQ(sql::numberPlaceholders(c.in, &n), c.out) << c.in;
        EXPECT_EQ(n, c.n) << c.in;
    }
}

TEST(SqlText, SplitsStatementsAndFindsKeywords)
{
    EXPECT_EQ(sql::splitStatements("a 'x;y';\n-- c;\n b \"q;\" /* ; */ ; ; \n c"),
              (std::vector<std::string>{"a 'x;y'", "-- c;\n b \"q;\" /* ; */", "c"}));
    EXPECT_TRUE(sql::splitStatements(" ; -- only a comment\n").empty());
    EXPECT_EQ(sql::leadingKeyword("  /* x */ -- y\n (update t"), "UPDATE");
    EXPECT_EQ(sql::leadingKeyword("delete from t"), "DELETE");
    EXPECT_EQ(sql::leadingKeyword(" -- only"), "");
}
