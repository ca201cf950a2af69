/*
 * Runs the detail form of one work unit. UnitDetail loads the row and owns the change flag l_tag;
 * UnitDetailRules spreads the code strings over slot columns, opens the pickers and the long-text
 * dialog when their columns get the focus, and joins the slots again for the save. The slots are
 * working copies, so a picked code reaches its code string only through join. Saving accepts the
 * pending edit, joins, validates and then writes, in that order.
 */
#include "units/unit_detail.h"

#include "runtime/db/transaction.h"
#include "runtime/text/gbk.h"
#include "shared/functions.h"
#include "shared/structures.h"
#include "units/unit_codes.h"
#include "units/unit_save.h"
#include "units/w_unit_filltxt.h"

namespace tovu {

namespace {

// The GBK bytes a code string column holds.
constexpr long kCodeStringBytes = 100;

str_multifl treeOf(const std::string& button)
{
    str_multifl p;
    if (button == "xkfl") {
        p.fl1_dwname = "d_cdxx_xkfl1";
        p.fl2_dwname = "d_cdxx_xkfl2";
        p.fl3_dwname = "d_cdxx_xkfl3";
        p.fl4_dwname = "d_cdxx_xkfl4";
        p.fl_label = "学科分类";
    } else {
        p.fl1_dwname = "d_cdxx_gxjs1";
        p.fl2_dwname = "d_cdxx_gxjs2";
        p.fl_label = "高新技术领域";
    }
    return p;
}

// The slot number of a button column ("xkfl12" -> 12); 0 when it is none.
int slotNumber(const std::string& column, const std::string& button)
{
    // Slot columns such as "sxkfl12" do not begin with the button name, so focusing one gives 0
    // and opens no picker.
    if (column.size() <= button.size() || column.compare(0, button.size(), button) != 0) return 0;
    int n = 0;
    for (std::size_t i = button.size(); i < column.size(); ++i) {
        if (column[i] < '0' || column[i] > '9') return 0;
        n = n * 10 + (column[i] - '0');
    }
    return n;
}

} // namespace

UnitDetailRules::UnitDetailRules(Window& w, dw::DataWindow& dw, SingleLineEdit& retval, Marks marks, Level level)
    : w_(w), dw_(dw), retval_(retval), marks_(std::move(marks)), level_(level)
{
    if (!marks_.emptied) marks_.emptied = marks_.written;
    // Families with the same button share one numbering, and their ranges keep them apart: xkfl
    // 1-10 belongs to item_15, xkfl 11-20 to item_15_1.
    if (level == Level::First)
        families_ = {{"xkfl", "item_15", "优势学科", 1, 10, {}},
                     {"xkfl", "item_15_1", "研究学科", 11, 20, {}},
                     {"gxjs", "item_124_1", "优势领域", 1, 10, {}},
                     {"gxjs", "item_124_2", "研究领域", 11, 20, {}}};
    else
        families_ = {{"xkfl", "item_15", "优势学科", 1, 10, {}}, {"gxjs", "item_124_1", "优势领域", 1, 10, {}}};
}

void UnitDetailRules::split(long row)
{
    auto& ds = dw_.store();
    for (Family& f : families_) {
        const auto split =
            units::splitSlots(ds.getItemString(row, f.column), static_cast<std::size_t>(f.last - f.first + 1));
        // Slot numbers start at f.first but the vector at 0: the first code of item_15_1 goes from
        // slots[0] into sxkfl11.
        for (int n = f.first; n <= f.last; ++n)
            ds.setItem(row, "s" + std::string(f.button) + std::to_string(n), Value(split.slots[n - f.first]));
        // Only the codes left over from the last split are held here, so join must be given the
        // row that was split last.
        f.kept = split.kept;
    }
}

bool UnitDetailRules::join(long row)
{
    auto& ds = dw_.store();
    for (const Family& f : families_) {
        std::vector<std::string> slots;
        for (int n = f.first; n <= f.last; ++n)
            slots.push_back(ds.getItem(row, "s" + std::string(f.button) + std::to_string(n)).str());
        const std::string joined = units::joinSlots(slots, f.kept);
        // A string of exactly 100 bytes still passes. Families earlier in the list may already be
        // joined into the row when this refuses, so the caller must not go on to save.
        if (text::len(joined) > kCodeStringBytes) {
            w_.messageBox("系统提示", std::string(f.caption) + "的代码超过" + std::to_string(kCodeStringBytes) +
                                          "个字节，不能存盘，请减少所选代码！");
            return false;
        }
        // An unchanged string is not set again, which keeps its column unmodified; a null column
        // is set even when the joined string is empty.
        if (ds.getItem(row, f.column).str() != joined || ds.getItem(row, f.column).isNull())
            ds.setItem(row, f.column, Value(joined));
    }
    return true;
}

void UnitDetailRules::itemChanged(const std::string& column, const std::string& text)
{
    // Only an enterprise has an ownership.
    if (level_ == Level::First && column == "item_62" && text != "3") {
        // These values go straight into the store, so the user's own change of item_62 is what
        // marks the unit changed.
        const long row = dw_.getRow();
        dw_.store().setItem(row, "item_163", Value("0"));
        dw_.store().setItem(row, "item_41_3", Value(" "));
    }
}

void UnitDetailRules::itemFocusChanged(long row, const std::string& column)
{
    for (const char* button : {"xkfl", "gxjs"}) {
        const int n = slotNumber(column, button);
        if (n < 1) continue;
        pick(row, button, n);
        return;
    }
    const bool longText = column == "unitintroduce" || column == "advantage" ||
                          (level_ == Level::First && column == "studydirection");
    if (!longText) return;
    // The dialog is told the row it edits, so it never looks for a form.
    Application& app = w_.app();
    if (app.hasWindowClass(textDialog_))
        app.openByNameWithParm(textDialog_,
                               UnitTextTarget{column + (level_ == Level::First ? "1" : "2"), &dw_, row, column, marks_.written});
    // Moves the current column off the long text, so that entering it again counts as a new focus
    // change. item_61 is neither a button nor a long text, so this opens nothing itself.
    dw_.setColumn("item_61");
}

void UnitDetailRules::pick(long row, const std::string& button, int n)
{
    const std::string slot = "s" + button + std::to_string(n);
    // A data object without this slot column has nothing to receive a code, so no picker opens.
    if (dw_.store().columnNumber(slot) == 0) return;
    Application& app = w_.app();
    if (app.hasWindowClass("w_selectfl")) {
        // Clears what an earlier dialog left in the message, so that it is not taken for this
        // picker's answer.
        app.message.clear();
        app.openByNameWithParm("w_selectfl", treeOf(button));
        retval_.setText(app.message.StringParm);
        // 放弃 answers "null": the clerk takes the slot's code away, and the
        // save joins the slots without it. An answer of blanks empties it too.
        const bool cancelled = retval_.text() == "null";
        const std::string code = cancelled ? std::string() : text::trim(retval_.text());
        // Picking the code the slot already holds changes nothing and does not mark the unit.
        if (code != dw_.store().getItem(row, slot).str()) {
            dw_.store().setItem(row, slot, Value(code));
            (cancelled ? marks_.emptied : marks_.written)();
        }
    }
    dw_.setColumn("item_61");
}

// dw_1 is declared before rules_ and is therefore constructed first; rules_ keeps references to it
// and to sle_retval. No emptied callback is passed, so clearing a slot sets l_tag just as picking
// a code does.
UnitDetail::UnitDetail(Application& app, const char* className, const char* title, Level level)
    : Window(app, className, WindowKind::Response),
      dw_1(*this, "dw_1", level == Level::First ? "d_unitdetail" : "d_unitdetail_2"),
      rules_(*this, dw_1, sle_retval, {[this] { l_tag = 1; }, {}},
             level == Level::First ? UnitDetailRules::Level::First : UnitDetailRules::Level::Sub)
{
    setTitle(title);
    sle_retval.setVisible(false);
    dw_1.itemfocuschanged = [this](long row, std::string column) { rules_.itemFocusChanged(row, column); };
    // Typing sets the flag before the value is accepted, so leaving in the middle of an edit still
    // brings up the question about saving.
    dw_1.editchanged = [this](long, std::string, std::string) {
        l_tag = 1;
        cb_save.setEnabled(true);
    };
    dw_1.itemchanged = [this](long, std::string column, std::string text) {
        l_tag = 1;
        cb_save.setEnabled(true);
        rules_.itemChanged(column, text);
        return 0L;
    };
    cb_save.clicked = [this] { cb_save_clicked(); };
    cb_2.clicked = [this] { cb_2_clicked(); };
    setLayout(row({"dw_1", column({"cb_save", "cb_2", "sle_retval"})}));
}

void UnitDetail::open()
{
    const std::string unitcode = text::left(app().message.StringParm, 10);
    dw_1.setTransObject(app().sqlca.get());
    dw_1.retrieve({Value(unitcode)});
    // Ends the transaction of the read; the retrieved row stays in dw_1.
    app().sqlca->rollback();
    if (dw_1.rowCount() > 0) {
        rules_.split(1);
        // Showing the codes in their slots is no change of the unit.
        dw_1.store().resetUpdate();
    }
}

bool UnitDetail::cb_save_clicked()
{
    if (l_tag < 1) return true;
    auto& ds = dw_1.store();
    // Falls back to the first row when no row is current; with no rows at all the save counts as
    // done.
    const long row = dw_1.getRow() > 0 ? dw_1.getRow() : (ds.rowCount() > 0 ? 1 : 0);
    if (row < 1) return true;
    // acceptText comes first so that text still in the edit control is in the row before the join
    // and the validation look at it.
    if (dw_1.acceptText() != 1 || !rules_.join(row)) return false;
    const std::string missing = f_validation(dw_1, "d_unitdetail", row);
    if (missing != kValidationPassed) {
        app().sqlca->rollback();
        dw_1.setFocus();
        // The validation result other than kValidationPassed serves as the column to return to; an
        // empty one leaves the column as it is.
        if (!missing.empty()) dw_1.setColumn(missing);
        return false;
    }
    // A failed write leaves l_tag set, so the next click tries again and 退出 still asks.
    if (!units::saveRows(*this, ds, *app().sqlca)) return false;
    l_tag = 0;
    return true;
}

void UnitDetail::cb_2_clicked()
{
    // Only answer 1 (yes) saves; with any other answer the window closes and the changes are
    // dropped.
    if (l_tag == 1 &&
        messageBox("系统提示信息", "已做改动,希望存储所做的更新吗?", Icon::Exclamation, Buttons::YesNo) == 1 &&
        !cb_save_clicked())
        return;  // not saved: the clerk stays with the changes
    app().close(*this);
}

w_unit_detail::w_unit_detail(Application& app) : UnitDetail(app, "w_unit_detail", "单位详细信息", Level::First) {}

// Differs from the first-level form only in the arguments: Level::Sub selects d_unitdetail_2, two
// slot families and two long texts.
w_unit_detail_2::w_unit_detail_2(Application& app)
    : UnitDetail(app, "w_unit_detail_2", "二级单位详细信息", Level::Sub)
{
}

} // namespace tovu
