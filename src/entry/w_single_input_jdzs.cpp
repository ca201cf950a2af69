#include "entry/w_single_input_jdzs.h"

#include "entry/overview_objects.h"
#include "entry/record_form.h"
#include "records/list_tools.h"
#include "runtime/text/gbk.h"
#include "shared/functions.h"

namespace tovu {

namespace {

constexpr const char* kHeader = entry::kCertificate;
constexpr const auto& kTextPages = entry::kCertificatePages;

} // namespace

w_single_input_jdzs::w_single_input_jdzs(Application& app) : Window(app, "w_single_input_jdzs", WindowKind::Response)
{
    std::size_t i = 0;
    for (dw::DataWindow* page : pages()) {
        entry::addTextPageObject(kHeader, kTextPages[i].object, kTextPages[i].column);
        page->setDataObject(kTextPages[i++].object);
        page->editchanged = [this, page](long, const std::string&, const std::string&) {
            l_tag = 1;
            page->acceptText();
        };
        page->itemchanged = [this](long, const std::string&, const std::string&) {
            l_tag = 1;
            return 0L;
        };
    }
    setCloseBox(false);
    setBackColor(rgb(192, 192, 192));
    st_2.setTextColor(rgb(0, 0, 255));
    sle_2.setDisplayOnly(true);
    sle_2.setTextColor(rgb(0, 0, 255));
    tab_1.selectTab(1);

    dw_1.keydown = [this](Key key, Modifiers) -> long {
        if (key != Key::Enter) return 0;
        dw_1.sendKey(Key::Tab);
        return 1;
    };
    dw_1.editchanged = [this](long, const std::string&, const std::string&) { l_tag = 1; };
    dw_1.itemchanged = [this](long, const std::string&, const std::string&) {
        l_tag = 1;
        return 0L;
    };
    cb_save.clicked = [this] { cb_save_clicked(); };
    cb_close.clicked = [this] { cb_close_clicked(); };
    cb_help.clicked = [this] { cb_help_clicked(); };

    setLayout(column({
        row({"st_2", "sle_2", group("gb_1", {row({"cb_save", "cb_help", "cb_close"})})}),
        "dw_1",
        tabs("tab_1", {page("tabpage_13_2", {"dw_13_2"}), page("tabpage_13_3", {"dw_13_3"}),
                       page("tabpage_133", {"dw_133"}), page("tabpage_303", {"dw_303"})}),
    }));
}

std::vector<dw::DataWindow*> w_single_input_jdzs::pages() { return {&dw_13_2, &dw_13_3, &dw_133, &dw_303}; }

void w_single_input_jdzs::open()
{
    // 1. - 3.
    entry::startRecordForm(*this, lstr_parm, sle_2, dw_1);
    dw_1.retrieve({Value(lstr_parm.s_item_4), Value(lstr_parm.s_item_dqdm)});
    // 4. The pages stand on the record's row, so typing there starts at once.
    for (dw::DataWindow* page : pages()) {
        dw_1.store().shareData(page->store());
        page->setRow(1);
    }
    // 5.
    dw_1.setFocus();
    dw_1.setColumn("item_301");
}

long w_single_input_jdzs::ue_enter()
{
    if (Control* from = focused()) focusNext(*from);
    return 1;
}

bool w_single_input_jdzs::evaluationDate(std::string& date)
{
    const dw::DataStore& ds = dw_1.store();
    // 3. Without a year there is no date, whatever the month and day hold.
    const auto yy = ds.getItemString(1, "jd_yy");
    if (!yy || text::trim(*yy).empty()) {
        date.clear();
        return true;
    }
    // 4. A month or day the clerk left empty has no value and counts as the
    // first; any other text is written in two digits.
    auto part = [&](const char* column) {
        const auto v = ds.getItemString(1, column);
        if (!v || text::trim(*v).empty()) return std::string("01");
        return date_s(v).value_or("");
    };
    const std::string t = *yy + "." + part("jd_mm") + "." + part("jd_dd");
    // 5.
    if (!Value(t).toDate()) {
        messageBox("系统提示信息", "非法日期！");
        return false;
    }
    // 6.
    date = t;
    return true;
}

void w_single_input_jdzs::cb_save_clicked()
{
    // 1.
    if (dw_1.acceptText() != 1) {
        messageBox("系统信息", "数据存盘失败!");
        return;
    }
    // 2. - 6.
    if (dw_1.rowCount() < 1) {
        messageBox("系统信息", "数据存盘失败!");
        return;
    }
    std::string date;
    if (!evaluationDate(date)) return;
    dw_1.store().setItem(1, "item_302", Value(date));
    // 7. - 8. The update and its COMMIT, or neither.
    if (!entry::commitRecord(*this, dw_1)) return;
    l_tag = 0;
    messageBox("系统信息", "数据存盘成功!");
}

void w_single_input_jdzs::cb_close_clicked()
{
    if (l_tag != 0 &&
        messageBox("系统信息", "数据窗中有尚未存盘的信息，是否存盘？", Icon::Question, Buttons::YesNo, 2) == 1) {
        cb_save_clicked();
        if (l_tag > 0) return;
    }
    app().close(*this);
}

void w_single_input_jdzs::cb_help_clicked() { records::openHelp(app(), "w_mepa_pjnr"); }

} // namespace tovu
