// What the main window takes from the shared definitions that are still
// being built: the parameter structures of section forms and of the unit
// picker, and the required-field check. Replaced by the shared headers once
// they exist; the declarations here are the ones those will carry.
#pragma once

#include <string>

namespace tovu {

namespace dw {
class DataWindow;
}

// Opens a section form: caption, record key, section DataWindow, name,
// reported flag.
struct str_parm {
    std::string s_title;
    std::string s_item_4;
    std::string s_item_dqdm;
    std::string s_datawindow;
    std::string s_item_3;
    std::string s_sjdc;
};

// A code tree of up to four levels for a picker, and the root's caption.
struct str_multifl {
    std::string fl1_dwname;
    std::string fl2_dwname;
    std::string fl3_dwname;
    std::string fl4_dwname;
    std::string fl_label;
};

// The required-field check: the column name of the first empty required
// field of row lrow (after showing its message), or "null".
std::string f_validation(dw::DataWindow& dw1, const std::string& ldwn, long lrow);

} // namespace tovu
