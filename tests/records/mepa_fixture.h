// The main window on a demo register, driven through the scripted Ui, with
// the real record list tools and small stand-ins for the dialogs of later
// subsystems.
#pragma once

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "records/register_main_windows.h"
#include "records/register_tool_windows.h"
#include "records/w_mepa.h"
#include "runtime/dw/catalogue.h"
#include "runtime/ui/scripted_ui.h"
#include "shared/install.h"
#include "support/db_backends.h"
#include "support/ui_expect.h"

namespace mepa_test {

using namespace tovu;

// A dialog of another subsystem: the test's handler answers for it.
class StandIn : public Window {
public:
    StandIn(Application& app, const std::string& name) : Window(app, name, WindowKind::Response) {}
};

class MepaDbTest : public tovu::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        std::string err;
        ASSERT_TRUE(createRegister(db(), true, &err)) << err;
        dw::Catalogue::global().loadEmbedded();
        folder_ = std::filesystem::temp_directory_path() /
                  ("tovu-mepa-" + std::to_string(::getpid()) + "-" +
                   std::to_string(reinterpret_cast<std::uintptr_t>(this)));
        std::filesystem::create_directories(folder_ / "app");
        app_ = std::make_unique<Application>(ui);
        app_->sqlca = connectAgain();
        app_->gs_apppath = (folder_ / "app").string() + "/";
        app_->changeFolder(folder_);
        registerMainWindows(*app_);
        registerListToolWindows(*app_);
        for (const char* name : {"w_selectunit", "w_single_input", "w_single_input_cgkg", "w_multi_input",
                                 "w_single_input_jdzs", "w_tovu_print", "w_tovu_printzs"})
            app_->registerWindowClass(name, [n = std::string(name)](Application& a) { return std::make_unique<StandIn>(a, n); });
    }
    void TearDown() override
    {
        app_.reset();
        std::filesystem::remove_all(folder_);
        DbTest::TearDown();
    }

    Application& app() { return *app_; }

    // Opens the window and lets `body` work in it as the clerk; the window is
    // closed afterwards if the body left it open.
    void run(const std::function<void(w_mepa&)>& body)
    {
        ui.onOpen("w_mepa", [&](Window& w) {
            auto& m = static_cast<w_mepa&>(w);
            body(m);
            if (m.isOpen()) app().close(m);
        });
        app().open<w_mepa>();
    }

    // The list row of a record (rows of equal sort keys come in either
    // order), made current as the clerk would by a click.
    long goTo(w_mepa& m, const std::string& item4, const std::string& dqdm)
    {
        auto& ds = m.dw_mepa.store();
        const long row = ds.find([&](const dw::RowView& r) { return r["item_4"].str() == item4 && r["item_dqdm"].str() == dqdm; },
                                 1, ds.rowCount());
        if (row > 0) m.dw_mepa.clickCell(row, "item_3");
        return row;
    }

    // The next opening of the dialog answers `answer`.
    void answer(const std::string& dialog, const std::string& answer)
    {
        ui.onOpen(dialog, [this, answer](Window& w) { app().closeWithReturn(w, answer); });
    }

    // One value of the register as committed (read on the test's own connection).
    std::string value(const std::string& sql, const std::vector<Value>& params = {})
    {
        std::vector<Value> row;
        db().selectInto(sql, params, row);
        db().rollback();
        return row.empty() ? std::string("<none>") : row[0].str("<null>");
    }
    long count(const std::string& sql, const std::vector<Value>& params = {})
    {
        return std::stol(value(sql, params));
    }


    std::filesystem::path folder_;
    ScriptedUi ui;

private:
    std::unique_ptr<Application> app_;
};

} // namespace mepa_test
