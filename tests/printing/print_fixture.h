// The print windows on the demo register, opened from the main window and
// driven through the scripted Ui.
#pragma once

#include <functional>
#include <string>

#include "printing/register_print_windows.h"
#include "records/mepa_fixture.h"
#include "runtime/dw/print_layout.h"

namespace print_test {

using namespace tovu;

class PrintDbTest : public mepa_test::MepaDbTest {
protected:
    void SetUp() override
    {
        MepaDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        registerPrintWindows(app());
    }

    // Opens the print window W from the main window's `button` on a record
    // of the category (1 to 3) — none: W itself on the list shown, as the
    // button is disabled on an empty list — and lets `body` work in it.
    template <class W>
    void openFrom(const char* button, int category, const std::string& item4, const std::function<void(W&)>& body)
    {
        run([&](w_mepa& m) {
            if (category != 1) m.ddlb_zblb.chooseItem(category);
            if (!item4.empty()) {
                ASSERT_GT(goTo(m, item4, "370"), 0);
            }
            bool opened = false;
            const std::string name = std::string("w_tovu_") + (std::string(button) == "cb_print" ? "print" : "printzs");
            ui.onOpen(name, [&](Window& w) {
                opened = true;
                body(static_cast<W&>(w));
                if (w.isOpen()) app().close(w);
            });
            if (item4.empty()) app().open<W>();
            else m.find<CommandButton>(button)->click();
            EXPECT_TRUE(opened);
        });
    }

    // The page object retrieves the demo record of unit 370 and lays it out.
    void expectLaysOut(const std::string& page, const std::string& item4)
    {
        SCOPED_TRACE(page);
        dw::DataStore ds;
        ASSERT_TRUE(ds.setDataObject(page));
        ds.setTransObject(app().sqlca.get());
        EXPECT_GE(ds.retrieve({Value(item4), Value("370")}), 1) << ds.sqlErrText();
        std::string err;
        const auto out = dw::layoutPages(ds, &err);
        ASSERT_TRUE(out) << err;
        EXPECT_GE(out->document.pages.size(), 1u);
    }
};

} // namespace print_test
