/*
 * Checks, without a database, how XML definitions of data objects are read, reported on and looked
 * up. The texts go through parseDataObjects, which returns the objects and fills a list of
 * messages; the tests then look at the parsed fields, the prepared select, the XML written back or
 * the first message. Catalogue takes definitions through addXml or its embedded set and hands them
 * out by name, and columnHeading uses it to find the heading of a list column. Each test builds
 * its own objects and catalogue, so they do not depend on order.
 */
#include <gtest/gtest.h>

#include "runtime/dw/catalogue.h"
#include "runtime/dw/dataobject.h"

using namespace tovu;
using namespace tovu::dw;

namespace {

// Holds the cases the first test needs: an argument used twice, a colon inside quoted text that
// must not pass for an argument, and a dropdown whose width (500) differs from its column's (300).
const char* kList = R"xml(<dataobject name="d_list" style="grid">
  <argument name="yy" type="string"/>
  <argument name="cglb" type="string"/>
  <select>SELECT a.code, a.name, a.amount FROM t a WHERE a.code LIKE :yy AND (a.kind = :cglb OR :cglb = 'x:y') ORDER BY a.code</select>
  <update table="t" keyinplace="yes" where="updatable"/>
  <column name="code" db="t.code" type="char(10)" key="yes" update="yes" tab="10" x="5" width="300">
    <dropdown object="d_codes" data="xxdm" display="xxmc" width="500"/>
  </column>
  <column name="name" db="t.name" type="char(140)" update="yes" tab="20" validation="len(name) > 0" message="必填项，不能为空!"
          protect="if(code='1',1,0)"/>
  <column name="amount" db="t.amount" type="decimal(2)" update="yes" initial="0"/>
  <text name="t_code" text="单位码" visible="if(code='.',0,1)"/>
  <print orientation="1"/>
</dataobject>)xml";

// Keeps only the messages and drops the parsed objects. The name "x.xml" is what each message has
// to start with.
std::vector<std::string> problems(const std::string& xml)
{
    std::vector<std::string> errors;
    parseDataObjects(xml, "x.xml", errors);
    return errors;
}

} // namespace

TEST(DwDataObject, ParsesDefinition)
{
    std::vector<std::string> errors;
    auto objs = parseDataObjects(kList, "list.xml", errors);
    // An ASSERT, as objs[0] below must not be touched when the definition was refused.
    ASSERT_TRUE(errors.empty()) << errors.front();
    ASSERT_EQ(objs.size(), 1u);
    const DataObject& o = *objs[0];
    EXPECT_EQ(o.columns.size(), 3u);
    // columnIndex ignores case and counts from 1, while the columns vector counts from 0: "NAME"
    // gives 2 and is columns[1].
    EXPECT_EQ(o.columnIndex("NAME"), 2);
    EXPECT_EQ(o.columns[0].edit.kind, EditStyleKind::DropDown);
    EXPECT_EQ(o.columns[0].edit.ddWidthPercent, 500);
    EXPECT_EQ(o.columns[2].type.describe(), "decimal(2)");
    EXPECT_EQ(o.columns[1].props.at("protect"), "if(code='1',1,0)");
    EXPECT_TRUE(o.keyInPlace);
    EXPECT_EQ(o.updateWhere, UpdateWhere::KeyAndUpdatable);
    // The attributes of the print element are kept as properties under "print." and their name.
    EXPECT_EQ(o.props.at("print.orientation"), "1");

    // Arguments become '?' in order of use, a repeated one twice; quoted text is left alone.
    auto p = o.prepared();
    EXPECT_EQ(p.sql, "SELECT a.code, a.name, a.amount FROM t a WHERE a.code LIKE ? AND (a.kind = ? OR ? = 'x:y') ORDER BY a.code");
    // The numbers are positions among the declared arguments, from 0: yy is 0 and cglb 1. The :y
    // in 'x:y' adds no entry.
    EXPECT_EQ(p.argumentOrder, (std::vector<int>{0, 1, 1}));

    // Written back and read again it is the same definition.
    std::vector<std::string> again;
    auto round = parseDataObjects(toXml(o), "round", again);
    ASSERT_TRUE(again.empty()) << again.front();
    // Compared with the first written text and not with kList, so the source's spacing plays no
    // part.
    EXPECT_EQ(toXml(*round[0]), toXml(o));
}

TEST(DwDataObject, ReportsProblemsWithFileObjectAndField)
{
    // Each text is expected to give the file, the object, the place and the reason, in that order.
    // Columns a and A clash because names ignore case. The tab in the protect case parts a plain
    // value from an expression, and the unclosed if( after it must still be found; it is written
    // &#9; because XML turns a bare tab in an attribute into a space.
    struct Case {
        std::string xml;
        std::string expected;
    } cases[] = {
        {R"xml(<dataobject name="d_a"><select>SELECT a FROM t</select><column name="a" db="t.a" type="chr(3)"/></dataobject>)xml",
         "x.xml: d_a: column a.type: missing or unknown type \"chr(3)\""},
        {R"xml(<dataobject name="d_a"><select>SELECT a FROM t</select><column name="a" db="t.a" type="long" widht="3"/></dataobject>)xml",
         "x.xml: d_a: column a.widht: unknown attribute"},
        {R"xml(<dataobject name="d_a"><select>SELECT a FROM t</select><column name="a" db="t.a" type="long" update="yes"/></dataobject>)xml",
         "x.xml: d_a: column a.update: no update table"},
        {R"xml(<dataobject name="d_a"><select>SELECT a FROM t WHERE a = :b</select><column name="a" db="t.a" type="long"/></dataobject>)xml",
         "x.xml: d_a: select: refers to an undeclared argument"},
        {R"xml(<dataobject name="d_a"><argument name="b"/><select>SELECT a FROM t</select><column name="a" db="t.a" type="long"/></dataobject>)xml",
         "x.xml: d_a: argument b: not used in the select"},
        {R"xml(<dataobject name="d_a"><select>SELECT a FROM t</select><update table="t"/><column name="a" db="t.a" type="long" update="yes"/></dataobject>)xml",
         "x.xml: d_a: update: update table without key column"},
        {R"xml(<dataobject name="d_a"><select>SELECT a FROM t</select><update table="t" where="all"/><column name="a" db="t.a" type="long" key="yes" update="yes"/></dataobject>)xml",
         "x.xml: d_a: update.where: \"all\" is none of key, modified, updatable"},
        {R"xml(<dataobject name="d_a"><column name="a" type="long"/><column name="A" type="long"/></dataobject>)xml",
         "x.xml: d_a: A: name used twice"},
        {R"xml(<dataobject name="d_a"><column name="a" type="long" initial="x"/></dataobject>)xml",
         "x.xml: d_a: column a.initial: not a long"},
        {R"xml(<dataobject name="d_a"><column name="a" type="char(1)"><checkbox on="1"/></column></dataobject>)xml",
         "x.xml: d_a: column a.checkbox: needs on and off"},
        {R"xml(<dataobject name="d_a"><column name="a" type="long"/><rows><row b="1"/></rows></dataobject>)xml",
         "x.xml: d_a: rows.b: no such column"},
        {R"xml(<dataobject name="d_a"><column name="a" type="long"/>)xml", "x.xml: offset"},
        // Expressions compile when the definition loads, not to null row by row.
        {R"xml(<dataobject name="d_a"><column name="a" type="long"/><compute name="c" expression="((((a" type="long"/></dataobject>)xml",
         "x.xml: d_a: compute c.expression: expected ')'"},
        {R"xml(<dataobject name="d_a"><column name="a" type="long" validation="a &gt;"/></dataobject>)xml",
         "x.xml: d_a: column a.validation: unexpected end of expression"},
        {R"xml(<dataobject name="d_a"><column name="a" type="long" protect="0&#9;if(a = 1, 1"/></dataobject>)xml",
         "x.xml: d_a: column a.protect: "},
    };
    for (const auto& c : cases) {
        auto errors = problems(c.xml);
        ASSERT_FALSE(errors.empty()) << c.xml;
        // Only the start of the first message is compared, so an expected text may stop early, as
        // "x.xml: offset" does before the position. A message shorter than that fails the
        // comparison, since substr then returns all of it.
        EXPECT_EQ(errors.front().substr(0, c.expected.size()), c.expected) << c.xml;
    }
}

// A definition without a select is external: its data comes from the rows in the XML. A file may
// hold several objects under one dataobjects element, or a single one as its root, as kList does.
TEST(DwDataObject, ExternalObjectWithRows)
{
    std::vector<std::string> errors;
    auto objs = parseDataObjects(R"xml(<dataobjects>
      <dataobject name="d_years"><column name="yyear" type="char(4)"/><rows><row yyear="2019"/><row yyear="2020"/></rows></dataobject>
      <dataobject name="d_one"><column name="n" type="long" initial="7"/></dataobject>
    </dataobjects>)xml", "x.xml", errors);
    ASSERT_TRUE(errors.empty());
    ASSERT_EQ(objs.size(), 2u);
    EXPECT_TRUE(objs[0]->external());
    ASSERT_EQ(objs[0]->rows.size(), 2u);
    // A row's attributes are named by column but stored by column position, so [1][0] is the yyear
    // of the second row.
    EXPECT_EQ(objs[0]->rows[1][0], Value("2020"));
}

TEST(DwDataObject, EveryEmbeddedDefinitionIsValid)
{
    Catalogue cat;
    auto errors = cat.loadEmbedded();
    // Each message becomes a failure of its own, so one run lists every faulty definition.
    for (const auto& e : errors) ADD_FAILURE() << e;
    // Compares two yes-or-no answers, so a build that embeds no definitions passes as well, with
    // both sides false.
    EXPECT_EQ(cat.names().size() > 0, !embeddedDefinitions().empty());
}

TEST(DwDataObject, CatalogueFindsByNameAndReplaces)
{
    Catalogue cat;
    EXPECT_TRUE(cat.addXml(kList, "list.xml").empty());
    // Names are found in any case; an unknown one gives null.
    ASSERT_NE(cat.find("D_LIST"), nullptr);
    EXPECT_EQ(cat.find("d_none"), nullptr);
    EXPECT_TRUE(cat.addXml(R"xml(<dataobject name="d_list"><column name="x" type="long"/></dataobject>)xml", "b").empty());
    // One column instead of kList's three shows that the later definition took the place of the
    // earlier one under the same name.
    EXPECT_EQ(cat.find("d_list")->columns.size(), 1u);
    // An invalid object is not added.
    EXPECT_FALSE(cat.addXml(R"xml(<dataobject name="d_bad"><column name="x" type="nope"/></dataobject>)xml", "c").empty());
    EXPECT_EQ(cat.find("d_bad"), nullptr);
}

// The order tried is the text named after the column with _t, the column's own tag, then the
// caption another definition gives the same db field, and at last an empty heading.
TEST(DwDataObject, ListHeadingsFallBackToTheTagThenToTheFieldsCaption)
{
    Catalogue cat;
    // Two field catalogues: the first in name order gives a field's caption.
    ASSERT_TRUE(cat.addXml(R"xml(<dataobject name="d_b_fields" style="grid">
  <column name="item_3" db="tovu.item_3" type="char(140)" tag="名称B"/>
  <column name="item_4" db="tovu.item_4" type="char(10)" tag="登记号"/>
</dataobject>)xml", "b").empty());
    // Added second but first by name: if the order of adding counted, item_3 would get 名称B.
    ASSERT_TRUE(cat.addXml(R"xml(<dataobject name="d_a_fields" style="grid">
  <column name="item_3" db="tovu.item_3" type="char(140)" tag="成果名称"/>
</dataobject>)xml", "a").empty());
    // item_4 and own share one db field. The tag of own must win for own, yet not spread to
    // item_4, which takes 登记号 from the field catalogue.
    ASSERT_TRUE(cat.addXml(R"xml(<dataobject name="d_list" style="grid">
  <column name="item_9" db="tovu.item_9" type="char(140)"/>
  <column name="item_3" db="TOVU.ITEM_3" type="char(140)"/>
  <column name="item_4" db="tovu.item_4" type="char(10)"/>
  <column name="own" db="tovu.item_4" type="char(10)" tag="自己的"/>
  <column name="blank" db="'  '" type="char(2)"/>
  <text name="item_9_t" text="单位名称"/>
</dataobject>)xml", "l").empty());
    const DataObject& list = *cat.find("d_list");
    const struct {
        const char* column;
        const char* heading;
    } cases[] = {
        {"item_9", "单位名称"},  // its caption text
        {"item_3", "成果名称"},  // the field's caption, any case, first catalogue in name order
        {"item_4", "登记号"},
        {"own", "自己的"},       // its own tag before the field's
        {"blank", ""},          // an expression has no field
    };
    // columnIndex counts from 1, so one is taken off for the vector: item_9 gives 1 and is
    // columns[0]. The name must exist in the list, or the index would not be valid.
    for (const auto& c : cases)
        EXPECT_EQ(columnHeading(list, list.columns[static_cast<std::size_t>(list.columnIndex(c.column) - 1)], cat),
                  c.heading)
            << c.column;
}
