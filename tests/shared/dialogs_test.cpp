// The print-options and save-as dialogs driven as a person would, and what
// their callers receive.
#include <gtest/gtest.h>

#include <functional>

#include "runtime/app/application.h"
#include "runtime/dw/catalogue.h"
#include "runtime/ui/scripted_ui.h"
#include "shared/w_print_page.h"
#include "shared/w_saveas.h"
#include "support/ui_expect.h"

namespace {

using namespace tovu;

// One run of the print dialog: what is clicked, the structure that must come back, and what
// printSettingsOf must make of it. The settings are nullopt where the run ends as a cancel.
struct PrintCase {
    const char* what;
    std::function<void(w_print_page&)> act;  // ends with the dialog closed
    s_print_attribute answer;                // the five fields the dialog writes
    std::optional<print::PrintSettings> settings;
    const char* told = nullptr;  // the message the dialog shows on the way
};

print::PrintSettings settings(int copies, bool collate, std::string file, std::vector<print::PageSpan> range,
                              print::RangeInclude inc = print::RangeInclude::All)
{
    print::PrintSettings s;
    s.copies = copies;
    s.collate = collate;
    s.fileName = std::move(file);
    s.range = std::move(range);
    s.include = inc;
    return s;
}

// All five arguments are strings, so a swapped pair still compiles; the order is collate, copies,
// file, range, include. The printer is left out because the test checks it separately.
s_print_attribute fields(std::string collate, std::string copies, std::string file, std::string range, std::string inc)
{
    s_print_attribute a;
    a.collate = std::move(collate);
    a.copies = std::move(copies);
    a.filename = std::move(file);
    a.page_range = std::move(range);
    a.page_rangeinclude = std::move(inc);
    return a;
}

TEST(SharedDialogs, PrintPageAnswersEveryChoice)
{
    ASSERT_TRUE(dw::Catalogue::global().loadEmbedded().empty());
    const PrintCase cases[] = {
        {"print at once", [](w_print_page& d) { d.cb_print.click(); }, fields("no", "1", "", "", "0"),
         settings(1, false, "", {})},
        {"print to file without editing",
         [](w_print_page& d) {
             // Ticking the box is enough to print to a file. The answer carries the proposed name
             // with its trailing blanks, and printSettingsOf must give it back as "report1.prn"
             // without them.
             d.cbx_filename.click();
             EXPECT_TRUE(d.sle_filename.visible());
             d.cb_print.click();
         },
         fields("no", "1", "report1.prn    ", "", "0"), settings(1, false, "report1.prn", {})},
        {"file ticked and unticked",
         [](w_print_page& d) {
             // Unticking does not restore the empty name: the answer holds two blanks, which
             // printSettingsOf has to read as no file.
             d.cbx_filename.click();
             d.cbx_filename.click();
             EXPECT_FALSE(d.sle_filename.visible());
             d.cb_print.click();
         },
         fields("no", "1", "  ", "", "0"), settings(1, false, "", {})},
        {"copies, collation, range, odd pages",
         [](w_print_page& d) {
             d.em_copies.type("3");
             d.cbx_collate.click();
             // Typing a range selects rb_range without a click on it. The text "2,5,8-10" becomes
             // the spans 2 to 2, 5 to 5 and 8 to 10, and the include code "2" becomes Odd.
             d.sle_range.type("2,5,8-10");
             EXPECT_TRUE(d.rb_range.checked());
             d.dw_1.typeText(1, "p_rangeinclude", "2");
             d.cb_print.click();
         },
         fields("YES", "3", "", "2,5,8-10", "2"),
         settings(3, true, "", {{2, 2}, {5, 5}, {8, 10}}, print::RangeInclude::Odd)},
        {"range then all pages",
         [](w_print_page& d) {
             d.sle_range.type("4");
             // Choosing all pages leaves the "4" standing in the box, but the answer carries two
             // blanks in its place, so the settings have an empty range and are not limited to
             // page 4.
             d.rb_all.click();
             EXPECT_EQ(d.sle_range.text(), "4");
             d.cb_print.click();
         },
         fields("no", "1", "", "  ", "0"), settings(1, false, "", {})},
        // No copies would answer as 取消 and print nothing: refused, the
        // dialog stays for a count.
        {"no copies refused",
         [](w_print_page& d) {
             // The first click on print shows the message and keeps the dialog open; the second,
             // with 2 copies, closes it. Copies "0" must not get out this way because that value
             // is how a cancel is answered.
             d.em_copies.type("0");
             d.cb_print.click();
             EXPECT_TRUE(d.isOpen());
             d.em_copies.type("2");
             d.cb_print.click();
         },
         fields("no", "2", "", "", "0"), settings(2, false, "", {}), "拷贝份数至少为1份！"},
        {"cancel after changes",
         [](w_print_page& d) {
             // A cancel does not undo what was changed: collate still comes back as "YES". It is
             // the "0" in copies that makes printSettingsOf return no settings.
             d.cbx_collate.click();
             d.cb_cancel.click();
         },
         fields("YES", "0", "", "", "0"), std::nullopt},
        // Answers as a cancel: the structure the opener gave, with copies "0".
        {"title-bar close box", [](w_print_page& d) { d.app().close(d); }, fields("", "0", "", "", ""),
         std::nullopt},
    };
    for (const PrintCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        Application app(ui);
        // The expectation has to stand before openPrintPage is called, since the dialog is opened,
        // worked and closed inside that call.
        if (c.told) ui.expectMessage(c.told, "打印");
        ui.onOpen("w_print_page", [&](Window& w) {
            auto& d = dynamic_cast<w_print_page&>(w);
            EXPECT_EQ(d.st_printer.text(), "PDF");
            EXPECT_EQ(d.em_copies.text(), "1");
            c.act(d);
        });
        s_print_attribute given;
        // Only the printer is filled in, so the other fields go in empty. That is why the close
        // box case expects empty texts beside its "0" copies, while cb_cancel returns the dialog's
        // own defaults.
        given.printer = "PDF";
        const s_print_attribute a = openPrintPage(app, given);
        EXPECT_TRUE(uiDone(ui));
        EXPECT_EQ(a.collate, c.answer.collate);
        EXPECT_EQ(a.copies, c.answer.copies);
        EXPECT_EQ(a.filename, c.answer.filename);
        EXPECT_EQ(a.page_range, c.answer.page_range);
        EXPECT_EQ(a.page_rangeinclude, c.answer.page_rangeinclude);
        EXPECT_EQ(a.printer, "PDF");
        std::string error;
        const auto s = printSettingsOf(a, &error);
        // A cancel is not an error: the text stays empty even in the rows where no settings come
        // back.
        EXPECT_EQ(error, "");
        // This must be a fatal check, because the lines below read c.settings whenever s has a
        // value.
        ASSERT_EQ(s.has_value(), c.settings.has_value());
        if (!s) continue;
        EXPECT_EQ(s->copies, c.settings->copies);
        EXPECT_EQ(s->collate, c.settings->collate);
        EXPECT_EQ(s->fileName, c.settings->fileName);
        EXPECT_EQ(s->include, c.settings->include);
        ASSERT_EQ(s->range.size(), c.settings->range.size());
        for (size_t i = 0; i < s->range.size(); ++i) {
            EXPECT_EQ(s->range[i].first, c.settings->range[i].first);
            EXPECT_EQ(s->range[i].last, c.settings->range[i].last);
        }
    }
}

// A bare main window that serves as the opener askPrintSettings needs; it has no controls of its
// own.
class w_report : public Window {
public:
    explicit w_report(Application& app) : Window(app, "w_report", WindowKind::Main) {}
};

TEST(SharedDialogs, MalformedRangeIsToldAndNothingPrints)
{
    ScriptedUi ui;
    Application app(ui);
    auto* report = app.open<w_report>();
    ui.onOpen("w_print_page", [](Window& w) {
        auto& d = dynamic_cast<w_print_page&>(w);
        // The span runs backwards, from 8 down to 2. The user has to be told, with the typed text
        // in the message, and askPrintSettings must return nothing, so that no print job is made.
        d.sle_range.type("8-2");
        d.cb_print.click();
    });
    ui.expectMessage("8-2", "打印");
    EXPECT_FALSE(askPrintSettings(*report).has_value());
    EXPECT_TRUE(uiDone(ui));
    EXPECT_TRUE(ui.printJobs().empty());
}

TEST(SharedDialogs, SaveAsAnswersNameFormatAndHeading)
{
    struct Case {
        const char* what;
        std::function<void(w_saveas&)> act;
        str_saveas answer;
    };
    const std::string app_path = "/data/tovu/";
    const Case cases[] = {
        {"save at once", [](w_saveas& d) { d.cb_1.click(); }, {app_path + "untitled.dbf", "dBASE3!", "false"}},
        {"text, then excel, with headings",
         [](w_saveas& d) {
             // Choosing a format rewrites the extension of the name in the box at once, so
             // untitled.dbf turns into untitled.txt and then, with rb_excel, into untitled.xlsx.
             // The folder and the stem stay as they were.
             d.rb_text.click();
             EXPECT_EQ(d.sle_filename.text(), "/data/tovu/untitled.txt");
             d.rb_excel.click();
             d.cbx_header.click();
             d.cb_1.click();
         },
         {app_path + "untitled.xlsx", "Excel!", "true"}},
        {"excel back to dbf",
         [](w_saveas& d) {
             d.rb_excel.click();
             d.rb_dbf.click();
             d.cb_1.click();
         },
         {app_path + "untitled.dbf", "dBASE3!", "false"}},
        {"typed name gets the chosen extension when left",
         [](w_saveas& d) {
             // Clicking the button takes the focus out of the name box, and that is when the
             // extension is put right: with dBASE still chosen, report.txt is answered as
             // report.dbf. No folder is put in front of a typed name.
             d.sle_filename.type("report.txt");
             d.cb_1.click();
         },
         {"report.dbf", "dBASE3!", "false"}},
        {"cancel", [](w_saveas& d) { d.cb_2.click(); }, {"", "0", ""}},
        {"empty name is refused",
         [](w_saveas& d) {
             // The first click is refused with a message and leaves the dialog open, so an empty
             // file name is answered only by a cancel.
             d.sle_filename.type("");
             d.cb_1.click();
             EXPECT_TRUE(d.isOpen());
             d.sle_filename.type("a.txt");
             d.cb_1.click();
         },
         {"a.dbf", "dBASE3!", "false"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUi ui;
        Application app(ui);
        // Set before the dialog opens, because the proposed name is built from this folder; it
        // ends in a slash and "untitled.dbf" follows directly.
        app.gs_apppath = app_path;
        // The row is recognised by its description, so whoever rewords that text in the table must
        // change it here too.
        if (std::string(c.what) == "empty name is refused") ui.expectMessage("请输入存贮文件名", "错误!");
        ui.onOpen("w_saveas", [&](Window& w) { c.act(dynamic_cast<w_saveas&>(w)); });
        const str_saveas a = openSaveAs(app);
        EXPECT_TRUE(uiDone(ui));
        EXPECT_EQ(a.filename, c.answer.filename);
        EXPECT_EQ(a.l_format, c.answer.l_format);
        EXPECT_EQ(a.l_header, c.answer.l_header);
    }
}

TEST(SharedDialogs, SaveAsExtensionRuleCountsGbkBytes)
{
    // An extension is replaced only when it is a known one with a name before it: ".txt" and
    // "report.db" stay as they are, while "a.xlsx" loses all four letters after the dot. The two
    // characters of 报告 take four bytes in GBK, and the stem must come through whole.
    const std::tuple<const char*, const char*, const char*> cases[] = {
        {"report.txt", "dbf", "report.dbf"}, {"report", "txt", "report"},   {"report.db", "txt", "report.db"},
        {".txt", "dbf", ".txt"},             {".xlsx", "txt", ".xlsx"},     {"报告.txt", "dbf", "报告.dbf"},
        {"a.xlsx", "txt", "a.txt"},          {"a.dbf", "xlsx", "a.xlsx"},   {"", "dbf", ""},
    };
    for (const auto& [name, ext, out] : cases) EXPECT_EQ(w_saveas::replaceExtension(name, ext), out) << name;
}

} // namespace
