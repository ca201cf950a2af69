#include "query/w_query_detail.h"

#include "entry/overview_objects.h"
#include "entry/section_load.h"
#include "records/list_tools.h"
#include "runtime/db/transaction.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/print_layout.h"
#include "runtime/print/textjob.h"

namespace tovu {

namespace {

// Protects every column of the data object now in `dw`, so that nothing
// typed reaches its buffer.
void protectAll(dw::DataWindow& dw)
{
    const dw::DataObject* o = dw.store().object();
    if (!o) return;
    std::string m;
    for (const dw::ColumnDef& c : o->columns) m += c.name + ".protect=1 ";
    if (!m.empty()) dw.modify(m);
}

// Loads a data object that the catalogue holds; a section not built yet
// leaves the control empty.
void load(dw::DataWindow& dw, const std::string& object)
{
    if (dw::Catalogue::global().find(object)) dw.setDataObject(object);
    else dw.setDataObject("");
    protectAll(dw);
}

} // namespace

w_query_detail::w_query_detail(Application& app, const std::string& name)
    : Window(app, name, WindowKind::Response)
{
    entry::addOverviewPageObjects();
    forms_ = {
        {&rb_1, entry::kOverview, true, true},
        {&rb_2, "d_tovu_lxpjjl", true, false},
        {&rb_8, "d_tovu_pjjl_jcll", false, true},
        {&rb_4, "d_tovu_zscqcgyy", true, false},
        {&rb_9, "d_tovu_zlqk", true, false},
        {&rb_7, "d_tovu_zyyzry", true, true},
        {&rb_3, "d_tovu_jdwyhmd", true, true},
        {&rb_5, "d_tovu_dywcdw", true, false},
        {&rb_5_jcll, "d_tovu_dywcdw_jcll", false, true},
        {&rb_6, "d_tovu_hzwcdw", true, true},
        {&rb_jdzs, entry::kCertificate, true, true},
    };

    setTitle("查询结果详细显示");
    setCloseBox(false);
    setGeometry(5, 12, 4256, 2656);
    setBackColor(rgb(192, 192, 192));
    gb_1.setTextColor(rgb(255, 0, 0));
    st_2.setTextColor(rgb(0, 0, 255));
    sle_2.setDisplayOnly(true);
    sle_2.setTextColor(rgb(0, 0, 255));
    cb_print.setVisible(false);
    cb_help.setVisible(false);
    rb_1.setChecked(true);
    dw_2.setVisible(false);
    tab_2.setVisible(false);
    for (Tab* t : {&tab_1, &tab_2}) {
        t->setBoldSelectedText(true);
        t->setRaggedRight(true);
        t->selectTab(1);
    }
    tabpage_13_1.setTextColor(rgb(128, 0, 0));
    tabpage_13.setTextColor(rgb(128, 0, 0));
    load(dw_1, entry::kOverview);
    load(dw_2, entry::kCertificate);
    std::size_t i = 0;
    for (dw::DataWindow* page : {&dw_13_2, &dw_13_3, &dw_133, &dw_303}) {
        const entry::TextPage& p = entry::kCertificatePages[i++];
        entry::addTextPageObject(entry::kCertificate, p.object, p.column);
        load(*page, p.object);
    }

    // A button finds its form when clicked, so that a variant may change the table.
    for (const FormChoice& f : forms_)
        f.button->clicked = [this, b = f.button] {
            for (const FormChoice& c : forms_)
                if (c.button == b) choose(c);
        };
    dw_1.retrieverow = [this](long row) -> long {
        decodeRow(row);
        return 0;
    };
    // Enter in the certificate header moves on as Tab does.
    dw_2.keydown = [this](Key key, Modifiers) -> long {
        if (key != Key::Enter) return 0;
        dw_2.sendKey(Key::Tab);
        return 1;
    };
    dw_1.itemfocuschanged = [this](long, const std::string& column) { dw_1_itemfocuschanged(column); };
    cb_close.clicked = [this] { this->app().close(*this); };
    cb_print.clicked = [this] { cb_print_clicked(); };
    cb_help.clicked = [this] { records::openHelp(this->app(), className()); };

    setLayout(column({
        row({group("gb_1", {column({row({"rb_1", "rb_2", "rb_8", "rb_4", "rb_9", "rb_7"}),
                                    row({"rb_3", "rb_5", "rb_5_jcll", "rb_6", "rb_jdzs"})})}),
             "cb_print", "cb_help", group("gb_2", {"cb_close"})}),
        row({"st_2", "sle_2"}),
        // The certificate takes the place of the section form.
        shared({column({"dw_1", tabs("tab_1", {page("tabpage_13_1", {"dw_13_1"}), page("tabpage_13", {"dw_13"})})}),
                column({"dw_2", tabs("tab_2", {page("tabpage_13_2", {"dw_13_2"}), page("tabpage_13_3", {"dw_13_3"}),
                                               page("tabpage_133", {"dw_133"}), page("tabpage_303", {"dw_303"})})})}),
    }));
}

std::string w_query_detail::formObject(const FormChoice& f) const
{
    if (f.button == &rb_1) return applied() ? entry::kOverview : entry::kOverviewJcll;
    return f.object;
}

void w_query_detail::open()
{
    if (auto* given = std::any_cast<str_parm>(&app().message.PowerObjectParm)) lstr_parm = *given;
    // A record another clerk deleted (or moved to another number) since the
    // opener's list was read is not shown as an empty form.
    std::vector<Value> found;
    Transaction& t = *app().sqlca;
    const long rc = t.selectInto("SELECT count(*) FROM tovu WHERE item_4 = ? AND item_dqdm = ?",
                                 {Value(lstr_parm.s_item_4), Value(lstr_parm.s_item_dqdm)}, found);
    const std::string why = t.sqlErrText();
    t.rollback();
    if (rc != kSqlOk || found.empty() || found[0].toLong().value_or(0) == 0) {
        messageBox("系统提示信息",
                   rc != kSqlOk ? "成果记录未能读取：" + why
                                : "登记号为" + lstr_parm.s_item_4 + "的成果已不在登记库中（可能已被其他用户删除），请重新检索！",
                   Icon::StopSign);
        app().close(*this);
        return;
    }
    l_cglb = lstr_parm.s_title;
    for (const FormChoice& f : forms_) f.button->setVisible(applied() ? f.applied : f.others);
    dwn = formObject(forms_.front());
    load(dw_13, entry::bulletinPageObject(dwn));
    load(dw_13_1, entry::summaryPageObject(dwn));
    sle_2.setText(lstr_parm.s_item_3);
    if (retrieveInOpen_) ue_dwretrieve();
    else post([this] { ue_dwretrieve(); });
}

void w_query_detail::choose(const FormChoice& f)
{
    dwn = formObject(f);
    post([this] { ue_dwretrieve(); });
    if (f.button == &rb_8 && !retrieveInOpen_) {
        tab_1.setVisible(false);
        tab_2.setVisible(false);
    }
}

void w_query_detail::ue_dwretrieve()
{
    const Value key4(lstr_parm.s_item_4), keyDqdm(lstr_parm.s_item_dqdm);
    if (rb_jdzs.checked()) {
        dw_1.setVisible(false);
        tab_1.setVisible(false);
        dw_2.setVisible(true);
        tab_2.setVisible(true);
        load(dw_2, dwn);
        dw_2.setTransObject(app().sqlca.get());
        dw_2.retrieve({key4, keyDqdm});
        for (dw::DataWindow* p : {&dw_13_2, &dw_13_3, &dw_133, &dw_303})
            if (p->store().object() && dw_2.store().object()) dw_2.store().shareData(p->store());
        dw_2.setFocus();
        return;
    }
    dw_1.setVisible(true);
    dw_2.setVisible(false);
    tab_2.setVisible(false);
    load(dw_1, dwn);
    dw_1.setTransObject(app().sqlca.get());
    dw_1.retrieve({key4, keyDqdm, Value(" ")});
    // Only the overview repeats the pages' result set; for the other forms
    // the pages are hidden.
    if (dwn == entry::kOverview || dwn == entry::kOverviewJcll) {
        dw_1.store().shareData(dw_13.store());
        dw_1.store().shareData(dw_13_1.store());
    }
    dw_1.setFocus();
    tab_1.setVisible(rb_1.checked());
}

void w_query_detail::decodeRow(long row)
{
    dw::DataStore& ds = dw_1.store();
    if (dwn == entry::kOverview || dwn == entry::kOverviewJcll) entry::loadOverviewRow(ds, row, dwn);
    if (dwn == "d_tovu_lxpjjl" || dwn == "d_tovu_pjjl_jcll") entry::loadProjectRow(ds, row, *app().sqlca);
    if (dwn == "d_tovu_zscqcgyy") entry::loadPropertyRow(dw_1, row);
    if (dwn == "d_tovu_dywcdw" || dwn == "d_tovu_dywcdw_jcll") entry::loadUnitRow(ds, row);
}

void w_query_detail::dw_1_itemfocuschanged(const std::string& column)
{
    // The placeholders beside the classification numbers open no picker
    // here: the focus goes on to the number itself.
    if (column == "ztflh1") dw_1.setColumn("item_12");
    if (column == "ztflh2") dw_1.setColumn("item_12_1");
}

void w_query_detail::cb_print_clicked()
{
    print::TextPrintJob job(title() + " " + sle_2.text());
    const std::string rule(81, '=');
    job.printLine(title());
    job.printLine(rule);
    job.printLine("科技成果中文名称: " + sle_2.text());
    job.printLine(rule);
    std::string error;
    dw::printInto(dw_1.store(), job, &error);
    app().ui().print(job.close(), print::PrintSettings{}, &error);
}

} // namespace tovu
