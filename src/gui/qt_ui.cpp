#include "gui/qt_ui.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QFileInfo>
#include <QUrl>
#include <QEventLoop>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <cstring>

#include "gui/control_binding.h"
#include "gui/file_dialogs.h"
#include "gui/page_painter.h"
#include "gui/window_view.h"
#include "gui/convert.h"
#include "runtime/app/application.h"
#include "runtime/dw/row_release.h"
#include "runtime/files/register_guard.h"
#include "runtime/window/window.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace tovu::gui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QMessageBox::Icon qtIcon(Icon i)
{
    switch (i) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::StopSign: return QMessageBox::Critical;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::ButtonRole roleOf(const char* name)
{
    if (!std::strcmp(name, "OK") || !std::strcmp(name, "Yes") || !std::strcmp(name, "Retry"))
        return QMessageBox::AcceptRole;
    if (!std::strcmp(name, "No")) return QMessageBox::NoRole;
    if (!std::strcmp(name, "Cancel") || !std::strcmp(name, "Abort")) return QMessageBox::RejectRole;
    return QMessageBox::ActionRole;
}

void centreOn(WindowView& w, const WindowView& opener) { w.centreAt(opener.frameRect().center()); }

void fitTitle(QMessageBox& box)
{
    // The title bar holds the title, the close button and the frame.
    const int want = box.fontMetrics().horizontalAdvance(box.windowTitle()) + 120;
    if (box.sizeHint().width() < want) {
        auto* grid = qobject_cast<QGridLayout*>(box.layout());
        if (grid) grid->addItem(new QSpacerItem(want, 0, QSizePolicy::Minimum, QSizePolicy::Minimum), grid->rowCount(), 0, 1, grid->columnCount());
        else box.setMinimumWidth(want);
    }
}

// Keeps a message box without a cancelling answer open against Esc and its
// close box: only a button answers it, so no question about typed data is
// answered by a key that means "leave".
class NoEscape : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* e) override
    {
        if (e->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) return true;
        if (e->type() == QEvent::Close) {
            e->ignore();
            return true;
        }
        return QObject::eventFilter(watched, e);
    }
};

// Whether Esc answers a box of these buttons: where it has a Cancel (that
// is the answer) or only one button.
bool escapeAnswers(Buttons buttons)
{
    const int n = buttonCount(buttons);
    if (n == 1) return true;
    for (int i = 1; i <= n; ++i)
        if (!std::strcmp(buttonName(buttons, i), "Cancel")) return true;
    return false;
}

} // namespace

std::string buttonCaption(Buttons b, int n)
{
    static const std::map<std::string, std::string> captions = {
        {"OK", "确定"}, {"Cancel", "取消"}, {"Yes", "是"}, {"No", "否"},
        {"Retry", "重试"}, {"Ignore", "忽略"}, {"Abort", "中止"},
    };
    auto it = captions.find(buttonName(b, n));
    return it == captions.end() ? std::string() : it->second;
}

QString qtFileFilter(const std::string& filter)
{
    QStringList parts = q(filter).split(',');
    QStringList out;
    for (int i = 0; i + 1 < parts.size(); i += 2) {
        QString desc = parts[i].trimmed();
        QString patterns = parts[i + 1].trimmed().replace(';', ' ');
        if (!desc.contains('(')) desc += " (" + patterns + ")";
        else if (!desc.contains(patterns)) desc = desc.left(desc.indexOf('(')).trimmed() + " (" + patterns + ")";
        out << desc;
    }
    return out.join(";;");
}

QtUi::QtUi()
{
    // Layouts wrap and fit their texts by the fonts the pages are drawn with.
    useFontAdvances();
    guardFileDialogs();
    // A long list let go of is freed a few ms at a time between events.
    releaseTimer_.setSingleShot(true);
    releaseTimer_.setInterval(0);
    connect(&releaseTimer_, &QTimer::timeout, this, [this] {
        if (dw::releaseSomeRows(std::chrono::milliseconds(8))) releaseTimer_.start();
    });
    dw::setRowReleaseScheduler([this] { releaseTimer_.start(); });
}

QtUi::~QtUi()
{
    dw::setRowReleaseScheduler({});
    // Owned windows first lose their owner, so that each is deleted once.
    for (auto& [id, v] : views_)
        if (v->parentWidget()) v->setParent(nullptr);
    for (auto& [id, v] : views_) {
        v->detach();
        delete v;
    }
    for (auto& [id, v] : closed_) delete v;
    if (hourglass_) QApplication::restoreOverrideCursor();
}

WindowView* QtUi::view(const Window& w) const
{
    auto it = views_.find(w.id());
    return it == views_.end() ? nullptr : it->second;
}

void QtUi::act(const std::function<void()>& action)
{
    ++actDepth_;
    acting_.push_back(++actions_);
    struct Leave {
        QtUi& ui;
        ~Leave()
        {
            ui.acting_.pop_back();
            if (--ui.actDepth_ == 0) ui.showHeldBack(true);
        }
    } leave{*this};
    action();
    refreshAll();
}

void QtUi::refreshAll()
{
    flushDeferred();
    for (auto& [id, v] : views_) v->refresh();
}

void QtUi::deferSync(ControlBinding& b)
{
    deferred_.emplace_back(&b);
    if (flushQueued_) return;
    flushQueued_ = true;
    QMetaObject::invokeMethod(this, [this] {
        flushQueued_ = false;
        flushDeferred();
    }, Qt::QueuedConnection);
}

void QtUi::flushDeferred()
{
    std::vector<QPointer<ControlBinding>> due;
    due.swap(deferred_);
    for (const auto& b : due)
        if (b) b->applyDeferred();
}

void QtUi::trackDrag(Application& app)
{
    if (!app.draggedObject()) {
        if (dragApp_ == &app) stopDrag();
        return;
    }
    if (dragApp_) return;
    dragApp_ = &app;
    qApp->installEventFilter(this);
}

void QtUi::stopDrag()
{
    if (!dragApp_) return;
    qApp->removeEventFilter(this);
    dragApp_ = nullptr;
}

Control* QtUi::controlAt(QWidget* w) const
{
    for (const auto& [id, v] : views_)
        if (Control* c = v->controlAt(w)) return c;
    return nullptr;
}

void QtUi::dragOverWidget(QWidget* w, Modifiers mods)
{
    Application* app = dragApp_;
    if (!app) return;
    Control* target = controlAt(w);
    if (target == app->dragTarget()) return;
    act([&] { app->dragOver(target, mods); });
    if (!app->draggedObject()) stopDrag();
}

void QtUi::dropDrag(Modifiers mods)
{
    Application* app = dragApp_;
    if (!app) return;
    stopDrag();
    act([&] { app->drop(mods); });
}

QWidget* QtUi::widgetUnder(const QPoint& global) const
{
    auto inside = [&global](QWidget* top) -> QWidget* {
        if (!top || !top->isVisible()) return nullptr;
        const QPoint local = top->mapFromGlobal(global);
        if (!top->rect().contains(local)) return nullptr;
        QWidget* child = top->childAt(local);
        return child ? child : top;
    };
    // Nothing lies above a modal window (a chooser's lists while it runs).
    if (QWidget* w = inside(QApplication::activeModalWidget())) return w;
    if (QWidget* w = QApplication::widgetAt(global)) return w;
    // Where the platform places no windows (offscreen, some compositors):
    // the open windows, the latest first.
    for (auto it = views_.rbegin(); it != views_.rend(); ++it)
        if (QWidget* w = inside(it->second)) return w;
    return nullptr;
}

bool QtUi::eventFilter(QObject* watched, QEvent* e)
{
    if (dragApp_ && (e->type() == QEvent::MouseMove || e->type() == QEvent::MouseButtonRelease)) {
        auto* m = static_cast<QMouseEvent*>(e);
        QWidget* under = widgetUnder(m->globalPosition().toPoint());
        if (e->type() == QEvent::MouseMove) {
            dragOverWidget(under, modifiersOf(m->modifiers()));
        } else {
            dragOverWidget(under, modifiersOf(m->modifiers()));
            dropDrag(modifiersOf(m->modifiers()));
        }
        return true;
    }
    return QObject::eventFilter(watched, e);
}

int QtUi::messageBox(const std::string& title, const std::string& text, Icon icon, Buttons buttons,
                     int defaultButton)
{
    MessageRequest req{title, text, icon, buttons, defaultButton};
    messages_.push_back(req);
    const int n = buttonCount(buttons);
    if (answerMessage) {
        int a = answerMessage(req);
        return a >= 1 && a <= n ? a : 1;
    }
    refreshAll();  // the person sees the state the message speaks of
    // An empty title stays empty: a title of one blank, since the platform
    // fills an empty one with the program's name.
    QPointer<WindowView> from = opener();
    QMessageBox box(qtIcon(icon), title.empty() ? QStringLiteral(" ") : q(title), q(text), QMessageBox::NoButton,
                    from.data());
    std::vector<QPushButton*> pressed;
    for (int i = 1; i <= n; ++i)
        pressed.push_back(box.addButton(q(buttonCaption(buttons, i)), roleOf(buttonName(buttons, i))));
    QPushButton* first = pressed[static_cast<std::size_t>(defaultButton >= 1 && defaultButton <= n ? defaultButton - 1 : 0)];
    box.setDefaultButton(first);
    NoEscape noEscape;
    if (escapeAnswers(buttons)) {
        for (int i = 1; i <= n; ++i)
            if (n == 1 || !std::strcmp(buttonName(buttons, i), "Cancel")) box.setEscapeButton(pressed[static_cast<std::size_t>(i - 1)]);
    } else {
        box.installEventFilter(&noEscape);
    }
    fitTitle(box);
    // Shown, the box stands over its window and has the keys, the focus on
    // the default button, so Enter and Space answer it.
    QMetaObject::invokeMethod(first, [first, &box] {
        box.raise();
        box.activateWindow();
        first->setFocus(Qt::ActiveWindowFocusReason);
    }, Qt::QueuedConnection);
    box.exec();
    returnTo(from, &box);
    for (int i = 0; i < n; ++i)
        if (box.clickedButton() == pressed[static_cast<std::size_t>(i)]) return i + 1;
    // Closed without a button (Esc where the box has a cancelling answer): that answer.
    return n;
}

void QtUi::runModal(Window& w)
{
    WindowView* v = view(w);
    if (!v) return;
    QPointer<WindowView> from = opener();
    QEventLoop loop;
    loops_[w.id()] = &loop;
    modal_.push_back(v);
    struct Leave {
        std::vector<WindowView*>& modal;
        WindowView* v;
        ~Leave() { modal.erase(std::remove(modal.begin(), modal.end(), v), modal.end()); }
    } leave{modal_, v};
    // Its open script has filled it by now: a window sized from its contents
    // shows its lists' columns.
    const QSize before = v->size();
    v->growToContents();
    if (from && from != v && v->size() != before) centreOn(*v, *from);
    v->setWindowModality(Qt::ApplicationModal);
    v->show();
    growShown(*v);
    v->raise();
    v->activateWindow();
    if (windowShown) {
        QPointer<WindowView> pv(v);
        Window* pw = &w;
        QMetaObject::invokeMethod(this, [this, pv, pw] { if (pv && pv->isAttached()) windowShown(*pw, *pv); },
                                  Qt::QueuedConnection);
    }
    if (w.isOpen()) loop.exec();
    loops_.erase(w.id());
    returnTo(from, v);
}

void QtUi::returnTo(const QPointer<WindowView>& from, QWidget* modal)
{
    // The window it was opened over takes the keys again, where the clerk
    // was or where a script put the focus meanwhile: the window system may
    // give the keys back to no window, or to the widget that had them first.
    if (!from || from == modal || !from->isVisible()) return;
    from->raise();
    from->activateWindow();
    // The windows it owns stay over it: not every window manager keeps them
    // over a window raised and activated on request.
    for (auto& [id, v] : views_)
        if (v != modal && v->parentWidget() == from && v->isVisible()) v->raise();
    from->syncFocus();
}

WindowView* QtUi::opener() const
{
    // While a modal window runs, only it and the windows it owns take input:
    // what opens then opens over one of them, whichever window the window
    // system has made active meanwhile.
    WindowView* top = modal_.empty() ? nullptr : modal_.back();
    if (auto* active = qobject_cast<WindowView*>(QApplication::activeWindow()); active && active->isAttached()) {
        for (QWidget* p = active; top && p; p = p->parentWidget())
            if (p == top) return active;
        if (!top) return active;
    }
    if (top) return top;
    // Without an active window (no window manager): the last one shown.
    for (auto it = views_.rbegin(); it != views_.rend(); ++it)
        if (it->second->isVisible()) return it->second;
    return nullptr;
}

WindowView* QtUi::ownerFor(WindowView* from) const
{
    if (modal_.empty()) return from;
    WindowView* top = modal_.back();
    for (QWidget* p = from; p; p = p->parentWidget())
        if (p == top) return from;
    return top;
}

void QtUi::growShown(WindowView& v)
{
    // Shown, its widgets are polished and ask for their real sizes: the
    // window grows to them (within the screen), centred where it stood.
    const QRect before = v.frameRect();
    // The sizes its widgets take once shown (fonts, polish) first reach the layouts.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    v.growToContents();
    if (v.frameRect().size() != before.size()) v.centreAt(before.center());
}

void QtUi::windowOpened(Window& w)
{
    WindowView* from = opener();
    if (w.kind() != WindowKind::Response && w.appearsAfterMs() > 0 && actDepth_ > 0) {
        // Made only when it is to show: work that ends sooner never builds it.
        heldBack_.push_back({&w, std::chrono::steady_clock::now() + std::chrono::milliseconds(w.appearsAfterMs()), from});
        return;
    }
    WindowView* v = makeView(w, from);
    if (w.kind() == WindowKind::Response) return;  // shown by runModal
    showOpened(w, *v);
}

WindowView* QtUi::makeView(Window& w, WindowView* from)
{
    // A window belongs to the window it opens from; one opened while a modal
    // window runs belongs to that one (or to the window of it that opened
    // it), since Qt blocks the input of every other window.
    auto* v = new WindowView(w, *this, ownerFor(from));
    views_[w.id()] = v;
    // Placed before it shows, so that the window manager keeps it there
    // (the position is the program's): over its opener, else on the screen.
    if (from) centreOn(*v, *from);
    else if (const QScreen* s = v->screen()) v->centreAt(s->availableGeometry().center());
    return v;
}

void QtUi::showOpened(Window& w, WindowView& v)
{
    v.show();
    growShown(v);
    if (v.paintsBeforeWork()) v.paintNow();
    if (windowShown) windowShown(w, v);
}

void QtUi::showHeldBack(bool all)
{
    const auto now = std::chrono::steady_clock::now();
    for (auto it = heldBack_.begin(); it != heldBack_.end();) {
        if (!all && it->due > now) {
            ++it;
            continue;
        }
        const HeldBack due = *it;
        it = heldBack_.erase(it);
        showOpened(*due.window, *makeView(*due.window, due.from));
        it = heldBack_.begin();  // showing it may have opened or closed others
    }
}

void QtUi::windowReopened(Window& w)
{
    WindowView* v = view(w);
    if (!v || !v->isVisible()) return;
    v->raise();
    v->activateWindow();
}

void QtUi::windowClosed(Window& w)
{
    // A window closed before it showed never shows.
    heldBack_.erase(std::remove_if(heldBack_.begin(), heldBack_.end(), [&](const HeldBack& h) { return h.window == &w; }),
                    heldBack_.end());
    auto it = views_.find(w.id());
    if (it != views_.end()) {
        WindowView* v = it->second;
        views_.erase(it);
        // The popup and child windows it owns close with it; the others (a
        // main window opened from it, a popup that refuses to close) stay
        // open and pass to its own owner.
        std::vector<long> owned;
        for (auto& [id, other] : views_) {
            const Window* o = other->parentWidget() == v ? other->runtimeWindow() : nullptr;
            if (o && (o->kind() == WindowKind::Popup || o->kind() == WindowKind::Child)) owned.push_back(id);
        }
        for (long id : owned) {
            auto o = views_.find(id);  // not closed meanwhile with another
            if (o != views_.end() && o->second->runtimeWindow()) w.app().close(*o->second->runtimeWindow());
        }
        for (auto& [id, other] : views_)
            if (other->parentWidget() == v) other->setOwner(v->parentWidget());
        v->detach();
        v->hide();
        // Deleted with its window, never with its owner.
        if (v->parentWidget()) v->setParent(nullptr);
        closed_[w.id()] = v;
    }
    auto l = loops_.find(w.id());
    if (l != loops_.end()) l->second->quit();
    if (views_.empty()) Q_EMIT allWindowsClosed();
}

void QtUi::windowDestroyed(Window& w)
{
    // No script of the window runs any more; the widget events under way
    // (the click that closed it) end before the event loop deletes it.
    auto it = closed_.find(w.id());
    if (it == closed_.end()) return;
    it->second->deleteLater();
    closed_.erase(it);
}

std::optional<std::string> QtUi::fileOpenName(const FilePrompt& p)
{
    QString name = runFileDialog(opener(), FileDialogKind::Open, q(p.title), q(p.defaultName), qtFileFilter(p.filter));
    if (name.isEmpty()) return std::nullopt;
    return name.toStdString();
}

std::optional<std::string> QtUi::fileSaveName(const FilePrompt& p)
{
    QString name = runFileDialog(opener(), FileDialogKind::Save, q(p.title), q(p.defaultName), qtFileFilter(p.filter));
    if (name.isEmpty()) return std::nullopt;
    if (!p.extension.empty() && QFileInfo(name).suffix().isEmpty()) name += "." + q(p.extension);
    return name.toStdString();
}

std::optional<std::string> QtUi::folderName(const std::string& title, const std::string& initial)
{
    QString dir = runFileDialog(opener(), FileDialogKind::Folder, q(title), q(initial), {});
    if (dir.isEmpty()) return std::nullopt;
    return dir.toStdString();
}

namespace {

// What the print setup's choice is called: the printer's name, or the PDF file.
std::string choiceName(const QPrinter& printer)
{
    if (printer.outputFormat() == QPrinter::PdfFormat) return printer.outputFileName().toStdString();
    return printer.printerName().toStdString();
}

} // namespace

std::optional<std::string> QtUi::printerName(const std::string& current)
{
    // The setup starts from the last choice, printer or PDF file, paper and
    // orientation, and keeps the new one whole.
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    if (printer_) {
        printer->setOutputFormat(printer_->outputFormat());
        if (printer_->outputFormat() == QPrinter::PdfFormat) printer->setOutputFileName(printer_->outputFileName());
        else printer->setPrinterName(printer_->printerName());
        printer->setPageLayout(printer_->pageLayout());
    } else if (!current.empty()) {
        printer->setPrinterName(q(current));
    } else if (QPrinterInfo::availablePrinterNames().isEmpty()) {
        // No printer on this machine: the setup opens on printing to a file.
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(QDir::home().filePath(QStringLiteral("tovu.pdf")));
    }
    QPrintDialog dialog(printer.get(), opener());
    useNameOnlyIcons(&dialog);  // the output file's completer lists folders
    dialog.setOptions(QAbstractPrintDialog::PrintToFile);
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    printer_ = std::move(printer);
    pdfRun_ = {};
    return choiceName(*printer_);
}

std::string QtUi::currentPrinter()
{
    if (printer_) return choiceName(*printer_);
    return QPrinterInfo::defaultPrinterName().toStdString();
}

bool QtUi::print(const print::Document& doc, const print::PrintSettings& settings, std::string* error)
{
    QString err;
    // A PDF never takes the place of the open register's files.
    auto refused = [error](const std::string& pdfFile) {
        std::string problem = files::databaseFileProblem(pdfFile);
        if (!problem.empty() && error) *error = problem;
        return !problem.empty();
    };
    if (!settings.fileName.empty()) {
        if (refused(settings.fileName)) return false;
        bool ok = writePdf(doc, q(settings.fileName), settings, &err);
        if (!ok && error) *error = err.toStdString();
        return ok;
    }
    std::vector<int> pages = printedPages(settings, static_cast<int>(doc.pages.size()));
    if (pages.empty()) {
        if (error) *error = "没有要打印的页";
        return false;
    }
    if (!printer_ && QPrinterInfo::defaultPrinterName().isEmpty()) {
        if (QPrinterInfo::availablePrinterNames().isEmpty()) {
            if (error) *error = "没有可用的打印机";
            return false;
        }
        // Printers, but none is this clerk's default: the clerk chooses one
        // in the print setup, and it stays the choice.
        if (!printerName({})) {
            if (error) *error = "没有选择打印机";
            return false;
        }
    }
    if (printer_ && printer_->outputFormat() == QPrinter::PdfFormat) {
        // The PDF file chosen in the setup. A print command that prints
        // page after page as jobs of their own gets all of them in the file.
        if (refused(printer_->outputFileName().toStdString())) return false;
        const long action = acting_.empty() ? 0 : acting_.back();
        if (action == 0 || pdfRun_.action != action) pdfRun_ = {action, {}};
        pdfRun_.jobs.push_back({doc, std::move(pages)});
        bool ok = writePdfJobs(pdfRun_.jobs, printer_->outputFileName(), &err);
        if (!ok && error) *error = err.toStdString();
        return ok;
    }
    // The printer chosen, which must still be there: Qt would put the
    // default in the place of a name it does not know. Else the default.
    const QString name = printer_ ? printer_->printerName() : QPrinterInfo::defaultPrinterName();
    if (printer_ && !QPrinterInfo::availablePrinterNames().contains(name)) {
        if (error) *error = "打印机“" + name.toStdString() + "”已不存在，请用“打印机...”另选一台";
        return false;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    printer.setDocName(q(doc.title));
    // The copies are among the pages already.
    bool ok = paintPages(printer, doc, pages, &err);
    if (!ok && error) *error = err.toStdString();
    return ok;
}

void QtUi::setPointer(Pointer p)
{
    if (p == Pointer::HourGlass && !hourglass_) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        hourglass_ = true;
    } else if (p == Pointer::Arrow && hourglass_) {
        QApplication::restoreOverrideCursor();
        hourglass_ = false;
    }
}

namespace {

// False when the desktop's opener is known to have no program for the
// file's type (it would start and fail without a word); true otherwise.
bool desktopCanOpen(const QString& file)
{
    const QString xdgOpen = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgOpen.isEmpty() || xdgMime.isEmpty()) return true;  // Qt finds its own way, or says it cannot
    QProcess query;
    query.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), QMimeDatabase().mimeTypeForFile(file).name()});
    if (!query.waitForFinished(5000)) {
        query.kill();
        return true;
    }
    return !query.readAllStandardOutput().trimmed().isEmpty();
}

} // namespace

bool QtUi::openDocument(const std::string& path, std::string* error)
{
    const QString file = qs(path);
    if (!QFileInfo(file).isFile()) {
        if (error) *error = "找不到文件" + path;
        return false;
    }
    if (std::string problem = files::databaseFileProblem(path); !problem.empty()) {
        if (error) *error = problem;
        return false;
    }
    bool ok = false;
    if (documentOpener) ok = documentOpener(file);
    else ok = desktopCanOpen(file) && QDesktopServices::openUrl(QUrl::fromLocalFile(file));
    if (!ok && error) *error = "本机没有能打开这类文件的程序";
    return ok;
}

void QtUi::yield()
{
    // The person's input and the repaints of what changed, nothing more:
    // controls show their changes through their observers, and a list being
    // filled takes the rows in hand as it chooses (DataWindowWidget).
    flushDeferred();
    showHeldBack(false);
    QCoreApplication::processEvents();
}

} // namespace tovu::gui
