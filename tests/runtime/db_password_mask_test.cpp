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

} // namespace
