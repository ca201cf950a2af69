// The earlier registration-form filler: the items it sends for a record
// (code names, amounts, dates) and where its dialog finds the program.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "query/w_dde_excel_filename1.h"
#include "runtime/db/transaction.h"
#include "runtime/dw/catalogue.h"
#include "runtime/office/word_automation.h"
#include "runtime/ui/scripted_ui.h"
#include "support/dw_support.h"
#include "support/ui_expect.h"

namespace {

using namespace tovu;
namespace fs = std::filesystem;

// The names come out in the order of the code table, not of the string: "05;02;" gives the name of
// 02 first. Each name ends with ";". Both functions get the same string, and codes that one of
// them does not know add nothing to its result.
TEST(FormFiller, CodeStringsGiveTheirNamesInTableOrder)
{
    const struct {
        const char* codes;
        const char* highTech;
        const char* reasons;
    } cases[] = {
        {"05;02;", "软件;生物、医药和医疗器械;", ""},
        {"", "", ""},
        {"1;11;", "农业;", ""},  // "1" is no code of the list, and not part of "11"
        {"D;E;", "", "工业试验前成果;其他原因;"},
        {"E;A;D;", "", "缺乏资金;工业试验前成果;其他原因;"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(highTechNames(c.codes), c.highTech) << c.codes;
        EXPECT_EQ(reasonNames(c.codes), c.reasons) << c.codes;
    }
}

// One column of each kind the filler treats differently. The items follow the column order, except
// that the parts of item_121 come after the other columns.
constexpr const char* kRecord = R"xml(<dataobject name="d_form_record" style="grid">
  <column name="item_3" type="char(140)"/>
  <column name="item_123" type="char(2)"/>
  <column name="amount" type="decimal(2)"/>
  <column name="loss" type="decimal(2)"/>
  <column name="persons" type="long"/>
  <column name="item_121" type="date"/>
  <column name="item_124_1" type="char(15)"/>
  <column name="item_32_1" type="char(10)"/>
  <column name="checked" type="datetime"/>
</dataobject>)xml";

// Checks both the items sent and the questions put to the lookup, since a column translated in the
// wrong place could still give the right text.
TEST(FormFiller, SendsTextsByNameNumbersWithDecimalsAndTheDates)
{
    dw::DataStore ds;
    ds.setDataObject(test::parseDataObject(kRecord));
    const std::map<std::pair<std::string, std::string>, std::string> names{{{"item_123", "2"}, "论文"}};
    std::vector<std::pair<std::string, std::string>> asked;
    // Answers from the map and records what was asked. An empty answer means that there is no name
    // for the code, and the filler then sends the column's own text, as with item_3.
    const CodeNameLookup lookup = [&](const std::string& column, const std::string& code) {
        asked.emplace_back(column, code);
        auto it = names.find({column, code});
        return it == names.end() ? std::string() : it->second;
    };
    const Date today{2026, 1, 9};
    EXPECT_TRUE(formItems(ds, lookup, today).empty());  // no record, nothing sent

    const long r = ds.insertRow(0);
    ds.setItem(r, "item_3", Value(std::string("某成果")));
    // The closing ";" has to be taken off before the lookup: the question recorded below is "2",
    // not "2;".
    ds.setItem(r, "item_123", Value(std::string("2;")));
    ds.setItem(r, "amount", Value(*Decimal::parse("12.75")));
    // The column has two decimals, but the amount goes out as "-3.5", without a zero added.
    ds.setItem(r, "loss", Value(*Decimal::parse("-3.5")));
    ds.setItem(r, "persons", Value(std::int64_t{7}));
    ds.setItem(r, "item_121", Value(Date{2005, 3, 7}));
    ds.setItem(r, "item_124_1", Value(std::string("05;02;")));
    ds.setItem(r, "item_32_1", Value(std::string("D;")));
    // A datetime column sends nothing; the list below has no item for it.
    ds.setItem(r, "checked", Value(DateTime{Date{2005, 3, 8}, 10, 0, 0}));
    // Dates go out as separate year, month and day, the last two with two digits. The day passed
    // in as today is sent twice, under the endings 1 and 2.
    const std::vector<FormItem> want{
        {"item_3", "某成果"},  // a column without codes goes as it is
        {"item_123", "论文"},
        {"amount", "12.75"},
        {"loss", "-3.5"},
        {"persons", "7"},
        {"item_124_1", "软件;生物、医药和医疗器械;"},
        {"item_32_1", "工业试验前成果;"},
        {"item_121yy", "2005"},
        {"item_121mm", "03"},
        {"item_121dd", "07"},
        {"yy1", "2026"},
        {"mm1", "01"},
        {"dd1", "09"},
        {"yy2", "2026"},
        {"mm2", "01"},
        {"dd2", "09"},
    };
    EXPECT_EQ(formItems(ds, lookup, today), want);
    using Asked = std::vector<std::pair<std::string, std::string>>;
    // The amounts, the number and the two columns of code strings never reach the lookup. The
    // earlier call without a record asked nothing either, or its questions would stand here too.
    EXPECT_EQ(asked, (Asked{{"item_3", "某成果"}, {"item_123", "2"}}));

    // An empty record: nulls send empty texts, the dates too.
    ds.reset();
    ds.insertRow(0);
    const std::vector<FormItem> empty = formItems(ds, lookup, today);
    // The loop below indexes both lists with one counter, so the test has to stop here if their
    // lengths differ.
    ASSERT_EQ(empty.size(), want.size());
    for (std::size_t i = 0; i < empty.size(); ++i) {
        // The last six items are today's date and do not depend on the record. Of 16 items these
        // are the indexes 10 to 15; index 9, the day of item_121, must be empty.
        const bool todays = i + 6 >= empty.size();
        EXPECT_EQ(empty[i].text, todays ? want[i].text : "") << empty[i].name;
    }
}

// Runs the dialog in a temporary folder that is both the application's folder and the current one,
// so that the places it searches hold only what a test puts there.
class FormFillerDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        dw::Catalogue::global().loadEmbedded();
        std::string tmpl = (fs::temp_directory_path() / "tovu-filler-XXXXXX").string();
        // mkdtemp writes the final name over the X characters, so it needs the string's own
        // buffer, and dir_ is set only afterwards.
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        dir_ = tmpl;
        // Ends with a slash because file names are appended to it directly.
        app.gs_apppath = dir_.string() + "/";
        ASSERT_TRUE(app.changeFolder(dir_));
        app.registerWindowClass<w_dde_excel_filename1>("w_dde_excel_filename1");
    }
    void TearDown() override { fs::remove_all(dir_); }

    // Writes a file below the test's folder, making its folders first. The stream is a temporary
    // and closes at the end of the statement, so the file is complete before a dialog looks for
    // it.
    void put(const std::string& name, const std::string& bytes)
    {
        fs::create_directories((dir_ / name).parent_path());
        std::ofstream(dir_ / name, std::ios::binary) << bytes;
    }
    // Opens the dialog, runs `clerk` in it, and gives back its answer.
    std::string run(const std::function<void(w_dde_excel_filename1&)>& clerk)
    {
        // The script must be registered before the window is opened, because it runs while open is
        // still in progress; by the next line the dialog has given its answer.
        ui.onOpen("w_dde_excel_filename1", [&](Window& w) { clerk(static_cast<w_dde_excel_filename1&>(w)); });
        // Cleared so that the answer of an earlier run in the same test cannot pass for this
        // one's.
        app.message = {};
        app.open<w_dde_excel_filename1>();
        return app.message.StringParm;
    }

    fs::path dir_;
    ScriptedUi ui;
    // Built on ui, so it stays declared after it.
    Application app{ui};
};

// A program found in a fixed place wins over the path file, which names another one here. The path
// is then display only and the example is hidden, as there is nothing for the clerk to type.
TEST_F(FormFillerDialog, AFixedPlaceIsShownAndAnswered)
{
    put("word/winword.exe", "");
    put("winpath.txt", "/elsewhere/winword.exe");
    const std::string place = (dir_ / "word/winword.exe").string();
    EXPECT_EQ(run([&](w_dde_excel_filename1& w) {
                  EXPECT_EQ(w.sle_path.text(), place);
                  EXPECT_TRUE(w.sle_path.displayOnly());
                  EXPECT_FALSE(w.st_example.visible());
                  w.cb_ok.click();
              }),
              place);
    put("winword.exe", "");  // the current folder comes first
    EXPECT_EQ(run([&](w_dde_excel_filename1& w) { w.cb_ok.click(); }), "winword.exe");
    EXPECT_TRUE(uiDone(ui));
}

// The path file is found although its name is written in another case than in the test above. Its
// path remains open to change, and the example is shown.
TEST_F(FormFillerDialog, ThePathFileIsReadWithoutItsLineEnd)
{
    const std::string program = (dir_ / "bin/editor").string();
    put("bin/editor", "");
    put("WinPath.TXT", program + "\r\n");
    EXPECT_EQ(run([&](w_dde_excel_filename1& w) {
                  EXPECT_EQ(w.sle_path.text(), program);
                  EXPECT_FALSE(w.sle_path.displayOnly());
                  EXPECT_TRUE(w.st_example.visible());
                  w.cb_ok.click();
              }),
              program);
    EXPECT_TRUE(uiDone(ui));
}

// Two clicks on OK are refused, first with an empty path and then with a file that does not exist,
// hence the two expected messages. The window stays open after each. Leaving by the other button
// answers " ", which a caller can tell from an empty string.
TEST_F(FormFillerDialog, AMissingProgramIsRefusedAndExitAnswersOneBlank)
{
    ui.expectMessage("必须指明正确路径!!!", "没有找到winword.exe");
    ui.expectMessage("必须指明正确路径!!!", "没有找到winword.exe");
    EXPECT_EQ(run([&](w_dde_excel_filename1& w) {
                  EXPECT_EQ(w.sle_path.text(), "");  // no path file
                  w.cb_ok.click();
                  EXPECT_TRUE(w.isOpen());
                  w.sle_path.setText((dir_ / "nothing.exe").string());
                  w.cb_ok.click();
                  EXPECT_TRUE(w.isOpen());
                  w.cb_cancel.click();
              }),
              " ");
    ASSERT_FALSE(ui.messages().empty());
    EXPECT_EQ(ui.messages().back().icon, Icon::StopSign);
    EXPECT_TRUE(uiDone(ui));
}

// Follows a record from the database to the document. Retrieving it is enough to fill the form:
// the script presses no other button before it leaves.
TEST_F(FormFillerDialog, ARetrievedRecordFillsTheFormDocument)
{
    app.sqlca = Transaction::connect("sqlite::memory:");
    Transaction& t = *app.sqlca;
    // The table behind the code names: item_123 is stored as "1;" in the record and must be found
    // here as '1'.
    ASSERT_EQ(t.execute("CREATE TABLE zdxx (zddm varchar(12), xxdm varchar(2), xxmc varchar(40))"), 0);
    ASSERT_EQ(t.execute("INSERT INTO zdxx VALUES ('item_123', '1', '新产品')"), 0);
    ASSERT_EQ(t.execute("CREATE TABLE tovu (item_4 varchar(10), item_dqdm varchar(3), item_3 varchar(140), item_121 date, "
                        "item_123 varchar(2), item_124_1 varchar(15), item_32_1 varchar(10))"),
              0);
    ASSERT_EQ(t.execute("INSERT INTO tovu VALUES ('0001', '110', '某成果', '2005-03-07', '1;', '11;01;', 'A;')"), 0);
    ASSERT_EQ(t.commit(), 0);
    // The form knows only some of the items: the others are passed over.
    office::RecordingWordProcessor word;
    word.withBookmarks({"item_3", "item_123", "item_124_1", "item_121yy", "yy2"});
    word.createFromTemplate("djb.dotx");
    run([&](w_dde_excel_filename1& w) {
        w.setWordProcessor(&word);
        // The data window needs its connection before it can retrieve. The two arguments are the
        // record's number and unit, in that order.
        w.dw_1.setTransObject(app.sqlca.get());
        EXPECT_EQ(w.dw_1.retrieve({Value(std::string("0001")), Value(std::string("110"))}), 1);
        w.cb_cancel.click();
    });
    const std::string year = Date::today().format("yyyy");
    using Texts = std::vector<std::pair<std::string, std::string>>;
    // Only the five bookmarks of the form are filled, in the order the items are sent. "11;01;"
    // again comes out in table order, with the name of 01 first.
    EXPECT_EQ(word.bookmarkTexts(), (Texts{{"item_3", "某成果"},
                                           {"item_123", "新产品"},
                                           {"item_124_1", "电子信息;农业;"},
                                           {"item_121yy", "2005"},
                                           {"yy2", year}}));
    EXPECT_TRUE(uiDone(ui));
}

} // namespace
