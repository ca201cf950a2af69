// The achievement query window: the whole register of one category (or of
// all) in a range of data years in one result list, narrowed by a condition
// the clerk builds field by field, browsed, ticked and handed to the detail
// view and the tool windows, which read its controls through the window
// registry.
//
// The retrieval runs with the window disabled and the abort popup
// w_cancel_button open; the popup's abort reaches it only through the
// host's flag ib_cancelbut_open, tested after every fetched row.
#pragma once

#include <functional>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

class w_cancel_button;

class w_query : public Window {
public:
    // --- header band ---
    StaticText st_3{*this, "st_3", "数据查询"};
    SingleLineEdit sle_1{*this, "sle_1"};
    StaticText st_yy{*this, "st_yy", "请选择年份:"};
    dw::DataWindow dw_yy{*this, "dw_yy", "d_tovu_year_list"};
    StaticText st_4{*this, "st_4", "～"};
    dw::DataWindow dw_yy1{*this, "dw_yy1", "d_tovu_year_list"};
    StaticText st_1{*this, "st_1", "请选择成果类型:"};
    DropDownListBox ddlb_zblb{*this, "ddlb_zblb", {" ", "应用技术", "软科学", "基础理论"}};
    CommandButton cb_find{*this, "cb_find", "查找"};
    CommandButton cb_4{*this, "cb_4", "赋登记号"};
    CommandButton cb_tj{*this, "cb_tj", "统计"};
    CommandButton cb_3{*this, "cb_3", "成果归并"};
    CommandButton cb_del{*this, "cb_del", "批量删除"};
    CommandButton cb_help{*this, "cb_help", "帮助"};
    CommandButton cb_exit{*this, "cb_exit", "退出"};
    CommandButton cb_pr{*this, "cb_pr", "打印"};
    // --- the result list and the paging row ---
    dw::DataWindow dw_1{*this, "dw_1", "d_tovu_all"};
    CommandButton cb_top{*this, "cb_top", "第一页"};
    CommandButton cb_prior{*this, "cb_prior", "上一页"};
    CommandButton cb_next{*this, "cb_next", "下一页"};
    CommandButton cb_bott{*this, "cb_bott", "最末页"};
    GroupBox gb_2{*this, "gb_2"};
    RadioButton rb_add{gb_2, "rb_add", "全部选择"};
    RadioButton rb_remove{gb_2, "rb_remove", "去掉全部选择"};
    CommandButton cb_2{*this, "cb_2", "生成导出文件"};
    CommandButton cb_sort{*this, "cb_sort", "查询结果排序"};
    CommandButton cb_saveas{*this, "cb_saveas", "保存查询结果"};
    CommandButton cb_selefd{*this, "cb_selefd", "选择公报数据项"};
    CommandButton cb_gbtxt{*this, "cb_gbtxt", "生成公报文件"};
    CommandButton cb_5{*this, "cb_5", "生成项目汇总表"};
    // --- the condition builder ---
    GroupBox gb_1{*this, "gb_1", "组合查询"};
    DropDownListBox ddlb_colname{gb_1, "ddlb_colname"};
    DropDownListBox ddlb_op{gb_1, "ddlb_op", {"=", "<", ">", "<=", ">=", "<>", "包含"}};
    DropDownListBox ddlb_data{gb_1, "ddlb_data"};
    CommandButton cb_addbds{gb_1, "cb_addbds", "加入"};
    CommandButton cb_clsbds{gb_1, "cb_clsbds", "清除"};
    CommandButton cb_1{gb_1, "cb_1", "剪切"};
    CommandButton cb_zkh{gb_1, "cb_zkh", "("};
    CommandButton cb_ykh{gb_1, "cb_ykh", ")"};
    CommandButton cb_and{gb_1, "cb_and", "And"};
    CommandButton cb_or{gb_1, "cb_or", "Or"};
    CommandButton cb_not{gb_1, "cb_not", "Not"};
    StaticText st_2{gb_1, "st_2", "检索条件："};
    MultiLineEdit mle_1{gb_1, "mle_1"};
    CommandButton cb_query{gb_1, "cb_query", "查询"};
    CommandButton cb_reset{gb_1, "cb_reset", "恢复"};
    // --- hidden ---
    DropDownListBox ddlb_colname_all{*this, "ddlb_colname_all"};
    dw::DataWindow dw_2{*this, "dw_2", "d_tovu_query_item"};
    dw::DataWindow dw_3{*this, "dw_3", "d_tovu_all_selfd"};
    dw::DataWindow dw_8{*this, "dw_8", "d_tovu_all"};
    SingleLineEdit sle_retval{*this, "sle_retval"};
    SingleLineEdit sle_2{*this, "sle_2", "none"};

    // --- instance variables ---
    std::string l_cglb;
    long rec_count = 0;
    long cur_row = 0;

    explicit w_query(Application& app);

    // The counter text for a row of the list.
    static std::string counterText(long row, long count);
    // A field-list item: the caption, fifty blanks, "/" and the column name.
    static std::string fieldItem(const std::string& tag, const std::string& name);
    // The column name of a field-list item ("" without a "/").
    static std::string fieldName(const std::string& item);
    // The caption of a field-list item, without its blanks.
    static std::string fieldCaption(const std::string& item);
    // The query window (of any form) whose tool is open: the last one opened.
    static w_query* openedBy(const Application& app);

protected:
    // A variant of the window under its own class name.
    w_query(Application& app, const char* className);

    void open() override;
    // Reads the year list of each picker (before the window shows, so that
    // the pickers offer the years from the start).
    void readYearLists(std::initializer_list<dw::DataWindow*> pickers);

    // opening and category
    void user_open();
    void ddlb_zblb_selectionchanged(int index);
    // After a category change: the full field list of the new catalogue, an
    // empty list and counter, and the find enabled.
    void startOverForCategory();
    void fillFieldList(DropDownListBox& list, dw::DataWindow& catalogue);
    void showFullRightsButtons();
    // value lists
    void ddlb_colname_selectionchanged();
    // Where the value lists of a form of the window differ from these.
    struct ValueListForm {
        bool starredNames = false;                   // codes whose name begins with "*" are listed
        const char* ztflhLabel = "中图分类号";       // root caption of the item_12 picker
        bool xkflPicker = true;                      // item_15 opens the discipline tree picker
        bool ownListTables = true;                   // item_41_1, outcomebelong read their own tables
    };
    virtual ValueListForm valueListForm() const { return {}; }
    // retrieval and counter
    long user_locrec();
    void cb_find_clicked();
    void cb_reset_clicked();
    void yearChanged();
    void retrievestart();
    long retrieverow(long row);
    void retrieveend();
    // Ends a retrieval however it went: popup closed, window enabled.
    void endRetrieval();
    // browsing
    void cb_top_clicked();
    void cb_prior_clicked();
    void cb_next_clicked();
    void cb_bott_clicked();
    void dw_1_clicked();
    void dw_1_doubleclicked();
    void tickAll(const char* tick);
    void highlight(long row);
    void setBackwardPair(bool on);
    void setForwardPair(bool on);
    // condition builder
    // The clause of a field item, an operator and a value, or nullopt with
    // the refusal's message.
    std::optional<std::string> buildClause(const std::string& field, const std::string& op, const std::string& typed,
                                           std::string* refusal) const;
    void cb_addbds_clicked();
    void insertIntoCondition(const std::string& text);
    void cb_clsbds_clicked();
    void cb_query_clicked();
    // batch operations on the ticked rows
    // Deletes the record of list row `row` with its child and export-log
    // rows and commits, the record only while it is as the list read it;
    // false when a statement failed or the record was changed meanwhile
    // (the list's sqlDbCode() kRowChanged; the caller rolls back).
    bool deleteRecord(long row);
    void cb_del_clicked();
    void cb_3_clicked();
    void cb_4_clicked();
    // Sets `column` of the given rows and saves the list in the open
    // transaction, then runs `finish` (the rest of the action and its
    // COMMIT). The list's save refuses a row another clerk changed or
    // deleted since it was read. True when all went through; else the rows
    // have their values back and the caller rolls back through batchFailed.
    bool saveColumn(const char* column, const std::vector<std::pair<long, Value>>& values,
                    const std::function<bool()>& finish);
    // Rolls a failed batch action back and tells the clerk: a row changed
    // meanwhile (when the list's save was tried and refused) with the offer
    // to read the list again, any other failure with its reason.
    void batchFailed(bool listTried, const std::string& failed, const std::string& nothing);
    void cb_sort_clicked();
    void cb_pr_clicked();
    // help and exit
    void cb_help_clicked();
    void cb_exit_clicked();
    // Opens a tool window of another subsystem by class name; says so when
    // this program has none.
    // Opens a tool window; false (and a message) when this program has none.
    bool openTool(const std::string& className);

    std::string yearOf(dw::DataWindow& picker) const;

    w_cancel_button* cancel_ = nullptr;  // the popup while a retrieval runs
    bool retrieving_ = false;
    bool aborted_ = false;
    long ticked_ = 0;  // rows the running retrieval has ticked as they came
    int tickColumn_ = 0;  // item_sjdr's number in the list retrieving
    // 下一页 goes to the top row of the new page (the earlier forms), not its last.
    bool nextPageSelectsTop_ = false;
};

} // namespace tovu
