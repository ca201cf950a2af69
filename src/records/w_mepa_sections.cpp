// Section forms, print windows and tools of the current record.
#include "records/w_mepa.h"

namespace tovu {

namespace {
constexpr Color kBlack = rgb(0, 0, 0);
} // namespace

void w_mepa::ue_elsecontent()
{
    // 1. The record the counter shows.
    const long n = counterRow();
    if (n < 1) return;
    // 2.
    if (l_tag > 0) {
        messageBox("系统提示", "请先存储，再进入子表！");
        return;
    }
    // 3.
    str_parm parm;
    parm.s_item_4 = item(n, "item_4");
    parm.s_item_dqdm = item(n, "item_dqdm");
    parm.s_datawindow = datawindow_name;
    parm.s_item_3 = item(n, "item_3");
    parm.s_sjdc = item(n, "item_sjdc");

    // 4. The first checked choice opens its form; its caption turns black
    // once its section is no longer pending (optional sections: always).
    struct Choice {
        RadioButton* rb;
        const char* window;
        const char* pending;
    };
    const Choice choices[] = {
        {&rb_1, "w_single_input_cgkg", "成果概况,"},
        {&rb_2, "w_single_input", "成果立项、评价情况"},
        {&rb_3, "w_multi_input", nullptr},
        {&rb_4, "w_single_input", "知识产权、成果转移转化情况"},
        {&rb_5, "w_single_input", "第一完成单位情况,"},
        {&rb_10, "w_single_input", "第一完成单位情况,"},
        {&rb_6, "w_multi_input", nullptr},
        {&rb_7, "w_multi_input", "成果完成人员名单,"},
        {&rb_8, "w_single_input", "课题立项、评价情况,"},
        {&rb_jdzs, "w_single_input_jdzs", nullptr},
    };
    for (const Choice& c : choices) {
        if (!c.rb->checked()) continue;
        parm.s_title = c.rb->text();
        if (app().hasWindowClass(c.window)) app().openByNameWithParm(c.window, parm);
        if (!c.pending || modified_table.find(c.pending) == std::string::npos) c.rb->setTextColor(kBlack);
        break;
    }
    // 5.
    setRecordButtons(modified_table == " ", true);
}

void w_mepa::cb_print_clicked()
{
    if (l_tag > 0) {
        messageBox("系统提示", "当前记录已经修改，但未存盘，请存盘后再打印！");
        dw_mepa.setFocus();
        return;
    }
    ask("w_tovu_print");
}

void w_mepa::cb_printzs_clicked()
{
    if (l_tag > 0) {
        messageBox("系统提示", "当前记录已经修改，但未存盘，请存盘后再打印！");
        dw_mepa.setFocus();
        return;
    }
    ask("w_tovu_printzs");
}

} // namespace tovu
