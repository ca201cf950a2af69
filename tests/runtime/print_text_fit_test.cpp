// Texts longer than their boxes: broken into lines, shrunk to fit a fixed
// box, or grown down with their band and run on over the next pages, never
// cut. Measured by the estimate (no front end here): Chinese 1 em, others
// 0.6 em.
#include <gtest/gtest.h>

#include "runtime/dw/catalogue.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/print_layout.h"
#include "runtime/print/measure.h"

using namespace tovu;

namespace {

std::vector<std::string> broken(const std::string& s, double width)
{
    print::Font f{"宋体", 7.2};  // 100 units an em
    std::vector<std::string> out;
    for (const auto& l : print::breakLines(s, f, width)) out.push_back(s.substr(l.begin, l.end - l.begin));
    return out;
}

// A form page of one row: a heading, a growing text in a frame, the
// signatures below it; a fixed box beside the heading; and a list row
// whose two side-by-side texts grow their row.
const char* kPage = R"xml(<dataobject name="d_fit_page" style="print">
  <column name="title" type="char(80)"/>
  <column name="body" type="char(32766)"/>
  <layout paper.width="8000" paper.height="6000" margin.left="500" margin.top="500" margin.right="500" margin.bottom="500" font.face="宋体" font.size="7.2">
    <detail height="4800">
      <text x="0" y="0" width="7000" height="300" text="评价意见" frame="yes"/>
      <column name="title" x="0" y="300" width="2000" height="300"/>
      <rect x="0" y="650" width="7000" height="3200"/>
      <column name="body" x="50" y="700" width="6900" height="3100" wrap="yes" grow="yes"/>
      <text x="100" y="4000" width="3000" height="300" text="鉴定委员会主任："/>
    </detail>
  </layout>
</dataobject>)xml";

const char* kRows = R"xml(<dataobject name="d_fit_rows" style="print">
  <column name="name" type="char(20)"/>
  <column name="unit" type="char(80)"/>
  <column name="part" type="char(160)"/>
  <layout paper.width="8000" paper.height="6000" margin.left="500" margin.top="500" margin.right="500" margin.bottom="500" font.face="宋体" font.size="7.2">
    <detail height="400">
      <rect x="0" y="0" width="1000" height="400"/>
      <column name="name" x="20" y="20" width="960" height="360" wrap="yes" grow="yes"/>
      <rect x="1000" y="0" width="2000" height="400"/>
      <column name="unit" x="1020" y="20" width="1960" height="360" wrap="yes" grow="yes"/>
      <rect x="3000" y="0" width="1000" height="400"/>
      <column name="part" x="3020" y="20" width="960" height="360" wrap="yes" grow="yes"/>
    </detail>
  </layout>
</dataobject>)xml";

std::string repeat(const std::string& unit, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += unit;
    return s;
}

// Every text of the item whose box starts at x, page after page, joined.
std::string column(const print::Document& doc, double x)
{
    std::string s;
    for (const auto& p : doc.pages)
        for (const auto& i : p.items)
            if (const auto* t = std::get_if<print::TextItem>(&i); t && std::abs(t->box.x - x) < 1) s += t->text;
    return s;
}

} // namespace

TEST(PrintTextFit, LinesBreakAtTheWidthAtBlanksInLatinAndAnywhereInChinese)
{
    struct Case {
        std::string text;
        double width;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"甲乙丙丁戊己", 300, {"甲乙丙", "丁戊己"}},
        {"甲乙丙丁", 250, {"甲乙", "丙丁"}},
        {"甲\n乙丙", 1000, {"甲", "乙丙"}},
        {"alpha beta gamma", 500, {"alpha", "beta", "gamma"}},  // 0.6 em a letter: 8 letters a line
        {"甲乙 alphabet", 600, {"甲乙", "alphabet"}},
        {"abcdefghij", 300, {"abcde", "fghij"}},            // a word longer than the line is cut
        {"甲乙", 10, {"甲", "乙"}},                          // one character a line, however narrow
        {"", 100, {""}},
    };
    for (const Case& c : cases) EXPECT_EQ(broken(c.text, c.width), c.lines) << c.text;
}

TEST(PrintTextFit, AFixedBoxShrinksItsTextAndAGrowingTextRunsOnOverPages)
{
    for (const char* xml : {kPage, kRows}) {
        auto errors = dw::Catalogue::global().addXml(xml, "test");
        ASSERT_TRUE(errors.empty()) << errors.front();
    }
    dw::DataStore ds;
    ASSERT_TRUE(ds.setDataObject("d_fit_page"));
    ds.insertRow(0);
    const std::string title = repeat("成果名称", 15);   // 60 characters: three lines where two fit
    const std::string body = repeat("评价委员会认为", 2340);  // 16,380 characters
    ds.setItem(1, "title", Value(title));
    ds.setItem(1, "body", Value(body));
    std::string err;
    auto out = dw::layoutPages(ds, &err);
    ASSERT_TRUE(out) << err;
    const print::Document& doc = out->document;
    // 69 characters a line, 238 lines of 130, 38 lines a page of 5000.
    ASSERT_GE(doc.pages.size(), 6u);
    EXPECT_EQ(column(doc, 550), body);
    // The fixed box: the whole title, smaller, within its box.
    bool titled = false;
    for (const auto& i : doc.pages[0].items)
        if (const auto* t = std::get_if<print::TextItem>(&i); t && t->text == title) {
            titled = true;
            EXPECT_LT(t->font.pointSize, 7.2);
            EXPECT_LE(static_cast<double>(t->lines.size()) * t->lineHeight, 300 + 1);
        }
    EXPECT_TRUE(titled);
    // Each page closes its part of the frame; the signatures follow the text.
    for (std::size_t p = 0; p < doc.pages.size(); ++p) {
        SCOPED_TRACE(p);
        int frames = 0;
        for (const auto& i : doc.pages[p].items)
            if (const auto* r = std::get_if<print::RectItem>(&i); r && std::abs(r->box.width - 7000) < 1) {
                ++frames;
                EXPECT_LE(r->box.y + r->box.height, 6000 - 500 + 1);
            }
        EXPECT_GE(frames, 1);
        EXPECT_EQ(doc.pages[p].plainText().find("鉴定委员会主任：") != std::string::npos, p + 1 == doc.pages.size());
        EXPECT_EQ(doc.pages[p].plainText().find("评价意见") != std::string::npos, p == 0);
    }

    // Rows grow by their longest text, the frames of the row with them.
    dw::DataStore rows;
    ASSERT_TRUE(rows.setDataObject("d_fit_rows"));
    for (int r = 1; r <= 3; ++r) {
        rows.insertRow(0);
        rows.setItem(r, "name", Value(std::string("张三")));
        rows.setItem(r, "unit", Value(repeat("示例大学", 10)));
        rows.setItem(r, "part", Value(repeat("贡献", r == 2 ? 40 : 2)));
    }
    auto listed = dw::layoutPages(rows, &err);
    ASSERT_TRUE(listed) << err;
    const print::Page& page = listed->document.pages.at(0);
    std::vector<print::Rect> frames;
    for (const auto& i : page.items)
        if (const auto* r = std::get_if<print::RectItem>(&i); r && std::abs(r->box.x - 3500) < 1) frames.push_back(r->box);
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_NEAR(frames[0].height, 3 * 130 + 40, 1);   // 40 characters of 19 a line: 3 lines
    EXPECT_NEAR(frames[1].height, 9 * 130 + 40, 1);   // 80 characters of 9 a line: 9 lines
    EXPECT_NEAR(frames[1].y, frames[0].y + frames[0].height, 1);
    EXPECT_NEAR(frames[2].y, frames[1].y + frames[1].height, 1);
    EXPECT_EQ(column(listed->document, 3520), repeat("贡献", 2) + repeat("贡献", 40) + repeat("贡献", 2));
}
