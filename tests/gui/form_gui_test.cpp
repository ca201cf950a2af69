// A freeform DataWindow on the Qt front end: captions beside their fields,
// a tick-box family, a radio group, a long text and a picture button, worked
// with the mouse and the keyboard as a clerk works them.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTest>
#include <QToolButton>

#include "gui/datawindow_widget.h"
#include "gui/form_view.h"
#include "gui/qt_ui.h"
#include "gui/window_view.h"
#include "gui_support.h"
#include "runtime/app/application.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

using namespace tovu;

namespace {

// The columns come first and the form then places them by name. A column without a tab, such as
// item_15 or item_121, is for display only, and a field with a picture becomes a tool button. The
// `visible` of yjxs_qt_sm holds a start value, a tab and an expression; the tab is written as a
// character reference because an XML parser turns a literal one in an attribute into a space.
const char* kCard = R"xml(<dataobject name="d_gui_card" style="freeform">
  <column name="item_120" type="char(30)" tab="10"/>
  <column name="item_128" type="char(80)" tab="20"/>
  <column name="item_201" type="char(1)" tab="30">
    <radiobuttons columns="3"><item code="1" display="独立完成"/><item code="2" display="合作完成"/><item code="9" display="其他"/></radiobuttons>
  </column>
  <column name="yjxs_qt_sm" type="char(40)" tab="40" visible="0&#9;if(item_201 = '9', 1, 0)"/>
  <column name="item_15" type="char(10)"/>
  <column name="xkfl1" type="char(1)" tab="50"/>
  <column name="hydm1" type="char(1)" tab="60"><checkbox on="1" off="0" text="农、林、牧、渔业"/></column>
  <column name="hydm2" type="char(1)" tab="70"><checkbox on="1" off="0" text="采矿业"/></column>
  <column name="hydm3" type="char(1)" tab="80"><checkbox on="1" off="0" text="制造业"/></column>
  <column name="hydm4" type="char(1)" tab="90"><checkbox on="1" off="0" text="电力、燃气及水的生产和供应业"/></column>
  <column name="hydm5" type="char(1)" tab="100"><checkbox on="1" off="0" text="建筑业"/></column>
  <column name="item_121" type="date" format="yyyy.mm.dd"/>
  <column name="item_13_1" type="char(32766)" tab="110"
          background.color="if(item_201 = '1', rgb(192,192,192), rgb(255,255,255))"><edit limit="32766" multiline="yes"/></column>
  <compute name="c_len" type="long" expression="len(item_13_1)" format="#,##0"/>
  <form>
    <row>
      <text name="t_120" text="批准登记号："/><field name="item_120"/>
      <text text="推荐单位："/><field name="item_128" span="3"/>
    </row>
    <row>
      <text text="合作形式："/><field name="item_201" span="3"/>
      <text name="t_other" text="其他说明：" visible="if(item_201 = '9', 1, 0)"/><field name="yjxs_qt_sm"/>
    </row>
    <row>
      <text text="学科分类："/><field name="item_15"/><field name="xkfl1" picture="butxjt.bmp"/>
      <text text="批准登记日期："/><field name="item_121"/>
    </row>
    <row>
      <stack><text text="成果应用行业："/><text text="(单选)"/></stack>
      <grid columns="3" span="5">
        <field name="hydm1"/><field name="hydm2"/><field name="hydm3"/><field name="hydm4"/><field name="hydm5"/>
      </grid>
    </row>
    <group name="gb_13_1" title="成果简介">
      <row><field name="item_13_1" lines="6" chars="70" span="2"/></row>
      <row><text text="字节数："/><field name="c_len"/></row>
    </group>
  </form>
</dataobject>)xml";

// Holds the card with one filled row. The three handlers write what the DataWindow reports into
// `log`, so a test can check which events came and in what order.
class w_card : public Window {
public:
    dw::DataWindow dw_1{*this, "dw_1", "d_gui_card"};
    // Entries read "column=text" for a change, "clicked column" for a click and "focus column" for
    // a move to another field.
    std::vector<std::string> log;

    explicit w_card(Application& app) : Window(app, "w_card", WindowKind::Main)
    {
        setTitle("成果概况");
        dw_1.itemchanged = [this](long, std::string c, std::string t) {
            log.push_back(c + "=" + t);
            // Zero lets the change through; the tests count on the new value reaching the row.
            return 0L;
        };
        dw_1.clicked = [this] { log.push_back("clicked " + dw_1.clickedColumn()); };
        dw_1.itemfocuschanged = [this](long, std::string c) { log.push_back("focus " + c); };
        setLayout(column({"dw_1"}));
    }

protected:
    void open() override
    {
        // The row number returned here is used for the fills below, while setRow(1) and the tests
        // name row 1 outright, so the store has to be empty before this.
        long r = dw_1.store().insertRow(0);
        dw_1.store().setItem(r, "item_120", Value("2019-0001"));
        dw_1.store().setItem(r, "item_15", Value("520.10"));
        dw_1.store().setItem(r, "item_121", Value(*Date::parse("2019-05-07")));
        // Blank matches none of the codes 1, 2 and 9, so no radio button starts chosen and the
        // text for "other" starts hidden.
        dw_1.store().setItem(r, "item_201", Value(""));
        // "0" is the off code of these boxes, so all five start unticked.
        for (const char* c : {"hydm1", "hydm2", "hydm3", "hydm4", "hydm5"}) dw_1.store().setItem(r, c, Value("0"));
        dw_1.setRow(1);
        dw_1.setFocus();
    }
};

// The visible leaves of a form (captions, editors, buttons) in form coordinates.
std::vector<std::pair<QWidget*, QRect>> leaves(QWidget* form)
{
    std::vector<std::pair<QWidget*, QRect>> out;
    for (QWidget* w : form->findChildren<QWidget*>()) {
        const bool leaf = qobject_cast<QLabel*>(w) || qobject_cast<QLineEdit*>(w) || qobject_cast<QCheckBox*>(w) ||
                          qobject_cast<QRadioButton*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QToolButton*>(w) ||
                          qobject_cast<QComboBox*>(w);
        // A widget inside a line edit lies within its parent's rectangle and would count as an
        // overlap, so it is left out. Visibility is asked relative to the form, whatever the state
        // of the window around it.
        if (!leaf || !w->isVisibleTo(form) || qobject_cast<QLineEdit*>(w->parentWidget())) continue;
        // The widgets can have different parents, such as the grid or the group, so their
        // positions are brought to the form's coordinates before they are compared.
        out.emplace_back(w, QRect(w->mapTo(form, QPoint(0, 0)), w->size()));
    }
    return out;
}

// A click where a person clicks a tick box or radio button: on its indicator.
void clickBox(QAbstractButton* b)
{
    // On null this leaves only the helper: the failure is recorded and the calling test goes on
    // with its next line.
    ASSERT_NE(b, nullptr);
    test::x::click(b, QPoint(8, b->height() / 2));
}

QString describe(QWidget* w)
{
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    return w->objectName();
}

// Opens the card for one test. `app` is built on `ui`, so `ui` has to be declared before it; the
// three pointers are filled by the constructor and own nothing.
struct Fixture {
    gui::QtUi ui;
    Application app{ui};
    w_card* w = nullptr;
    gui::WindowView* view = nullptr;
    gui::FormView* form = nullptr;

    Fixture()
    {
        test::guiApp();
        // The catalogue is global, so a second test in the same process adds the same definition
        // again, and that too has to give no problems.
        auto problems = dw::Catalogue::global().addXml(kCard, "form_gui_test");
        // The streamed part of a gtest check runs only on failure, so front() is not called on an
        // empty list.
        EXPECT_TRUE(problems.empty()) << problems.front();
        ui.answerMessage = [](const gui::MessageRequest&) { return 1; };
        view = test::openShown(ui, app, &w);
        view->resize(980, 620);
        test::pump();
        form = qobject_cast<gui::DataWindowWidget*>(view->widgetOf("dw_1"))->form();
    }
    // Gives null when the widget is of another class than T, so a caller that names the wrong
    // class gets no pointer to use.
    template <class T>
    T* at(const char* name) const { return qobject_cast<T*>(form->objectWidget(name)); }
    // The buttons of one field share its name, so a single one is found by its caption; clickBox
    // reports the null that an unknown caption gives.
    QRadioButton* radio(const QString& caption) const
    {
        for (auto* r : form->findChildren<QRadioButton*>())
            if (r->text() == caption) return r;
        return nullptr;
    }
};

} // namespace

TEST(FormGui, EveryCaptionShowsWholeAndNothingOverlaps)
{
    Fixture f;
    ASSERT_NE(f.form, nullptr);
    test::saveScreen(*f.view, "form_card");
    auto items = leaves(f.form);
    // Guards the loops below, which would pass without checking anything if no leaves were found.
    ASSERT_GT(items.size(), 15u);
    for (const auto& [w, r] : items) {
        if (auto* l = qobject_cast<QLabel*>(w); l && !l->text().isEmpty()) {
            EXPECT_GE(l->width(), l->sizeHint().width()) << "caption cut: " << l->text().toStdString();
        }
        if (auto* b = qobject_cast<QCheckBox*>(w)) {
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        }
    }
    // Starting at i + 1 takes each pair once and keeps a widget from being compared with itself.
    // Rectangles that merely touch do not intersect.
    for (std::size_t i = 0; i < items.size(); ++i)
        for (std::size_t j = i + 1; j < items.size(); ++j)
            EXPECT_FALSE(items[i].second.intersects(items[j].second))
                << describe(items[i].first).toStdString() << " overlaps " << describe(items[j].first).toStdString();

    // Captions stand left of their fields on the same line.
    auto* caption = f.at<QLabel>("t_120");
    auto* field = f.at<QLineEdit>("item_120");
    ASSERT_TRUE(caption && field);
    // The + 1 lets the two touch: a caption at x 10 with width 90 ends at 100, so a field at 100
    // passes and one at 99 fails.
    EXPECT_LT(caption->mapTo(f.form, QPoint()).x() + caption->width(), field->mapTo(f.form, QPoint()).x() + 1);
    EXPECT_NEAR(caption->mapTo(f.form, caption->rect().center()).y(), field->mapTo(f.form, field->rect().center()).y(), 3);
    // The display format, the display-only field, the bundled picture, the hidden field.
    EXPECT_EQ(f.at<QLineEdit>("item_121")->text(), "2019.05.07");
    EXPECT_TRUE(f.at<QLineEdit>("item_15")->isReadOnly());
    EXPECT_EQ(f.at<QLineEdit>("item_15")->focusPolicy(), Qt::NoFocus);
    EXPECT_FALSE(f.at<QToolButton>("xkfl1")->icon().isNull());
    EXPECT_FALSE(f.at<QLineEdit>("yjxs_qt_sm")->isVisible());
    EXPECT_FALSE(f.at<QLabel>("t_other")->isVisible());
    for (auto* r : f.form->findChildren<QRadioButton*>()) EXPECT_FALSE(r->isChecked()) << "blank chooses none";
}

// The steps work on one row and build on each other: the first sets item_201 to "9", the next to
// "1", and the colour and the hidden caption are checked against that. Keep their order when
// adding a step.
TEST(FormGui, TheMouseAndKeyboardEditTheRowThroughTheDataWindow)
{
    Fixture f;
    // The clicks and keys come through the X server to the window the window manager activated.
    ASSERT_TRUE(test::x::waitActive(f.view));
    dw::DataWindow& dw = f.w->dw_1;
    // Taken while the text for "other" is still hidden; the comparison after it appears shows that
    // a hidden field keeps its place in the layout.
    const QRect before = QRect(f.at<QWidget>("item_13_1")->mapTo(f.form, QPoint()), f.at<QWidget>("item_13_1")->size());

    // A radio button: chosen and accepted at once; the other-text shows, nothing moves.
    clickBox(f.radio("其他"));
    EXPECT_EQ(dw.store().getItem(1, "item_201").str(), "9");
    EXPECT_TRUE(f.at<QLineEdit>("yjxs_qt_sm")->isVisible());
    EXPECT_TRUE(f.at<QLabel>("t_other")->isVisible());
    EXPECT_EQ(QRect(f.at<QWidget>("item_13_1")->mapTo(f.form, QPoint()), f.at<QWidget>("item_13_1")->size()), before);

    // The colour expression follows the row: grey while item_201 is "1".
    clickBox(f.radio("独立完成"));
    EXPECT_EQ(f.at<QWidget>("item_13_1")->palette().color(QPalette::Base), QColor(192, 192, 192));
    EXPECT_FALSE(f.at<QLabel>("t_other")->isVisible());

    // A tick box.
    clickBox(f.at<QCheckBox>("hydm2"));
    EXPECT_EQ(dw.store().getItem(1, "hydm2").str(), "1");

    // The long text: typed lines are the edit; Tab accepts it and moves on.
    auto* text = f.at<QPlainTextEdit>("item_13_1");
    // A QPlainTextEdit is a scroll area and takes the mouse on its viewport, so the click is aimed
    // there.
    test::x::click(text->viewport());
    EXPECT_EQ(dw.getColumnName(), "item_13_1");
    test::x::type("ab");
    test::x::key(Qt::Key_Return);
    test::x::type("cd");
    // getText gives the edit before it is accepted, with the line break as CR LF; the store is
    // checked only after Tab.
    EXPECT_EQ(dw.getText(), "ab\r\ncd");
    test::x::key(Qt::Key_Tab);
    EXPECT_EQ(dw.store().getItem(1, "item_13_1").str(), "ab\r\ncd");
    // Two letters, CR, LF and two letters make 6, so the computed field counts both characters of
    // the line break and follows the accepted text.
    EXPECT_EQ(f.at<QLabel>("c_len")->text(), "6");

    // The picture button is a click on its column.
    f.w->log.clear();
    test::x::click(f.at<QToolButton>("xkfl1"));
    EXPECT_EQ(dw.getColumnName(), "xkfl1");
    // The click is reported before the focus change, and no "xkfl1=" entry appears because the
    // button changes no value.
    EXPECT_EQ(f.w->log, (std::vector<std::string>{"clicked xkfl1", "focus xkfl1"}));

    // A caption set with Modify shows at once.
    f.ui.act([&] { dw.modify("t_120.Text='登记号：'"); });
    EXPECT_EQ(f.at<QLabel>("t_120")->text(), "登记号：");
    test::saveScreen(*f.view, "form_card_edited");
}

namespace {

// The rows are part of the definition, and retrieve() brings them in. Only the row with xh 2 is
// grey, so the two rows show both results of the colour expression.
const char* kRows = R"xml(<dataobject name="d_gui_rows" style="grid">
  <column name="xh" type="long" tab="10" background.color="if(xh = 2, rgb(192,192,192), rgb(255,255,255))"/>
  <column name="mc" type="char(20)" tab="20"/>
  <text name="xh_t" text="序号"/><text name="mc_t" text="名称"/>
  <rows><row xh="1" mc="甲"/><row xh="2" mc="乙"/></rows>
</dataobject>)xml";

// Each member takes its parent in its constructor, so the tab comes before its pages and the pages
// before the controls on them.
class w_pages : public Window {
public:
    Tab tab_1{*this, "tab_1"};
    TabPage tabpage_1{tab_1, "tabpage_1", "成果简介   "};
    TabPage tabpage_2{tab_1, "tabpage_2", "成果公报内容"};
    dw::DataWindow dw_1{tabpage_1, "dw_1", "d_gui_rows"};
    StaticText st_1{tabpage_2, "st_1", "公报"};
    explicit w_pages(Application& app) : Window(app, "w_pages", WindowKind::Main)
    {
        tab_1.setBoldSelectedText(true);
        tabpage_1.setTextColor(rgb(128, 0, 0));
        tabpage_2.setTextColor(rgb(128, 0, 0));
        setLayout(column({tabs("tab_1", {page("tabpage_1", {"dw_1"}), page("tabpage_2", {"st_1"})})}));
    }

protected:
    void open() override { dw_1.retrieve(); }
};

} // namespace

TEST(FormGui, TabCaptionsGridColoursAndTheRowIndicator)
{
    test::guiApp();
    // Registered before the window opens, because dw_1 refers to the definition by name and open()
    // retrieves from it at once.
    ASSERT_TRUE(dw::Catalogue::global().addXml(kRows, "form_gui_test").empty());
    gui::QtUi ui;
    Application app{ui};
    w_pages* w = nullptr;
    gui::WindowView* v = test::openShown(ui, app, &w);
    ASSERT_NE(v, nullptr);
    auto* tabs = qobject_cast<QTabWidget*>(v->widgetOf("tab_1"));
    ASSERT_NE(tabs, nullptr);
    EXPECT_FALSE(tabs->tabBar()->expanding());
    EXPECT_EQ(tabs->tabBar()->tabTextColor(0), QColor(128, 0, 0));
    EXPECT_NE(tabs->tabBar()->styleSheet().indexOf("bold"), -1);
    // The page's text colour is its caption's, not its controls'.
    EXPECT_NE(v->widgetOf("st_1")->palette().color(QPalette::WindowText), QColor(128, 0, 0));

    QTableView* table = qobject_cast<gui::DataWindowWidget*>(v->widgetOf("dw_1"))->table();
    QAbstractItemModel* m = table->model();
    // The model counts rows from 0, so index 1 is the row with xh 2 and index 0 the one with xh 1.
    EXPECT_EQ(m->index(1, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(192, 192, 192));
    EXPECT_EQ(m->index(0, 0).data(Qt::BackgroundRole).value<QBrush>().color(), QColor(255, 255, 255));
    // The header of the current row carries the indicator. The arrow is there without any call to
    // set it; the calls below change it to the hand and then to nothing.
    EXPECT_EQ(m->headerData(0, Qt::Vertical).toString(), "▶");
    ui.act([&] { w->dw_1.setRowFocusIndicator(dw::RowIndicator::Hand); });
    EXPECT_EQ(m->headerData(0, Qt::Vertical).toString(), "☞");
    ui.act([&] { w->dw_1.setRowFocusIndicator(dw::RowIndicator::Off); });
    EXPECT_EQ(m->headerData(0, Qt::Vertical).toString(), "");
    test::saveScreen(*v, "w_pages");
}
