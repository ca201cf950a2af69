// Values are held to their column's declared type before any database sees
// them, so that SQLite and PostgreSQL store the same figures and give them
// back unchanged.
#include <gtest/gtest.h>

#include "runtime/dw/datastore.h"
#include "support/db_backends.h"
#include "support/dw_support.h"

using namespace tovu;
using namespace tovu::dw;

namespace {

// The limits tested below come from these declared types, not from the table. The two decimals
// differ only in scale: decimal(0) keeps no fraction, decimal(2) two places.
const char* kFigures = R"xml(<dataobject name="d_figures_test" style="grid">
  <select>SELECT id, units, income, amount FROM figures ORDER BY id</select>
  <update table="figures"/>
  <column name="id" db="figures.id" type="long" key="yes" update="yes"/>
  <column name="units" db="figures.units" type="long" update="yes"/>
  <column name="income" db="figures.income" type="decimal(0)" update="yes"/>
  <column name="amount" db="figures.amount" type="decimal(2)" update="yes"/>
</dataobject>)xml";

class DwColumnTypesDbTest : public tovu::test::DbTest {
protected:
    void SetUp() override
    {
        DbTest::SetUp();
        // A skip or failed ASSERT in the base SetUp returns from that function only, so without
        // this check the code below would go on without a usable database.
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_EQ(db().execute("CREATE TABLE figures (id integer PRIMARY KEY, units integer, income numeric(18,0), "
                               "amount numeric(18,2))"),
                  0);
        // Committed so that a rollback in a test cannot take the table away.
        ASSERT_EQ(db().commit(), 0);
        object_ = tovu::test::parseDataObject(kFigures);
        ds_.setDataObject(object_);
        ds_.setTransObject(&db());
    }

    std::shared_ptr<const DataObject> object_;
    DataStore ds_;
};

TEST_P(DwColumnTypesDbTest, OutOfTypeValuesAreRefusedInChineseAndTheRestReadBackEqual)
{
    ASSERT_EQ(ds_.retrieve(), 0);
    // One row serves every case: the first accepted figure inserts it, later ones update it under
    // the same key.
    const long r = ds_.insertRow(0);
    ds_.setItem(r, "id", Value(1LL));
    struct Case {
        const char* column;
        const char* typed;
        const char* stored;  // nullptr: refused
    };
    // A long ends at 2147483647. Of the decimals, 16 whole digits pass and 17 do not, but with two
    // places 13 digits before the point pass and 14 do not. A half rounds up: 2.5 becomes 3 in
    // decimal(0), 1.005 becomes 1.01 in decimal(2).
    const Case cases[] = {
        {"units", "2147483648", nullptr},
        {"units", "3e9", nullptr},
        {"units", "-2147483649", nullptr},
        {"units", "2147483647", "2147483647"},
        {"income", "99999999999999999", nullptr},
        {"income", "9999999999999999", "9999999999999999"},
        {"income", "2.5", "3"},
        {"amount", "99999999999999.99", nullptr},
        {"amount", "9999999999999.99", "9999999999999.99"},
        {"amount", "-9999999999999.99", "-9999999999999.99"},
        {"amount", "9999999999999999", "9999999999999999.00"},
        {"amount", "1.005", "1.01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.column) + " " + c.typed);
        std::string why;
        const bool ok = ds_.validate(r, c.column, c.typed, &why);
        EXPECT_EQ(ok, c.stored != nullptr) << why;
        // The figure goes in as text, so it is converted and rounded on the way; 1 means the row
        // took it, and that must agree with validate.
        EXPECT_EQ(ds_.setItem(r, c.column, Value(c.typed)) == 1, c.stored != nullptr);
        if (!c.stored) {
            EXPECT_NE(why.find("超出范围"), std::string::npos) << why;
            continue;
        }
        ASSERT_EQ(ds_.update(), 1) << ds_.sqlErrText();
        ASSERT_EQ(db().commit(), 0);
        // A second store reads from the table; ds_ would only show its own buffer.
        DataStore again;
        again.setDataObject(object_);
        again.setTransObject(&db());
        ASSERT_EQ(again.retrieve(), 1);
        const Value back = again.getItem(1, c.column);
        // A Decimal prints two places even for decimal(0): income 3 reads back as 3.00, hence the
        // added ".00". A long has none.
        EXPECT_EQ(back.type() == ValueType::Decimal ? back.asDecimal().toString() : back.str(),
                  std::string(c.stored).find('.') != std::string::npos || std::string(c.column) == "units"
                      ? c.stored
                      : std::string(c.stored) + ".00");
        db().rollback();
    }
}

// A value its column cannot take (too long, a NUL, a control character,
// text that is no UTF-8) is refused before the database sees it, on both
// databases alike, with the field named by its caption as the clerk reads
// it, never by the column; tabs and line breaks, which long texts hold,
// are stored.
TEST_P(DwColumnTypesDbTest, AValueThatCannotBeStoredIsRefusedNamingTheFieldsCaption)
{
    // Wider than the definition's char(8), so it is the definition that refuses the long text.
    ASSERT_EQ(db().execute("CREATE TABLE named (id integer PRIMARY KEY, item_3 varchar(40))"), 0);
    ASSERT_EQ(db().commit(), 0);
    DataStore ds;
    ds.setDataObject(tovu::test::parseDataObject(R"xml(<dataobject name="d_named_test" style="freeform">
      <select>SELECT id, item_3 FROM named</select>
      <update table="named"/>
      <column name="id" db="named.id" type="long" key="yes" update="yes"/>
      <column name="item_3" db="named.item_3" type="char(8)" update="yes" tab="10"/>
      <text name="item_3_t" text="成果名称："/>
    </dataobject>)xml"));
    ds.setTransObject(&db());
    struct Case {
        std::string value;
        const char* refused;  // nullptr: stored as it is
    };
    // The length 10 keeps the NUL inside the string: six UTF-8 bytes, the NUL, three more. The
    // text with \x01 is also over 8 bytes, yet must be reported for its control character, so that
    // check comes before the length. "a\x1f" "b" is split because b would be read as a further hex
    // digit.
    const Case cases[] = {
        {"科技成果新", "第1行 成果名称：内容超过8个字节"},
        {std::string("科技\0成果", 10), "第1行 成果名称：内容含有空字符"},
        {"科技\x01成果", "第1行 成果名称：内容含有控制字符"},
        {"a\x1f" "b", "第1行 成果名称：内容含有控制字符"},
        {"a\x7f" "b", "第1行 成果名称：内容含有控制字符"},
        {"a\xff" "b", "第1行 成果名称：内容不是有效的文字编码"},
        {"a\tb\r\nc", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.refused ? c.refused : "stored");
        // Drops the row the last case left in ds; 0 rows shows that its rollback worked.
        ASSERT_EQ(ds.retrieve(), 0);
        const long r = ds.insertRow(0);
        ds.setItem(r, "id", Value(1LL));
        ds.setItem(r, "item_3", Value(c.value));
        EXPECT_EQ(ds.unstorableValue(), c.refused ? c.refused : "");
        EXPECT_EQ(ds.update(), c.refused ? -1 : 1) << ds.sqlErrText();
        if (c.refused) {
            EXPECT_EQ(ds.sqlErrText(), c.refused);
        }
        std::vector<Value> back;
        // Read before any commit, on the same transaction, so a stored row is visible and a
        // refused one leaves the table empty.
        db().selectInto("SELECT item_3 FROM named", {}, back);
        EXPECT_EQ(back.empty() || back[0].isNull() ? std::string("<none>") : back[0].str(), c.refused ? "<none>" : c.value);
        db().rollback();
    }
}

// A TEST_P body runs only for the parameters its suite is instantiated with.
TOVU_INSTANTIATE_DB_TEST(DwColumnTypesDbTest);

} // namespace
