// File dialogs that never read the files they list.
//
// Qt's file models ask their icon provider for each file's icon and type,
// and the default provider finds them by the file's content: it opens and
// closes every file listed. Closing a descriptor of an open SQLite register
// drops SQLite's locks on it, so a listing of the register's folder would let
// another program delete the register's write-ahead log under this one. The
// provider here knows a file by its name and its QFileInfo alone; every file
// dialog and file-system model of the program uses it, Qt's own (the print
// dialog's file completer and its browse dialog) included.
#pragma once

#include <QString>

class QAbstractFileIconProvider;
class QObject;
class QWidget;

namespace tovu::gui {

// The program's one icon and type provider for file listings.
QAbstractFileIconProvider* nameOnlyIconProvider();

// Gives every file dialog and file-system model under `root` (itself
// included) the name-only provider. Call it before the event loop runs
// again after `root` was made: the models list their folders in the loop.
void useNameOnlyIcons(QObject* root);

// Makes every file dialog and file-system model shown by the application
// use the name-only provider, those made inside Qt too (at the latest when
// their window shows, before they first list a folder in the event loop),
// and keeps Qt from the desktop's own file dialogs, which read the files.
// Needs the QApplication; a second call does nothing.
void guardFileDialogs();

enum class FileDialogKind { Open, Save, Folder };

// Runs a file dialog modally over `parent` (the window it is asked from); the name chosen, "" when
// cancelled. `start` is the folder, or a file to preselect in its folder.
QString runFileDialog(QWidget* parent, FileDialogKind kind, const QString& title, const QString& start, const QString& filter);

} // namespace tovu::gui
