// Freeform objects: the <form> of their definition, the edit styles a form
// draws (radio buttons, long texts), and the expressions it evaluates per row
// (colours, visibility, validation messages).
#include <gtest/gtest.h>

#include "runtime/app/application.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/dataobject.h"
#include "runtime/dw/datawindow.h"
#include "runtime/dw/form_layout.h"
#include "runtime/text/gbk.h"
#include "runtime/ui/scripted_ui.h"
#include "runtime/window/window.h"
#include "support/ui_expect.h"

using namespace tovu;
using namespace tovu::dw;

namespace {

// One definition feeds both the parsing test and the FormCard fixture. The tests reach its columns
// and form children by index (columns[7] is yy, children[3] the group), so a new or moved element
// shifts those numbers. The named raw-string delimiter is needed because the XML itself contains a
// parenthesis followed by a quote, as in len(item_120), which would end a plain raw string.
const char* kCard = R"xml(<dataobject name="d_form_card" style="freeform">
  <column name="item_120" type="char(30)" tab="10"/>
  <column name="item_201" type="char(1)" tab="20">
    <radiobuttons columns="2"><item code="1" display="独立完成"/><item code="2" display="合作完成"/><item code="9" display="其他"/></radiobuttons>
  </column>
  <column name="yjxs_qt_sm" type="char(40)" tab="30" visible="0&#9;if(item_201 = '9', 1, 0)"/>
  <column name="item_13_1" type="char(32766)" tab="40" background.color="if(item_201 = '1', rgb(192,192,192), rgb(255,255,255))">
    <edit limit="10" multiline="yes"/>
  </column>
  <column name="hydm1" type="char(1)" tab="50"><checkbox on="1" off="0" text="农、林、牧、渔业"/></column>
  <column name="hydm2" type="char(1)" tab="60"><checkbox on="1" off="0" text="采矿业"/></column>
  <column name="xkfl1" type="char(1)" tab="70"/>
  <column name="yy" type="long" tab="80" validation="isnumber(gettext()) and integer(gettext()) between 1949 and 2051"
          message.expression="'输入的数据' + gettext() + '不是一个有效的年份！'"/>
  <compute name="c_len" type="long" expression="len(item_120)"/>
  <form>
    <row>
      <text name="t_120" text="批准登记号：" font.weight="700"/><field name="item_120"/>
      <text text="合作形式："/><field name="item_201"/>
    </row>
    <row>
      <text name="t_other" text="其他：" visible="if(item_201 = '9', 1, 0)"/>
      <place><field name="yjxs_qt_sm"/><field name="c_len"/></place>
      <field name="xkfl1" picture="butxjt.bmp"/>
    </row>
    <row>
      <stack><text text="成果应用行业："/><text text="(单选)"/></stack>
      <grid columns="2" span="3"><field name="hydm1"/><field name="hydm2"/></grid>
    </row>
    <group name="gb_13" title="成果简介"><row><field name="item_13_1" lines="6" span="4"/></row></group>
    <row><field name="yy" chars="5"/></row>
  </form>
</dataobject>)xml";

// Drops the parsed objects and hands back only the messages. The name f.xml passed here is the
// prefix the expected texts begin with.
std::vector<std::string> problems(const std::string& xml)
{
    std::vector<std::string> errors;
    parseDataObjects(xml, "f.xml", errors);
    return errors;
}

// Both fragments are pasted in unescaped, so they must already be valid XML. The object is named
// d_f, which is the second part of the expected messages.
std::string freeform(const std::string& columns, const std::string& form)
{
    return R"~(<dataobject name="d_f" style="freeform">)~" + columns + "<form>" + form + "</form></dataobject>";
}

class w_card : public Window {
public:
    DataWindow dw_1{*this, "dw_1", "d_form_card"};
    std::vector<std::string> log;
    explicit w_card(Application& app) : Window(app, "w_card", WindowKind::Main)
    {
        // Records each change as column=text in the order the events arrive. Returning 0 lets the
        // new value into the store, which the radio button test relies on.
        dw_1.itemchanged = [this](long, std::string c, std::string t) {
            log.push_back(c + "=" + t);
            return 0L;
        };
    }
};

// The application keeps using the scripted UI, so ui is declared before app: members are built in
// this order and destroyed in reverse.
struct FormCard : ::testing::Test {
    ScriptedUi ui;
    Application app{ui};
    w_card* w = nullptr;
    void SetUp() override
    {
        // The catalogue is global while SetUp runs before each test, so adding the same definition
        // again must also give no errors. It is filled before the window opens, because dw_1 names
        // d_form_card as it is constructed.
        auto errors = Catalogue::global().addXml(kCard, "dw_form_test");
        ASSERT_TRUE(errors.empty()) << errors.front();
        w = app.open<w_card>();
        // Two rows let a test give the same expression different inputs; row 1 is made current for
        // typing.
        w->dw_1.store().insertRow(0);
        w->dw_1.store().insertRow(0);
        w->dw_1.setRow(1);
    }
};

} // namespace

TEST(DwForm, DefinitionGivesRowsGroupsPlacesAndCaptionsAndWritesBack)
{
    std::vector<std::string> errors;
    auto objs = parseDataObjects(kCard, "card.xml", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    const DataObject& o = *objs[0];
    ASSERT_TRUE(o.form);
    const FormNode& f = *o.form;
    // Three rows, the group and the last row; the group counts as one child, and its own row lies
    // beneath it.
    ASSERT_EQ(f.children.size(), 5u);
    EXPECT_EQ(f.children[0].kind, FormNode::Kind::Row);
    EXPECT_EQ(f.children[3].kind, FormNode::Kind::Group);
    EXPECT_EQ(f.children[3].title, "成果简介");
    EXPECT_EQ(f.children[3].children[0].children[0].lines, 6);
    EXPECT_EQ(f.children[1].children[1].kind, FormNode::Kind::Place);
    // Index 2, because the place before it counts as one child although it holds two fields.
    EXPECT_EQ(f.children[1].children[2].picture, "butxjt.bmp");
    EXPECT_EQ(f.children[2].children[1].columns, 2);
    EXPECT_EQ(f.children[2].children[1].span, 3);
    // Captions written in the form are texts of the object, with their properties.
    ASSERT_TRUE(o.text("t_120"));
    EXPECT_EQ(o.text("t_120")->props.at("font.weight"), "700");
    // Captions without a name get t_form_ and a number that counts only the unnamed ones: t_120
    // and t_other are skipped, so the three unnamed captions become t_form_1 to t_form_3.
    ASSERT_TRUE(o.text("t_form_1"));
    EXPECT_EQ(o.text("t_form_1")->text, "合作形式：");
    EXPECT_EQ(o.text("t_form_3")->text, "(单选)");
    EXPECT_EQ(formObjects(f).front(), "t_120");
    // Edit styles of the form.
    const ColumnDef& radio = o.columns[1];
    EXPECT_EQ(radio.edit.kind, EditStyleKind::RadioButtons);
    EXPECT_EQ(radio.edit.radioColumns, 2);
    EXPECT_TRUE(o.columns[3].edit.multiline);
    EXPECT_EQ(o.columns[4].edit.checkText, "农、林、牧、渔业");
    EXPECT_TRUE(o.columns[7].messageIsExpression);

    // Written back and read again, the definition is the same.
    auto again = parseDataObjects(toXml(o), "again.xml", errors);
    ASSERT_TRUE(errors.empty()) << errors.front();
    EXPECT_EQ(toXml(*again[0]), toXml(o));
}

TEST(DwForm, LayoutProblemsNameFileObjectAndPlace)
{
    const std::string a = R"~(<column name="a" type="char(3)" tab="10"/>)~";
    const std::string ab = a + R"~(<column name="b" type="char(3)" tab="20"/>)~";
    struct Case {
        std::string xml;
        // The whole text of the first message is compared. Objects are identified by name
        // (form.zz), while elements are identified by their path, counted from 1 within the parent
        // (row 1.field 2). The second case also shows that names match regardless of case: a and A
        // are the same column.
        std::string expected;
    } cases[] = {
        {freeform(a, R"~(<row><field name="zz"/></row>)~"), "f.xml: d_f: form.zz: no column, computed field or text of that name"},
        {freeform(a, R"~(<row><field name="a"/></row><row><field name="A"/></row>)~"), "f.xml: d_f: form.A: placed twice"},
        {freeform(a, R"~(<row><place><field name="a"/></place></row>)~"), "f.xml: d_f: form.row 1.place 1: a place holds two objects or more"},
        {freeform(ab, R"~(<row><field name="a"/><field name="b" span="0"/></row>)~"), "f.xml: d_f: form.row 1.field 2.span: not a whole number above 0"},
        {freeform(a, R"~(<row><field name="a" picture="other.bmp"/></row>)~"), "f.xml: d_f: form.row 1.field 1.picture: no bundled picture \"other.bmp\""},
        {freeform(a, R"~(<field name="a"/>)~"), "f.xml: d_f: form.field 1: belongs in a row, a grid or a stack"},
        {freeform(a, R"~(<row><field name="a" colour="1"/></row>)~"), "f.xml: d_f: form.row 1.field 1.colour: unknown attribute"},
        {freeform(a, R"~(<row><box/></row>)~"), "f.xml: d_f: form.row 1.box 1: unknown element"},
        {R"~(<dataobject name="d_g" style="grid"><column name="a" type="long"/><form><row><field name="a"/></row></form></dataobject>)~",
         "f.xml: d_g: form: only a freeform object has a form"},
        {R"~(<dataobject name="d_r"><column name="a" type="char(1)"><radiobuttons columns="x"><item code="1"/></radiobuttons></column></dataobject>)~",
         "f.xml: d_r: column a.radiobuttons.columns: not a whole number above 0"},
        {R"~(<dataobject name="d_m"><column name="a" type="char(1)"><edit multi="yes"/></column></dataobject>)~",
         "f.xml: d_m: column a.edit.multi: unknown attribute"},
    };
    for (const auto& c : cases) {
        auto errors = problems(c.xml);
        // Must stop the test here, since front() on an empty vector is undefined.
        ASSERT_FALSE(errors.empty()) << c.xml;
        EXPECT_EQ(errors.front(), c.expected) << c.xml;
    }
}

TEST_F(FormCard, RadioAndLongTextGoThroughAcceptTextAndItemchanged)
{
    DataWindow& dw = w->dw_1;
    EXPECT_EQ(dw.store().getItem(1, "item_201").str(), "");  // blank: no radio button chosen
    dw.typeText(1, "item_201", "2");
    EXPECT_EQ(dw.acceptText(), 1);
    EXPECT_EQ(dw.store().getItemString(1, "item_201"), "2");
    // Each choice is written as display, tab, code, with a slash between choices.
    EXPECT_EQ(dw.describe("item_201.values"), "独立完成\t1/合作完成\t2/其他\t9");

    // A long text keeps its lines and stops at its limit in GBK bytes,
    // never inside a character.
    dw.typeText(1, "item_13_1", "第一行\r\n第二行");
    // The limit is 10 bytes: three characters take 6, the line break 2 and the next character 2,
    // which makes 10. One more character would need 12.
    EXPECT_EQ(dw.getText(), "第一行\r\n第");
    EXPECT_EQ(text::len(dw.getText()), 10);
    EXPECT_EQ(dw.acceptText(), 1);
    // The handler receives the text already cut to the limit, and each accepted edit is logged
    // once.
    EXPECT_EQ(w->log, (std::vector<std::string>{"item_201=2", "item_13_1=第一行\r\n第"}));
    EXPECT_TRUE(uiDone(ui));
}

TEST_F(FormCard, ColourVisibilityAndMessageExpressionsAreEvaluatedOnTheRow)
{
    DataStore& ds = w->dw_1.store();
    // Values are set directly in the store, so neither typing nor itemchanged is involved. Row 1
    // gets code 1 and row 2 code 9, the two values the expressions test for.
    ds.setItem(1, "item_201", Value("1"));
    ds.setItem(2, "item_201", Value("9"));
    // The grey comes to 192 + 49152 + 12582912 = 12632256.
    EXPECT_EQ(ds.evaluateProperty("item_13_1", "background.color", 1), Value(192 + 192 * 256 + 192 * 65536));
    EXPECT_EQ(ds.evaluateProperty("item_13_1", "background.color", 2), Value(0xffffff));
    EXPECT_TRUE(ds.evaluateProperty("item_120", "color", 1).isNull());  // not set
    EXPECT_FALSE(ds.isVisible("t_other", 1));
    EXPECT_TRUE(ds.isVisible("t_other", 2));
    // This column's visible property has a plain 0, a tab and then the expression. Row 2 turning
    // visible shows that the expression decides, not the leading 0.
    EXPECT_FALSE(ds.isVisible("yjxs_qt_sm", 1));
    EXPECT_TRUE(ds.isVisible("yjxs_qt_sm", 2));

    // The message is evaluated with the typed text.
    ui.expectMessage("输入的数据19x不是一个有效的年份！");
    // The expected message is registered first because it appears during acceptText. 19x fails
    // isnumber, so the edit is refused with -1, and gettext() puts the typed text, not a stored
    // value, into the message.
    w->dw_1.typeText(1, "yy", "19x");
    EXPECT_EQ(w->dw_1.acceptText(), -1);
    EXPECT_TRUE(uiDone(ui));
}
