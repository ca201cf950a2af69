/*
 * Shows a proposed number in an edit and answers the confirmed one as a double. open reads the
 * proposal from the application's message, so the opener must have placed its structure there;
 * cb_1_clicked closes only when the whole text is a number.
 */
#include "query/w_djhmax_qr.h"

#include <charconv>
#include <cmath>

#include "shared/structures.h"

namespace tovu {

w_djhmax_qr::w_djhmax_qr(Application& app) : Window(app, "w_djhmax_qr", WindowKind::Response)
{
    setTitle("赋登记号");
    setGeometry(1074, 484, 2053, 660);
    setBackColor(rgb(192, 192, 192));
    for (Control* c : {static_cast<Control*>(&st_1), static_cast<Control*>(&st_2), static_cast<Control*>(&sle_y),
                       static_cast<Control*>(&cb_1), static_cast<Control*>(&cb_2)})
        c->setFont({"宋体", 9, false});
    st_1.setTextColor(rgb(0, 0, 255));
    st_1.setEnabled(false);
    st_2.setTextColor(rgb(128, 0, 0));
    st_2.setEnabled(false);
    sle_y.setLimit(6);
    sle_y.setTextColor(rgb(128, 0, 0));
    sle_y.setBackColor(rgb(255, 255, 255));
    cb_1.clicked = [this] { cb_1_clicked(); };
    cb_2.clicked = [this] { this->app().closeWithReturn(*this, -1.0); };
    cb_1.setDefault(true);
    cb_2.setCancel(true);
    setLayout(column({row({"st_1", "st_2", "sle_y"}), group("gb_1", {row({"cb_1", "cb_2"})})}));
}

void w_djhmax_qr::open()
{
    str_cglbmax parm;
    // The pointer form of any_cast gives null for another type instead of throwing; parm then
    // keeps its defaults.
    if (const auto* p = std::any_cast<str_cglbmax>(&app().message.PowerObjectParm)) parm = *p;
    maxdjh_i = parm.cgs;
    // Any other cglb leaves the text given at construction.
    if (parm.cglb == "1") st_2.setText("应用技术类成果");
    else if (parm.cglb == "2") st_2.setText("软科学类成果");
    else if (parm.cglb == "3") st_2.setText("基础理论类成果");
    sle_y.setText(std::to_string(maxdjh_i));
    // The close box answers as 取消 does: closing without an answer leaves
    // the opener an empty Message, whose number 0 starts no run.
}

void w_djhmax_qr::cb_1_clicked()
{
    const std::string& t = sle_y.text();
    // A number as the clerk types it, whatever the program's locale.
    double v = 0;
    // from_chars accepts a leading "-" but no "+", so one "+" is stepped over.
    const char* b = t.c_str() + (!t.empty() && t[0] == '+');
    const auto [end, ec] = std::from_chars(b, t.c_str() + t.size(), v);
    // The number must reach the end of the text, so "12a" is refused. from_chars also reads "inf"
    // and "nan", which isfinite rejects.
    if (t.empty() || ec != std::errc() || end != t.c_str() + t.size() || !std::isfinite(v)) {
        messageBox("系统提示信息", "请输入数字");
        return;
    }
    // Decimals are cut, not rounded: 12.7 answers 12.
    app().closeWithReturn(*this, std::trunc(v));
}

} // namespace tovu
