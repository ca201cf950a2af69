// The classification tree picker: a code tree of up to four levels, read
// lazily (one query per expanded entry), from which the clerk picks the
// code of an entry of any level. Opened with a str_multifl; answers the
// code, or "null" when the clerk gives up.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "runtime/app/application.h"
#include "runtime/dw/datastore.h"
#include "runtime/window/controls.h"
#include "runtime/window/treeview.h"
#include "runtime/window/window.h"
#include "shared/structures.h"

namespace tovu {

class w_selectfl : public Window {
public:
    // The answer of "放弃".
    static constexpr const char* kCancelled = "null";

    TreeView tv_1{*this, "tv_1"};
    CommandButton cb_1{*this, "cb_1", "确定"};
    CommandButton cb_2{*this, "cb_2", "放弃"};

    str_multifl lstr_multifl;
    std::string fl_label;
    // Element k lists the entries of code level k + 1; reused for every
    // entry whose children it lists.
    std::array<std::unique_ptr<dw::DataStore>, 4> ids_data;
    std::string l_ret;

    explicit w_selectfl(Application& app);

    // Inserts ai_rows items of tree level ai_level under al_parent from the
    // datastore serving that level; ai_rows, or -1 after a failed insertion.
    int of_add_tv_items(long al_parent, int ai_level, long ai_rows);
    // Fills atvi_new from row ai_row of the datastore serving tree level ai_level.
    void of_set_tv_item(int ai_level, long ai_row, TreeItem& atvi_new);

protected:
    void open() override;
    void close() override;
    void ue_populate();
    void tv_1_itempopulate(long handle);
    void tv_1_selectionchanged(long newhandle);
    void cb_1_clicked();
    void cb_2_clicked();
};

} // namespace tovu
