// The child-list form and the code pickers on a register with the schema
// and a small fixture of the test's own, driven through the scripted Ui.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "entry/register_child_lists.h"
#include "runtime/app/application.h"
#include "runtime/dw/catalogue.h"
#include "runtime/ui/scripted_ui.h"
#include "shared/install.h"
#include "support/db_backends.h"
#include "support/ui_expect.h"

namespace child_lists_test {

using namespace tovu;

class ChildListsDbTest : public tovu::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string err;
        ASSERT_TRUE(createRegister(db(), false, &err)) << err;
        dw::Catalogue::global().loadEmbedded();
        app_ = std::make_unique<Application>(ui);
        app_->sqlca = connectAgain();
        registerChildListWindows(*app_);
    }
    void TearDown() override
    {
        app_.reset();
        DbTest::TearDown();
    }

    Application& app() { return *app_; }

    // Runs statements on the test's own connection and commits them (a
    // DELETE or UPDATE that finds no row is no failure).
    void exec(const std::vector<std::string>& sql)
    {
        for (const auto& s : sql) {
            const long rc = db().execute(s);
            EXPECT_TRUE(rc == kSqlOk || rc == kSqlNotFound) << s << ": " << db().sqlErrText();
        }
        ASSERT_EQ(db().commit(), kSqlOk);
    }

    // One value as committed (read on the test's own connection).
    std::string value(const std::string& sql, const std::vector<Value>& params = {})
    {
        std::vector<Value> row;
        db().selectInto(sql, params, row);
        db().rollback();
        return row.empty() ? std::string("<none>") : row[0].str("<null>");
    }

    ScriptedUi ui;

private:
    std::unique_ptr<Application> app_;
};

} // namespace child_lists_test
