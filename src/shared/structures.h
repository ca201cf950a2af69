// The parameter and answer structures with which windows open one another.
// Plain value records; a field its filler does not set holds the empty text.
#pragma once

#include <string>

namespace tovu {

// Opens a section form (caption, record key, section DataWindow, achievement
// name, reported flag) or the record detail view (there s_title carries the
// category code).
struct str_parm {
    std::string s_title;
    std::string s_item_4;
    std::string s_item_dqdm;
    std::string s_datawindow;
    std::string s_item_3;
    std::string s_sjdc;
};

// A code tree of up to four levels for a picker: the DataWindow objects of
// the levels (deeper ones empty for a shorter tree) and the root's caption.
struct str_multifl {
    std::string fl1_dwname;
    std::string fl2_dwname;
    std::string fl3_dwname;
    std::string fl4_dwname;
    std::string fl_label;
};

// The answer of the second-level plan choice: the chosen entry's name and
// code, apart, so that a "/" in a name cannot reach the code; both empty
// when the clerk cancelled or chose nothing.
struct str_dfjhxx {
    std::string xxmc;
    std::string item_41_1;
    bool empty() const { return xxmc.empty() && item_41_1.empty(); }
};

// A proposed run of local registration numbers: first serial and category.
struct str_cglbmax {
    long cgs = 0;
    std::string cglb;
};

// The answer of the save-as dialog; l_format "0" means cancelled.
struct str_saveas {
    std::string filename;
    std::string l_format;
    std::string l_header;
};

// Print options exchanged with the print-options dialog; copies "0" means
// cancelled. Only collate, copies, filename, page_range and
// page_rangeinclude are used; printer is set by the opener for show.
struct s_print_attribute {
    std::string collate;
    std::string copies;
    std::string filename;
    std::string page_range;
    std::string page_rangeinclude;
    std::string preview;
    std::string preview_rulers;
    std::string preview_zoom;
    std::string prompt;
    std::string scale;
    std::string printer;
};

} // namespace tovu
