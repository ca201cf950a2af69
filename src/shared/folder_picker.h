// The folder picker of the file-name dialogs: a drop-down of starting points
// (the file system's root, the home folder), a tree of the chosen one's
// folders, and a picture button that shows or hides the tree. Selecting a
// folder puts its path in front of the bare file name of the file-name edit,
// or, for a folder edit, makes the path the edit's whole text.
//
// The tree is read lazily: a folder's subfolders are listed when it is first
// expanded, never the whole disk at once. Symbolic links are not followed
// (a link is no folder of the tree, so no loop). A listing runs to its end
// before the next event is taken; a drive choice or expansion that arrives
// while one runs is refused. The picker never changes the application's
// current folder.
#pragma once

#include <string>
#include <vector>

#include "runtime/window/controls.h"
#include "runtime/window/treeview.h"

namespace tovu {

class FolderPicker {
public:
    // What the edit holds: a file name, or a folder.
    enum class Edit { FileName, Folder };
    // The embedding window owns the controls; the picker binds their events.
    FolderPicker(DropDownPictureListBox& drive, TreeView& tree, PictureButton& toggle, SingleLineEdit& edit,
                 Edit holds = Edit::FileName);
    FolderPicker(const FolderPicker&) = delete;
    FolderPicker& operator=(const FolderPicker&) = delete;

    // Fills the drive list (no drive chosen, nothing read).
    void ue_postopen();
    // The tree's root item, 0 before the first drive choice.
    long rootItem() const { return il_rootitem_; }
    // The folder path of a tree item, ending in "/".
    std::string pathOf(long handle) const;

    // The subfolders of a folder, sorted, without hidden ones and without
    // symbolic links; nothing when it cannot be listed.
    static std::vector<std::string> subfolders(const std::string& folder);
    // The edit's text with its folder replaced by `folder` (ending in "/").
    static std::string withFolder(const std::string& folder, const std::string& fileName);

private:
    void driveChosen();
    void populate(long handle);
    void addChildren(long handle);

    DropDownPictureListBox& drive_;
    TreeView& tree_;
    SingleLineEdit& fileName_;
    long il_rootitem_ = 0;
    bool busy_ = false;  // a listing runs
};

} // namespace tovu
