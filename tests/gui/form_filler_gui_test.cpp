// The earlier form filler's dialog on the Qt front end: its texts and the
// edit as it opens without a program found, Esc answering one blank.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include "gui/qt_ui.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "query/w_dde_excel_filename1.h"
#include "runtime/dw/catalogue.h"

using namespace tovu;

// The hook does its work while the dialog is up: it types a path, saves a picture and presses Esc.
// The checks after act rely on the dialog having ended by then, and `shown` fails the test if the
// hook never ran.
TEST(FormFillerGui, TheDialogShowsItsExampleAndEscAnswersOneBlank)
{
    test::guiApp();
    ASSERT_TRUE(dw::Catalogue::global().loadEmbedded().empty());
    QTemporaryDir dir;
    gui::QtUi ui;
    Application app{ui};
    app.gs_apppath = dir.path().toStdString() + "/";
    ASSERT_TRUE(app.changeFolder(dir.path().toStdString()));
    // A message box fails the test but is still answered, so the run goes on.
    ui.answerMessage = [](const gui::MessageRequest& m) {
        ADD_FAILURE() << "unexpected message: " << m.title << ": " << m.text;
        return 1;
    };
    bool shown = false;
    ui.windowShown = [&](Window& win, gui::WindowView& v) {
        shown = true;
        auto& w = static_cast<w_dde_excel_filename1&>(win);
        test::pump();
        EXPECT_EQ(v.windowTitle(), "DDE to Excel Demonstration");
        EXPECT_TRUE(w.st_example.visible());
        auto* edit = test::widgetOf<QLineEdit>(v, "sle_path");
        ASSERT_NE(edit, nullptr);
        EXPECT_FALSE(edit->isReadOnly());
        // Text stands in the edit before Esc, so the blank answer proves that the typed path is
        // dropped.
        QTest::keyClicks(edit, "/no/such/editor");
        test::saveScreen(v, "w_dde_excel_filename1_opened");
        QTest::keyClick(edit, Qt::Key_Escape);
    };
    // Cleared first, so that the blank found afterwards comes from this dialog.
    app.message = {};
    ui.act([&] { app.open<w_dde_excel_filename1>(); });
    EXPECT_TRUE(shown);
    EXPECT_EQ(app.message.StringParm, " ");
}
