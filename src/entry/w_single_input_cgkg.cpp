/*
 * Runs the entry form for one record's overview section: retrieves the row into dw_1, lets two
 * text pages edit that same row through shared data, and writes everything back in one save. Field
 * events keep derived columns in step while typing, such as item_14 from the keyword slots, and
 * open a code picker when certain columns get the focus. A save accepts the pending text, runs
 * saveChecks, which also fills stored columns from the entry fields, and then commits. The flag
 * l_tag links these paths: edits set it to 1, a successful save resets it to 0, and closing reads
 * it to decide whether to ask.
 */
#include "entry/w_single_input_cgkg.h"

#include <array>

#include "entry/overview_objects.h"
#include "entry/record_form.h"
#include "entry/section_load.h"
#include "records/list_tools.h"
#include "records/w_mepa.h"
#include "runtime/db/transaction.h"
#include "runtime/text/gbk.h"
#include "runtime/values/date.h"
#include "shared/functions.h"

namespace tovu {

using entry::TickFamily;

namespace {

// The order here is the order of the keywords inside item_14. The same names serve to recognise an
// edited slot in dw_1_itemchanged.
constexpr std::array<const char*, 5> kKeywordSlots{"ztc1", "ztc2", "ztc3", "ztc4", "ztc5"};
constexpr long kKeywordBytes = 200;  // the width of item_14

// A keyword or a text that holds more than blanks.
bool counts(const std::optional<std::string>& s) { return s && !text::trim(*s).empty(); }

} // namespace

w_single_input_cgkg::w_single_input_cgkg(Application& app) : Window(app, "w_single_input_cgkg", WindowKind::Response)
{
    // Comes before the three setDataObject calls, which name objects that this registration makes
    // available.
    entry::addOverviewPageObjects();
    dw_1.setDataObject(entry::kOverview);
    dw_13_1.setDataObject(entry::summaryPageObject(entry::kOverview));
    dw_13.setDataObject(entry::bulletinPageObject(entry::kOverview));

    setCloseBox(false);
    setResizable(false);
    setGeometry(5, 12, 4256, 2436);
    setBackColor(rgb(192, 192, 192));
    st_2.setEnabled(false);
    st_2.setTextColor(rgb(0, 0, 255));
    sle_2.setDisplayOnly(true);
    sle_2.setTextColor(rgb(0, 0, 255));
    sle_retval.setVisible(false);
    tabpage_13_1.setTextColor(rgb(128, 0, 0));
    tabpage_13.setTextColor(rgb(128, 0, 0));
    // Selected before the handler below is attached, so tab_1_selectionchanged does not run while
    // no row has been retrieved yet.
    tab_1.selectTab(1);

    tab_1.selectionchanged = [this](int, int newIndex) { tab_1_selectionchanged(newIndex); };
    // Enter is diverted to dw_1_user_enter, whose result is 1; other keys give 0.
    dw_1.keydown = [this](Key key, Modifiers) -> long { return key == Key::Enter ? dw_1_user_enter() : 0; };
    dw_1.editchanged = [this](long, const std::string&, const std::string&) { l_tag = 1; };
    dw_1.itemchanged = [this](long row, const std::string&, const std::string&) { return dw_1_itemchanged(row); };
    dw_1.itemfocuschanged = [this](long row, const std::string&) { dw_1_itemfocuschanged(row); };
    dw_1.retrieverow = [this](long row) { dw_1_retrieverow(row); };
    // The text pages keep the shared row up to date keystroke by keystroke.
    for (dw::DataWindow* page : {&dw_13_1, &dw_13}) {
        // Accepting the text at each keystroke moves it from the edit field into the shared row,
        // so a save, which accepts text on dw_1 only, finds what was typed on the pages.
        page->editchanged = [this, page](long, const std::string&, const std::string&) {
            l_tag = 1;
            page->acceptText();
        };
        page->itemchanged = [this](long, const std::string&, const std::string&) { l_tag = 1; };
    }
    cb_save.clicked = [this] { cb_save_clicked(); };
    cb_close.clicked = [this] { cb_close_clicked(); };
    cb_help.clicked = [this] { cb_help_clicked(); };

    setLayout(column({
        row({"st_2", "sle_2", group("gb_1", {row({"cb_save", "cb_help", "cb_close"})})}),
        "dw_1",
        tabs("tab_1", {page("tabpage_13_1", {"dw_13_1"}), page("tabpage_13", {"dw_13"})}),
    }));
}

void w_single_input_cgkg::open()
{
    // 1. - 5.
    entry::startRecordForm(*this, lstr_parm, sle_2, dw_1);
    // 6. The load runs while the row arrives.
    dw_1.retrieve({Value(lstr_parm.s_item_4), Value(lstr_parm.s_item_dqdm), Value(" ")});
    // 7.
    if (lstr_parm.s_datawindow == entry::kOverviewJcll) {
        // The constructor gave both pages the kOverview layouts; this section needs its own. The
        // exchange must come before shareData, because sharing binds the buffers of the data
        // objects then in place.
        dw_13.setDataObject(entry::bulletinPageObject(entry::kOverviewJcll));
        dw_13_1.setDataObject(entry::summaryPageObject(entry::kOverviewJcll));
    }
    // 8. - 9.
    dw_1.store().shareData(dw_13.store());
    dw_1.store().shareData(dw_13_1.store());
    // The pages stand on the record's row, so typing there starts at once.
    dw_13.setRow(1);
    dw_13_1.setRow(1);
    dw_1.setFocus();
}

long w_single_input_cgkg::ue_enter()
{
    // With no focused control nothing moves, yet the result is still 1.
    if (Control* from = focused()) focusNext(*from);
    return 1;
}

long w_single_input_cgkg::dw_1_user_enter()
{
    // Enter works as Tab inside dw_1: the clerk walks from field to field instead of leaving the
    // DataWindow.
    dw_1.sendKey(Key::Tab);
    return 1;
}

void w_single_input_cgkg::cb_help_clicked()
{
    // The key follows the data object dw_1 holds, not lstr_parm; whatever is not kOverview gets
    // the second help page.
    records::openHelp(app(), dw_1.store().dataObjectName() == entry::kOverview ? "w_mepa_yy_cggk" : "w_mepa_rj_cggk");
}

void w_single_input_cgkg::tab_1_selectionchanged(int newIndex)
{
    // Coming to the bulletin page: an empty bulletin text takes the summary.
    if (newIndex != 2) return;
    // Both reads address row 1 of the shared buffer, so this also sees a summary typed a moment
    // ago on the other page.
    const auto summary = dw_13_1.store().getItemString(1, "item_13_1");
    const auto bulletin = dw_13.store().getItemString(1, "item_13");
    // The copy is no edit of the clerk's: closing does not ask about it
    // (a save stores it with the rest; left unsaved, it is made again).
    if (counts(summary) && !counts(bulletin)) dw_13.store().setItem(1, "item_13", *summary);
}

bool w_single_input_cgkg::overviewSection() const
{
    // Names are compared without surrounding blanks. For a section that is neither of these two,
    // the load step and the field rules do nothing.
    const std::string name = text::trim(lstr_parm.s_datawindow);
    return name == entry::kOverview || name == entry::kOverviewJcll;
}

std::optional<std::string> w_single_input_cgkg::text(long row, const char* column) const
{
    // A null column comes back as an empty optional, distinct from an empty string; several save
    // checks skip null but act on "".
    return dw_1.store().getItemString(row, column);
}

// --- loading ----------------------------------------------------------------

void w_single_input_cgkg::dw_1_retrieverow(long row)
{
    // 1.
    if (!overviewSection()) return;
    entry::loadOverviewRow(dw_1.store(), row, text::trim(lstr_parm.s_datawindow));
}

// --- field rules --------------------------------------------------------------

long w_single_input_cgkg::dw_1_itemchanged(long row)
{
    // 1. - 2.
    l_tag = 1;
    // The edit is flagged before this exit, so closing asks about changes in any section, even one
    // without field rules.
    if (!overviewSection()) return 0;
    const std::string column = dw_1.getColumnName();
    // 3.
    if (column == "item_1") {
        const std::string grade = dw_1.getText();
        if (grade == "2" || grade == "3" || grade == "4")
            messageBox("提示", "对于涉密的成果最好不要使用本系统，请按照科技保密规定处理！");
    }
    // 4.
    for (const char* slot : kKeywordSlots)
        if (column == slot) rebuildKeywords(row, column);
    // 5.
    setitem_124_1(row);
    // The three setitem calls run after a change to any column. Each hands the current column and
    // its text to tickExclusive together with its own family of boxes.
    setitem_125(row);
    setitem_200(row);
    // Zero accepts the new value; the rules above warn or adjust other fields but never reject the
    // entry.
    return 0;
}

void w_single_input_cgkg::rebuildKeywords(long row, const std::string& changed)
{
    // Joins the slots that hold more than blanks with ";". With ztc1 "a", ztc2 blank and ztc3 "c",
    // the result goes from "a" to "a;c". If ztc1 is blank and ztc2 is "b", the result is just "b",
    // without a leading separator.
    std::optional<std::string> result;
    for (std::size_t i = 0; i < kKeywordSlots.size(); ++i) {
        // During itemchanged the store still holds the old value of the edited column, so that
        // slot is read from the edit text and the others from the row.
        const std::optional<std::string> k = changed == kKeywordSlots[i] ? std::optional(dw_1.getText()) : text(row, kKeywordSlots[i]);
        if (i == 0) {
            result = k;
        } else if (counts(k)) {
            result = counts(result) ? *result + ";" + *k : *k;
        }
    }
    // Null is stored when ztc1 is null and no later slot holds a keyword.
    dw_1.store().setItem(row, "item_14", result ? Value(*result) : Value());
}

void w_single_input_cgkg::keepOneTicked(long row, const TickFamily& family)
{
    // The text being entered is passed along because the row does not contain it yet.
    entry::tickExclusive({dw_1, row, dw_1.getColumnName(), dw_1.getText()}, family.boxNames());
}

void w_single_input_cgkg::setitem_200(long row) { keepOneTicked(row, entry::objectiveBoxes()); }
void w_single_input_cgkg::setitem_124_1(long row) { keepOneTicked(row, entry::highTechBoxes()); }
void w_single_input_cgkg::setitem_125(long row) { keepOneTicked(row, entry::industryBoxes()); }

// --- classification pickers -----------------------------------------------------

void w_single_input_cgkg::dw_1_itemfocuschanged(long row)
{
    // Entering one of these columns opens the picker at once; they act as buttons and the chosen
    // code lands in another column.
    std::string column = dw_1.getColumnName();
    if (column == "ztflh1" || column == "ztflh2") {
        const bool first = column == "ztflh1";
        pickCode(row, "d_cdxx_ztflh", "中图分类号", first ? "item_12" : "item_12_1", first ? "item_12" : "item_12_1");
    }
    // Read again because pickCode has moved the cursor; the second test must judge the column that
    // is current now.
    column = dw_1.getColumnName();
    if (column == "xkfl1" || column == "xkfl2")
        pickCode(row, "d_cdxx_xkfl", "学科分类", column == "xkfl1" ? "item_15" : "item_15_1", "item_12");
}

void w_single_input_cgkg::pickCode(long row, const char* levelPrefix, const char* label, const char* target,
                                   const char* focusAfter)
{
    const std::string prefix = levelPrefix;
    // The picker takes one data object name per code level: the prefix "d_cdxx_xkfl" gives
    // "d_cdxx_xkfl1" to "d_cdxx_xkfl4".
    str_multifl fl{prefix + "1", prefix + "2", prefix + "3", prefix + "4", label};
    // Same text as the picker's answer for giving up, so a picker that is not registered counts as
    // a cancelled choice and the target keeps its value.
    std::string answer = "null";
    if (app().hasWindowClass("w_selectfl")) {
        app().openByNameWithParm("w_selectfl", fl);
        answer = app().message.StringParm;
    }
    sle_retval.setText(answer);
    if (sle_retval.text() != "null") {
        const dw::DataStore& ds = dw_1.store();
        // Column numbers start at 1 and the vector at 0, hence the subtraction. The target must
        // exist in the data object, as the index is not checked.
        const int width = ds.object()->columns[static_cast<std::size_t>(ds.columnNumber(target) - 1)].type.size;
        if (text::len(sle_retval.text()) > width) {
            // A code the column cannot hold would be cut or refused at save.
            messageBox("系统提示", "所选代码“" + sle_retval.text() + "”超过本栏长度（" + std::to_string(width) +
                                       "个字节），不能填入！");
        } else {
            dw_1.store().setItem(row, target, sle_retval.text());
            // The code goes straight into the store rather than through typing, so the edit is
            // flagged here.
            l_tag = 1;
        }
    }
    // Runs after a choice, a cancel and a refused code alike, taking the cursor off the column
    // that opened the picker.
    dw_1.setColumn(focusAfter);
}

// --- saving -------------------------------------------------------------------

bool w_single_input_cgkg::refuse(const char* title, const std::string& message, const char* column)
{
    // The constant false result lets a check end with "return refuse(...)". The message comes
    // first, then the cursor goes to the column to correct.
    messageBox(title, message);
    dw_1.setFocus();
    dw_1.setColumn(column);
    return false;
}

bool w_single_input_cgkg::checkResearchPeriod(long row, std::optional<std::string>& crq1, std::optional<std::string>& crq2)
{
    // The period is stored only whole: all four parts empty store none, some
    // of them empty stop the save, so a cleared part never drops it unseen.
    constexpr std::array<const char*, 4> parts{"yy_s", "mm_s", "yy_e", "mm_e"};
    std::array<std::optional<std::string>, 4> v;
    // Remembers only the first empty part, which is where the cursor goes. With yy_s and mm_s
    // filled and both end parts blank, that is yy_e.
    const char* missing = nullptr;
    bool any = false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        v[i] = text(row, parts[i]);
        if (counts(v[i])) {
            any = true;
            v[i] = text::trim(*v[i]);
        } else if (!missing) {
            missing = parts[i];
        }
    }
    if (!any) {
        // Clears a period stored earlier. crq1 and crq2 stay unset, so the date comparisons at the
        // end of saveChecks are skipped.
        dw_1.store().setItem(row, "item_8", Value());
        return true;
    }
    if (missing) return refuse("错误提示", "研究起始日期和研究终止日期的年、月应全部填写！", missing);
    crq1 = *v[0] + "." + *date_s(v[1]);
    crq2 = *v[2] + "." + *date_s(v[3]);
    dw_1.store().setItem(row, "item_8", *crq1 + "   至" + *crq2);
    return true;
}

bool w_single_input_cgkg::checkFamily(long row, const TickFamily& family, const char* message)
{
    // The ticked boxes become one code string. More than three bytes is taken as more than one
    // choice: the save stops at the family's first box and the column keeps its former value.
    const std::string codes = family.encode(dw_1.store(), row);
    if (text::len(codes) > 3) return refuse("错误提示", message, family.boxes.front().first.c_str());
    dw_1.store().setItem(row, family.column, codes);
    return true;
}

bool w_single_input_cgkg::checkOther(long row, const char* code, const char* other, const char* message)
{
    // Code "9" demands an explanation in the companion column, and blanks do not count as one. A
    // null code passes.
    if (text(row, code) == "9" && !counts(text(row, other))) return refuse("系统提示信息", message, other);
    return true;
}

bool w_single_input_cgkg::saveChecks(long row)
{
    const std::string& name = lstr_parm.s_datawindow;
    const bool cat1 = name == entry::kOverview;
    const bool cat23 = name == entry::kOverviewJcll;
    dw::DataStore& ds = dw_1.store();
    // These members outlive the call; without the reset, dates from an earlier refused save could
    // enter the comparisons in step 7.
    crq1_.reset();
    crq2_.reset();
    crq_.reset();
    if (cat1 || cat23) {
        // 3.1 - 3.3 The registration date, when all three parts are given.
        auto part = [&](const char* column) -> std::optional<long> {
            const auto n = ds.getItemNumber(row, column);
            return n ? std::optional<long>(static_cast<long>(*n)) : std::nullopt;
        };
        const auto yy = part("yy"), mm = part("mm"), dd = part("dd");
        std::optional<Date> date;
        if (yy && mm && dd) {
            if (!Date::valid(static_cast<int>(*yy), static_cast<int>(*mm), static_cast<int>(*dd)))
                return refuse("系统提示信息", "非法日期！", "dd");
            date = Date{static_cast<int>(*yy), static_cast<int>(*mm), static_cast<int>(*dd)};
        }
        // An incomplete date stores null and is not refused; only three given parts that form no
        // real day stop the save.
        ds.setItem(row, "item_121", date ? Value(*date) : Value());
        // The day is not needed here: year 2003 and month 5 without a day leave item_121 null but
        // still give crq_ a value to compare with the end of the period.
        if (yy && mm) crq_ = std::to_string(*yy) + "." + *date_s(std::to_string(*mm));
        // 3.4
        if (!checkResearchPeriod(row, crq1_, crq2_)) return false;
        // 3.5
        if (const auto summary = text(row, "item_13_1")) {
            const long n = text::len(*summary);
            // Lengths are in GBK bytes, two per Chinese character, so the message's 150 and 2000
            // characters become 300 and 4000. A summary of 160 such characters has 320 bytes and
            // passes. A null summary skips the test, while an empty one has length 0 and is
            // refused.
            if (n < 300 || n > 4000) {
                messageBox("系统提示信息", "成果简介请不少于150字,不超过2000字");
                tab_1.selectTab(1);
                dw_13_1.setFocus();
                dw_1.setColumn("item_13_1");
                return false;
            }
        }
        // The keywords must fit item_14.
        if (const auto keywords = text(row, "item_14"); keywords && text::len(*keywords) > kKeywordBytes)
            return refuse("系统提示信息", "关键词“" + *keywords + "”超过200个字节（100个汉字），请删减！", "ztc1");
        // 3.6 - 3.7
        if (!checkFamily(row, entry::industryBoxes(), "应用行业只能选择一项！")) return false;
        // An explanation belongs only to code "9"; one left over from an earlier choice is emptied
        // before the record is stored. A null code leaves it alone.
        if (const auto form = text(row, "item_201"); form && *form != "9") ds.setItem(row, "yjxs_qt_sm", "");
    }
    if (cat1) {
        // 4.1 - 4.5
        if (!checkFamily(row, entry::highTechBoxes(), "高新技术领域只能选择一项！")) return false;
        const auto form = text(row, "item_123");
        if (form && *form != "9") ds.setItem(row, "cgtxxs_qt_sm_yy", "");
        // pos gives 0 when the code does not occur in "ABCDE". Code "B" therefore keeps both
        // columns, while "9" empties them.
        if (form && text::pos("ABCDE", *form) == 0) {
            ds.setItem(row, "cgtxxs_bzh", "");
            ds.setItem(row, "cgtxxs_bzmc", "");
        }
        if (!checkOther(row, "item_123", "cgtxxs_qt_sm_yy", "成果体现形式选择为“其他”时请具体说明")) return false;
        if (!checkOther(row, "item_201", "yjxs_qt_sm", "合作形式选择为“其他”时请具体说明")) return false;
    }
    if (cat23) {
        // 5.1 - 5.4
        if (!checkFamily(row, entry::objectiveBoxes(), "社会经济目标只能选择一项！")) return false;
        if (const auto form = text(row, "item_210"); form && *form != "9") ds.setItem(row, "cgtxxs_qt_sm_rj", "");
        if (!checkOther(row, "item_210", "cgtxxs_qt_sm_rj", "成果体现形式选择为“其他”时请具体说明")) return false;
        if (!checkOther(row, "item_201", "yjxs_qt_sm", "合作形式选择为“其他”时请具体说明")) return false;
    }
    // 6.
    const std::string ldwn = f_validation(dw_1, name, row);
    // f_validation answers with the name of the column at fault or the passed marker. It comes
    // after the steps above so that it sees the columns they have filled or emptied.
    if (ldwn != kValidationPassed) {
        dw_1.setFocus();
        dw_1.setColumn(ldwn);
        return false;
    }
    // 7.
    if (cat1 || cat23) {
        // These are text comparisons of "year.month", so they give date order only while years and
        // months have the same width on both sides. Equal months pass, and a side that is unset
        // skips its test.
        if (crq1_ && crq2_ && *crq1_ > *crq2_) return refuse("错误提示", "起始时间不应大于终止时间！", "yy_s");
        if (crq2_ && crq_ && *crq2_ > *crq_) return refuse("错误提示", "研究终止时间不应大于登记日期！", "yy_e");
    }
    return true;
}

void w_single_input_cgkg::cb_save_clicked()
{
    // 1.
    if (dw_1.acceptText() != 1) {
        messageBox("系统信息", "数据存盘失败!");
        return;
    }
    // 2. - 7. Without the record's row there is nothing to save, and the
    // section must not count as entered.
    const long row = dw_1.getRow();
    if (row < 1) {
        messageBox("系统信息", "数据存盘失败!");
        return;
    }
    // The check has already shown its reason; l_tag stays as it was, which tells cb_close_clicked
    // that nothing was saved.
    if (!saveChecks(row)) return;
    // 8. The update and its COMMIT, or neither: the row keeps its changes
    // until the COMMIT has succeeded.
    if (!entry::commitRecord(*this, dw_1)) return;
    // Reset only after the commit, because closing takes a remaining 1 as a failed save.
    l_tag = 0;
    removeCaptionFromMainWindow();
    messageBox("系统信息", "数据存盘成功!");
}

void w_single_input_cgkg::removeCaptionFromMainWindow()
{
    // 9. The first occurrence of "<title>," leaves the pending list.
    auto* main = app().find<w_mepa>("w_mepa");
    // The form can run without the main window; then there is no list to update.
    if (!main) return;
    const std::string entry = lstr_parm.s_title + ",";
    const auto at = main->modified_table.find(entry);
    // Erases the title with its comma: "A," taken from "A,B," leaves "B,". A title that is not
    // listed changes nothing.
    if (at != std::string::npos) main->modified_table.erase(at, entry.size());
}

// --- closing ------------------------------------------------------------------

void w_single_input_cgkg::cb_close_clicked()
{
    if (l_tag != 0) {
        // The last argument makes the second button, No, the default, so Enter alone does not
        // save.
        const int rc = messageBox("系统信息", "数据窗中有尚未存盘的信息，是否存盘？", Icon::Question, Buttons::YesNo, 2);
        if (rc == 1) {
            cb_save_clicked();
            // The save reports no result, so the flag stands in for it: still set means it was
            // stopped or failed, and the form stays open with its edits.
            if (l_tag > 0) return;
            app().close(*this);  // the save has just checked the required fields
            return;
        }
        // No: the edits go with the window once the row held passes the check.
    }
    // Reached with no edits pending or after answering No. Even then, a row that fails the
    // required field check keeps the window open.
    if (f_validation(dw_1, lstr_parm.s_datawindow, dw_1.getRow()) != kValidationPassed) return;
    app().close(*this);
}

} // namespace tovu
