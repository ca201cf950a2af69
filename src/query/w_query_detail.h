// The record detail view: one achievement record, read-only, one section at
// a time. The query windows open it with the record key, the achievement
// name and the category in a str_parm. A radio button chooses the section
// form; the window loads the form's data object into dw_1 (the evaluation
// certificate into dw_2), retrieves it by the key and decodes each row with
// the same load decoders the entry forms use. Below the overview lie its two
// long texts on pages that share dw_1's row, below the certificate header
// its four.
//
// Nothing is ever written: every field is protected, and the window has no
// save, update or commit.
#pragma once

#include <string>
#include <vector>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"
#include "shared/structures.h"

namespace tovu {

class w_query_detail : public Window {
public:
    // --- controls ---
    GroupBox gb_1{*this, "gb_1", "请选择表单:"};
    RadioButton rb_1{gb_1, "rb_1", "成果概况"};
    RadioButton rb_2{gb_1, "rb_2", "成果立项、评价情况"};
    RadioButton rb_8{gb_1, "rb_8", "课题立项及评价情况"};
    RadioButton rb_4{gb_1, "rb_4", "知识产权及成果应用情况"};
    RadioButton rb_9{gb_1, "rb_9", "专利情况"};
    RadioButton rb_7{gb_1, "rb_7", "主要研制人员名单"};
    RadioButton rb_3{gb_1, "rb_3", "评价委员会名单"};
    RadioButton rb_5{gb_1, "rb_5", "第一完成单位情况"};
    RadioButton rb_5_jcll{gb_1, "rb_5_jcll", "第一完成单位情况"};
    RadioButton rb_6{gb_1, "rb_6", "合作完成单位列表"};
    RadioButton rb_jdzs{gb_1, "rb_jdzs", "评价证书内容"};
    CommandButton cb_print{*this, "cb_print", "打印"};
    CommandButton cb_help{*this, "cb_help", "帮助"};
    GroupBox gb_2{*this, "gb_2"};
    CommandButton cb_close{gb_2, "cb_close", "退出"};
    StaticText st_2{*this, "st_2", "科技成果名称"};
    SingleLineEdit sle_2{*this, "sle_2"};
    Tab tab_2{*this, "tab_2"};
    TabPage tabpage_13_2{tab_2, "tabpage_13_2", "推广应用前景与措施"};
    dw::DataWindow dw_13_2{tabpage_13_2, "dw_13_2"};
    TabPage tabpage_13_3{tab_2, "tabpage_13_3", "主要技术文件目录及来源"};
    dw::DataWindow dw_13_3{tabpage_13_3, "dw_13_3"};
    TabPage tabpage_133{tab_2, "tabpage_133", "鉴定委员会专家测试报告"};
    dw::DataWindow dw_133{tabpage_133, "dw_133"};
    TabPage tabpage_303{tab_2, "tabpage_303", "鉴定意见"};
    dw::DataWindow dw_303{tabpage_303, "dw_303"};
    dw::DataWindow dw_2{*this, "dw_2"};
    dw::DataWindow dw_1{*this, "dw_1"};
    Tab tab_1{*this, "tab_1"};
    TabPage tabpage_13_1{tab_1, "tabpage_13_1", "简要技术说明与应用前景"};
    dw::DataWindow dw_13_1{tabpage_13_1, "dw_13_1"};
    TabPage tabpage_13{tab_1, "tabpage_13", "成果公报内容"};
    dw::DataWindow dw_13{tabpage_13, "dw_13"};

    // --- instance variables ---
    std::string dwn;     // the data object of the chosen form
    std::string l_cglb;  // the record's category code
    str_parm lstr_parm;

    explicit w_query_detail(Application& app) : w_query_detail(app, "w_query_detail") {}

    // Loads and retrieves the chosen form; always posted, so it runs after
    // the click or the opening has finished.
    void ue_dwretrieve();

    // One form button: the data object it shows, and whether it is offered
    // for applied-technology records ("1") and for the other categories.
    struct FormChoice {
        RadioButton* button;
        std::string object;
        bool applied;
        bool others;
    };
    const std::vector<FormChoice>& forms() const { return forms_; }

protected:
    w_query_detail(Application& app, const std::string& className);
    void open() override;

    // The decoding of one retrieved row of dw_1, by `dwn`.
    virtual void decodeRow(long row);
    // The data object a form button shows for the record's category.
    virtual std::string formObject(const FormChoice& f) const;

    std::vector<FormChoice> forms_;
    // The earlier window retrieves its first form inside open, and its rb_8
    // leaves the text tabs alone.
    bool retrieveInOpen_ = false;

private:
    void choose(const FormChoice& f);
    void cb_print_clicked();
    void dw_1_itemfocuschanged(const std::string& column);
    bool applied() const { return l_cglb == "1"; }
};

} // namespace tovu
