// The paged print window: a form of fixed pages of one achievement record,
// shown one page at a time in print preview in dw_1 and printed page by
// page. Each page is a data object of its own, loaded afresh for every page
// shown or printed: retrieved with the record key, or given one empty row
// for a blank form. The registration form and the certificate windows are
// this design with their own pages; the record, its category and the key
// come from the main window once, when the window opens.
//
// Printing checks every page's print job: the run stops at the first page
// that fails and names it, and "打印完成！" comes only when every page has
// printed. Afterwards the page the counter says is shown again.
#pragma once

#include <string>
#include <vector>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu::printing {

class PagedPrintWindow : public Window {
public:
    // --- controls, in creation order ---
    GroupBox gb_1{*this, "gb_1", "请选择打印范围："};
    RadioButton rb_all{gb_1, "rb_all", "所有页"};
    RadioButton rb_range{gb_1, "rb_range", "页范围："};
    SingleLineEdit sle_range1{gb_1, "sle_range1"};
    StaticText st_2{gb_1, "st_2", "～"};
    SingleLineEdit sle_range2{gb_1, "sle_range2"};
    CheckBox cbx_blank{*this, "cbx_blank", "打印空表"};
    CommandButton cb_2{*this, "cb_2", "打印机..."};
    CommandButton cb_print{*this, "cb_print", "打印"};
    CommandButton cb_cancel{*this, "cb_cancel", "退出"};
    dw::DataWindow dw_1{*this, "dw_1"};
    StaticText st_1{*this, "st_1", "显示比例:"};
    SingleLineEdit sle_factor{*this, "sle_factor", "100"};
    StaticText st_3{*this, "st_3", "%"};
    CommandButton cb_next{*this, "cb_next", "下一页"};
    CommandButton cb_prior1{*this, "cb_prior1", "上一页"};
    CommandButton cb_first{*this, "cb_first", "第一页"};
    CommandButton cb_end{*this, "cb_end", "最末页"};

    // --- instance variables ---
    int l_pages = 1;    // the page shown
    int pages = 0;      // the pages of the form
    std::string cglb;   // the main window's category
    std::string jcll;   // "" for category 1 (and none), "_jcll" for the others
    std::string item4;  // the record key; empty for a window opened blank
    std::string dqdm;

    // Shows page l_pages in the current mode.
    void ue_showpages();
    // The data object of a page.
    virtual std::string pageObject(int page) const = 0;

    void cb_print_clicked();
    void cb_next_clicked();
    void cb_prior1_clicked();

protected:
    struct Design {
        const char* className;
        const char* title;
        // Whether 下一页 rebuilds the page at once (else it posts the rebuild).
        bool nextTriggers;
    };
    PagedPrintWindow(Application& app, const Design& design);

    // The pages of the form for the category read from the main window.
    virtual int pageCount() const = 0;
    // What a blank page gets in its one empty row; nothing by default.
    virtual void fillBlank(int /*page*/) {}
    // The window's layout, with `buttons` of the form placed before 退出
    // and `hidden` controls kept out of sight.
    void layOut(std::vector<LayoutNode> buttons, std::vector<LayoutNode> hidden);

    void open() override;

private:
    // Gives dw_1 page p's object, in print preview, empty.
    void setPageObject(int p);
    // Loads page p into dw_1 as the current mode says.
    void loadPage(int p);
    void zoom();
    bool nextTriggers_;
};

} // namespace tovu::printing
