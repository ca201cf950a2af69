// Typing into the entry forms on the Qt front end, on the demo register, with
// the clicks and keys coming through the X server as a clerk's do, and the
// message boxes shown and answered by keys: the long-text dialog, a value its field refuses, the cell a required-field
// message points to, the save after a failed check, and closing with 否.
// What is typed must land where it was typed, show there, and be stored.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QTabWidget>
#include <QTest>
#include <QTreeWidget>

#include <algorithm>
#include <map>
#include <set>

#include "entry/w_multi_input.h"
#include "entry/w_single_input.h"
#include "entry/w_single_input_cgkg.h"
#include "gui/datawindow_widget.h"
#include "gui/form_view.h"
#include "gui_support.h"
#include "program_fixture.h"
#include "shared/structures.h"
#include "units/unit_detail.h"
#include "units/w_unit_filltxt.h"

using namespace tovu;
using test::widgetOf;

namespace {

constexpr const char* kRecord = "2021000001";  // category 1, two persons of 示例大学

QWidget* focused() { return QApplication::focusWidget(); }

// Keys typed into the widget that has the focus, one character at a time
// (Chinese text as key events carrying its characters).
void type(const QString& text)
{
    ASSERT_NE(focused(), nullptr) << "no widget has the focus";
    test::x::type(text);
}

void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    ASSERT_NE(focused(), nullptr) << "no widget has the focus";
    test::x::key(k, mods);
}

void clickOn(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    test::x::click(w, QPoint(std::min(8, w->width() / 2), w->height() / 2));
}

// Text and keys sent straight to the focused widget, for tests of layout.
void sendText(const QString& text)
{
    for (QChar c : text) {
        ASSERT_NE(focused(), nullptr) << "no widget has the focus";
        test::pressKey(focused(), 0, QString(c));
    }
    test::pump();
}

void sendKey(int k)
{
    ASSERT_NE(focused(), nullptr) << "no widget has the focus";
    QTest::keyClick(focused(), static_cast<Qt::Key>(k));
    test::pump();
}

// A click into a cell of a list.
void clickCell(QTableView* table, int row, int column)
{
    test::x::click(table->viewport(), table->visualRect(table->model()->index(row, column)).center());
}

void press(gui::WindowView& v, const char* button)
{
    auto* b = widgetOf<QPushButton>(v, button);
    ASSERT_NE(b, nullptr) << button;
    clickOn(b);
}

// The selected text of the focused line edit or text box.
QString selectedText()
{
    if (auto* e = qobject_cast<QLineEdit*>(focused())) return e->selectedText();
    if (auto* e = qobject_cast<QPlainTextEdit*>(focused()))
        return e->textCursor().selectedText().replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    return {};
}

QString focusedText()
{
    if (auto* e = qobject_cast<QLineEdit*>(focused())) return e->text();
    if (auto* e = qobject_cast<QPlainTextEdit*>(focused())) return e->toPlainText();
    if (auto* b = qobject_cast<QComboBox*>(focused())) return b->currentText();
    return {};
}

// The demo program; message boxes are shown, recorded and answered by keys
// with the button `answers` names (the default button when it names none).
struct Clerk : test::DemoProgram {
    std::function<QString(const std::string& text)> answers;
    test::x::BoxAnswerer boxes{[this](const std::string& text) {
        messages.push_back(text);
        return answers ? answers(text) : QString();
    }};
    // What the clerk does in a window as it shows, by class name.
    std::map<std::string, std::function<void(Window&, gui::WindowView&)>> onShown;

    Clerk()
    {
        showBoxes();
        ui.windowShown = [this](Window& w, gui::WindowView& v) {
            auto it = onShown.find(w.className());
            if (it == onShown.end()) return;
            EXPECT_TRUE(test::x::waitActive(&v)) << w.className();
            auto body = it->second;
            body(w, v);
            if (w.isOpen()) app->close(w);
        };
    }

    // Opens a window with a parameter; `body` works in it as it shows.
    template <class Parm>
    void open(const char* cls, const Parm& parm, std::function<void(Window&, gui::WindowView&)> body)
    {
        bool shown = false;
        onShown[cls] = [&](Window& w, gui::WindowView& v) {
            shown = true;
            body(w, v);
        };
        ui.act([&] { app->openByNameWithParm(cls, parm); });
        EXPECT_TRUE(shown) << cls;
    }
    void section(const char* object, const std::function<void(w_single_input&, gui::WindowView&)>& body)
    {
        str_parm p{"第一完成单位情况", kRecord, "370", object, "示例成果", ""};
        open("w_single_input", p, [&](Window& w, gui::WindowView& v) { body(static_cast<w_single_input&>(w), v); });
    }
    void list(const char* object, const char* title, const std::function<void(w_multi_input&, gui::WindowView&)>& body)
    {
        str_parm p{title, kRecord, "370", object, "示例成果", ""};
        open("w_multi_input", p, [&](Window& w, gui::WindowView& v) { body(static_cast<w_multi_input&>(w), v); });
    }

    std::string stored(const std::string& sql)
    {
        std::vector<Value> out;
        app->sqlca->selectInto(sql, {Value(kRecord)}, out);
        return out.empty() ? "<none>" : out[0].str("<null>");
    }
    bool said(const std::string& part) const
    {
        for (const auto& m : messages)
            if (m.find(part) != std::string::npos) return true;
        return false;
    }
};

QWidget* fieldOf(gui::WindowView& v, const char* dw, const std::string& column)
{
    auto* w = widgetOf<gui::DataWindowWidget>(v, dw);
    return w && w->form() ? w->form()->objectWidget(column) : nullptr;
}

} // namespace

// --- the long-text dialog -------------------------------------------------------

TEST(TypedEntryGui, TheLongTextDialogTakesTypingAndItsTextIsSaved)
{
    Clerk c;
    bool asked = false;
    c.open("w_unit_detail", std::string("3700001000"), [&](Window& w, gui::WindowView& v) {
        auto& d = static_cast<UnitDetail&>(w);
        c.onShown["w_unit_filltxt"] = [&](Window& dialog, gui::WindowView& dv) {
            asked = true;
            test::pump();
            // The first focus is in the text, the box is made for a long text.
            auto* text = widgetOf<QPlainTextEdit>(dv, "mle_1");
            ASSERT_NE(text, nullptr);
            EXPECT_EQ(focused(), text);
            EXPECT_GE(text->width(), 480);
            EXPECT_GE(text->height(), 240);
            test::saveScreen(dv, "typed_w_unit_filltxt");
            key(Qt::Key_A, Qt::ControlModifier);
            type(QString::fromUtf8("本单位简介X"));
            key(Qt::Key_Backspace);
            key(Qt::Key_Return);
            type(QString::fromUtf8("第二行"));
            QApplication::clipboard()->setText(QString::fromUtf8("，粘贴"));
            key(Qt::Key_V, Qt::ControlModifier);
            EXPECT_EQ(text->toPlainText(), QString::fromUtf8("本单位简介\n第二行，粘贴"));
            EXPECT_EQ(static_cast<w_unit_filltxt&>(dialog).mle_1.text(), "本单位简介\r\n第二行，粘贴");
            test::saveScreen(dv, "typed_w_unit_filltxt_typed");
            press(dv, "cb_1");
        };
        clickOn(fieldOf(v, "dw_1", "unitintroduce"));
        ASSERT_TRUE(asked);
        EXPECT_EQ(d.dw_1.store().getItem(1, "unitintroduce").str(), "本单位简介\r\n第二行，粘贴");
        EXPECT_EQ(d.l_tag, 1);
        auto* shown = qobject_cast<QPlainTextEdit*>(fieldOf(v, "dw_1", "unitintroduce"));
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->toPlainText(), QString::fromUtf8("本单位简介\n第二行，粘贴"));
        press(v, "cb_save");
    });
    std::vector<Value> out;
    c.app->sqlca->selectInto("SELECT unitintroduce FROM unit WHERE unitcode = '3700001000'", {}, out);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].str(), "本单位简介\r\n第二行，粘贴");
}

// --- a refused value ------------------------------------------------------------

TEST(TypedEntryGui, ARefusedValueStaysSelectedInItsFieldUntilCorrectedOrEscaped)
{
    struct Case {
        const char* object;
        const char* column;
        const char* bad;
        const char* good;
        const char* message;
        const char* other;  // a field clicked while the value is refused
        const char* storedGood;  // the stored column after the correction
    };
    const Case cases[] = {
        {"d_tovu_dywcdw", "item_38", "12345", "250100", "邮政编码必须为6位数字", "item_37", "SELECT item_38 FROM tovu WHERE item_4 = ? AND item_dqdm = '370'"},
        {"d_tovu_lxpjjl", "pjrq_yy", "1900", "2019", "非法年份", "item_130", "SELECT substr(item_34, 1, 4) FROM tovu WHERE item_4 = ? AND item_dqdm = '370'"},
        {"d_tovu_lxpjjl", "item_148", "-5", "5", "为负数", "item_130", "SELECT item_148 FROM tovu WHERE item_4 = ? AND item_dqdm = '370'"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.column);
        Clerk c;
        const std::string otherBefore =
            c.stored(std::string("SELECT ") + k.other + " FROM tovu WHERE item_4 = ? AND item_dqdm = '370'");
        c.section(k.object, [&](w_single_input& f, gui::WindowView& v) {
            QWidget* field = fieldOf(v, "dw_1", k.column);
            QWidget* other = fieldOf(v, "dw_1", k.other);
            ASSERT_NE(field, nullptr);
            ASSERT_NE(other, nullptr);
            // The bad value typed, then Tab: refused, shown and selected.
            clickOn(field);
            key(Qt::Key_A, Qt::ControlModifier);
            type(k.bad);
            key(Qt::Key_Tab);
            EXPECT_TRUE(c.said(k.message)) << k.message;
            EXPECT_EQ(focused(), field);
            EXPECT_EQ(focusedText(), k.bad);
            EXPECT_EQ(selectedText(), k.bad);
            test::saveScreen(v, std::string("typed_refused_") + k.column);
            // A click into another field meets the refusal again; the focus
            // and the text stay, and 存储 saves nothing.
            c.messages.clear();
            clickOn(other);
            EXPECT_EQ(c.messages.size(), 1u);
            EXPECT_EQ(focused(), field);
            EXPECT_EQ(selectedText(), k.bad);
            c.messages.clear();
            press(v, "cb_save");
            EXPECT_EQ(c.messages.size(), 1u) << (c.messages.empty() ? "" : c.messages.front() + " / " + c.messages.back());
            EXPECT_EQ(focused(), field);
            // Esc: back to the stored value; the next field takes its keys.
            key(Qt::Key_Escape);
            EXPECT_TRUE(f.isOpen());
            EXPECT_FALSE(f.dw_1.editPending());
            EXPECT_NE(focusedText(), k.bad);
            c.messages.clear();
            clickOn(other);
            EXPECT_EQ(focused(), other);
            key(Qt::Key_End);
            type("X");
            EXPECT_TRUE(c.messages.empty()) << c.messages.front();
            // The bad value again, corrected over its selection.
            clickOn(field);
            key(Qt::Key_A, Qt::ControlModifier);
            type(k.bad);
            key(Qt::Key_Tab);
            EXPECT_EQ(selectedText(), k.bad);
            type(k.good);
            key(Qt::Key_Tab);
            EXPECT_NE(focused(), field);
            c.messages.clear();
            press(v, "cb_save");
            EXPECT_TRUE(c.said("数据存盘成功")) << (c.messages.empty() ? "" : c.messages.back());
            EXPECT_EQ(f.l_tag, 0);
        });
        EXPECT_EQ(c.stored(k.storedGood), k.good);
        EXPECT_EQ(c.stored(std::string("SELECT ") + k.other + " FROM tovu WHERE item_4 = ? AND item_dqdm = '370'"),
                  otherBefore + "X");
    }
}

// --- grids: the refused cell, the cell of a required-field message --------------

TEST(TypedEntryGui, ASecondChairIsRefusedInItsCellAndEscTakesItBack)
{
    Clerk c;
    c.list("d_tovu_jdwyhmd", "评价委员会名单", [&](w_multi_input& w, gui::WindowView& v) {
        QTableView* table = widgetOf<gui::DataWindowWidget>(v, "dw_1")->table();
        ASSERT_GE(w.dw_1.rowCount(), 2);
        const int role = w.dw_1.store().columnNumber("item_191") - 1;
        long chair = 0;
        for (long r = 1; r <= w.dw_1.rowCount(); ++r)
            if (w.dw_1.store().getItem(r, "item_191").str() == "主任委员") chair = r;
        ASSERT_GT(chair, 0);
        const int other = chair == 1 ? 1 : 0;
        const std::string before = w.dw_1.store().getItem(other + 1, "item_191").str();
        clickCell(table, other, role);
        auto* box = qobject_cast<QComboBox*>(focused());
        ASSERT_NE(box, nullptr);
        box->setFocus();
        key(Qt::Key_Home);  // 主任委员 is the first role
        EXPECT_EQ(box->currentText(), "主任委员");
        key(Qt::Key_Tab);
        EXPECT_TRUE(c.said("鉴定会主任不能设二人"));
        // The cell keeps the refused choice, with its editor open and the focus.
        box = qobject_cast<QComboBox*>(focused());
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->currentText(), "主任委员");
        EXPECT_EQ(table->currentIndex(), table->model()->index(other, role));
        test::saveScreen(v, "typed_refused_chair");
        key(Qt::Key_Escape);
        EXPECT_FALSE(w.dw_1.editPending());
        EXPECT_EQ(w.dw_1.store().getItem(other + 1, "item_191").str(), before);
        // The clerk goes on to another cell and types there.
        c.messages.clear();
        const int name = w.dw_1.store().columnNumber("item_192") - 1;
        clickCell(table, other, name);
        key(Qt::Key_End);
        type(QString::fromUtf8("甲"));
        key(Qt::Key_Return);
        EXPECT_TRUE(c.messages.empty()) << c.messages.front();
        EXPECT_EQ(w.dw_1.store().getItem(other + 1, "item_192").str().substr(0, 0), "");
        EXPECT_NE(w.dw_1.store().getItem(other + 1, "item_192").str().find("甲"), std::string::npos);
    });
}

TEST(TypedEntryGui, TypingAfterARequiredFieldMessageLandsInTheCellItNames)
{
    Clerk c;
    c.list("d_tovu_zyyzry", "成果完成人员名单", [&](w_multi_input& w, gui::WindowView& v) {
        QTableView* table = widgetOf<gui::DataWindowWidget>(v, "dw_1")->table();
        EXPECT_EQ(w.dw_1.rowCount(), 2);
        const int unit = w.dw_1.store().columnNumber("item_185") - 1;
        press(v, "cb_add");
        ASSERT_EQ(w.dw_1.rowCount(), 3);
        type(QString::fromUtf8("新人"));
        key(Qt::Key_Return);
        EXPECT_EQ(w.dw_1.getColumnName(), "item_181");
        auto* box = qobject_cast<QComboBox*>(focused());
        ASSERT_NE(box, nullptr);
        key(Qt::Key_Down);
        key(Qt::Key_Return);
        EXPECT_EQ(w.dw_1.store().getItem(3, "item_181").str(), "0");
        // 存储 stops at the empty work unit of row 3 and puts the cursor there.
        press(v, "cb_save");
        EXPECT_TRUE(c.said("工作单位为必填项"));
        EXPECT_EQ(w.dw_1.getRow(), 3);
        EXPECT_EQ(w.dw_1.getColumnName(), "item_185");
        EXPECT_EQ(table->currentIndex(), table->model()->index(2, unit));
        type(QString::fromUtf8("示例"));
        EXPECT_EQ(w.dw_1.getRow(), 3);
        EXPECT_EQ(focusedText(), QString::fromUtf8("示例"));
        key(Qt::Key_Return);
        EXPECT_EQ(w.dw_1.store().getItem(3, "item_185").str(), "示例");
        EXPECT_EQ(w.dw_1.store().getItem(1, "item_185").str(), "示例大学");
        EXPECT_EQ(table->model()->index(2, unit).data().toString(), QString::fromUtf8("示例"));
        EXPECT_EQ(table->model()->index(0, unit).data().toString(), QString::fromUtf8("示例大学"));
        test::saveScreen(v, "typed_required_cell");
        c.messages.clear();
        press(v, "cb_save");
        EXPECT_TRUE(c.said("数据存盘成功")) << (c.messages.empty() ? "" : c.messages.back());
    });
    EXPECT_EQ(c.stored("SELECT item_185 FROM cgwcr WHERE item_4 = ? AND item_dqdm = '370' AND item_180 = '新人'"), "示例");
    EXPECT_EQ(c.stored("SELECT count(*) FROM cgwcr WHERE item_4 = ? AND item_dqdm = '370' AND item_185 = '示例大学'"), "2");
}

TEST(TypedEntryGui, AGridTakesNoTypeAheadJumpToARow)
{
    Clerk c;
    c.list("d_tovu_zyyzry", "成果完成人员名单", [&](w_multi_input& w, gui::WindowView& v) {
        QTableView* table = widgetOf<gui::DataWindowWidget>(v, "dw_1")->table();
        const int unit = w.dw_1.store().columnNumber("item_185") - 1;
        // Row 2's unit cell current without an editor: a typed letter is
        // text for that cell, never a jump to row 1.
        clickCell(table, 1, unit);
        table->setFocus();
        type(QString::fromUtf8("示"));
        EXPECT_EQ(w.dw_1.getRow(), 2);
        EXPECT_EQ(w.dw_1.store().getItem(1, "item_185").str(), "示例大学");
    });
}

// --- the save after a failed check ---------------------------------------------

TEST(TypedEntryGui, TheOverviewSavesTheSummaryTypedAfterItsLengthWasRefused)
{
    Clerk c;
    bool shown = false;
    c.onShown["w_single_input_cgkg"] = [&](Window& w, gui::WindowView& v) {
        shown = true;
        auto& f = static_cast<w_single_input_cgkg&>(w);
        test::pump();
        auto* summary = widgetOf<gui::DataWindowWidget>(v, "dw_13_1");
        ASSERT_NE(summary, nullptr);
        QWidget* text = summary->form()->editor(f.dw_13_1.store().columnNumber("item_13_1"));
        auto* box = qobject_cast<QPlainTextEdit*>(text);
        ASSERT_NE(box, nullptr);
        clickOn(box->viewport());
        key(Qt::Key_A, Qt::ControlModifier);
        type(QString::fromUtf8("太短的简介"));
        press(v, "cb_save");
        EXPECT_TRUE(c.said("成果简介请不少于150字"));
        EXPECT_EQ(f.l_tag, 1);
        // The summary comes back with the caret at its end, nothing
        // selected: the clerk goes on typing there, then 存储.
        EXPECT_EQ(focused(), box);
        EXPECT_FALSE(box->textCursor().hasSelection());
        EXPECT_EQ(box->textCursor().position(), box->toPlainText().size());
        const QString more = QString::fromUtf8("本成果").repeated(54);  // 162 characters
        type(more);
        c.messages.clear();
        press(v, "cb_save");
        EXPECT_TRUE(c.said("数据存盘成功")) << (c.messages.empty() ? "no message" : c.messages.back());
        EXPECT_EQ(f.l_tag, 0);
        EXPECT_EQ(box->toPlainText(), QString::fromUtf8("太短的简介") + more);
        press(v, "cb_close");
    };
    str_parm p{"成果概况", kRecord, "370", "d_tovu_cggk", "示例成果", "0"};
    c.ui.act([&] { c.app->openByNameWithParm("w_single_input_cgkg", p); });
    EXPECT_TRUE(shown);
    EXPECT_EQ(c.stored("SELECT item_13_1 FROM tovu WHERE item_4 = ? AND item_dqdm = '370'"),
              "太短的简介" + QString::fromUtf8("本成果").repeated(54).toStdString());
}

// --- closing with 否 -------------------------------------------------------------

TEST(TypedEntryGui, ClosingWithNoChecksTheRowHeldAndStaysOpenOnAGap)
{
    Clerk c;
    const std::string before = c.stored("SELECT item_130 FROM tovu WHERE item_4 = ? AND item_dqdm = '370'");
    c.answers = [](const std::string& text) {
        return text.find("是否存盘") != std::string::npos ? QStringLiteral("否") : QString();
    };
    c.section("d_tovu_lxpjjl", [&](w_single_input& f, gui::WindowView& v) {
        QWidget* unit = fieldOf(v, "dw_1", "item_130");
        clickOn(unit);
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_Delete);
        key(Qt::Key_Tab);
        press(v, "cb_close");
        EXPECT_TRUE(c.said("是否存盘"));
        EXPECT_TRUE(c.said("评价单位为必填项，不得为空！"));
        EXPECT_TRUE(f.isOpen());
        EXPECT_EQ(f.dw_1.getColumnName(), "item_130");
        EXPECT_EQ(focused(), unit);
        test::saveScreen(v, "typed_close_no_gap");
        // Filled again: 否 closes, nothing saved.
        type(QString::fromUtf8("另一评价单位"));
        key(Qt::Key_Tab);
        c.messages.clear();
        press(v, "cb_close");
        EXPECT_FALSE(f.isOpen());
        EXPECT_EQ(c.messages, (std::vector<std::string>{"数据窗中有尚未存盘的信息，是否存盘？"}));
    });
    EXPECT_EQ(c.stored("SELECT item_130 FROM tovu WHERE item_4 = ? AND item_dqdm = '370'"), before);
}

// --- grid widths ------------------------------------------------------------------
// (a test of the grid's layout: its input goes straight to the widgets)

TEST(TypedEntryGui, AColumnOfAnEmptyGridGrowsToWhatIsTypedAndADraggedWidthStays)
{
    Clerk c;
    c.app->sqlca->execute("DELETE FROM zlqk WHERE item_4 = ?", {Value(kRecord)});
    c.app->sqlca->commit();
    c.list("d_tovu_zlqk", "专利详细情况", [&](w_multi_input& w, gui::WindowView& v) {
        ASSERT_EQ(w.dw_1.rowCount(), 0);
        QTableView* table = widgetOf<gui::DataWindowWidget>(v, "dw_1")->table();
        widgetOf<QPushButton>(v, "cb_add")->click();
        test::pump();
        ASSERT_EQ(w.dw_1.rowCount(), 1);
        const int name = w.dw_1.store().columnNumber("patent_name") - 1;
        const int number = w.dw_1.store().columnNumber("patent_no") - 1;
        const int nameBefore = table->columnWidth(name);
        auto typeInto = [&](int row, int col, const QString& text) {
            test::click(table->viewport(), table->visualRect(table->model()->index(row, col)).center());
            test::pump();
            sendText(text);
            sendKey(Qt::Key_Tab);
        };
        // The first row of the empty list: the name shows whole once accepted.
        const QString longName = QString::fromUtf8("一种用于高温高压环境下的复合材料连续成型装置及其控制方法");
        typeInto(0, name, longName);
        EXPECT_EQ(w.dw_1.store().getItem(1, "patent_name").str(), longName.toStdString());
        const int wide = table->fontMetrics().horizontalAdvance(longName);
        EXPECT_GT(table->columnWidth(name), nameBefore);
        EXPECT_GE(table->columnWidth(name), wide);
        test::saveScreen(v, "typed_grid_first_row_width");
        typeInto(0, number, "ZL1");
        for (const char* list : {"patent_st", "patent_ty"}) {
            const int col = w.dw_1.store().columnNumber(list) - 1;
            test::click(table->viewport(), table->visualRect(table->model()->index(0, col)).center());
            test::pump();
            sendKey(Qt::Key_Down);
            sendKey(Qt::Key_Tab);
        }

        // The number's column dragged wider by its heading's edge.
        QHeaderView* header = table->horizontalHeader();
        const int edge = header->sectionViewportPosition(number) + header->sectionSize(number) - 1;
        const int dragged = header->sectionSize(number) + 60;
        const QPoint from(edge, header->height() / 2), to(edge + 60, header->height() / 2);
        QTest::mousePress(header->viewport(), Qt::LeftButton, Qt::NoModifier, from);
        QMouseEvent move(QEvent::MouseMove, QPointF(to), header->viewport()->mapToGlobal(QPointF(to)), Qt::NoButton,
                         Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(header->viewport(), &move);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, Qt::NoModifier, to);
        test::pump();
        ASSERT_EQ(table->columnWidth(number), dragged);

        // 新增 and typing keep both: the name as wide as before, the number
        // as dragged although its value is longer.
        widgetOf<QPushButton>(v, "cb_add")->click();
        test::pump();
        ASSERT_EQ(w.dw_1.rowCount(), 2) << (c.messages.empty() ? "" : c.messages.back());
        EXPECT_GE(table->columnWidth(name), wide);
        typeInto(1, number, "ZL202110123456.7-ZL202110123456.8");
        EXPECT_EQ(table->columnWidth(number), dragged);
        EXPECT_GE(table->columnWidth(name), wide);
        test::saveScreen(v, "typed_grid_second_row_width");
    });
}

// --- a field entered by keys -----------------------------------------------------

namespace {

// A window with a free-form DataWindow, opened on the demo register.
struct FieldsWindow {
    const char* cls;
    const char* object;  // the section, for the forms opened with a str_parm
    const char* item4;   // the record; a unit code for the unit forms; "" for none
    const char* dw;      // the DataWindow walked
};

const FieldsWindow kFieldsWindows[] = {
    {"w_single_input", "d_tovu_lxpjjl", "2021000001", "dw_1"},
    {"w_single_input", "d_tovu_zscqcgyy", "2021000001", "dw_1"},
    {"w_single_input", "d_tovu_dywcdw", "2021000001", "dw_1"},
    {"w_single_input", "d_tovu_pjjl_jcll", "2021000003", "dw_1"},
    {"w_single_input", "d_tovu_dywcdw_jcll", "2021000003", "dw_1"},
    {"w_single_input_cgkg", "d_tovu_cggk", "2021000001", "dw_1"},
    {"w_single_input_cgkg", "d_tovu_cggk_jcll", "2021000003", "dw_1"},
    {"w_single_input_jdzs", "d_tovu_jdzsnr", "2021000001", "dw_1"},
    {"w_unit_detail", "", "3700001000", "dw_1"},
    {"w_unit_detail_2", "", "3700001010", "dw_1"},
    {"w_unit_old", "", "", "dw_2"},
    {"w_unit_copy", "", "", "dw_2"},
};

// Opens the window of `k`; `body` works in it while it shows.
void withFieldsWindow(Clerk& c, const FieldsWindow& k, const std::function<void(Window&, gui::WindowView&)>& body)
{
    const std::string cls = k.cls;
    if (cls.rfind("w_single_input", 0) == 0)
        c.open(k.cls, str_parm{"表单", k.item4, "370", k.object, "示例成果", "0"}, body);
    else if (cls == "w_multi_input")
        c.open(k.cls, str_parm{"子表", k.item4, "370", k.object, "示例成果", ""}, body);
    else
        c.open(k.cls, std::string(k.item4), body);
}

// The overview saves only with a summary of 150 characters or more: the
// record is given one.
void giveLongSummary(Clerk& c, const char* item4)
{
    c.app->sqlca->execute("UPDATE tovu SET item_13_1 = ? WHERE item_4 = ?",
                          {Value(QString::fromUtf8("本成果的简介。").repeated(25).toStdString()), Value(item4)});
    c.app->sqlca->commit();
}

// A summary long enough for the overview to save it.
constexpr const char* kNewSummary =
    "键盘录入的新简介，替换原有的全部文字。键盘录入的新简介，替换原有的全部文字。键盘录入的新简介，替换原有的全部文字。"
    "键盘录入的新简介，替换原有的全部文字。键盘录入的新简介，替换原有的全部文字。键盘录入的新简介，替换原有的全部文字。"
    "键盘录入的新简介，替换原有的全部文字。键盘录入的新简介，替换原有的全部文字。";

// A filled field of a window, entered by a key from the field before it,
// and what the clerk types there.
struct TypedOver {
    FieldsWindow window;
    const char* column;
    int moveKey;        // Qt::Key_Tab or Qt::Key_Return
    const char* typed;
    const char* stored;  // the SELECT of the stored value, with the record (or unit) as its argument
};

const TypedOver kTypedOver[] = {
    {{"w_single_input", "d_tovu_dywcdw", kRecord, "dw_1"}, "item_37", Qt::Key_Tab, "XX路1号",
     "SELECT item_37 FROM tovu WHERE item_4 = ? AND item_dqdm = '370'"},
    {{"w_single_input", "d_tovu_dywcdw", kRecord, "dw_1"}, "item_40", Qt::Key_Return, "0531-1234567",
     "SELECT item_40 FROM tovu WHERE item_4 = ? AND item_dqdm = '370'"},
    {{"w_single_input", "d_tovu_lxpjjl", kRecord, "dw_1"}, "item_130", Qt::Key_Tab, "评价单位甲",
     "SELECT item_130 FROM tovu WHERE item_4 = ? AND item_dqdm = '370'"},
    {{"w_single_input", "d_tovu_lxpjjl", kRecord, "dw_1"}, "pjrq_yy", Qt::Key_Return, "2020",
     "SELECT substr(item_34, 1, 4) FROM tovu WHERE item_4 = ? AND item_dqdm = '370'"},
    {{"w_single_input", "d_tovu_dywcdw_jcll", "2021000003", "dw_1"}, "item_37", Qt::Key_Return, "YY路2号",
     "SELECT item_37 FROM tovu WHERE item_4 = ? AND item_dqdm = '370'"},
    {{"w_single_input_cgkg", "d_tovu_cggk", kRecord, "dw_1"}, "item_128", Qt::Key_Tab, "ABC",
     "SELECT item_128 FROM tovu WHERE item_4 = ? AND item_dqdm = '370'"},
    {{"w_single_input_cgkg", "d_tovu_cggk", kRecord, "dw_1"}, "mm_s", Qt::Key_Return, "03",
     "SELECT substr(item_8, 6, 2) FROM tovu WHERE item_4 = ? AND item_dqdm = '370'"},
    {{"w_single_input_cgkg", "d_tovu_cggk_jcll", "2021000003", "dw_1"}, "item_128", Qt::Key_Return, "推荐单位乙",
     "SELECT item_128 FROM tovu WHERE item_4 = ? AND item_dqdm = '370'"},
    {{"w_single_input_jdzs", "d_tovu_jdzsnr", kRecord, "dw_1"}, "jd_mm", Qt::Key_Tab, "05",
     "SELECT substr(item_302, 6, 2) FROM tovu WHERE item_4 = ? AND item_dqdm = '370'"},
    {{"w_single_input_jdzs", "d_tovu_jdzsnr", kRecord, "dw_1"}, "jd_yy", Qt::Key_Return, "2020",
     "SELECT substr(item_302, 1, 4) FROM tovu WHERE item_4 = ? AND item_dqdm = '370'"},
    {{"w_single_input_cgkg", "d_tovu_cggk", kRecord, "dw_13_1"}, "item_13_1", Qt::Key_Tab, kNewSummary,
     "SELECT item_13_1 FROM tovu WHERE item_4 = ? AND item_dqdm = '370'"},
    {{"w_single_input_jdzs", "d_tovu_jdzsnr", kRecord, "dw_303"}, "item_303", Qt::Key_Tab, "评价意见全文",
     "SELECT item_303 FROM tovu WHERE item_4 = ? AND item_dqdm = '370'"},
    {{"w_unit_detail", "", "3700001000", "dw_1"}, "item_37", Qt::Key_Tab, "示例路9号",
     "SELECT item_37 FROM unit WHERE unitcode = ?"},
    {{"w_unit_detail", "", "3700001000", "dw_1"}, "item_40", Qt::Key_Return, "0531-7654321",
     "SELECT item_40 FROM unit WHERE unitcode = ?"},
    {{"w_unit_old", "", "", "dw_2"}, "item_37", Qt::Key_Tab, "早期地址1号",
     "SELECT item_37 FROM unit WHERE item_37 = '早期地址1号' AND ? = ''"},
    {{"w_unit_copy", "", "", "dw_2"}, "item_40", Qt::Key_Return, "0531-7000001",
     "SELECT item_40 FROM unit WHERE item_40 = '0531-7000001' AND ? = ''"},
    {{"w_unit_detail_2", "", "3700001010", "dw_1"}, "item_39", Qt::Key_Tab, "0531-7000002",
     "SELECT item_39 FROM unit WHERE unitcode = ?"},
    {{"w_multi_input", "d_tovu_hzwcdw", kRecord, "dw_1"}, "item_171", Qt::Key_Tab, "新地址1号",
     "SELECT item_171 FROM cgwcdw WHERE item_4 = ? AND item_dqdm = '370' AND item_176 = 1"},
    {{"w_multi_input", "d_tovu_zyyzry", kRecord, "dw_1"}, "item_185", Qt::Key_Return, "新工作单位",
     "SELECT item_185 FROM cgwcr WHERE item_4 = ? AND item_dqdm = '370' AND item_187 = 1"},
    {{"w_multi_input", "d_tovu_jdwyhmd", kRecord, "dw_1"}, "item_196", Qt::Key_Tab, "新专业",
     "SELECT max(item_196) FROM jdwyhmd WHERE item_4 = ? AND item_dqdm = '370' AND item_196 = '新专业'"},
    {{"w_multi_input", "d_tovu_zlqk", kRecord, "dw_1"}, "patent_name", Qt::Key_Return, "新专利名称",
     "SELECT patent_name FROM zlqk WHERE item_4 = ? AND item_dqdm = '370' AND item_no = 1"},
};

} // namespace

// Every filled field that Tab or Enter reaches shows its whole text
// selected, so that what the clerk types replaces it.
TEST(TypedEntryGui, EveryFilledFieldEnteredByTabOrEnterHasItsTextSelected)
{
    for (const FieldsWindow& k : kFieldsWindows) {
        for (int moveKey : {Qt::Key_Tab, Qt::Key_Return}) {
            SCOPED_TRACE(std::string(k.cls) + " " + k.object + (moveKey == Qt::Key_Tab ? " Tab" : " Enter"));
            Clerk c;
            // A picker opened on the way is left with 放弃.
            for (const char* dialog : {"w_selectfl", "w_unit_filltxt", "w_unit_filltxt_copy"})
                c.onShown[dialog] = [](Window&, gui::WindowView& pv) { press(pv, "cb_2"); };
            withFieldsWindow(c, k, [&](Window& w, gui::WindowView& v) {
                auto* dw = w.find<dw::DataWindow>(k.dw);
                auto* face = widgetOf<gui::DataWindowWidget>(v, k.dw);
                ASSERT_NE(dw, nullptr);
                ASSERT_NE(face, nullptr);
                ASSERT_NE(face->form(), nullptr);
                const long row = gui::formRow(*dw);
                ASSERT_GE(row, 1);
                // The first field of the tab order that the form draws enabled.
                const dw::DataObject& o = *dw->store().object();
                int first = 0;
                for (int col = 1; col <= static_cast<int>(o.columns.size()); ++col) {
                    const int tab = o.columns[static_cast<std::size_t>(col - 1)].tabOrder;
                    QWidget* e = face->form()->editor(col);
                    if (tab > 0 && e && e->isVisible() && e->isEnabled() &&
                        (!first || tab < o.columns[static_cast<std::size_t>(first - 1)].tabOrder))
                        first = col;
                }
                ASSERT_GT(first, 0);
                clickOn(face->form()->editor(first));
                int filled = 0;
                std::set<int> seen{first};
                for (int step = 0; step < 200 && dw->hasFocus(); ++step) {
                    key(moveKey);
                    if (!dw->hasFocus() || seen.count(dw->getColumn())) break;
                    seen.insert(dw->getColumn());
                    if (qobject_cast<QComboBox*>(focused()) || focusedText().isEmpty()) continue;
                    ++filled;
                    EXPECT_EQ(selectedText(), focusedText()) << dw->getColumnName();
                }
                EXPECT_GT(filled, 0) << "no filled field reached";
            });
        }
    }
}

namespace {

// Clicks the field or cell of `column` in row 1, leaves it for the one
// before by Shift+Tab and enters it again by `moveKey`: it holds a value,
// shown whole and selected.
void enterByKey(dw::DataWindow& dw, gui::DataWindowWidget& face, const char* column, int moveKey)
{
    const int col = static_cast<int>(dw.store().columnNumber(column));
    ASSERT_GT(col, 0);
    // A text page is shown first, by a click on its tab.
    for (QWidget* w = face.parentWidget(); w; w = w->parentWidget())
        if (auto* pages = qobject_cast<QTabWidget*>(w); pages && pages->currentWidget() && !pages->currentWidget()->isAncestorOf(&face))
            for (int i = 0; i < pages->count(); ++i)
                if (pages->widget(i)->isAncestorOf(&face)) test::x::click(pages->tabBar(), pages->tabBar()->tabRect(i).center());
    if (!face.form()) {
        clickCell(face.table(), 0, col - 1);
    } else if (auto* text = qobject_cast<QPlainTextEdit*>(face.form()->editor(col))) {
        clickOn(text->viewport());
    } else {
        clickOn(face.form()->editor(col));
    }
    ASSERT_EQ(dw.getColumnName(), column);
    QWidget* clicked = focused();
    key(Qt::Key_Tab, Qt::ShiftModifier);
    // Out of the field: to the one before, or out of a page of one text.
    ASSERT_TRUE(dw.getColumnName() != column || focused() != clicked);
    key(moveKey);
    ASSERT_EQ(dw.getColumnName(), column);
    ASSERT_EQ(dw.getRow(), 1);
    ASSERT_TRUE(qobject_cast<QLineEdit*>(focused()) || qobject_cast<QPlainTextEdit*>(focused()));
    ASSERT_FALSE(focusedText().isEmpty()) << "the field holds a value";
    EXPECT_EQ(selectedText(), focusedText());
}

} // namespace

// A filled field entered by Tab or Enter takes what is typed in place of
// what it held: the form or list saves exactly the typed value.
TEST(TypedEntryGui, WhatIsTypedIntoAFieldEnteredByKeysReplacesItsValue)
{
    for (const TypedOver& k : kTypedOver) {
        SCOPED_TRACE(std::string(k.window.cls) + " " + k.window.object + " " + k.column);
        Clerk c;
        for (const char* dialog : {"w_selectfl", "w_unit_filltxt"})
            c.onShown[dialog] = [](Window&, gui::WindowView& pv) { press(pv, "cb_2"); };
        giveLongSummary(c, k.window.item4);
        withFieldsWindow(c, k.window, [&](Window& w, gui::WindowView& v) {
            auto* dw = w.find<dw::DataWindow>(k.window.dw);
            auto* face = widgetOf<gui::DataWindowWidget>(v, k.window.dw);
            ASSERT_NE(dw, nullptr);
            ASSERT_NE(face, nullptr);
            enterByKey(*dw, *face, k.column, k.moveKey);
            if (HasFatalFailure()) return;
            type(QString::fromUtf8(k.typed));
            EXPECT_EQ(focusedText(), QString::fromUtf8(k.typed));
            press(v, "cb_save");
        });
        std::vector<Value> out;
        c.app->sqlca->selectInto(k.stored, {Value(k.window.item4)}, out);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].str("<null>"), k.typed);
    }
}

// --- every column of a list row by keys --------------------------------------------

namespace {

// The columns of a list's row that Tab can enter, as they stand on screen.
std::vector<std::string> enterableOnScreen(QTableView* table, dw::DataWindow& dw, int row)
{
    std::vector<std::string> out;
    const dw::DataObject& o = *dw.store().object();
    QHeaderView* header = table->horizontalHeader();
    for (int at = 0; at < header->count(); ++at) {
        const int c = header->logicalIndex(at);
        const dw::ColumnDef& def = o.columns[static_cast<std::size_t>(c)];
        if (!table->isColumnHidden(c) && def.tabOrder > 0 && (table->model()->flags(table->model()->index(row, c)) & Qt::ItemIsEditable))
            out.push_back(def.name);
    }
    return out;
}

struct ChildList {
    const char* object;
    const char* title;
};
const ChildList kChildLists[] = {
    {"d_tovu_zyyzry", "成果完成人员名单"},
    {"d_tovu_jdwyhmd", "评价委员会名单"},
    {"d_tovu_hzwcdw", "合作完成单位情况"},
    {"d_tovu_zlqk", "专利详细情况"},
};

} // namespace

// Tab and Enter walk the row of every child list from its first column on
// screen to its last, then the next row; past the last row Tab leaves the
// list for 新增 and Enter stays. After 新增 the cursor walks the new row likewise.
TEST(TypedEntryGui, TabAndEnterWalkEveryColumnOfAListRowInScreenOrder)
{
    for (const ChildList& l : kChildLists) {
        for (int moveKey : {Qt::Key_Tab, Qt::Key_Return}) {
            SCOPED_TRACE(std::string(l.object) + (moveKey == Qt::Key_Tab ? " Tab" : " Enter"));
            Clerk c;
            c.list(l.object, l.title, [&](w_multi_input& w, gui::WindowView& v) {
                QTableView* table = widgetOf<gui::DataWindowWidget>(v, "dw_1")->table();
                ASSERT_GE(w.dw_1.rowCount(), 1);
                // From the first cell of row 1 on screen, across the row and on.
                const std::vector<std::string> row1 = enterableOnScreen(table, w.dw_1, 0);
                ASSERT_GE(row1.size(), 4u);
                clickCell(table, 0, w.dw_1.store().columnNumber(row1.front()) - 1);
                std::vector<std::string> walked{w.dw_1.getColumnName()};
                for (std::size_t i = 1; i < row1.size(); ++i) {
                    key(moveKey);
                    walked.push_back(w.dw_1.getColumnName());
                    EXPECT_EQ(table->currentIndex().column(), w.dw_1.getColumn() - 1);
                    // A filled cell entered by keys opens with its text selected.
                    if (auto* e = qobject_cast<QLineEdit*>(focused()); e && !e->text().isEmpty()) {
                        EXPECT_EQ(e->selectedText(), e->text()) << walked.back();
                    }
                }
                EXPECT_EQ(walked, row1);
                key(moveKey);
                if (w.dw_1.rowCount() >= 2) {
                    EXPECT_EQ(w.dw_1.getRow(), 2);
                    EXPECT_EQ(w.dw_1.getColumnName(), enterableOnScreen(table, w.dw_1, 1).front());
                }
                // After 新增: the new row from where the cursor stands to its end, then out.
                c.messages.clear();
                press(v, "cb_add");
                ASSERT_TRUE(c.messages.empty()) << c.messages.front();
                const long added = w.dw_1.rowCount();
                ASSERT_EQ(w.dw_1.getRow(), added);
                const std::vector<std::string> row = enterableOnScreen(table, w.dw_1, static_cast<int>(added - 1));
                auto at = std::find(row.begin(), row.end(), w.dw_1.getColumnName());
                ASSERT_NE(at, row.end()) << w.dw_1.getColumnName();
                for (++at; at != row.end(); ++at) {
                    key(moveKey);
                    EXPECT_EQ(w.dw_1.getColumnName(), *at);
                    EXPECT_EQ(w.dw_1.getRow(), added);
                }
                const std::string last = w.dw_1.getColumnName();
                key(moveKey);
                if (moveKey == Qt::Key_Tab) {
                    EXPECT_EQ(focused(), v.widgetOf("cb_add")) << "past the last row Tab leaves the list";
                } else {
                    // Enter never leaves the list for a button.
                    EXPECT_TRUE(w.dw_1.hasFocus());
                    EXPECT_EQ(qobject_cast<QPushButton*>(focused()), nullptr);
                    EXPECT_EQ(w.dw_1.getRow(), added);
                    EXPECT_EQ(w.dw_1.getColumnName(), last);
                }
            });
        }
    }
}

// A whole patent entered by keys after 新增 is stored as typed.
TEST(TypedEntryGui, APatentEnteredByKeysAfterAddIsStored)
{
    for (bool empty : {false, true}) {
        SCOPED_TRACE(empty ? "an empty list" : "a list with patents");
        Clerk c;
        if (empty) {
            c.app->sqlca->execute("DELETE FROM zlqk WHERE item_4 = ?", {Value(kRecord)});
            c.app->sqlca->commit();
        }
        c.list("d_tovu_zlqk", "专利详细情况", [&](w_multi_input& w, gui::WindowView& v) {
            press(v, "cb_add");
            const long row = w.dw_1.rowCount();
            EXPECT_EQ(w.dw_1.getColumnName(), "patent_st");
            key(Qt::Key_Down);  // 已受理
            key(Qt::Key_Tab);
            EXPECT_EQ(w.dw_1.getColumnName(), "patent_ty");
            key(Qt::Key_Down);
            key(Qt::Key_Down);
            key(Qt::Key_Return);
            EXPECT_EQ(w.dw_1.getColumnName(), "patent_no");
            type("ZL202410001234.5");
            key(Qt::Key_Tab);
            EXPECT_EQ(w.dw_1.getColumnName(), "patent_name");
            type(QString::fromUtf8("一种键盘录入的装置"));
            key(Qt::Key_Return);
            EXPECT_EQ(w.dw_1.getColumnName(), "item_no");
            EXPECT_EQ(w.dw_1.getRow(), row);
            test::saveScreen(v, "typed_patent_by_keys");
            c.messages.clear();
            press(v, "cb_save");
            EXPECT_TRUE(c.said("数据存盘成功")) << (c.messages.empty() ? "no message" : c.messages.back());
        });
        std::vector<Value> out;
        c.app->sqlca->selectInto("SELECT patent_st, patent_ty, patent_name FROM zlqk WHERE item_4 = ? AND item_dqdm = '370' "
                                 "AND patent_no = 'ZL202410001234.5'",
                                 {Value(kRecord)}, out);
        ASSERT_EQ(out.size(), 3u);
        EXPECT_EQ(out[0].str(), "1");
        EXPECT_EQ(out[1].str(), "2");
        EXPECT_EQ(out[2].str(), "一种键盘录入的装置");
    }
}

// The statistics grid after a run: a figure entered by Tab or Enter is
// replaced by what is typed, and 保存 stores it.
TEST(TypedEntryGui, AFigureOfTheStatisticsGridEnteredByKeysIsReplacedAndSaved)
{
    for (int moveKey : {Qt::Key_Tab, Qt::Key_Return}) {
        SCOPED_TRACE(moveKey == Qt::Key_Tab ? "Tab" : "Enter");
        Clerk c;
        std::string year, line;
        c.open("w_tjbb", std::string(), [&](Window& w, gui::WindowView& v) {
            auto* dw = w.find<dw::DataWindow>("dw_1");
            ASSERT_NE(dw, nullptr);
            press(v, "cb_tj");
            ASSERT_TRUE(c.said("统计完成"));
            ASSERT_GT(dw->rowCount(), 0);
            year = dw->store().getItem(1, "year").str();
            line = dw->store().getItem(1, "xh").str();
            enterByKey(*dw, *widgetOf<gui::DataWindowWidget>(v, "dw_1"), "dzyx", moveKey);
            if (HasFatalFailure()) return;
            type("7");
            EXPECT_EQ(focusedText(), "7");
            c.messages.clear();
            press(v, "cb_save");
            EXPECT_TRUE(c.messages.empty() || !c.said("失败")) << c.messages.back();
        });
        std::vector<Value> out;
        c.app->sqlca->selectInto("SELECT dzyx FROM tovu_report_result WHERE year = ? AND xh = ?", {Value(year), Value(line)}, out);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].str("<null>"), "7");
    }
}

// After a unit name is refused as taken, End puts the caret after the name
// the program selected, and what is typed is added to it.
TEST(TypedEntryGui, EndAfterATakenUnitNameAddsToTheName)
{
    Clerk c;
    c.open("w_unit", std::string(), [&](Window& w, gui::WindowView& v) {
        auto* dw = w.find<dw::DataWindow>("dw_1");
        ASSERT_NE(dw, nullptr);
        ASSERT_GE(dw->rowCount(), 2);
        QTableView* table = widgetOf<gui::DataWindowWidget>(v, "dw_1")->table();
        const int name = static_cast<int>(dw->store().columnNumber("item_9")) - 1;
        const QString taken = QString::fromUtf8(dw->store().getItem(2, "item_9").str());
        clickCell(table, 0, name);
        key(Qt::Key_A, Qt::ControlModifier);
        type(taken);
        press(v, "cb_save");
        ASSERT_TRUE(c.said("库中已经存在"));
        EXPECT_EQ(dw->getRow(), 1);
        EXPECT_EQ(dw->getColumnName(), "item_9");
        EXPECT_EQ(table->model()->index(0, name).data().toString(), taken);
        key(Qt::Key_End);
        type(QString::fromUtf8("分部"));
        EXPECT_EQ(focusedText(), taken + QString::fromUtf8("分部"));
    });
}

// After a box or a picker the field the program puts the cursor in has its
// text selected: what is typed there replaces it and is what the overview saves.
TEST(TypedEntryGui, AfterABoxOrAPickerTheFieldTheCursorIsPutInTakesTheTypedValue)
{
    struct Case {
        const char* what;
        const char* column;  // where the cursor is put
        const char* stored;
    };
    const Case cases[] = {
        {"the start year refused at 存储", "yy_s", "SELECT substr(item_8, 1, 4) FROM tovu WHERE item_4 = ? AND item_dqdm = '370'"},
        {"the library classification picked", "item_12", "SELECT item_12 FROM tovu WHERE item_4 = ? AND item_dqdm = '370'"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Clerk c;
        giveLongSummary(c, kRecord);
        c.onShown["w_selectfl"] = [](Window&, gui::WindowView& pv) {
            auto* tree = widgetOf<QTreeWidget>(pv, "tv_1");
            ASSERT_NE(tree, nullptr);
            QTreeWidgetItem* entry = tree->topLevelItem(0)->child(0);
            ASSERT_NE(entry, nullptr);
            test::x::click(tree->viewport(), tree->visualItemRect(entry).center());
            press(pv, "cb_1");
        };
        QString typed;
        const FieldsWindow overview{"w_single_input_cgkg", "d_tovu_cggk", kRecord, "dw_1"};
        withFieldsWindow(c, overview, [&](Window& w, gui::WindowView& v) {
            auto& dw = static_cast<w_single_input_cgkg&>(w).dw_1;
            gui::FormView* form = widgetOf<gui::DataWindowWidget>(v, "dw_1")->form();
            ASSERT_NE(form, nullptr);
            if (std::string(k.column) == "yy_s") {
                typed = QString::fromUtf8(dw.store().getItem(1, "yy_e").str());
                ASSERT_FALSE(typed.isEmpty());
                clickOn(form->editor(dw.store().columnNumber("yy_s")));
                key(Qt::Key_A, Qt::ControlModifier);
                type(QString::number(typed.toInt() + 1));
                press(v, "cb_save");
                ASSERT_TRUE(c.said("起始时间不应大于终止时间"));
            } else {
                typed = QString::fromUtf8(dw.store().getItem(1, "item_12").str());
                ASSERT_FALSE(typed.isEmpty());
                // Into the picker field by Shift+Tab from the field after it.
                clickOn(form->editor(dw.store().columnNumber("item_12_1")));
                key(Qt::Key_Tab, Qt::ShiftModifier);
            }
            ASSERT_EQ(dw.getColumnName(), k.column);
            auto* line = qobject_cast<QLineEdit*>(focused());
            ASSERT_NE(line, nullptr);
            ASSERT_FALSE(line->text().isEmpty());
            EXPECT_EQ(line->selectedText(), line->text());
            type(typed);
            c.messages.clear();
            press(v, "cb_save");
            EXPECT_TRUE(c.said("数据存盘成功")) << (c.messages.empty() ? "no message" : c.messages.back());
        });
        EXPECT_EQ(c.stored(k.stored), typed.toStdString());
    }
}

// A click into a filled cell puts the caret where the pointer is, as in a
// field: nothing is selected and what is typed goes in there.
TEST(TypedEntryGui, AClickIntoACellPutsTheCaretAtThePointer)
{
    Clerk c;
    c.list("d_tovu_hzwcdw", "合作完成单位情况", [&](w_multi_input& w, gui::WindowView& v) {
        QTableView* table = widgetOf<gui::DataWindowWidget>(v, "dw_1")->table();
        const int address = w.dw_1.store().columnNumber("item_171") - 1;
        const QString before = QString::fromUtf8(w.dw_1.store().getItem(1, "item_171").str());
        ASSERT_GE(before.size(), 2);
        const QRect cell = table->visualRect(table->model()->index(0, address));
        test::x::click(table->viewport(), QPoint(cell.left() + 3, cell.center().y()));
        auto* line = qobject_cast<QLineEdit*>(focused());
        ASSERT_NE(line, nullptr);
        EXPECT_TRUE(line->selectedText().isEmpty());
        EXPECT_EQ(line->cursorPosition(), 0);
        type("X");
        EXPECT_EQ(focusedText(), "X" + before);
    });
}
