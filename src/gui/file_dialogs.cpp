/*
 * Runs the program's file and folder dialogs so that icons and type texts come from a file's name
 * and directory entry, never from its contents. One shared icon provider serves them all. It
 * reaches a dialog in two ways: runFileDialog hands it over directly, and an application-wide
 * event filter gives it to any other window as that window is shown. The filter is installed once,
 * by guardFileDialogs, which runFileDialog calls before it builds its dialog.
 */
#include "gui/file_dialogs.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QIcon>
#include <QMimeDatabase>
#include <QStyle>

namespace tovu::gui {

namespace {

class NameOnlyIconProvider final : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override
    {
        QStyle* s = QApplication::style();
        switch (type) {
        case Computer: return s->standardIcon(QStyle::SP_ComputerIcon);
        case Desktop: return s->standardIcon(QStyle::SP_DesktopIcon);
        case Trashcan: return s->standardIcon(QStyle::SP_TrashIcon);
        case Network: return s->standardIcon(QStyle::SP_DriveNetIcon);
        case Drive: return s->standardIcon(QStyle::SP_DriveHDIcon);
        case Folder: return s->standardIcon(QStyle::SP_DirIcon);
        case File: break;
        }
        return s->standardIcon(QStyle::SP_FileIcon);
    }

    // The root test comes first because a root is a directory too and would otherwise get the
    // folder icon. For a file, the icon theme is asked for the exact type, then for its generic
    // family: notes.txt tries text-plain, then text-x-generic. The style's plain file icon is left
    // when the theme has neither.
    QIcon icon(const QFileInfo& info) const override
    {
        if (info.isRoot()) return icon(Drive);
        if (info.isDir()) return icon(Folder);
        const QMimeType type = byName(info);
        if (type.isValid()) {
            QIcon themed = QIcon::fromTheme(type.iconName());
            if (themed.isNull()) themed = QIcon::fromTheme(type.genericIconName());
            if (!themed.isNull()) return themed;
        }
        return icon(File);
    }

    // A name no type matches is described by its last suffix, so data.zzq reads "zzq File" where
    // no translation is loaded.
    QString type(const QFileInfo& info) const override
    {
        // Qt's own texts, which its translations give in Chinese.
        auto tr = [](const char* text, const char* which = nullptr) {
            return QCoreApplication::translate("QAbstractFileIconProvider", text, which);
        };
        if (info.isRoot()) return tr("Drive");
        if (info.isDir()) return tr("Folder", "All other platforms");
        const QMimeType type = byName(info);
        if (type.isValid()) return type.comment().isEmpty() ? type.name() : type.comment();
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? tr("File") : tr("%1 File", "%1 is a file name suffix, for example txt").arg(suffix);
    }

private:
    // The type its name gives, which never opens the file.
    static QMimeType byName(const QFileInfo& info)
    {
        // The list is empty for an unknown name, which becomes an invalid type; both callers test
        // isValid() and take their own fallback.
        const QList<QMimeType> types = QMimeDatabase().mimeTypesForFileName(info.fileName());
        return types.isEmpty() ? QMimeType() : types.first();
    }
};

// Gives each window that shows, and what it holds, the name-only provider.
class FileModelGuard final : public QObject {
public:
    using QObject::QObject;

protected:
    // The filter runs before the window handles its Show event. The event is passed on, not
    // consumed, so showing goes ahead as usual.
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::Show && watched->isWidgetType() && static_cast<QWidget*>(watched)->isWindow())
            useNameOnlyIcons(watched);
        return QObject::eventFilter(watched, e);
    }
};

} // namespace

QAbstractFileIconProvider* nameOnlyIconProvider()
{
    // Dialogs and models keep a bare pointer and don't own the provider, so it has to outlive
    // them.
    static NameOnlyIconProvider provider;
    return &provider;
}

void useNameOnlyIcons(QObject* root)
{
    if (!root) return;
    QAbstractFileIconProvider* provider = nameOnlyIconProvider();
    // findChildren leaves out the root itself, hence the separate cast here and for the models
    // below.
    auto dialogs = root->findChildren<QFileDialog*>();
    if (auto* d = qobject_cast<QFileDialog*>(root)) dialogs.push_back(d);
    for (QFileDialog* d : dialogs)
        if (d->iconProvider() != provider) d->setIconProvider(provider);  // its model and its side bar
    auto models = root->findChildren<QFileSystemModel*>();
    if (auto* m = qobject_cast<QFileSystemModel*>(root)) models.push_back(m);
    for (QFileSystemModel* m : models)
        if (m->iconProvider() != provider) m->setIconProvider(provider);
}

void guardFileDialogs()
{
    static bool installed = false;
    // Without an application nothing is marked as installed, so a later call can still do the
    // work.
    if (installed || !qApp) return;
    installed = true;
    QCoreApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    qApp->installEventFilter(new FileModelGuard(qApp));
}

QString runFileDialog(QWidget* parent, FileDialogKind kind, const QString& title, const QString& start, const QString& filter)
{
    guardFileDialogs();
    // The dialog is made on the folder alone and is given the provider before
    // it lists anything (it lists in the event loop) or preselects the file.
    QString folder, file;
    if (!start.isEmpty()) {
        // A relative start is resolved against the working directory. With /home/u current,
        // "reports/may.txt" gives folder /home/u/reports and file may.txt; if reports doesn't
        // exist, the folder stays empty but the name is still preselected.
        const QFileInfo info(QDir::current(), start);
        if (info.isDir()) {
            folder = info.absoluteFilePath();
        } else {
            file = info.fileName();
            if (QFileInfo(info.absolutePath()).isDir()) folder = info.absolutePath();
        }
    }
    QFileDialog dialog(parent, title, folder, filter);
    useNameOnlyIcons(&dialog);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    switch (kind) {
    case FileDialogKind::Open:
        dialog.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialogKind::Save:
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        break;
    case FileDialogKind::Folder:
        dialog.setFileMode(QFileDialog::Directory);
        dialog.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    if (!file.isEmpty() && kind != FileDialogKind::Folder) dialog.selectFile(file);
    // Cancelling gives an empty string, which callers must take as no choice.
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    return chosen.isEmpty() ? QString() : chosen.first();
}

} // namespace tovu::gui
