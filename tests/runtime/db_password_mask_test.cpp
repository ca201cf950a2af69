// Hiding the password of a connection text wherever it is shown.
#include <gtest/gtest.h>

#include "runtime/db/backend.h"
#include "runtime/db/transaction.h"

using namespace tovu;
using db_detail::maskPassword;
using db_detail::maskPasswordIn;

namespace {

TEST(PasswordMaskTest, EveryFormLibpqReadsIsHidden)
{
    struct Case {
        const char* text;
        const char* shown;
        const char* secret;  // what must not show, also when a message quotes it
    };
    const Case cases[] = {
        {"postgresql://clerk:s3cret@dbhost:5433/reg?sslmode=disable", "postgresql://clerk:***@dbhost:5433/reg?sslmode=disable",
         "s3cret"},
        {"postgresql://pwuser:pa?ss12@dbhost/reg", "postgresql://pwuser:***@dbhost/reg", "pa?ss12"},
        {"postgresql://pwuser:ab/cdsecret@dbhost/reg", "postgresql://pwuser:***@dbhost/reg", "cdsecret"},
        {"postgresql://pwuser:a@b@csecret@dbhost/reg", "postgresql://pwuser:***@dbhost/reg", "csecret"},
        {"postgres://pwuser:s%33cret@dbhost/reg", "postgres://pwuser:***@dbhost/reg", "s3cret"},
        {"postgresql://pwuser@dbhost/reg?sslmode=disable&password=s3cret",
         "postgresql://pwuser@dbhost/reg?sslmode=disable&password=***", "s3cret"},
        {"postgresql://pwuser@dbhost/reg?sslmode=disable&pass%77ord=s3cret&connect_timeout=3",
         "postgresql://pwuser@dbhost/reg?sslmode=disable&pass%77ord=***&connect_timeout=3", "s3cret"},
        {"postgresql://dbhost/reg?%70assword=s3cret", "postgresql://dbhost/reg?%70assword=***", "s3cret"},
        {"host=dbhost dbname=reg password=s3cret user=clerk", "host=dbhost dbname=reg password=*** user=clerk", "s3cret"},
        {"host=dbhost password = 'a b\\' s3cret' user=clerk", "host=dbhost password = *** user=clerk", "a b' s3cret"},
        {"postgresql://clerk@dbhost/reg", "postgresql://clerk@dbhost/reg", nullptr},
        {"sqlite:/home/clerk/reg:1@x.db", "sqlite:/home/clerk/reg:1@x.db", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(maskPassword(c.text), c.shown);
        if (!c.secret) continue;
        const std::string text = c.text;
        const std::string said = maskPasswordIn("could not connect to \"" + text + "\": database \"" + c.secret
                                                    + "@dbhost/reg\" does not exist; password " + c.secret,
                                                text);
        EXPECT_EQ(said.find(c.secret), std::string::npos) << said;
    }
}

TEST(PasswordMaskTest, AMisreadPasswordIsRefusedBeforeTheServerSeesIt)
{
    EXPECT_TRUE(db_detail::passwordMisread("postgresql://pwuser:ab/cdsecret@dbhost/reg"));
    EXPECT_FALSE(db_detail::passwordMisread("postgresql://pwuser:ab%2Fcdsecret@dbhost/reg"));
    EXPECT_FALSE(db_detail::passwordMisread("postgresql://pwuser:pa?ss12@dbhost/reg"));
    EXPECT_FALSE(db_detail::passwordMisread("postgresql://dbhost/reg?application_name=a@b"));
    auto t = Transaction::connect("postgresql://pwuser:ab/cdsecret@127.0.0.1:1/reg");
    EXPECT_FALSE(t->connected());
    EXPECT_EQ(t->sqlErrText().find("cdsecret"), std::string::npos) << t->sqlErrText();
    EXPECT_NE(t->sqlErrText().find("%2F"), std::string::npos) << t->sqlErrText();
}

// A text libpq cannot parse gets libpq's own reason, the password masked;
// the advice on '/' and '@' only where the password holds one.
TEST(PasswordMaskTest, ATextLibpqCannotTakeGetsItsReason)
{
    const std::string hint = db_detail::kSlashAtHint;
    struct Case {
        const char* text;
        const char* reason;  // part of libpq's text; nullptr for none
        bool hint;
        const char* secret;  // must not show
    };
    const Case cases[] = {
        {"postgresql://clerk:s3cret@dbhost/reg?colour=1", "invalid URI query parameter: \"colour\"", false, "s3cret"},
        {"postgresql://clerk:s3cret@dbhost/reg?sslmode=disable&x%zz=1", "invalid percent-encoded token", false, "s3cret"},
        {"postgresql://clerk:p%zz@dbhost/reg", "invalid percent-encoded token: \"***\"", false, "p%zz"},
        {"postgresql://clerk:p%z@dbhost/reg", "invalid percent-encoded token", false, "p%z"},
        {"POSTGRESQL://clerk:s3cret@dbhost/reg", "missing \"=\"", false, "s3cret"},
        {"host=dbhost password=s3cret colour=1", "invalid connection option \"colour\"", false, "s3cret"},
        {"postgresql://clerk:ab/cdsecret@dbhost/reg?colour=1", "invalid URI query parameter", true, "cdsecret"},
        {"postgresql://clerk:ab/cdsecret@dbhost/reg", nullptr, true, "cdsecret"},
        {"postgresql://clerk:ab%2Fcd%40secret@dbhost/reg", nullptr, false, nullptr},
        {"postgresql://clerk:pa?ss12@dbhost/reg", nullptr, false, nullptr},
        {"postgresql://dbhost/reg?application_name=a@b", nullptr, false, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::string why = db_detail::connectionTextProblem(c.text);
        EXPECT_EQ(why.find(hint) != std::string::npos, c.hint) << why;
        if (c.reason) {
            EXPECT_NE(why.find(c.reason), std::string::npos) << why;
        } else if (!c.hint) {
            EXPECT_EQ(why, "");
        }
        if (c.secret) {
            EXPECT_EQ(why.find(c.secret), std::string::npos) << why;
        }
    }
    // The connection says it before any server is asked.
    auto t = Transaction::connect("postgresql://clerk:s3cret@127.0.0.1:1/reg?colour=1");
    EXPECT_FALSE(t->connected());
    EXPECT_NE(t->sqlErrText().find("invalid URI query parameter"), std::string::npos) << t->sqlErrText();
    EXPECT_EQ(t->sqlErrText().find("%2F"), std::string::npos) << t->sqlErrText();
    EXPECT_EQ(t->sqlErrText().find("s3cret"), std::string::npos) << t->sqlErrText();
}

} // namespace
