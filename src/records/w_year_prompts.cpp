/*
 * Runs small response windows that read a current value from the window that opened them and
 * answer a string through closeWithReturn(). Each open() fetches that value and closes at once
 * when the opener is not found. The two year-change windows share YearChangePrompt and differ in
 * where currentYear() looks and whether the edit starts filled. A new year must pass yearInRange()
 * before OK answers it, and category names become codes through categoryCode().
 */
#include "records/w_year_prompts.h"

#include "records/list_tools.h"
#include "runtime/text/gbk.h"

namespace tovu {

using records::categoryCode;
using records::checkYear;
using records::openerText;
using records::requireOpener;
using records::yearInRange;

namespace {

// Shows a category name in a drop-down list of the three categories; any
// other text shows none.
void showCategory(DropDownListBox& ddlb, const std::string& name)
{
    // The code doubles as the position in the list: "软科学" gives "2" and so the second entry. An
    // empty code must not reach std::stoi, which throws on it.
    const std::string code = categoryCode(name);
    ddlb.selectItem(code.empty() ? 0 : std::stoi(code));
}

} // namespace

// ---------------------------------------------------------------- w_lr_year_lb

w_lr_year_lb::w_lr_year_lb(Application& app) : Window(app, "w_lr_year_lb", WindowKind::Response)
{
    setTitle("请输入成果类型及年份");
    setCloseBox(false);
    setGeometry(293, 213, 1189, 613);
    sle_year.setLimit(4);
    st_lx.setTextColor(rgb(255, 0, 0));
    st_yy.setTextColor(rgb(255, 0, 0));
    st_lx.setFont({"", 0, true});
    st_yy.setFont({"", 0, true});
    ddlb_zblb.selectionchanged = [this](int index) { ddlb_index = index; };
    sle_year.modified = [this] { sle_year_modified(); };
    dw_yy.itemchanged = [this](long, std::string, std::string text) { sle_year.setText(text); };
    dw_yy.clicked = [this] {
        // A click fills the edit only while it is empty, so a year already typed is kept.
        if (sle_year.text().empty()) sle_year.setText(dw_yy.getText());
    };
    cb_1.clicked = [this] { cb_1_clicked(); };
    cb_2.clicked = [this] { this->app().closeWithReturn(*this, "***"); };
    cb_1.setDefault(true);
    cb_2.setCancel(true);
    setLayout(column({row({"st_lx", "ddlb_zblb"}), row({"st_yy", over("sle_year", "dw_yy")}), row({"cb_1", "cb_2"})}));
}

// The year goes to both the list's row and the edit, because cb_1_clicked() answers from the edit
// alone. ddlb_index is set here too, for a person who presses OK without changing the category.
// Closing inside open() is allowed: Application::openWindow() tests isOpen() afterwards and then
// does not show the window.
void w_lr_year_lb::open()
{
    Window* mepa = requireOpener(*this, "w_mepa");
    if (!mepa) {
        app().closeWithReturn(*this, "***");
        return;
    }
    const std::string year = openerText(mepa, "sle_year");
    dw_yy.setTransObject(app().sqlca.get());
    dwc = dw_yy.store().getChild("yyear");
    if (dwc) {
        dwc->setTransObject(app().sqlca.get());
        dwc->retrieve();
    }
    dw_yy.store().insertRow(0);
    dw_yy.store().setItem(1, 1, Value(year));
    dw_yy.setRow(1);
    sle_year.setText(year);
    showCategory(ddlb_zblb, openerText(mepa, "ddlb_zblb"));
    const std::string code = categoryCode(ddlb_zblb.text());
    ddlb_index = code.empty() ? 0 : std::stoi(code);
}

// A refused year is cleared and the focus returned. An accepted one is offered to the list before
// row 1 is set to it.
void w_lr_year_lb::sle_year_modified()
{
    const std::string year = sle_year.text();
    if (!checkYear(*this, year)) {
        sle_year.setText("");
        sle_year.setFocus();
        return;
    }
    records::offerYear(dwc, year);
    dw_yy.store().setItem(1, 1, Value(year));
}

void w_lr_year_lb::cb_1_clicked()
{
    if (sle_year.text().empty() || ddlb_zblb.text().empty()) {
        messageBox("", "必须输入年份和成果类别！");
        return;
    }
    // A year picked from the list or never left by the focus is checked
    // here; one that the edit has just refused keeps the focus there.
    if (!yearInRange(sle_year.text())) {
        if (!sle_year.hasFocus()) checkYear(*this, sle_year.text());
        sle_year.setFocus();
        return;
    }
    // Position 2 with year "2019" answers "2%2019".
    app().closeWithReturn(*this, std::to_string(ddlb_index) + "%" + sle_year.text());
}

// ----------------------------------------------------------- YearChangePrompt

YearChangePrompt::YearChangePrompt(Application& app, const std::string& className, const std::string& currentLabel)
    : Window(app, className, WindowKind::Response)
{
    setCloseBox(false);
    st_curyy.setText(currentLabel);
    st_dispcuryear.setTextColor(rgb(255, 0, 0));
    st_dispcuryear.setFont({"", 0, true});
    st_dispcuryear.setBorder(true);
    sle_year.setLimit(4);
    sle_year.losefocus = [this] {
        if (!checkYear(*this, sle_year.text())) sle_year.setFocus();
    };
    cb_1.clicked = [this] { cb_1_clicked(); };
    cb_exit.clicked = [this] { cb_exit_clicked(); };
    cb_1.setDefault(true);
    cb_exit.setCancel(true);
    setLayout(column({row({"st_curyy", "st_dispcuryear"}), row({"st_yy", "sle_year"}), row({"cb_1", "cb_exit"})}));
}

// currentYear() and presetYear() are pure virtual and so are first called here, not in the
// constructor, where the derived part does not exist yet. A nullopt closes the window, while an
// empty string is a valid result and opens it with a blank year.
void YearChangePrompt::open()
{
    auto year = currentYear();
    if (!year) {
        app().closeWithReturn(*this, "");
        return;
    }
    st_dispcuryear.setText(*year);
    if (presetYear()) sle_year.setText(*year);
}

void YearChangePrompt::cb_1_clicked()
{
    if (!yearInRange(sle_year.text())) {
        // The edit's own check has just refused it when the focus is back
        // there, unless Enter in the edit pressed 确定: the focus never left.
        if (!sle_year.hasFocus() || app().keyDown(Key::Enter)) checkYear(*this, sle_year.text());
        sle_year.setFocus();
        return;
    }
    app().closeWithReturn(*this, sle_year.text());
}

// Reads the current year afresh and ignores the edit: with "2018" current and "2019" typed, the
// answer is "2018". If the opener has gone, it answers an empty string.
void YearChangePrompt::cb_exit_clicked()
{
    auto year = currentYear();
    app().closeWithReturn(*this, year.value_or(""));
}

w_lr_year::w_lr_year(Application& app) : YearChangePrompt(app, "w_lr_year", "当前年份：")
{
    setTitle("请输入要更改的年份");
    setGeometry(293, 213, 1189, 613);
}

std::optional<std::string> w_lr_year::currentYear()
{
    Window* mepa = requireOpener(*this, "w_mepa");
    if (!mepa) return std::nullopt;
    return openerText(mepa, "sle_year");
}

w_sjdr_upyear::w_sjdr_upyear(Application& app) : YearChangePrompt(app, "w_sjdr_upyear", "数据当前年份：")
{
    setGeometry(293, 212, 1189, 612);
}

std::optional<std::string> w_sjdr_upyear::currentYear()
{
    Window* host = requireOpener(*this, "w_sjdr_copy");
    if (!host) return std::nullopt;
    auto* dw_1 = host->find<dw::DataWindow>("dw_1");
    // Without a current row there is no year to show or to fall back to.
    if (!dw_1 || dw_1->getRow() < 1) return std::string();
    // The year is the first four characters of item_4, so a value starting with "2019" yields
    // "2019".
    return text::left(dw_1->store().getItem(dw_1->getRow(), "item_4").str(), 4);
}

// ----------------------------------------------------------------- w_lr_cglb

w_lr_cglb::w_lr_cglb(Application& app) : Window(app, "w_lr_cglb", WindowKind::Response)
{
    setTitle("请输入要更改的成果类别");
    setCloseBox(false);
    setGeometry(293, 212, 1586, 732);
    st_dispcurlb.setTextColor(rgb(255, 0, 0));
    st_dispcurlb.setFont({"", 0, true});
    st_dispcurlb.setBorder(true);
    cb_1.clicked = [this] { cb_1_clicked(); };
    cb_exit.clicked = [this] { cb_exit_clicked(); };
    cb_1.setDefault(true);
    cb_exit.setCancel(true);
    setLayout(column({row({"st_curyy", "st_dispcurlb"}), row({"st_yy", "ddlb_1"}), row({"cb_1", "cb_exit"})}));
}

void w_lr_cglb::open()
{
    Window* mepa = requireOpener(*this, "w_mepa");
    if (!mepa) {
        app().closeWithReturn(*this, "");
        return;
    }
    const std::string name = openerText(mepa, "ddlb_zblb");
    st_dispcurlb.setText(name);
    // Preselects the current category, so OK without a new choice answers the same code.
    showCategory(ddlb_1, name);
}

// No check stands before the answer: a text that is none of the three names gives an empty string.
void w_lr_cglb::cb_1_clicked() { app().closeWithReturn(*this, categoryCode(ddlb_1.text())); }

// Takes the category from the opener again, not from ddlb_1, so a choice made here is dropped.
void w_lr_cglb::cb_exit_clicked()
{
    Window* mepa = requireOpener(*this, "w_mepa");
    app().closeWithReturn(*this, categoryCode(openerText(mepa, "ddlb_zblb")));
}

} // namespace tovu
