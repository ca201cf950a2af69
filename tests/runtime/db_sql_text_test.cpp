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

// A query that only reads may run outside the transaction; one that writes,
// locks rows or takes a lock, a sequence value or a setting may not.
TEST(SqlText, TellsAQueryThatOnlyReads)
{
    struct Case { const char* sql; bool reads; };
    const Case cases[] = {
        {"select item_3 from tovu where item_4 = ?", true},
        {" (select 1) union (select 2)", true},
        {"with t as (select 1) select * from t", true},
        {"select 'update', \"delete\", update_time from t -- insert", true},
        {"select * from tovu for update", false},
        {"select * from tovu for no key update", false},
        {"select * from tovu for key share", false},
        {"with d as (delete from t returning *) select * from d", false},
        {"select nextval('s')", false},
        {"select pg_advisory_xact_lock(1)", false},
        {"select pg_try_advisory_lock(1)", false},
        {"select set_config('a.b', 'c', true)", false},
        {"insert into t values (1)", false},
        {"show plan_cache_mode", true},
    };
    for (const auto& c : cases) EXPECT_EQ(sql::onlyReads(c.sql), c.reads) << c.sql;
}
