// Sample windows on the Qt front end: a grid DataWindow over the demo
// register, a response window answering its opener through the nested
// loop, and a drag between two DataWindows.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

#include <memory>

#include "gui/datawindow_widget.h"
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

const char* kRecords = R"xml(
<dataobject name="d_gui_records" style="grid">
  <select>SELECT tovu.item_4, tovu.item_dqdm, tovu.item_3, tovu.item_cglb, tovu.item_sjdc
          FROM tovu ORDER BY tovu.item_4</select>
  <update table="tovu"/>
  <column name="item_4" db="tovu.item_4" type="char(10)" key="yes" update="yes"/>
  <column name="item_dqdm" db="tovu.item_dqdm" type="char(3)" key="yes" update="yes"/>
  <column name="item_3" db="tovu.item_3" type="char(140)" update="yes" tab="10"
          validation="len(trim(item_3)) > 0" message="必填项，不能为空!"/>
  <column name="item_cglb" db="tovu.item_cglb" type="char(1)" update="yes" tab="20">
    <valuelist><item code="1" display="应用技术"/><item code="2" display="软科学"/><item code="3" display="基础理论"/></valuelist>
  </column>
  <column name="item_sjdc" db="tovu.item_sjdc" type="char(1)" update="yes" tab="30"><checkbox on="1" off="0"/></column>
  <text name="item_4_t" text="登记号"/>
  <text name="item_3_t" text="成果名称"/>
  <text name="item_cglb_t" text="成果类别"/>
  <text name="item_sjdc_t" text="已上报"/>
</dataobject>)xml";

void loadObjects()
{
    auto problems = dw::Catalogue::global().addXml(kRecords, "windows_gui_test");
    EXPECT_TRUE(problems.empty()) << problems.front();
}

class w_records : public Window {
public:
    StaticText st_title{*this, "st_title", "成果列表"};
    dw::DataWindow dw_1{*this, "dw_1", "d_gui_records"};
    dw::DataWindow dw_chosen{*this, "dw_chosen", "d_gui_records"};
    CommandButton cb_close{*this, "cb_close", "关闭"};

    explicit w_records(Application& app) : Window(app, "w_records", WindowKind::Main)
    {
        setTitle("成果列表");
        dw_1.lbuttondown = [this](int, int) { dw_1.drag(DragMode::Begin); };
        dw_chosen.dragdrop = [this](Control& source) {
            if (&source != &dw_1) return;
            long row = dw_1.getRow();
            if (row > 0) dw_1.store().rowsCopy(row, row, dw::Buffer::Primary, dw_chosen.store(), 0, dw::Buffer::Primary);
        };
        cb_close.clicked = [this] { this->app().close(*this); };
        setLayout(column({"st_title", row({"dw_1", "dw_chosen"}), "cb_close"}));
    }

protected:
    void open() override
    {
        dw_1.setTransObject(app().sqlca.get());
        dw_1.retrieve();
    }
};

// Asks for a year; no close box, so only its buttons end it.
class w_ask_year : public Window {
public:
    StaticText st_1{*this, "st_1", "请输入年份："};
    EditMask em_year{*this, "em_year", "####"};
    CommandButton cb_ok{*this, "cb_ok", "确定"};
    CommandButton cb_cancel{*this, "cb_cancel", "取消"};

    explicit w_ask_year(Application& app) : Window(app, "w_ask_year", WindowKind::Response)
    {
        setTitle("请输入年份");
        setCloseBox(false);
        cb_ok.clicked = [this] { this->app().closeWithReturn(*this, em_year.text()); };
        cb_cancel.clicked = [this] { this->app().closeWithReturn(*this, "***"); };
        setLayout(column({row({"st_1", "em_year"}), row({"cb_ok", "cb_cancel"})}));
    }
};

class w_opener : public Window {
public:
    CommandButton cb_ask{*this, "cb_ask", "更改年份"};
    StaticText st_result{*this, "st_result"};

    explicit w_opener(Application& app) : Window(app, "w_opener", WindowKind::Main)
    {
        setTitle("年份");
        cb_ask.clicked = [this] {
            this->app().open<w_ask_year>();
            st_result.setText("答复：" + this->app().message.StringParm);
        };
    }
};

QPushButton* button(gui::WindowView& v, const char* name) { return qobject_cast<QPushButton*>(v.widgetOf(name)); }

void mousePress(QWidget* viewport, QPoint at)
{
    QMouseEvent press(QEvent::MouseButtonPress, at, viewport->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &press);
}

struct Fixture {
    test::DemoRegister reg;
    gui::QtUi ui;
    Application app{ui};

    Fixture()
    {
        test::guiApp();
        loadObjects();
        app.sqlca = Transaction::connect(reg.url());
        ui.answerMessage = [](const gui::MessageRequest&) { return 1; };
    }

    // The records window, opened and sized 900×500; nullptr when it did not open.
    gui::WindowView* openRecords(w_records*& w)
    {
        ui.act([&] { w = app.open<w_records>(); });
        gui::WindowView* v = w ? ui.view(*w) : nullptr;
        if (!v) return nullptr;
        v->resize(900, 500);
        test::pump();
        return v;
    }
};

} // namespace

TEST(WindowsGui, GridShowsTheDemoRowsAndEditsGoThroughValidation)
{
    Fixture f;
    w_records* w = nullptr;
    f.ui.act([&] { w = f.app.open<w_records>(); });
    ASSERT_NE(w, nullptr);
    gui::WindowView* v = f.ui.view(*w);
    ASSERT_NE(v, nullptr);
    auto* dwWidget = qobject_cast<gui::DataWindowWidget*>(v->widgetOf("dw_1"));
    ASSERT_NE(dwWidget, nullptr);
    QTableView* table = dwWidget->table();
    QAbstractItemModel* model = table->model();

    std::vector<Value> count;
    f.app.sqlca->selectInto("SELECT count(*) FROM tovu", {}, count);
    ASSERT_EQ(count.size(), 1u);
    ASSERT_GT(std::stol(count[0].str()), 0);
    EXPECT_EQ(model->rowCount(), std::stol(count[0].str()));
    EXPECT_EQ(model->headerData(2, Qt::Horizontal).toString(), "成果名称");
    // The value list shows the name of the stored code; the check box its state.
    const std::string code = w->dw_1.store().getItem(1, "item_cglb").str();
    const char* names[] = {"", "应用技术", "软科学", "基础理论"};
    EXPECT_EQ(model->index(0, 3).data().toString().toStdString(), names[std::stoi(code)]);
    EXPECT_TRUE(model->index(0, 4).data(Qt::CheckStateRole).isValid());
    // Columns without a tab order are protected; the current row is marked.
    EXPECT_FALSE(model->flags(model->index(0, 0)) & Qt::ItemIsEditable);
    EXPECT_TRUE(model->flags(model->index(0, 2)) & Qt::ItemIsEditable);
    EXPECT_EQ(model->headerData(0, Qt::Vertical).toString(), "▶");
    test::saveScreen(*v, "w_records");

    // A blank name is refused with the rule's message, through QtUi.
    const std::string before = w->dw_1.store().getItem(1, "item_3").str();
    ASSERT_TRUE(model->setData(model->index(0, 2), QString("  ")));
    test::pressKey(table, Qt::Key_Return);
    ASSERT_EQ(f.ui.messages().size(), 1u);
    EXPECT_EQ(f.ui.messages()[0].text, "必填项，不能为空!");
    EXPECT_EQ(f.ui.messages()[0].icon, Icon::Exclamation);
    EXPECT_EQ(w->dw_1.store().getItem(1, "item_3").str(), before);
    EXPECT_EQ(w->dw_1.getColumnName(), "item_3");

    // A good name is taken, and Enter moves on to the next field.
    ASSERT_TRUE(model->setData(model->index(0, 2), QString("新的成果名称")));
    test::pressKey(table, Qt::Key_Return);
    EXPECT_EQ(f.ui.messages().size(), 1u);
    EXPECT_EQ(w->dw_1.store().getItem(1, "item_3").str(), "新的成果名称");
    EXPECT_EQ(w->dw_1.getColumnName(), "item_cglb");
    EXPECT_EQ(table->currentIndex(), model->index(0, 3));
    EXPECT_EQ(model->index(0, 2).data().toString(), "新的成果名称");
}

// A click on another row moves the current-row indicator: the headings of
// the row it left and of the row it is on are drawn again, and the model
// tells no heading changed (which has the table lay every row out again at
// each refresh of a long list).
TEST(WindowsGui, TheRowIndicatorMovesWithTheClickWithoutTheRowsLaidOutAgain)
{
    Fixture f;
    w_records* w = nullptr;
    gui::WindowView* v = f.openRecords(w);
    ASSERT_NE(v, nullptr);
    QTableView* table = qobject_cast<gui::DataWindowWidget*>(v->widgetOf("dw_1"))->table();
    QAbstractItemModel* model = table->model();
    ASSERT_GE(model->rowCount(), 3);
    ASSERT_EQ(model->headerData(0, Qt::Vertical).toString(), "▶");
    ASSERT_TRUE(test::x::waitShown(v));

    struct Painted : QObject {
        QRegion region;
        bool eventFilter(QObject*, QEvent* e) override
        {
            if (e->type() == QEvent::Paint) region += static_cast<QPaintEvent*>(e)->region();
            return false;
        }
    } painted;
    QHeaderView* rows = table->verticalHeader();
    rows->viewport()->installEventFilter(&painted);
    bool told = false;
    QObject::connect(model, &QAbstractItemModel::headerDataChanged, table, [&] { told = true; });
    QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, table->visualRect(model->index(2, 2)).center());
    test::pump();
    rows->viewport()->removeEventFilter(&painted);
    EXPECT_EQ(w->dw_1.getRow(), 3);
    EXPECT_EQ(model->headerData(0, Qt::Vertical).toString(), "");
    EXPECT_EQ(model->headerData(2, Qt::Vertical).toString(), "▶");
    auto heading = [&](int row) {
        return QRect(0, rows->sectionViewportPosition(row), rows->viewport()->width(), rows->sectionSize(row));
    };
    EXPECT_TRUE(painted.region.contains(heading(0)));
    EXPECT_TRUE(painted.region.contains(heading(2)));
    EXPECT_FALSE(told);
}

TEST(WindowsGui, DraggingARowIntoTheOtherDataWindowDropsIt)
{
    Fixture f;
    w_records* w = nullptr;
    gui::WindowView* v = f.openRecords(w);
    ASSERT_NE(v, nullptr);
    QTableView* source = qobject_cast<gui::DataWindowWidget*>(v->widgetOf("dw_1"))->table();
    QTableView* target = qobject_cast<gui::DataWindowWidget*>(v->widgetOf("dw_chosen"))->table();

    QRect cell = source->visualRect(source->model()->index(1, 2));
    mousePress(source->viewport(), cell.center());
    EXPECT_EQ(w->dw_1.getRow(), 2);
    EXPECT_EQ(f.app.draggedObject(), &w->dw_1);
    f.ui.dragOverWidget(target->viewport());
    f.ui.dropDrag();
    EXPECT_EQ(f.app.draggedObject(), nullptr);
    ASSERT_EQ(w->dw_chosen.rowCount(), 1);
    EXPECT_EQ(w->dw_chosen.store().getItem(1, "item_4"), w->dw_1.store().getItem(2, "item_4"));
    EXPECT_EQ(target->model()->rowCount(), 1);
}

TEST(WindowsGui, AResponseWindowAnswersItsOpenerThroughTheNestedLoop)
{
    Fixture f;
    w_opener* opener = nullptr;
    f.ui.act([&] { opener = f.app.open<w_opener>(); });
    ASSERT_NE(opener, nullptr);
    gui::WindowView* ov = f.ui.view(*opener);

    bool shown = false;
    f.ui.windowShown = [&](Window& w, gui::WindowView& v) {
        if (w.className() != "w_ask_year") return;
        shown = true;
        EXPECT_TRUE(v.isModal());
        EXPECT_FALSE(v.windowFlags() & Qt::WindowCloseButtonHint);
        // Neither the title bar nor Esc gets past the window's own buttons.
        v.close();
        test::pressKey(&v, Qt::Key_Escape);
        EXPECT_TRUE(w.isOpen());
        auto* edit = qobject_cast<QLineEdit*>(v.widgetOf("em_year"));
        ASSERT_NE(edit, nullptr);
        edit->setFocus();
        test::pressKey(edit, Qt::Key_2, "2");
        test::pressKey(edit, Qt::Key_A, "a");  // refused by the mask
        test::pressKey(edit, Qt::Key_0, "0");
        test::pressKey(edit, Qt::Key_2, "2");
        test::pressKey(edit, Qt::Key_3, "3");
        EXPECT_EQ(static_cast<w_ask_year&>(w).em_year.text(), "2023");
        test::saveScreen(v, "w_ask_year");
        button(v, "cb_ok")->click();
    };
    button(*ov, "cb_ask")->click();  // returns once the response window has closed
    EXPECT_TRUE(shown);
    EXPECT_EQ(opener->st_result.text(), "答复：2023");
    EXPECT_EQ(qobject_cast<QLabel*>(ov->widgetOf("st_result"))->text(), "答复：2023");
    EXPECT_EQ(f.app.findWindow("w_ask_year"), nullptr);
    test::saveScreen(*ov, "w_opener");
}

// An application that ends with windows still open takes them off the screen:
// the front end, which outlives it, holds none of them afterwards.
TEST(WindowsGui, AnApplicationEndingWithOpenWindowsTakesThemOffTheScreen)
{
    test::DemoRegister reg;
    gui::QtUi ui;
    test::guiApp();
    loadObjects();
    auto app = std::make_unique<Application>(ui);
    app->sqlca = Transaction::connect(reg.url());
    w_records* w = nullptr;
    ui.act([&] { w = app->open<w_records>(); });
    ASSERT_NE(w, nullptr);
    QPointer<gui::WindowView> v = ui.view(*w);
    ASSERT_TRUE(v && v->isVisible());
    app.reset();
    test::pump();
    EXPECT_TRUE(!v || !v->isVisible());
}

namespace {

// A drop-down the script fills and a list of many rows.
class w_lists : public Window {
public:
    DropDownListBox ddlb_1{*this, "ddlb_1"};
    dw::DataWindow dw_1{*this, "dw_1", "d_gui_records"};

    explicit w_lists(Application& app) : Window(app, "w_lists", WindowKind::Main)
    {
        setTitle("列表");
        setLayout(column({"ddlb_1", "dw_1"}));
    }
};

} // namespace

// Whatever the script does to a drop-down's items, the box on screen holds
// the same items in the same order, and its list is as wide as the widest.
TEST(WindowsGui, ADropDownHoldsTheItemsTheScriptGaveIt)
{
    Fixture f;
    w_lists* w = nullptr;
    f.ui.act([&] { w = f.app.open<w_lists>(); });
    ASSERT_NE(w, nullptr);
    auto* box = qobject_cast<QComboBox*>(f.ui.view(*w)->widgetOf("ddlb_1"));
    ASSERT_NE(box, nullptr);
    DropDownListBox& list = w->ddlb_1;
    const std::vector<std::pair<const char*, std::function<void()>>> steps = {
        {"each added at the top", [&] { for (const char* s : {"丙", "乙", "甲"}) list.insertItem(s, 1); }},
        {"added at the end", [&] { list.addItem("一个很长很长很长的项目名称"); }},
        {"added in the middle", [&] { list.insertItem("乙", 2); }},
        {"the same text twice", [&] { list.insertItem("乙", 3); }},
        {"one deleted", [&] { list.deleteItem(1); }},
        {"the middle replaced", [&] { list.setItems({"乙", "戊", "己", "一个很长很长很长的项目名称"}); }},
        {"all replaced", [&] { list.setItems({"子", "丑"}); }},
        {"emptied", [&] { list.reset(); }},
        {"filled again", [&] { list.setItems({"寅", "卯", "辰"}); }},
    };
    for (const auto& [what, step] : steps) {
        SCOPED_TRACE(what);
        f.ui.act(step);
        test::pump();
        std::vector<std::string> shown;
        int widest = 0;
        for (int i = 0; i < box->count(); ++i) {
            shown.push_back(box->itemData(i).toString().toStdString());
            widest = std::max(widest, box->view()->fontMetrics().horizontalAdvance(box->itemText(i)));
        }
        EXPECT_EQ(shown, list.items());
        EXPECT_GE(box->view()->minimumWidth(), widest);
    }
}

// A long list sizes its columns from a sample of its rows: the rows on the
// page it shows are never cut, at the top and after a scroll to its end.
TEST(WindowsGui, ALongListShowsTheValuesOfItsPageWhole)
{
    Fixture f;
    w_lists* w = nullptr;
    f.ui.act([&] { w = f.app.open<w_lists>(); });
    ASSERT_NE(w, nullptr);
    gui::WindowView* v = f.ui.view(*w);
    v->resize(900, 500);
    test::pump();
    QTableView* table = qobject_cast<gui::DataWindowWidget*>(v->widgetOf("dw_1"))->table();
    constexpr long kRows = 3000;
    auto fill = [&](long from, long to, const std::function<std::string(long)>& name) {
        f.ui.act([&] {
            dw::DataStore& ds = w->dw_1.store();
            for (long r = from; r <= to; ++r) {
                const long row = ds.insertRow(0);
                ds.setItem(row, "item_4", Value(std::to_string(2023000000 + r)));
                ds.setItem(row, "item_3", Value(name(r)));
            }
        });
        test::pump();
    };
    auto expectPageWhole = [&] {
        const int top = std::max(0, table->rowAt(0));
        const int bottom = table->rowAt(table->viewport()->height() - 1);
        ASSERT_GE(bottom, top);
        for (int r = top; r <= bottom; ++r)
            for (int c = 0; c < table->model()->columnCount(); ++c)
                if (!table->isColumnHidden(c)) {
                    EXPECT_GE(table->columnWidth(c), table->sizeHintForIndex(table->model()->index(r, c)).width())
                        << "row " << r << " column " << c;
                }
    };
    // Short names but on one row of the first page, and names of many
    // lengths around row 2000.
    auto name = [](long r) {
        std::string s = r == 7 ? "第七行的成果名称比其他的都长" : "成果" + std::to_string(r);
        if (r >= 1980 && r <= 2040)
            for (long k = 0; k < r % 17; ++k) s += "长";
        return s;
    };
    fill(1, kRows, name);
    expectPageWhole();
    // Scrolled there, a row added makes the columns grow to the page shown.
    w->dw_1.scrollToRow(2000);
    test::pump();
    fill(kRows + 1, kRows + 1, name);
    expectPageWhole();
}
