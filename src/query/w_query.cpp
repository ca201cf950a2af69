// The query window: its controls, opening, the category change, help, exit
// and the tool windows.
#include "query/w_query.h"

#include "query/w_cancel_button.h"
#include "records/list_tools.h"
#include "runtime/dw/print_layout.h"
#include "runtime/print/textjob.h"
#include "runtime/db/transaction.h"
#include "runtime/files/profile.h"
#include "runtime/text/gbk.h"

namespace tovu {

namespace {
constexpr Color kGreyBlue = rgb(131, 153, 177);
constexpr Color kRed = rgb(255, 0, 0);
constexpr Color kBlue = rgb(0, 0, 255);
constexpr Color kNavy = rgb(0, 0, 128);
} // namespace

w_query::w_query(Application& app) : w_query(app, "w_query") {}

w_query::w_query(Application& app, const char* className) : Window(app, className, WindowKind::Response)
{
    setTitle("");
    setCloseBox(false);
    setGeometry(5, 268, 4142, 2036);
    setBackColor(rgb(212, 208, 200));

    st_3.setFont({"", 22, true});
    st_3.setTextColor(kNavy);
    st_3.setBorder(true);
    for (Control* c : {static_cast<Control*>(&st_3), static_cast<Control*>(&st_yy), static_cast<Control*>(&st_4),
                       static_cast<Control*>(&st_1), static_cast<Control*>(&st_2), static_cast<Control*>(&sle_1),
                       static_cast<Control*>(&gb_1)})
        c->setBackColor(kGreyBlue);
    for (StaticText* t : {&st_yy, &st_4, &st_1, &st_2}) {
        t->setTextColor(kRed);
        t->setFont({"", 9, true});
    }
    sle_1.setDisplayOnly(true);
    sle_1.setTextColor(kBlue);
    for (RadioButton* rb : {&rb_add, &rb_remove}) {
        rb->setTextColor(kBlue);
        rb->setFont({"", 8, false});
    }
    ddlb_zblb.setText("应用技术");
    ddlb_op.selectItem(1);
    ddlb_data.setAllowEdit(true);
    ddlb_data.setSorted(true);
    mle_1.setDisplayOnly(true);
    mle_1.setBackColor(rgb(255, 255, 255));
    cb_query.setEnabled(false);
    cb_query.setFont({"", 9, true});
    cb_reset.setFont({"", 9, true});
    cb_del.setVisible(false);
    cb_pr.setVisible(false);
    cb_pr.setEnabled(false);
    for (Control* c : {static_cast<Control*>(&ddlb_colname_all), static_cast<Control*>(&dw_2),
                       static_cast<Control*>(&dw_3), static_cast<Control*>(&dw_8), static_cast<Control*>(&sle_retval),
                       static_cast<Control*>(&sle_2)})
        c->setVisible(false);
    sle_2.setFont({"", 12, false});
    dw_1.setGeometry(0, 0, 4100, 1200);

    defineEvent("user_locrec", [this] { return user_locrec(); });
    defineEvent("user_open", [this] { user_open(); });

    ddlb_zblb.selectionchanged = [this](int index) { ddlb_zblb_selectionchanged(index); };
    cb_find.clicked = [this] { cb_find_clicked(); };
    cb_reset.clicked = [this] { cb_reset_clicked(); };
    ddlb_colname.selectionchanged = [this](int) { ddlb_colname_selectionchanged(); };
    cb_addbds.clicked = [this] { cb_addbds_clicked(); };
    cb_clsbds.clicked = [this] { cb_clsbds_clicked(); };
    cb_query.clicked = [this] { cb_query_clicked(); };
    cb_zkh.clicked = [this] { insertIntoCondition("("); };
    cb_ykh.clicked = [this] { insertIntoCondition(")"); };
    cb_and.clicked = [this] { insertIntoCondition(" And "); };
    cb_or.clicked = [this] { insertIntoCondition(" Or "); };
    cb_not.clicked = [this] { insertIntoCondition(" Not "); };
    cb_1.clicked = [this] { insertIntoCondition(" "); };
    dw_yy.itemchanged = [this](long, const std::string&, const std::string&) { yearChanged(); return 0; };
    dw_yy1.itemchanged = [this](long, const std::string&, const std::string&) { yearChanged(); return 0; };
    dw_1.retrievestart = [this] { retrievestart(); return 0; };
    dw_1.retrieverow = [this](long row) { return retrieverow(row); };
    dw_1.retrieveend = [this](long) { retrieveend(); };
    dw_1.clicked = [this] { dw_1_clicked(); };
    dw_1.doubleclicked = [this] { dw_1_doubleclicked(); };
    cb_top.clicked = [this] { cb_top_clicked(); };
    cb_prior.clicked = [this] { cb_prior_clicked(); };
    cb_next.clicked = [this] { cb_next_clicked(); };
    cb_bott.clicked = [this] { cb_bott_clicked(); };
    rb_add.clicked = [this] { tickAll("1"); };
    rb_remove.clicked = [this] { tickAll("0"); };
    cb_help.clicked = [this] { cb_help_clicked(); };
    cb_del.clicked = [this] { cb_del_clicked(); };
    cb_3.clicked = [this] { cb_3_clicked(); };
    cb_4.clicked = [this] { cb_4_clicked(); };
    cb_5.clicked = [this] { openTool("w_achievesum"); };
    cb_sort.clicked = [this] { cb_sort_clicked(); };
    cb_pr.clicked = [this] { cb_pr_clicked(); };
    cb_exit.clicked = [this] { cb_exit_clicked(); };
    cb_tj.clicked = [this] { openTool("w_query_tj"); };
    cb_2.clicked = [this] { openTool("w_query_sjdc"); };
    cb_saveas.clicked = [this] { openTool("w_selitem_saveas"); };
    cb_selefd.clicked = [this] { openTool("w_sele_gbitem"); };
    cb_gbtxt.clicked = [this] { openTool("w_gen_gbtxtnew"); };

    setLayout(column({
        "st_3",
        row({"sle_1", "st_yy", "dw_yy", "st_4", "dw_yy1", "st_1", "ddlb_zblb", "cb_find"}),
        row({"cb_4", "cb_tj", "cb_3", "cb_del", "cb_pr", "cb_help", "cb_exit"}),
        "dw_1",
        row({"cb_top", "cb_prior", "cb_next", "cb_bott", group("gb_2", {column({"rb_add", "rb_remove"})}), "cb_2",
             "cb_sort", "cb_saveas", "cb_selefd", "cb_gbtxt", "cb_5"}),
        group("gb_1", {column({row({"ddlb_colname", "ddlb_op", "ddlb_data", "cb_addbds", "cb_clsbds", "cb_1", "cb_zkh",
                                    "cb_ykh", "cb_and", "cb_or", "cb_not", "cb_query"}),
                               row({"st_2", "mle_1", "cb_reset"})})}),
        row({"ddlb_colname_all", "dw_2", "dw_3", "dw_8", "sle_retval", "sle_2"}),
    }));
}

std::string w_query::fieldItem(const std::string& tag, const std::string& name)
{
    return tag + std::string(50, ' ') + "/" + name;
}

std::string w_query::fieldName(const std::string& item)
{
    const auto slash = item.find('/');
    return slash == std::string::npos ? std::string() : item.substr(slash + 1);
}

std::string w_query::fieldCaption(const std::string& item)
{
    return text::trim(item.substr(0, item.find('/')));
}

void w_query::open()
{
    // 1, 2. After an import the numbering table is rebuilt first, at once.
    const auto settings = records::autoRunSettingsFile(app());
    if (files::profileString(settings, "sjdr", "sjdrid", "0") == "1") records::runNumberingCleanUp(app(), true);
    // The year lists are read before the window shows; user_open sets the
    // pickers.
    readYearLists({&dw_yy, &dw_yy1});
    // 3.
    post_event("user_open");
}

void w_query::readYearLists(std::initializer_list<dw::DataWindow*> pickers)
{
    Transaction* t = app().sqlca.get();
    for (dw::DataWindow* picker : pickers) {
        picker->setTransObject(t);
        if (dw::DataStore* years = picker->store().getChild("yyear")) {
            years->setTransObject(t);
            years->retrieve();
        }
    }
}

w_query* w_query::openedBy(const Application& app)
{
    const auto open = app.openWindows();
    for (auto it = open.rbegin(); it != open.rend(); ++it)
        if (auto* q = dynamic_cast<w_query*>(*it)) return q;
    return nullptr;
}

void w_query::user_open()
{
    Transaction* t = app().sqlca.get();
    // 1 - 4. Both pickers offer the years of the numbering table (read at
    // opening) and start at its first one.
    dw::DataStore* years = dw_yy1.store().getChild("yyear");
    dw_yy.store().insertRow(0);
    dw_yy1.store().insertRow(0);
    for (dw::DataWindow* picker : {&dw_yy, &dw_yy1}) picker->setRow(1);
    if (years && years->rowCount() > 0) {
        dw_yy.store().setItem(1, "yyear", years->getItem(1, "year"));
        dw_yy1.store().setItem(1, "yyear", years->getItem(1, "year"));
    }
    // 5.
    l_cglb = " ";
    ddlb_zblb.selectItem(1);
    // 6.
    dw_1.setTransObject(t);
    dw_2.setTransObject(t);
    dw_3.setTransObject(t);
    // 7.
    trigger_event("user_locrec");
    // 8, 9.
    fillFieldList(ddlb_colname, dw_2);
    ddlb_colname.selectItem(1);
    ddlb_colname_selectionchanged();
    fillFieldList(ddlb_colname_all, dw_3);
    // 10.
    showFullRightsButtons();
}

void w_query::fillFieldList(DropDownListBox& list, dw::DataWindow& catalogue)
{
    const dw::DataStore& ds = catalogue.store();
    for (int n = ds.columnCount(); n >= 1; --n) {
        const std::string col = "#" + std::to_string(n);
        std::string tag = ds.describe(col + ".Tag");
        if (tag == "?" || tag == "!") tag.clear();
        list.insertItem(fieldItem(tag, ds.describe(col + ".Name")), 1);
    }
}

void w_query::showFullRightsButtons()
{
    const bool full = !app().gs_usertype.isNull() && app().gs_usertype.str() == "1";
    for (CommandButton* b : {&cb_4, &cb_tj, &cb_3, &cb_selefd, &cb_gbtxt, &cb_5, &cb_sort, &cb_saveas})
        b->setVisible(full);
}

void w_query::ddlb_zblb_selectionchanged(int index)
{
    // 1. Only the category list sets the category of the next search.
    static const char* const codes[] = {" ", "1", "2", "3"};
    if (index >= 1 && index <= 4) {
        l_cglb = codes[index - 1];
        dw_1.setDataObject(index == 1 ? "d_tovu_all_new" : "d_tovu_all");
        dw_2.setDataObject("d_tovu_query_item");
        dw_3.setDataObject(index <= 2 ? "d_tovu_all_selfd" : "d_tovu_all_selfd_jcll");
    }
    startOverForCategory();
}

void w_query::startOverForCategory()
{
    ddlb_colname_all.reset();
    fillFieldList(ddlb_colname_all, dw_3);
    dw_1.store().reset();
    rec_count = 0;
    trigger_event("user_locrec");
    cb_find.setEnabled(true);
}

void w_query::cb_help_clicked() { records::openHelp(app(), "w_query"); }

void w_query::cb_exit_clicked() { app().close(*this); }

void w_query::cb_sort_clicked()
{
    if (!openTool("w_selitem_sort")) return;
    // "0" is the chooser's 放弃: the order stays as it is.
    const std::string order = app().message.StringParm;
    if (order.empty() || order == "0") return;
    dw_1.store().setSort(order);
    dw_1.store().sort();
}

void w_query::cb_pr_clicked()
{
    if (messageBox("打印确认", "本操作将打印屏幕数据窗中所列内容，确认吗？", Icon::Question, Buttons::YesNo, 2) != 1) return;
    print::TextPrintJob job("查询结果列表");
    const std::string rule(81, '=');
    job.printLine("查询结果列表");
    job.printLine(rule);
    job.printLine("查询检索式: " + mle_1.text());
    job.printLine(rule);
    std::string error;
    if (dw::printInto(dw_1.store(), job, &error) != 1 || !app().ui().print(job.close(), print::PrintSettings{}, &error))
        messageBox("错误", "打印失败：" + error, Icon::StopSign);
}

bool w_query::openTool(const std::string& className)
{
    if (!app().hasWindowClass(className)) {
        messageBox("提示", "此功能在本程序中尚未提供！");
        return false;
    }
    app().message.clear();
    app().openByName(className);
    return true;
}

} // namespace tovu
