// The small prompts of the record list: the year and category of a new
// record (w_lr_year_lb), a new year (w_lr_year, and w_sjdr_upyear for the
// host's import window) and a new category (w_lr_cglb). Each answers a
// string on close; cancelling answers the current value, so that nothing
// changes.
#pragma once

#include <optional>
#include <string>

#include "runtime/app/application.h"
#include "runtime/dw/datawindow.h"
#include "runtime/window/controls.h"
#include "runtime/window/window.h"

namespace tovu {

// New record: answers the category code, "%" and the year ("2%2019"), or
// "***" when cancelled. Reads the year and category of w_mepa's list.
class w_lr_year_lb : public Window {
public:
    CommandButton cb_1{*this, "cb_1", "&O确定"};
    DropDownListBox ddlb_zblb{*this, "ddlb_zblb", {"应用技术", "软科学", "基础理论"}};
    dw::DataWindow dw_yy{*this, "dw_yy", "d_tovu_year_list"};
    SingleLineEdit sle_year{*this, "sle_year"};
    CommandButton cb_2{*this, "cb_2", "&C取消"};
    StaticText st_lx{*this, "st_lx", "请选择成果类型"};
    StaticText st_yy{*this, "st_yy", "请选择年份"};

    int ddlb_index = 0;
    dw::DataStore* dwc = nullptr;  // the offered years

    explicit w_lr_year_lb(Application& app);

protected:
    void open() override;
    void sle_year_modified();
    void cb_1_clicked();
};

// What the two year-change prompts share: the current year, the new year
// checked when the edit loses the focus and again on OK.
class YearChangePrompt : public Window {
public:
    CommandButton cb_1{*this, "cb_1", "&O确定"};
    CommandButton cb_exit{*this, "cb_exit", "&C取消"};
    SingleLineEdit sle_year{*this, "sle_year"};
    StaticText st_curyy{*this, "st_curyy"};
    StaticText st_dispcuryear{*this, "st_dispcuryear"};
    StaticText st_yy{*this, "st_yy", "请输入要更改的年："};

protected:
    YearChangePrompt(Application& app, const std::string& className, const std::string& currentLabel);
    // The current year, read from the opener now; nullopt (after saying so)
    // when the opener is not open.
    virtual std::optional<std::string> currentYear() = 0;
    // Whether the year edit starts with the current year.
    virtual bool presetYear() const = 0;
    void open() override;
    void cb_1_clicked();
    void cb_exit_clicked();
};

// Change of the data year of w_mepa's current record.
class w_lr_year : public YearChangePrompt {
public:
    explicit w_lr_year(Application& app);

protected:
    std::optional<std::string> currentYear() override;
    bool presetYear() const override { return true; }
};

// Change of the data year of the current row of the host's import window
// w_sjdr_copy (its DataWindow dw_1, column item_4).
class w_sjdr_upyear : public YearChangePrompt {
public:
    explicit w_sjdr_upyear(Application& app);

protected:
    std::optional<std::string> currentYear() override;
    bool presetYear() const override { return false; }
};

// Change of the category of w_mepa's current record: answers the category
// code ("1", "2", "3"); cancelling answers the code of the current category.
class w_lr_cglb : public Window {
public:
    DropDownListBox ddlb_1{*this, "ddlb_1", {"应用技术", "软科学", "基础理论"}};
    CommandButton cb_1{*this, "cb_1", "&O确定"};
    CommandButton cb_exit{*this, "cb_exit", "&C取消"};
    StaticText st_curyy{*this, "st_curyy", "当前成果类别："};
    StaticText st_dispcurlb{*this, "st_dispcurlb"};
    StaticText st_yy{*this, "st_yy", "请输入要更改的成果类别："};

    explicit w_lr_cglb(Application& app);

protected:
    void open() override;
    void cb_1_clicked();
    void cb_exit_clicked();
};

} // namespace tovu
