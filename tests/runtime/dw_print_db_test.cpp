// Nested reports of a print layout: retrieved with their row's values,
// growing their band and flowing over pages.
#include <gtest/gtest.h>

#include "support/db_backends.h"
#include "runtime/db/transaction.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/print_layout.h"

using namespace tovu;
using namespace tovu::dw;

namespace {

const char* kObjects = R"xml(<dataobjects>
<dataobject name="d_prdb_units" style="print">
  <argument name="p4" type="string"/>
  <argument name="pdq" type="string"/>
  <select>SELECT xh, dwmc FROM prdb_dw WHERE item_4 = :p4 AND item_dqdm = :pdq ORDER BY xh</select>
  <column name="xh" db="prdb_dw.xh" type="long"/>
  <column name="dwmc" db="prdb_dw.dwmc" type="char(40)"/>
  <layout>
    <header height="200"><text x="0" y="0" text="序号"/><text x="500" y="0" text="单位名称"/></header>
    <detail height="200"><column name="xh" x="0" y="0" width="400"/><column name="dwmc" x="500" y="0" width="3000"/></detail>
  </layout>
</dataobject>
<dataobject name="d_prdb_main" style="print">
  <select>SELECT item_4, item_dqdm, item_3 FROM prdb_cg ORDER BY item_4</select>
  <column name="item_4" db="prdb_cg.item_4" type="char(10)"/>
  <column name="item_dqdm" db="prdb_cg.item_dqdm" type="char(3)"/>
  <column name="item_3" db="prdb_cg.item_3" type="char(40)"/>
  <layout paper.width="8000" paper.height="6000" margin.top="500" margin.bottom="500">
    <detail height="1500">
      <column name="item_3" x="0" y="0" width="5000"/>
      <text x="0" y="500" text="合作单位:"/>
      <report object="d_prdb_units" x="1000" y="500" height="300" arguments="item_4 item_dqdm"/>
      <text x="0" y="1200" text="完成人"/>
    </detail>
  </layout>
</dataobject>
</dataobjects>)xml";

class DwPrintDbTest : public test::DbTest {
protected:
    void SetUp() override
    {
        test::DbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        auto errors = Catalogue::global().addXml(kObjects, "test");
        ASSERT_TRUE(errors.empty()) << errors.front();
        db().execute("CREATE TABLE prdb_cg (item_4 varchar(10), item_dqdm varchar(3), item_3 varchar(40))");
        db().execute("CREATE TABLE prdb_dw (item_4 varchar(10), item_dqdm varchar(3), xh integer, dwmc varchar(40))");
        // Records A (5 units), B (none, and a unit under another unit code) and C (40 units).
        for (auto [k, name] : {std::pair{"A", "甲成果"}, {"B", "乙成果"}, {"C", "丙成果"}})
            db().execute("INSERT INTO prdb_cg VALUES (?, '370', ?)", {Value(k), Value(name)});
        auto unit = [&](const char* k, const char* dq, int n) {
            db().execute("INSERT INTO prdb_dw VALUES (?, ?, ?, ?)",
                         {Value(k), Value(dq), Value(static_cast<long>(n)), Value(std::string(k) + "单位" + std::to_string(n))});
        };
        for (int i = 1; i <= 5; ++i) unit("A", "370", i);
        unit("B", "999", 1);
        for (int i = 1; i <= 40; ++i) unit("C", "370", i);
    }
};

const print::TextItem* findText(const print::Page& p, const std::string& s)
{
    for (const auto& i : p.items)
        if (const auto* t = std::get_if<print::TextItem>(&i); t && t->text == s) return t;
    return nullptr;
}

TEST_P(DwPrintDbTest, NestedReportRetrievesByItsRowGrowsTheBandAndFlows)
{
    DataStore ds;
    ASSERT_TRUE(ds.setDataObject("d_prdb_main"));
    ds.setTransObject(&db());
    ASSERT_EQ(ds.retrieve(), 3);
    std::string err;
    auto out = layoutPages(ds, &err);
    ASSERT_TRUE(out) << err;
    const auto& pages = out->document.pages;
    // A (2400 high) and B (1500) fill page 1 but for 1100 units, where C
    // starts with its first two units; the other 38 take pages 2 and 3.
    ASSERT_EQ(pages.size(), 3u);
    std::vector<std::pair<long, long>> spans;
    for (const auto& s : out->pageRows) spans.emplace_back(s.first, s.last);
    EXPECT_EQ(spans, (std::vector<std::pair<long, long>>{{1, 3}, {3, 3}, {3, 3}}));

    const auto* a = findText(pages[0], "甲成果");
    ASSERT_NE(a, nullptr);
    const double top = a->box.y;
    EXPECT_DOUBLE_EQ(top, 500);
    // A's five units below the report's header, shifted right by the report's x.
    const auto* a1 = findText(pages[0], "A单位1");
    const auto* a5 = findText(pages[0], "A单位5");
    ASSERT_TRUE(a1 && a5);
    EXPECT_DOUBLE_EQ(a1->box.y, top + 500 + 200);
    EXPECT_DOUBLE_EQ(a5->box.y, top + 500 + 200 + 4 * 200);
    EXPECT_DOUBLE_EQ(a1->box.x, 500 + 1000 + 500);
    // Only the units of the row's own key: B's list is empty (its unit has another code).
    EXPECT_EQ(findText(pages[0], "B单位1"), nullptr);
    EXPECT_EQ(pages[0].plainText().find("A单位6"), std::string::npos);

    // The band grew by what the report needed beyond its 300 units; B's
    // empty list (its header only) keeps B's band at its height.
    std::vector<double> after;
    for (const auto& i : pages[0].items)
        if (const auto* t = std::get_if<print::TextItem>(&i); t && t->text == "完成人") after.push_back(t->box.y);
    ASSERT_EQ(after.size(), 2u);
    EXPECT_DOUBLE_EQ(after[0], top + 500 + 1200 + 400);
    const double bTop = top + 2400;
    EXPECT_DOUBLE_EQ(findText(pages[0], "乙成果")->box.y, bTop);
    EXPECT_DOUBLE_EQ(after[1], bTop + 1200);

    // C's rows flow over three pages, each once.
    std::string cText = pages[0].plainText() + pages[1].plainText() + pages[2].plainText();
    for (int i = 1; i <= 40; ++i) {
        std::string unit = "C单位" + std::to_string(i) + "\n";
        auto at = cText.find(unit);
        EXPECT_NE(at, std::string::npos) << i;
        EXPECT_EQ(cText.find(unit, at + 1), std::string::npos) << i;
    }
    EXPECT_NE(findText(pages[0], "C单位2"), nullptr);
    EXPECT_DOUBLE_EQ(findText(pages[1], "C单位3")->box.y, 500);
    EXPECT_NE(findText(pages[1], "C单位27"), nullptr);
    EXPECT_NE(findText(pages[2], "C单位28"), nullptr);
    EXPECT_NE(findText(pages[2], "完成人"), nullptr);
}

TEST_P(DwPrintDbTest, FailingNestedRetrievalIsAnError)
{
    db().execute("DROP TABLE prdb_dw");
    DataStore ds;
    ASSERT_TRUE(ds.setDataObject("d_prdb_main"));
    ds.setTransObject(&db());
    ASSERT_EQ(ds.retrieve(), 3);
    std::string err;
    EXPECT_FALSE(layoutPages(ds, &err));
    EXPECT_NE(err.find("d_prdb_units"), std::string::npos) << err;
}

TOVU_INSTANTIATE_DB_TEST(DwPrintDbTest);

} // namespace
