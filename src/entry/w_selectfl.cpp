#include "entry/w_selectfl.h"

#include "runtime/text/gbk.h"

namespace tovu {

w_selectfl::w_selectfl(Application& app) : Window(app, "w_selectfl", WindowKind::Response)
{
    setTitle("请选择");
    setCloseBox(false);
    setGeometry(530, 600, 1541, 1568);
    defineEvent("ue_populate", [this] { ue_populate(); });
    tv_1.itempopulate = [this](long handle) { tv_1_itempopulate(handle); };
    tv_1.selectionchanged = [this](long, long newhandle) { tv_1_selectionchanged(newhandle); };
    cb_1.clicked = [this] { cb_1_clicked(); };
    cb_2.clicked = [this] { cb_2_clicked(); };
    cb_1.setDefault(true);  // Enter takes the selected entry
    cb_2.setCancel(true);
    setLayout(column({"tv_1", row({"cb_1", "cb_2"})}));
}

void w_selectfl::open()
{
    // 1. The parameter; a missing one describes an empty tree.
    if (const auto* p = std::any_cast<str_multifl>(&app().message.PowerObjectParm)) lstr_multifl = *p;
    // 2, 3.
    setTitle(title() + lstr_multifl.fl_label + ":");
    fl_label = lstr_multifl.fl_label;
    // 4. One datastore per code level; an empty name leaves the level empty.
    const std::string* names[] = {&lstr_multifl.fl1_dwname, &lstr_multifl.fl2_dwname, &lstr_multifl.fl3_dwname,
                                  &lstr_multifl.fl4_dwname};
    for (std::size_t k = 0; k < ids_data.size(); ++k) {
        ids_data[k] = std::make_unique<dw::DataStore>();
        if (!names[k]->empty()) ids_data[k]->setDataObject(*names[k]);
        ids_data[k]->setTransObject(app().sqlca.get());
    }
    // 5.
    ue_populate();
}

void w_selectfl::close()
{
    for (auto& ds : ids_data) ds.reset();
}

void w_selectfl::ue_populate()
{
    app().setPointer(Pointer::HourGlass);
    TreeItem root;
    root.label = fl_label;
    root.pictureIndex = root.selectedPictureIndex = 1;
    root.children = true;
    const long handle = tv_1.insertItemLast(0, root);
    // Expanding lists the first level (itempopulate); selecting the root
    // makes it the answer, which OK refuses.
    tv_1.expandItem(handle);
    tv_1.selectItem(handle);
    tv_1_selectionchanged(handle);
}

void w_selectfl::tv_1_itempopulate(long handle)
{
    app().setPointer(Pointer::HourGlass);
    const TreeItem* item = tv_1.item(handle);
    if (!item) return;
    const int t = item->level;
    // Tree level t (the root being 1) lists code level t; nothing serves a fifth.
    if (t < 1 || t > static_cast<int>(ids_data.size())) return;
    dw::DataStore& ds = *ids_data[static_cast<std::size_t>(t - 1)];
    if (!ds.object()) return;
    ds.reset();
    const long rows = t == 1 ? ds.retrieve() : ds.retrieve({Value(item->data.str())});
    of_add_tv_items(handle, t + 1, rows);
}

int w_selectfl::of_add_tv_items(long al_parent, int ai_level, long ai_rows)
{
    TreeItem record;
    for (long row = 1; row <= ai_rows; ++row) {
        of_set_tv_item(ai_level, row, record);
        if (tv_1.insertItemLast(al_parent, record) < 1) {
            messageBox("Error", "Error inserting item", Icon::Exclamation);
            return -1;
        }
    }
    return static_cast<int>(ai_rows);
}

void w_selectfl::of_set_tv_item(int ai_level, long ai_row, TreeItem& atvi_new)
{
    const dw::DataStore& ds = *ids_data[static_cast<std::size_t>(ai_level - 2)];
    atvi_new.label = ds.getItem(ai_row, "xxmc").str();
    const Value endlevel = ds.getItem(ai_row, "endlevel");
    // The code is the answer and the next level's retrieval argument: without
    // the blanks a fixed-width column may have kept around it.
    atvi_new.data = Value(text::trim(ds.getItem(ai_row, "xxdm").str()));
    atvi_new.pictureIndex = ai_level;
    atvi_new.selectedPictureIndex = 4;
    atvi_new.children = !endlevel.isNull() && endlevel.toLong().value_or(0) == 1;
}

void w_selectfl::tv_1_selectionchanged(long newhandle)
{
    const TreeItem* item = tv_1.item(newhandle);
    if (!item) return;
    l_ret = item->level > 1 ? item->data.str() : fl_label;
}

void w_selectfl::cb_1_clicked()
{
    if (l_ret == fl_label) {
        messageBox("错误", "不能选择分类标志名！");
        return;
    }
    app().closeWithReturn(*this, l_ret);
}

void w_selectfl::cb_2_clicked()
{
    app().closeWithReturn(*this, std::string(kCancelled));
}

} // namespace tovu
