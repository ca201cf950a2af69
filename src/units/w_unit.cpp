/*
 * Dresses the shared unit list as two windows, giving each its title, layout, status line and
 * extra buttons. The first-level window opens the sub-unit window for the chosen row, passing code
 * and name in one string. The sub-unit window shows the name, and the base class takes its key
 * from the code.
 */
#include "units/w_unit.h"

#include "records/list_tools.h"

namespace tovu {

namespace {
constexpr Color kBlue = rgb(0, 0, 255);

void statusStyle(SingleLineEdit& sle)
{
    sle.setTextColor(kBlue);
    sle.setDisplayOnly(true);
}
} // namespace

w_unit::w_unit(Application& app) : w_unit(app, "w_unit") {}

w_unit::w_unit(Application& app, const char* className) : UnitList(app, className, Level::First)
{
    setTitle("单位情况");
    statusStyle(sle_2);
    setStatusLine(sle_2);
    // The base class switches these off while a new row waits, since its code is not stored yet.
    setUnitButtons({&cb_1, &cb_2});
    cb_1.clicked = [this] { openForChosenUnit("w_unit_2"); };
    cb_2.clicked = [this] { openForChosenUnit("w_unitexpert"); };
    cb_3.clicked = [this] { records::openHelp(this->app(), this->className()); };
    setLayout(row({column({"sle_2", "dw_1"}),
                   column({group("gb_2", {column({"st_1", "sle_1", "cb_loca"})}),
                           group("gb_3", {column({"cb_1", "cb_2"})}),
                           group("gb_1", {column({"cb_add", "cb_del", "cb_save", "cb_exit", "cb_3"})})})}));
}

w_unit_2::w_unit_2(Application& app) : UnitList(app, "w_unit_2", Level::Sub)
{
    setTitle("二级单位情况");
    st_2.setEnabled(false);
    st_2.setTextColor(kBlue);
    statusStyle(sle_2);
    statusStyle(sle_3);
    setStatusLine(sle_3);
    setUnitButtons({&cb_1});
    cb_1.clicked = [this] { openForChosenUnit("w_unitexpert"); };
    setLayout(row({column({row({"st_2", "sle_2"}), "sle_3", "dw_1"}),
                   column({group("gb_1", {column({"st_1", "sle_1", "cb_loca"})}), group("gb_3", {column({"cb_1"})}),
                           group("gb_2", {column({"cb_add", "cb_del", "cb_save", "cb_exit"})})})}));
}

// Cuts at the first "%": "1234567000%A%B" shows "A%B" as the parent's name, and UnitList::open()
// takes the part before it from the same message.
void w_unit_2::open()
{
    const std::string parm = app().message.StringParm;
    const auto p = parm.find('%');
    if (p != std::string::npos) sle_2.setText(parm.substr(p + 1));
    UnitList::open();
}

} // namespace tovu
