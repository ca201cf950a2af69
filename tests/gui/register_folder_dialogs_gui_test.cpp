// Every file dialog of the program lists the SQLite register's own folder,
// and a second program beside this one still shares the register: each sees
// the other's commits, and the write-ahead log and its index stay in place
// (a dialog that read the listed files would have dropped SQLite's locks,
// and the second program would have removed the log under this one).
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPushButton>
#include <QToolButton>

#include <filesystem>
#include <functional>

#include "gui_support.h"
#include "program_fixture.h"
#include "support/register_probe.h"
#include "runtime/ui/ui.h"

using namespace tovu;
using test::Program;
namespace x = test::x;
namespace fs = std::filesystem;

namespace {

// True once the dialog's file model has taken in the register's folder: the
// folder "app" in it has its type, found with those of the files beside it
// (the files a filter hides too), which is where files were read.
bool listed(QObject& dialog, const QString& folder)
{
    return x::waitFor([&] {
        for (QFileSystemModel* m : dialog.findChildren<QFileSystemModel*>()) {
            const QModelIndex i = m->index(folder + "/app");
            if (i.isValid() && !m->type(i).isEmpty()) return true;
        }
        return false;
    });
}

// A file dialog over this folder: the register's folder typed into its name
// field and Enter, as a clerk goes there; then Esc.
void visitAndLeave(QFileDialog& d, const QString& folder, bool typeFolder)
{
    if (typeFolder) {
        auto* name = d.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_NE(name, nullptr);
        x::click(name);
        x::key(Qt::Key_A, Qt::ControlModifier);
        x::type(folder + "/");
        x::key(Qt::Key_Return);
    }
    EXPECT_TRUE(listed(d, folder)) << d.windowTitle().toStdString();
    test::saveScreen(d, "register_folder_file_dialog");
    // The name field's completer may show the folder too: Esc closes its list.
    if (QWidget* popup = QApplication::activePopupWidget()) {
        x::key(Qt::Key_Escape);
        x::waitFor([&] { return !popup->isVisible(); });
    }
    auto* box = d.findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    ASSERT_NE(box, nullptr);
    x::click(box->button(QDialogButtonBox::Cancel));
}

} // namespace

TEST(RegisterFolderDialogsGui, EveryFileDialogListsTheRegistersFolderAndBothProgramsStillShareTheRegister)
{
    Program p;
    ASSERT_NE(p.launcher, nullptr);
    const QString folder = QString::fromStdString(p.reg.folder());
    const std::string reg = p.reg.folder() + "/register.db";
    Transaction& t = *p.app->sqlca;
    ASSERT_EQ(t.execute("CREATE TABLE probe (n integer)"), kSqlOk) << t.sqlErrText();
    ASSERT_EQ(t.commit(), kSqlOk);
    ASSERT_TRUE(fs::exists(reg + "-wal"));
    const QString elsewhere = QDir::tempPath();

    const std::vector<std::pair<const char*, std::function<void()>>> dialogs = {
        {"file open", [&] {
             test::onModal<QFileDialog>([&](QFileDialog& d) { visitAndLeave(d, folder, true); });
             EXPECT_FALSE(p.ui.fileOpenName({"打开", elsewhere.toStdString(), "", "所有文件,*.*"}));
         }},
        {"file save", [&] {
             test::onModal<QFileDialog>([&](QFileDialog& d) { visitAndLeave(d, folder, true); });
             EXPECT_FALSE(p.ui.fileSaveName({"另存为", (elsewhere + "/out.xls").toStdString(), "xls", "Excel,*.xls"}));
         }},
        {"folder", [&] {
             test::onModal<QFileDialog>([&](QFileDialog& d) { visitAndLeave(d, folder, false); });
             EXPECT_FALSE(p.ui.folderName("选择文件夹", folder.toStdString()));
         }},
        {"print setup, its file completer and its browser", [&] {
             test::onModal<QPrintDialog>([&](QPrintDialog& d) {
                 auto* printers = d.findChild<QComboBox*>(QStringLiteral("printers"));
                 ASSERT_NE(printers, nullptr);
                 test::pickFromList(printers, printers->count() - 1);
                 auto* name = d.findChild<QLineEdit*>(QStringLiteral("filename"));
                 ASSERT_NE(name, nullptr);
                 x::click(name);
                 x::key(Qt::Key_A, Qt::ControlModifier);
                 x::type(folder + "/");
                 EXPECT_TRUE(x::waitFor([&] { return name->completer() && name->completer()->popup()->isVisible(); }));
                 EXPECT_TRUE(listed(d, folder));
                 x::key(Qt::Key_Escape);  // the completer's list
                 auto* browse = d.findChild<QToolButton*>(QStringLiteral("fileBrowser"));
                 ASSERT_NE(browse, nullptr);
                 test::onModal<QFileDialog>([&](QFileDialog& f) { visitAndLeave(f, folder, false); });
                 x::click(browse);
                 x::waitFor([&] { return QApplication::activeModalWidget() == &d; });
                 auto* box = d.findChild<QDialogButtonBox*>();
                 ASSERT_NE(box, nullptr);
                 x::click(box->button(QDialogButtonBox::Cancel));
             });
             EXPECT_FALSE(p.ui.printerName(""));
         }},
    };
    int n = 0;
    std::string seen;
    auto add = [&](int v) { seen += (seen.empty() ? "" : " ") + std::to_string(v); };
    for (const auto& [what, open] : dialogs) {
        SCOPED_TRACE(what);
        open();
        // This program commits, the second one commits and reads both, and
        // this one reads the second one's.
        ASSERT_EQ(t.execute("INSERT INTO probe (n) VALUES (?)", {Value(static_cast<long long>(++n))}), kSqlOk);
        ASSERT_EQ(t.commit(), kSqlOk);
        add(n);
        add(++n);
        EXPECT_EQ(test::probeBeside(reg, n), seen);
        EXPECT_TRUE(fs::exists(reg + "-wal"));
        EXPECT_TRUE(fs::exists(reg + "-shm"));
        EXPECT_EQ(test::probeValues(t), seen);
    }
}
