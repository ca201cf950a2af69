/*
 * Binds the events of three window controls so that a drive choice rebuilds the tree under one
 * root item and an expansion adds one level below an item. Both routes end in addChildren, which
 * asks pathOf for the item's folder and inserts an item for each name subfolders returns. The tree
 * stores labels only, so a path is worked out from them and the drop-down's current text. busy_ is
 * shared by the two routes and keeps one from starting inside the other.
 */
#include "shared/folder_picker.h"

#include <filesystem>
#include <system_error>

#include "runtime/files/folder.h"

namespace tovu {

namespace {

std::string withSlash(std::string s)
{
    // An empty text becomes "/" too, and "/" stays single.
    if (s.empty() || s.back() != '/') s += '/';
    return s;
}

// Clears a flag however the scope is left.
struct BusyGuard {
    bool& flag;
    explicit BusyGuard(bool& f) : flag(f) { flag = true; }
    ~BusyGuard() { flag = false; }
};

} // namespace

FolderPicker::FolderPicker(DropDownPictureListBox& drive, TreeView& tree, PictureButton& toggle,
                           SingleLineEdit& edit, Edit holds)
    : drive_(drive), tree_(tree), fileName_(edit)
{
    drive_.selectionchanged = [this](int) { driveChosen(); };
    tree_.itempopulate = [this](long handle) { populate(handle); };
    tree_.itemexpanding = [this](long) { return busy_ ? 1L : 0L; };
    tree_.selectionchanged = [this, holds](long, long handle) {
        if (handle <= 0) return;
        const std::string folder = pathOf(handle);
        fileName_.setText(holds == Edit::Folder ? folder : withFolder(folder, fileName_.text()));
    };
    toggle.clicked = [this] { tree_.setVisible(!tree_.visible()); };
}

void FolderPicker::ue_postopen()
{
    drive_.reset();
    for (const std::string& d : files::drives()) drive_.addItem(withSlash(d));
}

std::vector<std::string> FolderPicker::subfolders(const std::string& folder)
{
    std::vector<std::string> out;
    const auto names = files::listFolders(folder);
    if (!names) return out;
    for (const std::string& n : *names) {
        std::error_code ec;
        // The call sets ec before "|| ec" reads it, so an entry whose status cannot be read is
        // left out like a link.
        if (std::filesystem::is_symlink(std::filesystem::path(folder) / n, ec) || ec) continue;
        out.push_back(n);
    }
    return out;
}

std::string FolderPicker::withFolder(const std::string& folder, const std::string& fileName)
{
    const auto cut = fileName.find_last_of('/');
    // With folder "/data/" and "/tmp/a.txt", cut is 4 and the result "/data/a.txt"; a name ending
    // in "/" leaves the folder alone.
    return folder + (cut == std::string::npos ? fileName : fileName.substr(cut + 1));
}

std::string FolderPicker::pathOf(long handle) const
{
    std::string path;
    // Stops below level 1, because the root's label is the drive text, which is put in front
    // afterwards. For item "b" under "a" the path grows from "b/" to "a/b/".
    for (long h = handle; h > 0 && tree_.level(h) > 1; h = tree_.findItem(TreeNavigation::Parent, h))
        path = tree_.item(h)->label + "/" + path;
    return withSlash(drive_.text()) + path;
}

void FolderPicker::driveChosen()
{
    if (busy_ || drive_.text().empty()) return;
    BusyGuard guard(busy_);
    // The old root goes first: pathOf would place its items under the newly chosen drive.
    if (il_rootitem_ > 0) tree_.deleteItem(il_rootitem_);
    const std::string root = withSlash(drive_.text());
    TreeItem item;
    // The label drops the last slash, except for "/" itself, which would become empty.
    item.label = root.size() > 1 ? root.substr(0, root.size() - 1) : root;
    item.pictureIndex = 1;
    item.selectedPictureIndex = 2;
    item.children = true;
    il_rootitem_ = tree_.insertItemLast(0, item);
    addChildren(il_rootitem_);
    tree_.expandItem(il_rootitem_);
    tree_.setVisible(true);
}

void FolderPicker::populate(long handle)
{
    if (busy_) return;
    BusyGuard guard(busy_);
    addChildren(handle);
}

void FolderPicker::addChildren(long handle)
{
    // An item that has children is not filled twice; a folder that gave none is listed again at
    // the next call.
    if (!tree_.childrenOf(handle).empty()) return;
    const std::string folder = pathOf(handle);
    for (const std::string& name : subfolders(folder)) {
        TreeItem item;
        item.label = name;
        item.pictureIndex = 1;
        item.selectedPictureIndex = 2;
        // Set without looking into the folder, so an empty one is marked as having children too.
        item.children = true;
        tree_.insertItemLast(handle, item);
    }
}

} // namespace tovu
