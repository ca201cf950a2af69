#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "runtime/dw/catalogue.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/row_release.h"
#include "runtime/files_tempdir.h"
#include "support/dw_support.h"

using namespace tovu;
using namespace tovu::dw;
using tovu::test::parseDataObject;

namespace {

const char* kPeople = R"xml(<dataobject name="d_people" style="tabular">
  <column name="id" type="long" tab="10"/>
  <column name="name" type="char(4)" initial="无名" tab="20" x="100" width="300">
    <edit limit="4"/>
  </column>
  <column name="amount" type="decimal(2)" initial="0" tab="30"/>
  <column name="born" type="date"/>
  <column name="flag" type="char(1)" initial="0" protect="1" tab="40"><checkbox on="1" off="0"/></column>
  <column name="kind" type="char(1)"><valuelist><item code="1" display="应用技术"/><item code="2" display="软科学"/></valuelist></column>
  <text name="t_name" text="姓名" x="100" width="300"/>
  <compute name="c_total" expression="sum(amount for all)" type="decimal(2)"/>
  <compute name="c_share" expression="if(c_total = 0, 0, amount / c_total)" type="decimal(2)"/>
  <print orientation="1"/>
</dataobject>)xml";

struct People : ::testing::Test {
    DataStore ds;
    void SetUp() override { ds.setDataObject(parseDataObject(kPeople)); }
    // Appends rows with ids and names.
    void fill(std::initializer_list<std::pair<long, const char*>> rows)
    {
        for (const auto& [id, name] : rows) {
            long r = ds.insertRow(0);
            ds.setItem(r, "id", Value(id));
            ds.setItem(r, "name", Value(name));
        }
    }
    std::vector<long> ids(Buffer b = Buffer::Primary)
    {
        std::vector<long> out;
        for (const auto& row : ds.data(b)) out.push_back(static_cast<long>(row[0].toLong().value_or(-1)));
        return out;
    }
};

} // namespace

TEST_F(People, InsertSetAndGetWithConversionAndStatus)
{
    long r = ds.insertRow(0);
    EXPECT_EQ(r, 1);
    EXPECT_EQ(ds.getItemString(1, "name"), "无名");
    EXPECT_EQ(ds.getItemDecimal(1, 3), Decimal::fromInt(0));
    EXPECT_EQ(ds.getItemStatus(1, 0), RowStatus::New);

    EXPECT_EQ(ds.setItem(1, "amount", Value("12.5")), 1);
    EXPECT_EQ(ds.setItem(1, "born", Value("2019.03.04")), 1);
    EXPECT_EQ(ds.setItem(1, "#1", Value("42")), 1);
    // Wider than the declared width: kept whole.
    EXPECT_EQ(ds.setItem(1, "name", Value("一个很长的名字")), 1);
    EXPECT_EQ(ds.getItemDecimal(1, "amount"), Decimal::fromCents(1250));
    EXPECT_EQ(ds.getItemDate(1, "born"), (Date{2019, 3, 4}));
    EXPECT_EQ(ds.getItemNumber(1, "id"), 42.0);
    EXPECT_EQ(ds.getItemString(1, "name"), "一个很长的名字");
    EXPECT_EQ(ds.getItemStatus(1, 0), RowStatus::NewModified);
    EXPECT_EQ(ds.getItemStatus(1, "amount"), RowStatus::DataModified);
    EXPECT_EQ(ds.getItemStatus(1, "kind"), RowStatus::NotModified);
    // Empty text in a number column is null.
    ds.setItem(1, "amount", Value(""));
    EXPECT_EQ(ds.getItemDecimal(1, "amount"), std::nullopt);

    EXPECT_EQ(ds.setItem(2, "id", Value(1)), -1);
    EXPECT_EQ(ds.setItem(1, "nope", Value(1)), -1);
    EXPECT_TRUE(ds.getItem(1, "nope").isNull());

    // Insert before a row; the row is in front of it.
    fill({{7, "b"}});
    EXPECT_EQ(ds.insertRow(1), 1);
    EXPECT_EQ(ds.rowCount(), 3);
    EXPECT_EQ(ids(), (std::vector<long>{-1, 42, 7}));
}

TEST_F(People, ResetUpdateKeepsValuesAndDeleteOfNewRowLeavesNoTrace)
{
    fill({{1, "a"}, {2, "b"}});
    ds.resetUpdate();
    EXPECT_EQ(ds.getItemStatus(1, 0), RowStatus::NotModified);
    ds.setItem(1, "name", Value("x"));
    EXPECT_EQ(ds.getItemStatus(1, 0), RowStatus::DataModified);
    EXPECT_EQ(ds.getItemString(1, "name", Buffer::Primary, true), "a");  // original value
    EXPECT_EQ(ds.modifiedCount(), 1);

    ds.insertRow(0);
    EXPECT_EQ(ds.deleteRow(3), 1);  // never stored: gone
    EXPECT_EQ(ds.deletedCount(), 0);
    EXPECT_EQ(ds.deleteRow(2), 1);
    EXPECT_EQ(ds.deletedCount(), 1);
    EXPECT_EQ(ds.deleteRow(5), -1);
    ds.resetUpdate();
    EXPECT_EQ(ds.deletedCount(), 0);
    EXPECT_EQ(ds.getItemString(1, "name", Buffer::Primary, true), "x");
}

TEST_F(People, EachChangedColumnKeepsTheValueBeforeItsFirstChange)
{
    fill({{1, "a"}});
    ds.resetUpdate();
    auto original = [&](const char* col) { return ds.getItem(1, col, Buffer::Primary, true); };
    ds.setItem(1, "name", Value("x"));
    ds.setItem(1, "name", Value("y"));
    ds.setItem(1, "id", Value(5L));
    EXPECT_EQ(original("name"), Value("a"));
    EXPECT_EQ(original("id"), Value(1L));

    // A column set back to unchanged takes its current value as the original;
    // the other keeps its own.
    ds.setItemStatus(1, "name", Buffer::Primary, RowStatus::NotModified);
    EXPECT_EQ(ds.getItemStatus(1, "name"), RowStatus::NotModified);
    EXPECT_EQ(ds.getItemStatus(1, "id"), RowStatus::DataModified);
    EXPECT_EQ(original("name"), Value("y"));
    EXPECT_EQ(original("id"), Value(1L));
    ds.setItem(1, "name", Value("z"));
    EXPECT_EQ(original("name"), Value("y"));
    EXPECT_EQ(ds.getItemStatus(1, "name"), RowStatus::DataModified);
}

TEST_F(People, FindForwardAndBackward)
{
    fill({{1, "a"}, {2, "b"}, {3, "a"}, {4, "c"}});
    auto isA = [](const RowView& r) { return r["name"] == Value("a"); };
    EXPECT_EQ(ds.find(isA, 1, 4), 1);
    EXPECT_EQ(ds.find(isA, 2, 4), 3);
    EXPECT_EQ(ds.find(isA, 4, 1), 3);   // backwards: first met from the start row
    EXPECT_EQ(ds.find(isA, 2, 1), 1);
    EXPECT_EQ(ds.find(isA, 4, 4), 0);
    EXPECT_EQ(ds.find(isA, 2, 99), 3);  // end past the last row
    EXPECT_EQ(ds.find(isA, 99, 2), 3);
}

// A filter again over rows shown and hidden: both buffers keep the rows'
// order, shown ones first, and a failing expression hides nothing.
TEST_F(People, FilterAgainKeepsTheOrderOfBothBuffers)
{
    fill({{1, "a"}, {2, "b"}, {3, "a"}, {4, "b"}, {5, "c"}, {6, "a"}});
    ds.setFilter([](const RowView& r) { return r["name"] == Value("a"); });
    ds.filter();
    EXPECT_EQ(ids(), (std::vector<long>{1, 3, 6}));
    EXPECT_EQ(ids(Buffer::Filter), (std::vector<long>{2, 4, 5}));
    // Rows seen in turn: the shown ones, then those hidden before.
    std::vector<long> seen;
    ds.setFilter([&](const RowView& r) {
        seen.push_back(r["id"].toLong().value_or(0));
        return r["id"].toLong().value_or(0) % 2 == 0;
    });
    ds.filter();
    EXPECT_EQ(seen, (std::vector<long>{1, 3, 6, 2, 4, 5}));
    EXPECT_EQ(ids(), (std::vector<long>{6, 2, 4}));
    EXPECT_EQ(ids(Buffer::Filter), (std::vector<long>{1, 3, 5}));
    EXPECT_EQ(ds.setFilter("id >"), -1);
    ds.setFilter([](const RowView&) { return false; });
    ds.filter();
    EXPECT_EQ(ds.rowCount(), 0);
    EXPECT_EQ(ids(Buffer::Filter), (std::vector<long>{6, 2, 4, 1, 3, 5}));
}

TEST_F(People, FilterSortAndRowsMoveKeepEveryRowAccounted)
{
    fill({{3, "c"}, {1, "a"}, {4, "a"}, {2, "b"}});
    ds.setFilter([](const RowView& r) { return r["name"] != Value("a"); });
    ds.filter();
    EXPECT_EQ(ids(), (std::vector<long>{3, 2}));
    EXPECT_EQ(ids(Buffer::Filter), (std::vector<long>{1, 4}));

    EXPECT_EQ(ds.setSort("name D, #1 A"), 1);
    ds.sort();
    EXPECT_EQ(ids(), (std::vector<long>{3, 2}));
    EXPECT_EQ(ds.setSort("name x"), -1);
    EXPECT_EQ(ds.setSort("nope A"), -1);

    // Filter buffer to delete buffer within one store: status kept.
    ds.resetUpdate();
    EXPECT_EQ(ds.rowsMove(1, 1, Buffer::Filter, ds, 1, Buffer::Delete), 1);
    EXPECT_EQ(ids(Buffer::Delete), (std::vector<long>{1}));
    EXPECT_EQ(ds.getItemStatus(1, 0, Buffer::Delete), RowStatus::NotModified);

    // Clearing the filter brings the filtered rows back at the end.
    ds.setFilter("");
    ds.filter();
    EXPECT_EQ(ids(), (std::vector<long>{3, 2, 4}));
    ds.setSort("id A");
    ds.sort();
    EXPECT_EQ(ids(), (std::vector<long>{2, 3, 4}));

    // Into another store: copies and moves become new rows there.
    DataStore other;
    other.setDataObject(parseDataObject(kPeople));
    EXPECT_EQ(ds.rowsCopy(1, 2, Buffer::Primary, other, 0, Buffer::Primary), 1);
    EXPECT_EQ(ds.rowsMove(3, 3, Buffer::Primary, other, 1, Buffer::Primary), 1);
    EXPECT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(other.rowCount(), 3);
    EXPECT_EQ(other.getItemNumber(1, "id"), 4.0);
    EXPECT_EQ(other.getItemStatus(2, 0), RowStatus::NewModified);
    EXPECT_EQ(ds.rowsDiscard(1, 1, Buffer::Primary), 1);
    EXPECT_EQ(ids(), (std::vector<long>{3}));
    EXPECT_EQ(ds.rowsMove(5, 6, Buffer::Primary, other, 0, Buffer::Primary), -1);
}

TEST_F(People, SortPutsNullsFirstAndIsStable)
{
    fill({{1, "b"}, {2, "a"}, {3, "b"}});
    long r = ds.insertRow(0);
    ds.setItem(r, "id", Value(4));
    ds.setItem(r, "name", Value());
    ds.setSort("name A");
    ds.sort();
    EXPECT_EQ(ids(), (std::vector<long>{4, 2, 1, 3}));
}

TEST_F(People, SharedStoresSeeOneSetOfBuffers)
{
    DataStore second, third;
    second.setDataObject(parseDataObject(kPeople));
    third.setDataObject(parseDataObject(kPeople));
    fill({{1, "a"}});
    ASSERT_EQ(ds.shareData(second), 1);
    ASSERT_EQ(second.shareData(third), 1);  // shares with the primary
    EXPECT_EQ(second.rowCount(), 1);
    second.insertRow(0);
    third.setItem(2, "id", Value(9));
    EXPECT_EQ(ds.getItemNumber(2, "id"), 9.0);
    third.deleteRow(1);
    EXPECT_EQ(ds.rowCount(), 1);
    ds.selectRow(1, true);
    EXPECT_TRUE(second.isSelected(1));

    second.shareDataOff();
    EXPECT_EQ(second.rowCount(), 0);
    EXPECT_EQ(third.rowCount(), 1);

    DataStore different;
    different.setDataObject(parseDataObject(R"xml(<dataobject name="d_x"><column name="a" type="long"/></dataobject>)xml"));
    EXPECT_EQ(ds.shareData(different), -1);
}

TEST_F(People, SelectionAndObjectData)
{
    fill({{1, "a"}, {2, "b"}, {3, "c"}});
    ds.selectRow(2, true);
    ds.selectRow(3, true);
    EXPECT_EQ(ds.getSelectedRow(0), 2);
    EXPECT_EQ(ds.getSelectedRow(2), 3);
    EXPECT_EQ(ds.getSelectedRow(3), 0);
    ds.selectRow(0, false);
    EXPECT_EQ(ds.getSelectedRow(0), 0);

    auto rows = ds.data();
    DataStore copy;
    copy.setDataObject(parseDataObject(kPeople));
    copy.setData(rows);
    EXPECT_EQ(copy.data(), rows);
    EXPECT_EQ(copy.getItemStatus(1, 0), RowStatus::NotModified);
}

// Rows selected while a filter hid them or after their deletion keep the
// selection when they come back, and clearing it then reaches them too.
TEST_F(People, ClearingTheSelectionReachesRowsBackFromTheOtherBuffers)
{
    fill({{1, "a"}, {2, "b"}, {3, "c"}});
    ds.resetUpdate();  // as retrieved: a deleted row goes to the delete buffer
    ds.selectRow(1, true);
    ds.selectRow(3, true);
    ds.setFilter([](const RowView& r) { return r["name"] != Value("a"); });
    ds.filter();
    ds.deleteRow(2);  // id 3
    ds.selectRow(0, false);
    EXPECT_EQ(ds.getSelectedRow(0), 0);
    ds.setFilter("");
    ds.filter();
    EXPECT_EQ(ids(), (std::vector<long>{2, 1}));
    EXPECT_EQ(ds.getSelectedRow(0), 2);
    ASSERT_EQ(ds.rowsMove(1, 1, Buffer::Delete, ds, 0, Buffer::Primary), 1);
    EXPECT_EQ(ds.getSelectedRow(2), 3);
    ds.selectRow(0, false);
    EXPECT_EQ(ds.getSelectedRow(0), 0);
    ds.selectRow(0, true);
    EXPECT_EQ(ds.getSelectedRow(2), 3);
}

TEST_F(People, DescribeAnswersThePropertiesScriptsAsk)
{
    struct Case {
        const char* property;
        const char* answer;
    } cases[] = {
        {"DataWindow.Column.Count", "6"},
        {"#2.Name", "name"},
        {"name.ColType", "char(4)"},
        {"amount.Coltype", "decimal(2)"},
        {"id.coltype", "long"},
        {"born.ColType", "date"},
        {"nope.ColType", "!"},
        {"name.x", "100"},
        {"name.Width", "300"},
        {"name.Edit.Limit", "4"},
        {"flag.CheckBox.On", "1"},
        {"kind.Values", "应用技术\t1/软科学\t2"},
        {"t_name.Text", "姓名"},
        {"t_name.Visible", "1"},
        {"name.bogus", "!"},
        {"DataWindow.Print.Orientation", "1"},
        {"DataWindow.Print.Preview", "no"},
        {"DataWindow.Table.Select", "?"},
        {"DataWindow.Nope", "!"},
    };
    for (const auto& c : cases) EXPECT_EQ(ds.describe(c.property), c.answer) << c.property;
    EXPECT_EQ(ds.describe("name.x name.width"), "100\n300");
}

TEST_F(People, ModifyParsesAssignmentsAndRejectsBadValues)
{
    EXPECT_EQ(ds.modify("datawindow.print.preview=Yes"), "");
    EXPECT_EQ(ds.modify("datawindow.print.preview.zoom = 80"), "");
    EXPECT_EQ(ds.modify("t_name.text='单位 名称' name.width=\"450\" name.visible='0~tif(id=1,1,0)'"), "");
    EXPECT_EQ(ds.modify("DataWindow.Print.Page.Range='2,5,8-10'"), "");
    EXPECT_EQ(ds.describe("datawindow.print.preview datawindow.print.preview.zoom"), "yes\n80");
    EXPECT_EQ(ds.describe("t_name.text"), "单位 名称");
    EXPECT_EQ(ds.describe("name.width"), "450");
    EXPECT_EQ(ds.describe("name.visible"), "0\tif(id=1,1,0)");
    EXPECT_EQ(ds.describe("datawindow.print.page.range"), "2,5,8-10");

    // A rejected value leaves the earlier setting in force.
    EXPECT_NE(ds.modify("datawindow.print.preview.zoom = abc"), "");
    EXPECT_NE(ds.modify("datawindow.print.preview.zoom = "), "");
    EXPECT_NE(ds.modify("datawindow.print.page.range='x'"), "");
    EXPECT_NE(ds.modify("name.width=wide"), "");
    EXPECT_NE(ds.modify("t_name.text='open"), "");
    EXPECT_NE(ds.modify("nope.x=1"), "");
    EXPECT_EQ(ds.describe("datawindow.print.preview.zoom"), "80");
    EXPECT_EQ(ds.describe("datawindow.print.page.range"), "2,5,8-10");
    // A value is text only: quotes and semicolons do not reach anything but the property.
    EXPECT_EQ(ds.modify("t_name.text=\"a'; drop table t; --\""), "");
    EXPECT_EQ(ds.describe("t_name.text"), "a'; drop table t; --");

    // destroy: a text goes, a column loses its display but keeps its data.
    fill({{1, "a"}});
    EXPECT_EQ(ds.modify("destroy t_name destroy name"), "");
    EXPECT_EQ(ds.describe("t_name.text"), "!");
    EXPECT_EQ(ds.describe("name.x"), "!");
    EXPECT_EQ(ds.describe("name.coltype"), "char(4)");
    EXPECT_FALSE(ds.isVisible("name"));
    EXPECT_EQ(ds.getItemString(1, "name"), "a");
    EXPECT_NE(ds.modify("destroy nothing"), "");
    // A malformed expression is refused where it is set, not evaluated to null.
    EXPECT_NE(ds.modify("c_share.expression='((((amount'"), "");
    EXPECT_EQ(ds.describe("c_share.expression"), "if(c_total = 0, 0, amount / c_total)");
    EXPECT_NE(ds.modify("amount.protect='0~tamount >'"), "");
    EXPECT_NE(ds.modify("amount.validation='amount >'"), "");
    EXPECT_EQ(ds.modify("amount.protect='0~tamount > 1'"), "");

    // Modifying one store leaves the definition of others alone.
    DataStore other;
    other.setDataObject(parseDataObject(kPeople));
    EXPECT_EQ(other.describe("t_name.text"), "姓名");
}

TEST_F(People, SortOrdersTextNumbersAndNullsStably)
{
    // Names sharing long prefixes, equal names, a null; ids break ties or keep the order.
    const std::pair<long, const char*> rows[] = {
        {1, "成果登记甲"}, {2, "abcdefghij"}, {3, "abcdefghia"}, {4, "ab"}, {5, "abcdefgh"}, {6, "ab"}, {7, nullptr},
    };
    for (const auto& [id, name] : rows) {
        long r = ds.insertRow(0);
        ds.setItem(r, "id", Value(id));
        ds.setItem(r, "name", name ? Value(name) : Value());
        ds.setItem(r, "amount", id % 2 ? Value(Decimal::fromCents(id * 50)) : Value(id));
    }
    // Each order sorts the list the one before left: one in order by its
    // first key but not by the second, which breaks a tie, and one out of
    // order in a single pair are sorted all the same.
    const std::pair<const char*, std::vector<long>> orders[] = {
        {"name A", {7, 4, 6, 5, 3, 2, 1}},
        {"name D, id D", {1, 2, 3, 5, 6, 4, 7}},
        {"name D, id A", {1, 2, 3, 5, 4, 6, 7}},
        {"id A", {1, 2, 3, 4, 5, 6, 7}},
        {"amount D", {6, 4, 7, 5, 2, 3, 1}},  // 1 2 1.5 4 2.5 6 3.5
    };
    for (const auto& [order, want] : orders) {
        SCOPED_TRACE(order);
        ds.setSort(order);
        ds.sort();
        EXPECT_EQ(ids(), want);
    }
}

TEST_F(People, ChineseTextSortsAndComparesInGbkOrder)
{
    // GBK order is pinyin order for the common characters; code points are not.
    fill({{1, "中"}, {2, "智"}, {3, "测"}, {4, "高"}, {5, "Zeta"}, {6, "测试"}, {7, "高😀"}, {8, "高丁"}});
    ds.setSort("name A");
    ds.sort();
    EXPECT_EQ(ids(), (std::vector<long>{5, 3, 6, 4, 8, 7, 2, 1}));
    ds.setFilter("name > '高' and name < '中'");
    ds.filter();
    EXPECT_EQ(ids(), (std::vector<long>{8, 7, 2}));
}

TEST_F(People, ComputedFieldsSeeEveryRow)
{
    fill({{1, "a"}, {2, "b"}, {3, "c"}});
    ds.setItem(1, "amount", Value(Decimal::fromCents(150)));
    ds.setItem(2, "amount", Value(Decimal::fromCents(250)));
    ds.setItem(3, "amount", Value(Decimal::fromCents(100)));
    EXPECT_EQ(ds.getItemDecimal(2, "c_total")->toString(), "5.00");
    EXPECT_EQ(ds.getItemDecimal(2, "c_share")->toString(), "0.50");
    EXPECT_EQ(ds.find("amount = c_total / 2", 1, 3), 2);
}

TEST_F(People, ExpressionsInFindFilterAndProtect)
{
    fill({{1, "a"}, {2, "b"}, {3, "a"}});
    setExpressionCompiler(nullptr);  // the expression language
    EXPECT_EQ(ds.find("name = 'a'", 2, 3), 3);
    EXPECT_EQ(ds.find("name = 'a'", 3, 1), 3);
    // A malformed condition is an error the caller sees, and the list stays as it was.
    EXPECT_EQ(ds.find("name = = 'a'", 1, 3), -1);
    EXPECT_EQ(ds.setFilter("nmae = 'a'"), -1);
    EXPECT_EQ(ds.rowCount(), 3);
    EXPECT_EQ(ds.setFilter("name = 'a'"), 1);
    EXPECT_EQ(ds.filter(), 1);
    EXPECT_EQ(ds.rowCount(), 2);
    EXPECT_EQ(ds.setFilter(""), 1);
    ds.filter();
    // Constant protect values need none; a column out of the tab order is protected.
    EXPECT_TRUE(ds.isProtected(1, "flag"));
    EXPECT_FALSE(ds.isProtected(1, "name"));
    EXPECT_TRUE(ds.isProtected(1, "kind"));
}

TEST(DwDataStore, ExternalObjectTakesItsRowsAndRetrieveGivesThem)
{
    DataStore ds;
    ds.setDataObject(parseDataObject(R"xml(<dataobject name="d_years"><column name="yyear" type="char(4)"/>
        <rows><row yyear="2020"/><row yyear="2019"/></rows></dataobject>)xml"));
    EXPECT_EQ(ds.rowCount(), 2);
    ds.insertRow(0);
    EXPECT_EQ(ds.retrieve(), 2);
    EXPECT_FALSE(ds.setDataObject("d_not_in_catalogue"));
    EXPECT_EQ(ds.object(), nullptr);
    EXPECT_EQ(ds.retrieve(), -1);
}

// A number column takes numbers only: text that is no number, amounts out of
// range and NaN or infinity are refused with the reason, the old value kept.
TEST_F(People, NumberColumnsRefuseWhatIsNoNumberInRange)
{
    long r = ds.insertRow(0);
    ASSERT_EQ(ds.setItem(r, "amount", Value("12.5")), 1);
    const Value refused[] = {Value("abc"), Value("12a"), Value("nan"), Value("inf"), Value("1e20"),
                             Value("99999999999999999999"), Value(double(NAN)), Value(1e30)};
    for (const auto& v : refused) {
        EXPECT_EQ(ds.setItem(r, "amount", v), -1) << v.str();
        EXPECT_NE(ds.sqlErrText().find("amount"), std::string::npos) << v.str();
        std::string message;
        if (v.isString()) {
            EXPECT_FALSE(ds.validate(r, "amount", std::string(v.asString()), &message)) << v.str();
        }
        EXPECT_EQ(ds.getItemDecimal(r, "amount"), Decimal::fromCents(1250));
    }
    EXPECT_EQ(ds.setItem(r, "id", Value("1e20")), -1);
    EXPECT_EQ(ds.setItem(r, "born", Value("2024-13-01")), -1);
    EXPECT_EQ(ds.setItem(r, "amount", Value(" ")), 1);
    EXPECT_TRUE(ds.getItem(r, "amount").isNull());
    EXPECT_EQ(ds.setItem(r, "id", Value("1e5")), 1);
    EXPECT_EQ(ds.getItem(r, "id"), Value(100000));
}

TEST_F(People, ImportFileNamesTheBadFieldAndAddsNothing)
{
    tovu::testing::TempDir dir;
    dir.put("good.txt", "1\tab\t2.50\r\n2\tcd\t3\r\n");
    dir.put("bad.txt", "1\tab\t2.50\r\n2\tcd\tthree\r\n");
    EXPECT_EQ(ds.importFile((dir / "good.txt").string()), 2);
    EXPECT_EQ(ds.getItemDecimal(2, "amount"), Decimal::fromInt(3));
    EXPECT_EQ(ds.importFile((dir / "bad.txt").string()), -1);
    EXPECT_NE(ds.sqlErrText().find("第2行第3列（amount）"), std::string::npos) << ds.sqlErrText();
    EXPECT_EQ(ds.rowCount(), 2);
    // A folder is no file: an error like a missing one, not an abort.
    EXPECT_EQ(ds.importFile(dir.path().string()), -1);
    EXPECT_FALSE(ds.sqlErrText().empty());
}

// A long list let go of waits for the front end's steps, which free it a
// little at a time; a short one, or any without a front end that frees in
// steps, is freed at once. A store reset or gone lets go of its rows so.
TEST_F(People, ALongListLetGoOfIsFreedInTheFrontEndsSteps)
{
    int scheduled = 0;
    setRowReleaseScheduler([&] { ++scheduled; });
    auto fillTo = [](DataStore& s, long n) {
        for (long id = 1; id <= n; ++id) s.setItem(s.insertRow(0), "id", Value(id));
    };
    fillTo(ds, 100);
    ds.reset();
    EXPECT_EQ(scheduled, 0);
    EXPECT_FALSE(releaseSomeRows(std::chrono::seconds(1)));
    fillTo(ds, 30000);
    ds.reset();
    EXPECT_EQ(ds.rowCount(), 0);
    fillTo(ds, 3);
    EXPECT_EQ(ids(), (std::vector<long>{1, 2, 3}));
    {
        DataStore gone;
        gone.setDataObject(parseDataObject(kPeople));
        fillTo(gone, 20000);
    }
    EXPECT_EQ(scheduled, 1);  // asked once while rows wait
    int steps = 0;
    while (releaseSomeRows(std::chrono::microseconds(1))) ++steps;
    EXPECT_GT(steps, 10);
    EXPECT_FALSE(releaseSomeRows(std::chrono::seconds(1)));
    // Without its steps the front end's rows are freed at once.
    fillTo(ds, 20000);
    ds.reset();
    setRowReleaseScheduler({});
    EXPECT_FALSE(releaseSomeRows(std::chrono::seconds(1)));
    fillTo(ds, 20000);
    ds.reset();
    EXPECT_EQ(scheduled, 2);
    EXPECT_FALSE(releaseSomeRows(std::chrono::seconds(1)));
}
