// The first-level units of the installation (w_unit) and the sub-units of
// one first-level unit (w_unit_2): the two faces of the unit list.
#pragma once

#include "units/unit_list.h"

namespace tovu {

class w_unit : public UnitList {
public:
    SingleLineEdit sle_2{*this, "sle_2"};  // the status line
    GroupBox gb_2{*this, "gb_2"};
    GroupBox gb_3{*this, "gb_3"};
    CommandButton cb_1{*this, "cb_1", "所属二级单位情况"};
    CommandButton cb_2{*this, "cb_2", "单位学科带头人（技术专家）"};
    GroupBox gb_1{*this, "gb_1"};
    CommandButton cb_3{*this, "cb_3", "帮助"};

    explicit w_unit(Application& app);

protected:
    w_unit(Application& app, const char* className);
};

class w_unit_2 : public UnitList {
public:
    StaticText st_2{*this, "st_2", "上级单位名称"};
    SingleLineEdit sle_2{*this, "sle_2"};  // the parent's name
    SingleLineEdit sle_3{*this, "sle_3"};  // the status line
    GroupBox gb_1{*this, "gb_1"};
    GroupBox gb_3{*this, "gb_3"};
    CommandButton cb_1{*this, "cb_1", "单位学科带头人（技术专家）"};
    GroupBox gb_2{*this, "gb_2"};

    explicit w_unit_2(Application& app);

protected:
    void open() override;
};

} // namespace tovu
