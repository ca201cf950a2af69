#include "query/w_cancel_button.h"

namespace tovu {

w_cancel_button::w_cancel_button(Application& app) : Window(app, "w_cancel_button", WindowKind::Popup)
{
    setTitle("");
    setCloseBox(false);
    setResizable(false);
    setAppearsAfterMs(100);  // with the list's first rows, not for a short retrieval
    setGeometry(810, 733, 1303, 421);
    setBackColor(rgb(192, 192, 192));
    st_2.setVisible(false);
    st_2.setEnabled(false);
    st_2.setFont({"宋体", 12, false});
    st_2.setTextColor(rgb(128, 0, 0));
    cb_1.setVisible(false);
    cb_1.setFont({"宋体", 9, true});
    st_count.setEnabled(false);
    st_count.setFont({"Helv", 9, true});
    st_1.setFont({"宋体", 9, false});
    cb_1.clicked = [this] { cb_1_clicked(); };
    cb_1.setDefault(true);  // Enter and Esc press it, hidden as it is
    cb_1.setCancel(true);
    setLayout(column({"st_2", row({"st_1", "st_count"}), "cb_1"}));
}

void w_cancel_button::cb_1_clicked() { app().ib_cancelbut_open = false; }

} // namespace tovu
