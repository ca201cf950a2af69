// Printing on a machine without a printer: the clerk opens the print setup
// (打印机...) of the registration form's print window, chooses printing to a
// PDF file and its name by clicks and keys, and 打印 writes every page of
// the form into that file; the next setup opens on the same choice.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <functional>

#include "gui/window_view.h"
#include "gui_support.h"
#include "program_fixture.h"

using namespace tovu;
using test::Program;
using test::press;

namespace {

void clickButton(QPrintDialog& d, QDialogButtonBox::StandardButton which)
{
    auto* box = d.findChild<QDialogButtonBox*>();
    ASSERT_NE(box, nullptr);
    QPushButton* b = box->button(which);
    ASSERT_NE(b, nullptr);
    QTest::mouseClick(b, Qt::LeftButton);
}

} // namespace

TEST(PrintToPdfGui, ThePrintSetupChoosesAPdfFileAndPrintWritesEveryPageIntoIt)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    QTemporaryDir out;
    const QString pdf = out.filePath(QStringLiteral("djb.pdf"));
    std::vector<std::string> messages;
    p.ui.answerMessage = [&](const gui::MessageRequest& m) {
        messages.push_back(m.title + ": " + m.text);
        return 1;
    };
    bool shown = false;
    p.onShown["w_tovu_print"] = [&](Window&, gui::WindowView& v) {
        shown = true;
        bool chose = false;
        test::onModal<QPrintDialog>([&](QPrintDialog& d) {
            test::saveScreen(d, "print_setup_pdf");
            // It belongs to the print window: the window manager keeps it over that one.
            EXPECT_EQ(test::x::transientFor(&d), v.winId());
            // Qt's own dialog speaks Chinese.
            auto* box = d.findChild<QDialogButtonBox*>();
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->button(QDialogButtonBox::Ok)->text(), QStringLiteral("打印(&P)"));
            EXPECT_EQ(box->button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
            auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
            ASSERT_NE(printers, nullptr);
            // The file entry stands after the system's printers.
            test::pickFromList(printers, printers->count() - 1);
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_NE(name, nullptr);
            ASSERT_TRUE(name->isEnabled());
            QTest::mouseClick(name, Qt::LeftButton);
            QWidget* focus = QApplication::focusWidget();
            ASSERT_EQ(focus, name);
            QTest::keyClick(focus, Qt::Key_A, Qt::ControlModifier);
            QTest::keyClicks(focus, pdf);
            chose = true;
            clickButton(d, QDialogButtonBox::Ok);
        });
        press(v, "cb_2");
        ASSERT_TRUE(chose);
        EXPECT_EQ(p.ui.currentPrinter(), pdf.toStdString());

        press(v, "cb_print");  // 所有页
        ASSERT_FALSE(messages.empty());
        EXPECT_EQ(messages.back(), "系统提示: 打印完成！");
        ASSERT_TRUE(QFileInfo::exists(pdf));
        for (int page = 1; page <= 8; ++page) {
            const std::string text = test::drawnPdfText(pdf, page);
            EXPECT_NE(text.find("科技成果登记表"), std::string::npos) << "page " << page;
        }
        EXPECT_EQ(test::pdfText(pdf, 9), "");  // eight pages, no more
        EXPECT_NE(test::drawnPdfText(pdf, 1).find("智能温室环境监测与控制装置"), std::string::npos);

        // The next setup opens on the file chosen.
        bool again = false;
        test::onModal<QPrintDialog>([&](QPrintDialog& d) {
            auto* name = d.findChild<QLineEdit*>(QStringLiteral("filename"));
            ASSERT_NE(name, nullptr);
            EXPECT_TRUE(name->isEnabled());
            EXPECT_EQ(name->text(), pdf);
            again = true;
            clickButton(d, QDialogButtonBox::Cancel);
        });
        press(v, "cb_2");
        EXPECT_TRUE(again);
        EXPECT_EQ(p.ui.currentPrinter(), pdf.toStdString());
        press(v, "cb_cancel");
    };
    p.onShown["w_mepa"] = [&](Window&, gui::WindowView& v) {
        press(v, "cb_print");
        press(v, "cb_exit");
    };
    ASSERT_TRUE(p.openFromLauncher("w_mepa"));
    EXPECT_TRUE(shown);
}
