// Print layouts of data objects, the print preview of the DataWindow and
// printing through the Ui.
#include <gtest/gtest.h>

#include "runtime/app/application.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/datawindow.h"
#include "runtime/dw/print_layout.h"
#include "runtime/ui/scripted_ui.h"
#include "runtime/window/window.h"

using namespace tovu;
using namespace tovu::dw;

namespace {

// Seven rows; a body of 2000 units holds two 900-unit rows a page, so the
// list takes four pages and the summary fits on the last.
const char* kList = R"xml(<dataobject name="d_print_list" style="print">
  <column name="xh" type="long"/>
  <column name="xm" type="char(20)"/>
  <column name="lb" type="char(1)"><valuelist><item code="1" display="应用技术"/><item code="2" display="软科学"/></valuelist></column>
  <column name="hydm" type="char(20)"/>
  <column name="hy" type="char(2)"><dropdown object="d_print_hy" data="dm" display="mc"/></column>
  <compute name="c_mark" expression="if(lb = '2', '√', '')"/>
  <layout paper.width="8000" paper.height="4000" margin.left="500" margin.top="500" margin.right="500" margin.bottom="500" font.face="宋体" font.size="10">
    <header height="600">
      <text x="0" y="0" width="7000" height="300" text="成果登记 名单" align="center" font.size="16" font.bold="yes"/>
      <line x1="0" y1="500" x2="7000" y2="500"/>
    </header>
    <detail height="900">
      <column name="xh" x="0" y="100" width="500" align="right"/>
      <column name="xm" x="600" y="100" width="2000" frame="yes"/>
      <column name="lb" x="2700" y="100" width="1500"/>
      <check column="hydm" contains="01;" x="4300" y="100"/>
      <check column="lb" equals="2" x="4600" y="100"/>
      <check column="c_mark" x="4900" y="100"/>
      <column name="hy" x="5200" y="100" width="800"/>
    </detail>
    <summary height="400">
      <text x="0" y="0" text="合计"/>
    </summary>
    <footer height="400">
      <field x="0" y="0" width="7000" align="center" expression="'第' + page() + '页 共' + pagecount() + '页' + if(rowcount() > 5, '', '?')"/>
    </footer>
  </layout>
  <rows>
    <row xh="1" xm="张一" lb="1" hydm="01;02;" hy="07"/><row xh="2" xm="李二" lb="2" hydm="20;"/>
    <row xh="3" xm="王三" lb="1"/><row xh="4" xm="赵四" lb="2"/><row xh="5" xm="钱五" lb="1"/>
    <row xh="6" xm="孙六" lb="1"/><row xh="7" xm="周七" lb="2" hydm="10;01;"/>
  </rows>
</dataobject>)xml";

// Column hy of the list looks its codes up here, stored as dm and shown as mc: row 1 holds 07 and
// prints as 机械. The other rows of the list leave hy unset.
const char* kCodes = R"xml(<dataobject name="d_print_hy">
  <column name="dm" type="char(2)"/><column name="mc" type="char(20)"/>
  <rows><row dm="01" mc="农业"/><row dm="07" mc="机械"/></rows>
</dataobject>)xml";

// Two fixed pages for every row, as a multi-page form is.
const char* kForm = R"xml(<dataobject name="d_print_form" style="print">
  <column name="item_3" type="char(40)"/>
  <column name="item_13" type="char(200)"/>
  <layout>
    <page>
      <text x="0" y="0" text="科技成果登记表" font.size="22"/>
      <rect x="0" y="1000" width="6000" height="600"/>
      <column name="item_3" x="100" y="1100" width="5800"/>
    </page>
    <page>
      <text x="0" y="0" text="成果简介"/>
      <column name="item_13" x="0" y="400" width="6000" height="5000" wrap="yes"/>
      <field x="0" y="9000" expression="string(today(), 'yyyy') + ' ' + page() + '/' + pagecount()"/>
    </page>
  </layout>
  <rows><row item_3="甲成果" item_13="简介甲"/><row item_3="乙成果" item_13="简介乙"/></rows>
</dataobject>)xml";

// Puts the definitions into the global catalogue once per suite, before the first test. DwPreview
// inherits SetUpTestSuite, so in a full run the same three objects are added a second time, and
// addXml has to accept names it already holds without reporting an error.
class Catalogued : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        for (const char* xml : {kCodes, kList, kForm}) {
            auto errors = Catalogue::global().addXml(xml, "test");
            ASSERT_TRUE(errors.empty()) << errors.front();
        }
    }
};

// Collects the text items of a page in their stored order. The pointers lead into p.items, so the
// document must outlive the result and its pages must not change meanwhile.
std::vector<const print::TextItem*> texts(const print::Page& p)
{
    std::vector<const print::TextItem*> out;
    for (const auto& i : p.items)
        if (const auto* t = std::get_if<print::TextItem>(&i)) out.push_back(t);
    return out;
}

// Returns the first item whose whole text equals s, or nullptr. Because parts of a text do not
// count, a search for "4" passes over "第4页", and a search for the empty string finds a field that
// was printed empty.
const print::TextItem* findText(const print::Page& p, const std::string& s)
{
    for (const auto* t : texts(p))
        if (t->text == s) return t;
    return nullptr;
}

// Gives the state of each check item in stored order. The expected vectors below therefore depend
// on items being stored row by row and, within a row, in the order of the layout's elements.
std::vector<bool> checks(const print::Page& p)
{
    std::vector<bool> out;
    for (const auto& i : p.items)
        if (const auto* c = std::get_if<print::CheckItem>(&i)) out.push_back(c->checked);
    return out;
}

TEST_F(Catalogued, ListFlowsOverPagesWithHeaderFooterAndSummary)
{
    DataStore ds;
    ASSERT_TRUE(ds.setDataObject("d_print_list"));
    std::string err;
    // layoutPages returns the document together with the span of rows on each page; printDocument,
    // used further down, gives the document alone.
    auto out = layoutPages(ds, &err);
    ASSERT_TRUE(out) << err;
    const auto& doc = out->document;
    // The body is what the paper leaves: 4000 less two margins of 500, the header of 600 and the
    // footer of 400 makes 2000. Two rows take 1800 and the remaining 200 cannot hold a third. The
    // last page needs 900 for row 7 and 400 for the summary.
    ASSERT_EQ(doc.pages.size(), 4u);
    for (std::size_t p = 0; p < 4; ++p) {
        SCOPED_TRACE(p);
        ASSERT_NE(findText(doc.pages[p], "成果登记 名单"), nullptr);
        // The footer of page 1 must already show the total of 4, so the page count has to be known
        // before the footer texts are made. With seven rows rowcount() > 5 holds and nothing is
        // appended; a trailing '?' would break the exact match.
        const auto* footer = findText(doc.pages[p], "第" + std::to_string(p + 1) + "页 共4页");
        ASSERT_NE(footer, nullptr);
        // The footer stands at 3100 on every page, also on the last one, where a single row leaves
        // most of the body empty.
        EXPECT_DOUBLE_EQ(footer->box.y, 4000 - 500 - 400);  // above the bottom margin
    }
    // Rows per page, and where the rows of page 2 are drawn.
    std::vector<std::pair<long, long>> spans;
    // Row numbers count from 1 and both ends of a span belong to the page, so the last page, with
    // one row, is {7, 7}.
    for (const auto& s : out->pageRows) spans.emplace_back(s.first, s.last);
    EXPECT_EQ(spans, (std::vector<std::pair<long, long>>{{1, 2}, {3, 4}, {5, 6}, {7, 7}}));
    const auto* wang = findText(doc.pages[1], "王三");
    const auto* zhao = findText(doc.pages[1], "赵四");
    ASSERT_TRUE(wang && zhao);
    // Boxes are in paper coordinates: top margin, header, the heights of the rows above on the
    // same page, then the item's own y. Row 3 opens page 2 at 1200 and row 4 follows one detail
    // height lower, at 2100.
    EXPECT_DOUBLE_EQ(wang->box.y, 500 + 600 + 100);
    EXPECT_DOUBLE_EQ(zhao->box.y, 500 + 600 + 900 + 100);
    // Across the page the left margin of 500 is added to the column's x of 600.
    EXPECT_DOUBLE_EQ(wang->box.x, 500 + 600);
    // Value lists show their display text; the summary only ends the last page.
    EXPECT_NE(findText(doc.pages[1], "软科学"), nullptr);
    // The dropdown column prints the text found in the other data object, here for code 07 of row
    // 1.
    EXPECT_NE(findText(doc.pages[0], "机械"), nullptr);
    EXPECT_EQ(findText(doc.pages[2], "合计"), nullptr);
    EXPECT_NE(findText(doc.pages[3], "合计"), nullptr);
    // Check marks: "contains 01;", "equals 2" and a computed "√", three per row.
    EXPECT_EQ(checks(doc.pages[0]), (std::vector<bool>{true, false, false, false, true, true}));
    // Row 7 sets all three marks: "01;" is found behind "10;" in hydm, lb equals 2, and the same
    // lb makes c_mark "√". On page 1, row 1 has only the first mark, because its lb is 1, and row
    // 2 has the other two, because "20;" does not contain "01;".
    EXPECT_EQ(checks(doc.pages[3]), (std::vector<bool>{true, true, true}));
}

TEST_F(Catalogued, FixedPagesRepeatForEveryRow)
{
    DataStore ds;
    ASSERT_TRUE(ds.setDataObject("d_print_form"));
    std::string err;
    auto doc = printDocument(ds, &err);
    ASSERT_TRUE(doc) << err;
    // Two rows with two pages each: pages 0 and 1 belong to the first row, 2 and 3 to the second.
    ASSERT_EQ(doc->pages.size(), 4u);
    EXPECT_NE(findText(doc->pages[0], "甲成果"), nullptr);
    EXPECT_NE(findText(doc->pages[1], "简介甲"), nullptr);
    EXPECT_NE(findText(doc->pages[2], "乙成果"), nullptr);
    EXPECT_NE(findText(doc->pages[3], "简介乙"), nullptr);
    std::string year = Date::today().format("yyyy");
    // page() and pagecount() run through the whole document and do not start again for each row,
    // so the second page of the second row reads 4/4 and not 2/2.
    EXPECT_NE(findText(doc->pages[3], year + " 4/4"), nullptr);
    // A blank form: one inserted row gives the fixed texts with empty fields.
    DataStore blank;
    blank.setDataObject("d_print_form");
    // The rows written in the definition come with the data object, so they are dropped first. The
    // one inserted row then gives exactly two pages.
    blank.reset();
    blank.insertRow(0);
    auto b = printDocument(blank, &err);
    ASSERT_TRUE(b) << err;
    ASSERT_EQ(b->pages.size(), 2u);
    EXPECT_NE(findText(b->pages[0], "科技成果登记表"), nullptr);
    // A column without a value still yields a text item, with empty text, so the field keeps its
    // place on the form.
    EXPECT_NE(findText(b->pages[0], ""), nullptr);
}

// Works on parseDataObjects directly and leaves the global catalogue alone, so it needs no
// fixture.
TEST(DwPrintDefinition, LayoutProblemsAreReportedAndValidLayoutsRoundTrip)
{
    // Each layout holds one mistake; problem is a part of the message expected for it.
    struct Case {
        const char* layout;
        const char* problem;
    } cases[] = {
        {R"x(<layout><detail height="100"><column name="nosuch" x="0" y="0"/></detail></layout>)x", "no column nosuch"},
        {R"x(<layout><detail height="abc"/></layout>)x", "not a number"},
        {R"x(<layout><detail height="nan"/></layout>)x", "not a number"},
        {R"x(<layout><footer height="1"/><footer height="2"/></layout>)x", "given twice"},
        {R"x(<layout><detail/></layout>)x", "detail.height: missing"},
        {R"x(<layout><detail height="10"><circle/></detail></layout>)x", "unknown element"},
        {R"x(<layout><detail height="10"><text x="1" colour="red"/></detail></layout>)x", "unknown attribute"},
        {R"x(<layout orientation="sideways"/>)x", "expected portrait or landscape"},
        {R"x(<layout><footer height="10"><field expression="'第' + pages()"/></footer></layout>)x", "field"},
        {R"x(<layout><detail height="10"/><page/></layout>)x", "exclusive"},
        {R"x(<layout><page><check x="0" y="0"/></page></layout>)x", "column: missing"},
    };
    for (const auto& c : cases) {
        // The surrounding object declares just the column a, so a layout that names nosuch refers
        // to a column that does not exist.
        std::string xml = std::string(R"x(<dataobject name="d_bad" style="print"><column name="a" type="char(1)"/>)x") +
                          c.layout + "</dataobject>";
        std::vector<std::string> errors;
        auto objs = parseDataObjects(xml, "t.xml", errors);
        // A faulty layout rejects the whole data object instead of yielding one that cannot be
        // printed, and the first error must name the problem. The value "nan" is among the cases
        // because the usual C conversions would take it for a number.
        EXPECT_TRUE(objs.empty()) << c.layout;
        ASSERT_FALSE(errors.empty()) << c.layout;
        EXPECT_NE(errors.front().find(c.problem), std::string::npos) << errors.front();
    }
    std::vector<std::string> errors;
    auto objs = parseDataObjects(kForm, "t.xml", errors);
    ASSERT_EQ(objs.size(), 1u);
    // Written out by toXml and read again, the form must parse without errors and keep both of its
    // fixed pages.
    auto again = parseDataObjects(toXml(*objs.front()), "again.xml", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(again.size(), 1u);
    // The layout is optional in a data object, so its presence is established before it is
    // dereferenced.
    ASSERT_TRUE(again.front()->layout);
    EXPECT_EQ(again.front()->layout->pages.size(), 2u);
}

// A window with one DataWindow on d_print_list. The tests that open it derive from Catalogued,
// which has that object in the catalogue before the window is built. The Window base is
// constructed before dw_1, so the control can be given *this.
class w_preview : public Window {
public:
    DataWindow dw_1{*this, "dw_1", "d_print_list"};
    explicit w_preview(Application& app) : Window(app, "w_preview", WindowKind::Main) {}
};

// ui is declared before app because app is constructed with a reference to it; members are
// destroyed in reverse order, so ui also outlives app.
class DwPreview : public Catalogued {
protected:
    ScriptedUi ui;
    Application app{ui};
};

TEST_F(DwPreview, PreviewZoomAndPageNavigation)
{
    auto& w = *app.open<w_preview>();
    DataWindow& dw = w.dw_1;
    EXPECT_FALSE(dw.isPreview());
    // modify returns an empty string on success and a message otherwise, which is why results are
    // compared with "" throughout.
    EXPECT_EQ(dw.modify("datawindow.print.preview=Yes"), "");
    EXPECT_TRUE(dw.isPreview());
    // describe reports the setting in its own spelling: "Yes" went in and "yes" comes out.
    // Property names are accepted in either case.
    EXPECT_EQ(dw.describe("DataWindow.Print.Preview"), "yes");

    // The zoom as typed into an edit: blanks and a per-cent sign pass, other text is refused.
    EXPECT_EQ(dw.modify("datawindow.print.preview.zoom = 150"), "");
    EXPECT_EQ(dw.zoom(), 150);
    EXPECT_EQ(dw.modify("datawindow.print.preview.zoom = '75%'"), "");
    EXPECT_EQ(dw.zoom(), 75);
    // Zero, a negative number, a fraction, an exponent and a quoted empty text are refused along
    // with plain words. Each refusal has to leave the earlier zoom of 75 in force, so a mistyped
    // value does not disturb the preview.
    for (const char* bad : {"abc", "0", "-5", "12.5", "''", "1e3"}) {
        EXPECT_NE(dw.modify(std::string("datawindow.print.preview.zoom = ") + bad), "") << bad;
        EXPECT_EQ(dw.zoom(), 75) << bad;
    }
    EXPECT_NE(dw.modify("datawindow.print.preview.zoom = "), "");
    EXPECT_EQ(dw.describe("DataWindow.Print.Preview.Zoom"), "75");

    EXPECT_EQ(dw.pageCount(), 4);
    EXPECT_EQ(dw.describe("Evaluate('pagecount()', 0)"), "4");
    // One describe call can hold several requests separated by a blank, and the answers come back
    // one per line. Row 5 lies on page 3, since the pages hold rows 1-2, 3-4, 5-6 and 7.
    EXPECT_EQ(dw.describe("Evaluate('page()', 5) DataWindow.Printer"), "3\nPDF");
    EXPECT_EQ(dw.currentPage(), 1);
    EXPECT_EQ(dw.firstRowOnPage(), 1);
    EXPECT_EQ(dw.lastRowOnPage(), 2);
    // The result of scrolling is the new current row, the first row of the page reached, and not a
    // page number: page 2 begins with row 3.
    EXPECT_EQ(dw.scrollNextPage(), 3);
    EXPECT_EQ(dw.describe("DataWindow.FirstRowOnPage DataWindow.LastRowOnPage"), "3\n4");
    EXPECT_EQ(dw.getRow(), 3);
    // From page 2 these calls lead to page 3, then to page 4, and the last one changes nothing.
    dw.scrollNextPage();
    dw.scrollNextPage();
    dw.scrollNextPage();  // stays on the last page
    EXPECT_EQ(dw.currentPage(), 4);
    EXPECT_EQ(dw.firstRowOnPage(), 7);
    EXPECT_EQ(dw.lastRowOnPage(), 7);
    // Back from page 4 to page 3, whose first row is 5.
    EXPECT_EQ(dw.scrollPriorPage(), 5);
    // With row 0 there is no row to locate, so page() answers for the page now shown.
    EXPECT_EQ(dw.describe("Evaluate('page()', 0)"), "3");

    // Leaving the preview: the screen's pages of rows again.
    dw.modify("datawindow.print.preview=no");
    // Outside the preview a page is a number of rows on the screen, not what fits on paper: with
    // three rows a page the first page ends at row 3, while the first printed page ends at row 2.
    dw.setRowsPerPage(3);
    dw.setDataObject("d_print_list");
    EXPECT_EQ(dw.lastRowOnPage(), 3);
}

TEST_F(DwPreview, PrintHandsTheDocumentAndSettingsToTheUi)
{
    auto& w = *app.open<w_preview>();
    DataWindow& dw = w.dw_1;
    struct Case {
        const char* range;
        const char* include;
        // The page numbers expected on paper. An include value of 0 keeps the whole range, 1 its
        // even pages and 2 its odd pages. For "1,3-9" with 1, the four existing pages cut the
        // range down to 1, 3 and 4, of which 4 is even.
        std::vector<int> pages;
    } cases[] = {
        {"", "0", {1, 2, 3, 4}},
        {"2-4", "1", {2, 4}},
        {"1-4", "2", {1, 3}},
        {"1,3-9", "1", {4}},
    };
    for (const auto& c : cases) {
        std::string mod = std::string("datawindow.print.page.range='") + c.range +
                          "' datawindow.print.page.rangeinclude=" + c.include;
        ASSERT_EQ(dw.modify(mod), "") << mod;
        ASSERT_EQ(dw.print(), 1) << dw.printError();
        const auto& job = ui.printJobs().back();
        // The range is not applied to the document. The job carries every page, and pagesToPrint
        // works out from the settings and the page count which of them go to paper.
        EXPECT_EQ(job.settings.pagesToPrint(static_cast<int>(job.document.pages.size())), c.pages) << c.range;
    }
    ASSERT_EQ(ui.printJobs().size(), std::size(cases));
    const auto& job = ui.printJobs().back();
    // The last case printed page 4 alone, yet its job still holds all four pages.
    ASSERT_EQ(job.document.pages.size(), 4u);
    EXPECT_NE(findText(job.document.pages[3], "周七"), nullptr);

    // Copies, collation, a file and the orientation reach the job.
    ASSERT_EQ(dw.modify("datawindow.print.copies=2 datawindow.print.collate=yes "
                        "datawindow.print.filename='/tmp/x.pdf' datawindow.print.orientation=1"),
              "");
    ASSERT_EQ(dw.print(), 1);
    const auto& j2 = ui.printJobs().back();
    EXPECT_EQ(j2.settings.copies, 2);
    EXPECT_TRUE(j2.settings.collate);
    EXPECT_EQ(j2.settings.fileName, "/tmp/x.pdf");
    // Orientation belongs to the document, since it decides the shape of the pages, while copies,
    // collation and file name travel in the settings. The value 1 stands for landscape.
    EXPECT_EQ(j2.document.orientation, print::Orientation::Landscape);

    // A failing printer and an object without a layout are errors the caller sees.
    ui.failPrinting("打印机脱机");
    // print reports failure as -1 and leaves the reason in printError, here the text of the Ui
    // unchanged.
    EXPECT_EQ(dw.print(), -1);
    EXPECT_EQ(dw.printError(), "打印机脱机");
    // The printer failure is lifted, so that the errors that follow come from the data objects
    // themselves.
    ui.failPrinting("");
    Catalogue::global().addXml(R"x(<dataobject name="d_print_none"><column name="a" type="char(1)"/></dataobject>)x", "t");
    dw.setDataObject("d_print_none");
    EXPECT_EQ(dw.print(), -1);
    EXPECT_NE(dw.printError().find("no print layout"), std::string::npos);
    // Without a layout there are no printed pages to count, and the answer is 0 rather than an
    // error value.
    EXPECT_EQ(dw.pageCount(), 0);

    // A report that nests itself ends with an error.
    Catalogue::global().addXml(R"x(<dataobject name="d_print_loop"><column name="a" type="char(1)"/>
      <layout><detail height="100"><report object="d_print_loop" x="0" y="0"/></detail></layout>
      <rows><row a="1"/></rows></dataobject>)x", "t");
    dw.setDataObject("d_print_loop");
    EXPECT_EQ(dw.print(), -1);
    // Loading the object succeeds; the loop shows up when it is printed. Its one row lays out the
    // detail, whose report is the same object with the same row, and so on until the limit on
    // nesting stops it with a message.
    EXPECT_NE(dw.printError().find("nested more than"), std::string::npos) << dw.printError();
}

} // namespace

namespace {

// A report whose heading, widths and columns a script changes at run time.
const char* kReport = R"xml(<dataobject name="d_print_report" style="tabular">
  <column name="zl" type="char(20)" width="800"/>
  <column name="bl1" type="long" width="526"/>
  <column name="bl2" type="long" width="526"/>
  <text name="title" text="交叉统计表" width="1000"/>
  <text name="bl1_t" text="宾栏1"/>
  <text name="bl2_t" text="宾栏2"/>
  <layout paper.width="8000" paper.height="4000" margin.left="500" margin.top="500" margin.right="500" margin.bottom="500">
    <header height="800">
      <text name="title" x="0" y="0" width="3000" height="300" text="交叉统计表" align="center"/>
      <text name="bl1_t" x="1000" y="400" width="1000" text="宾栏1"/>
      <text name="bl2_t" x="2000" y="400" width="1000" text="宾栏2"/>
      <text name="note" x="3000" y="400" width="1000" text="单位：项"/>
    </header>
    <detail height="300">
      <column name="zl" x="0" y="0" width="1000"/>
      <column name="bl1" x="1000" y="0" width="1000"/>
      <column name="bl2" x="2000" y="0" width="1000"/>
    </detail>
  </layout>
  <rows><row zl="农业" bl1="3" bl2="4"/></rows>
</dataobject>)xml";

} // namespace

// Changes made to an object by modify must show in its print layout too. Headings are matched by
// name: title, bl1_t and bl2_t stand both on the object and in the layout's header, while note
// stands in the layout alone.
TEST(DwPrintModify, HeadingsWidthsAndDestroyedObjectsShowOnPaper)
{
    auto errors = Catalogue::global().addXml(kReport, "test");
    ASSERT_TRUE(errors.empty()) << errors.front();
    DataStore ds;
    ASSERT_TRUE(ds.setDataObject("d_print_report"));
    ds.retrieve();
    // Five commands in one string, separated by blanks, with values in double or single quotes. A
    // column and its heading are separate objects, so each needs its own destroy.
    ASSERT_EQ(ds.modify("title.Text=\"农业统计\" bl1_t.text='农林牧渔' title.width=\"2000\" destroy bl2 destroy bl2_t"), "");
    std::string err;
    auto doc = printDocument(ds, &err);
    ASSERT_TRUE(doc) << err;
    const print::Page& p = doc->pages.at(0);
    const print::TextItem* title = findText(p, "农业统计");
    ASSERT_NE(title, nullptr);
    // A new width on the object scales the width on paper in proportion instead of replacing it:
    // 3000 * 2000 / 1000 = 6000.
    EXPECT_DOUBLE_EQ(title->box.width, 6000);  // 3000 on paper for 1000 on the object; now 2000
    EXPECT_NE(findText(p, "农林牧渔"), nullptr);
    EXPECT_EQ(findText(p, "交叉统计表"), nullptr);
    EXPECT_EQ(findText(p, "宾栏2"), nullptr);
    EXPECT_EQ(findText(p, "4"), nullptr);   // the destroyed column
    EXPECT_NE(findText(p, "3"), nullptr);
    EXPECT_NE(findText(p, "单位：项"), nullptr);  // a text of the layout alone stays

    // The pages go into a print job of text lines, between its lines.
    print::TextPrintJob job("查询结果列表");
    job.printLine("查询结果列表");
    // The report's page is not mixed with text lines: the line before it stays on page 1, the
    // report is page 2, and the line printed afterwards starts page 3.
    ASSERT_EQ(printInto(ds, job, &err), 1) << err;
    job.printLine("完");
    print::Document out = job.close();
    ASSERT_EQ(out.pages.size(), 3u);
    EXPECT_NE(findText(out.pages[0], "查询结果列表"), nullptr);
    EXPECT_NE(findText(out.pages[1], "农业统计"), nullptr);
    EXPECT_NE(findText(out.pages[2], "完"), nullptr);
}
