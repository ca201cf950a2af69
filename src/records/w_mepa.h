// The main data-processing window: the records of one data year and
// category, with adding, saving, renumbering, moving, deleting, paging and
// sorting, and the section forms and print windows of the current record.
//
// The instance variables are public: the dialogs that the window opens read
// and write some of them through the window registry (w_find the counter and
// the list, the print windows l_cglb and cur_row, the section forms
// modified_table, the year and category prompts sle_year and ddlb_zblb).
//
// Every user action that writes commits all its statements together or
// rolls them all back and says so; nothing is left pending on sqlca.
#pragma once

#include <optional>
#include <string>

#include "records/list_tools.h"
#include "shared/functions.h"
#include "shared/structures.h"
#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

// Rebuilds the unit work list userlist_lr that the record list joins: emptied,
// then, when `marked` units are marked for entry here, filled with the own
// unit and those. One transaction, committed; several clerks rebuilding at
// once take turns, so no unit is listed twice. On failure it is rolled back
// and `error` holds the database's reason.
bool rebuildUnitWorkList(Transaction& t, const std::string& ownCode, const std::string& ownName, long marked,
                         std::string* error);

class w_mepa : public Window, public MepaRecordTotal {
public:
    // --- controls, in creation order ---
    GroupBox gb_3{*this, "gb_3"};
    StaticText st_1{*this, "st_1", "请选择成果类型"};
    DropDownListBox ddlb_zblb{*this, "ddlb_zblb", {"应用技术", "软科学", "基础理论"}};
    StaticText st_yy{*this, "st_yy", "请选择年份"};
    SingleLineEdit sle_year{*this, "sle_year"};
    dw::DataWindow dw_yy{*this, "dw_yy", "d_tovu_year_list"};
    SingleLineEdit sle_1{*this, "sle_1"};
    StaticText st_2{*this, "st_2", "数据处理"};
    StaticText st_prompt{*this, "st_prompt"};
    SingleLineEdit sle_clickrow{*this, "sle_clickrow", "1"};
    GroupBox gb_1{*this, "gb_1", "请选择表单"};
    RadioButton rb_1{gb_1, "rb_1", "成果概况"};
    RadioButton rb_2{gb_1, "rb_2", "成果立项、评价情况"};
    RadioButton rb_8{gb_1, "rb_8", "课题立项、评价情况"};
    RadioButton rb_4{gb_1, "rb_4", "知识产权、成果转移转化情况"};
    RadioButton rb_5{gb_1, "rb_5", "第一完成单位情况"};
    RadioButton rb_10{gb_1, "rb_10", "第一完成单位情况"};
    RadioButton rb_6{gb_1, "rb_6", "合作完成单位情况"};
    RadioButton rb_7{gb_1, "rb_7", "成果完成人员名单"};
    RadioButton rb_3{gb_1, "rb_3", "评价委员会名单"};
    RadioButton rb_jdzs{gb_1, "rb_jdzs", "评价证书内容"};
    RadioButton rb_9{gb_1, "rb_9", "专利情况"};
    dw::DataWindow dw_mepa{*this, "dw_mepa", "d_tovumain"};
    GroupBox gb_2{*this, "gb_2"};
    CommandButton cb_upyear{*this, "cb_upyear", "改数据年"};
    CommandButton cb_upcglb{*this, "cb_upcglb", "改成果类型"};
    CommandButton cb_add{*this, "cb_add", "增加"};
    CommandButton cb_del{*this, "cb_del", "删除"};
    CommandButton cb_save{*this, "cb_save", "存储"};
    CommandButton cb_sort{*this, "cb_sort", "排序"};
    CommandButton cb_exit{*this, "cb_exit", "退出"};
    CommandButton cb_locate{*this, "cb_locate", "定位"};
    CommandButton cb_top{*this, "cb_top", "第一页"};
    CommandButton cb_prior{*this, "cb_prior", "上一页"};
    CommandButton cb_next{*this, "cb_next", "下一页"};
    CommandButton cb_bott{*this, "cb_bott", "最末页"};
    CommandButton cb_help{*this, "cb_help", "帮助"};
    CommandButton cb_jsxh{*this, "cb_jsxh", "数据整理"};
    CommandButton cb_print{*this, "cb_print", "打印登记表"};
    CommandButton cb_cgzs{*this, "cb_cgzs", "打印成果证书"};
    CommandButton cb_printzs{*this, "cb_printzs", "打印评价证书"};
    CommandButton cb_3{*this, "cb_3", "增加单位信息"};
    CommandButton cb_sort1{*this, "cb_sort1", "none"};
    CommandButton cb_1{*this, "cb_1", "none"};

    // --- instance variables ---
    int l_tag = 0;                 // 0 nothing unsaved, 1 edited, 2 added and not saved
    std::string cmaxdjh;
    std::string datawindow_name;
    std::string l_cglb;
    std::string oldyy;
    std::string oldzblb;
    std::string l_dqdm;
    std::string modified_table;    // pending section captions, each + ",", then " "
    std::string oldcgmc;
    std::string scroll_id;
    long cur_row = 0;
    long rec_count = 0;
    long pre_row = 0;
    long modified_row = 0;
    std::string old_item4;
    std::string old_itemdqdm;
    long unit_lrbzs = 0;
    dw::DataStore* dwc = nullptr;  // the year list of dw_yy
    std::string unitname;
    std::string vitem_420, vitem_37, vitem_38, vitem_60, vitem_62, vitem_163, vitem_41_3, vitem_64,
        vitem_39, vitem_40, vitem_41, vitem_41_2, vitem_61;
    bool ifunitchanged = false;

    explicit w_mepa(Application& app);

    // The record total the find dialog reads.
    long recordTotal() const override { return rec_count; }

    // --- numbering ---
    // The next registration number of a data year and unit: one above the
    // highest of the numbering table and of the records themselves. "" when
    // it cannot be read or the year's serials are used up.
    std::string wf_next_item4(const std::string& yy, const std::string& dqdm);
    // Count a number into / out of its group; false when a statement failed.
    bool wf_dmtj_add(const std::string& yy, const std::string& cglb, const std::string& dqdm, const std::string& item4);
    bool wf_dmtj_remove(const std::string& yy, const std::string& cglb, const std::string& dqdm, const std::string& item4);

protected:
    void open() override;

private:
    // list and guards
    long user_locrec();
    void dw_mepa_clicked();
    void dw_mepa_editchanged();
    void ue_rowfocuschanged();
    long user_enter();
    void ue_endpage_end();
    void cb_exit_clicked();
    void cb_help_clicked();
    void cb_locate_clicked();
    void cb_jsxh_clicked();
    // add, save, unit
    void cb_add_clicked();
    void cb_save_clicked();
    long dw_mepa_itemchanged(long row, const std::string& column, const std::string& data);
    void dw_mepa_itemfocuschanged(long row, const std::string& column);
    // sections, prints, tools
    void ue_elsecontent();
    void cb_print_clicked();
    void cb_printzs_clicked();
    // year and category
    void ddlb_zblb_selectionchanged(int index);
    void sle_year_getfocus();
    void sle_year_modified();
    long dw_yy_itemchanged(const std::string& data);
    void cb_sort1_clicked();
    void ue_oldzblb();
    // delete, move
    void cb_del_clicked();
    void cb_upyear_clicked();
    void cb_upcglb_clicked();
    // paging, sort
    void cb_top_clicked();
    void cb_prior_clicked();
    void cb_next_clicked();
    void cb_bott_clicked();
    void cb_sort_clicked();

    // --- shared steps ---
    // The editing guard of the category list and the year edit and picker:
    // true (after its message) when a change must be refused.
    bool editingRefused(const std::string& wording);
    // Retrieves the list for the year shown and l_cglb, refreshes it and
    // remembers the record the counter shows.
    void reloadList(bool setIndicator);
    void rememberCounterRow();
    // Shows the section choices of a category (index 1 to 3).
    void showSectionsOf(int index);
    void setSectionColors(Color c);
    void setRecordButtons(bool on, bool withCgzs);
    void setCounter(long row, long count);
    // The row number the counter shows.
    long counterRow() const;
    // Text of a column of a list row; "" for null.
    std::string item(long row, const char* column) const;
    // The key a row has in the database; empty for a row never stored.
    std::string storedItem(long row, const char* column) const;
    // Opens a dialog by class name and gives its answer; nullopt when the
    // dialog is not part of this program.
    std::optional<std::string> ask(const std::string& className);
    // Rolls back and tells the person that the action failed.
    void failAction(const std::string& text);
    // "item_4|item_dqdm" of a row as stored; empty for a row never stored
    // or outside the list.
    std::string storedKey(long row) const;
    // The row holding a key of storedKey() or of the list's values; 0 when none.
    long rowOfKey(const std::string& key) const;
    // A save or delete of `row` found the record changed by another clerk:
    // says so, and on the clerk's word reads the list again and says where
    // the record went when the list no longer holds it.
    void rowChangedMeanwhile(long row);
    // Whether the record of a list row is no longer in the register under
    // the key it was read with (another clerk deleted or moved it); false
    // for a row never stored and when the register cannot be read.
    bool recordGone(long row);
    bool recordGone(const std::string& item4, const std::string& dqdm);
    // No section is pending any more: the record that wanted them is gone.
    void dropPendingSections();
    // Where a record no longer listed is now, as a short message: its year,
    // category and number, or that it is gone.
    std::string whereRecordWent(const std::string& item4, const std::string& dqdm, const std::string& name);
};

} // namespace tovu
