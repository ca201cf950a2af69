// The Ui of the desktop program: Qt message boxes and prompts, a window view
// per open runtime window, response windows in a nested event loop.
//
// Every person's action on a widget is routed through the control's user
// action (click(), type(), chooseItem()…) inside act(), so it runs as one
// dispatched script with its posted events after it; afterwards the views
// bring the widgets that observers do not cover (DataWindows, tree views)
// up to date.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gui/page_painter.h"
#include "runtime/ui/ui.h"
#include "runtime/window/keys.h"

class QEventLoop;
class QPrinter;

namespace tovu {
class Application;
class Control;
}

namespace tovu::gui {

class ControlBinding;
class WindowView;

// A message box as it was asked for (the test hook sees this).
struct MessageRequest {
    std::string title;
    std::string text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::OK;
    int defaultButton = 1;
};

// The caption a person sees on button n of a set (确定, 取消, 是, 否…).
std::string buttonCaption(Buttons b, int n);

class QtUi : public QObject, public Ui {
    Q_OBJECT
public:
    QtUi();
    ~QtUi() override;

    // --- test hooks ---
    // When set, message boxes are not shown: the function answers them
    // (a button number from 1). Every message box is recorded either way.
    std::function<int(const MessageRequest&)> answerMessage;
    // Runs after a window's view is shown (for a response window, inside
    // its nested loop once that runs): tests act there as a person would.
    std::function<void(Window&, WindowView&)> windowShown;
    const std::vector<MessageRequest>& messages() const { return messages_; }

    // The view of an open window, nullptr when none.
    WindowView* view(const Window& w) const;

    // Runs a person's action and then refreshes every view. The view of a
    // window that closes is hidden at once and deleted with its window (see
    // Application), on the event loop's next turn.
    void act(const std::function<void()>& action);
    // Brings every view's widgets up to date with their controls.
    void refreshAll();
    // A binding holds a change back until the script lets the person look:
    // a yield, the end of an action, or the event loop's next turn.
    void deferSync(ControlBinding& b);
    void flushDeferred();

    // --- dragging (the runtime's drag model) ---
    // After an action: while the application has a dragged object, the
    // pointer's moves and the button's release go to dragOver and drop.
    void trackDrag(Application& app);
    // The pointer, dragging, is over this widget (nullptr: over no control).
    void dragOverWidget(QWidget* w, Modifiers mods = NoModifier);
    // The button is released: the drop.
    void dropDrag(Modifiers mods = NoModifier);
    // The control a widget belongs to, in any open window; nullptr when none.
    Control* controlAt(QWidget* w) const;
    // The widget under the pointer at a global position, nullptr when none.
    QWidget* widgetUnder(const QPoint& global) const;

    // --- Ui ---
    int messageBox(const std::string& title, const std::string& text, Icon icon, Buttons buttons,
                   int defaultButton) override;
    void runModal(Window& w) override;
    void windowOpened(Window& w) override;
    void windowReopened(Window& w) override;
    void windowClosed(Window& w) override;
    void windowDestroyed(Window& w) override;
    std::optional<std::string> fileOpenName(const FilePrompt& p) override;
    std::optional<std::string> fileSaveName(const FilePrompt& p) override;
    std::optional<std::string> folderName(const std::string& title, const std::string& initial) override;
    std::optional<std::string> printerName(const std::string& current) override;
    std::string currentPrinter() override;
    bool print(const print::Document& doc, const print::PrintSettings& settings, std::string* error) override;
    bool openDocument(const std::string& path, std::string* error) override;
    void setPointer(Pointer p) override;
    void yield() override;

    // Test hook: when set, documents go here instead of the desktop's opener.
    std::function<bool(const QString& path)> documentOpener;

Q_SIGNALS:
    // The last open window has closed.
    void allWindowsClosed();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Grows a window just shown to the size its polished widgets ask for.
    void growShown(WindowView& v);
    // The window a new window, message box or prompt opens over: the active view
    // (while a modal window runs, when it is that window or one it owns;
    // else that window), else the last one shown; nullptr when none shows.
    WindowView* opener() const;
    // Gives the keys back to `from` after the modal window or box `modal` over it closed.
    void returnTo(const QPointer<WindowView>& from, QWidget* modal);
    // Makes the view of a window opened from `from` and places it.
    WindowView* makeView(Window& w, WindowView* from);
    // Shows a view just opened, as a person then sees it.
    void showOpened(Window& w, WindowView& v);
    // Shows the views held back (see Window::appearsAfterMs) whose time has
    // come, or all of them.
    void showHeldBack(bool all);
    void stopDrag();
    // The window a new window opened from `from` belongs to: `from`, but
    // while a modal window runs, the innermost modal window unless `from`
    // is that window or one opened from it.
    WindowView* ownerFor(WindowView* from) const;

    std::map<long, WindowView*> views_;        // by window id
    std::map<long, QEventLoop*> loops_;        // nested loops of response windows
    std::vector<WindowView*> modal_;           // response windows running, innermost last
    std::map<long, WindowView*> closed_;       // hidden, by window id, deleted with their windows
    std::vector<MessageRequest> messages_;
    int actDepth_ = 0;
    QTimer releaseTimer_;  // frees long lists let go of, a step per turn
    // Windows opened during an action whose views are not made yet.
    struct HeldBack {
        Window* window;  // open while it stands here (windowClosed takes it out)
        std::chrono::steady_clock::time_point due;
        QPointer<WindowView> from;
    };
    std::vector<HeldBack> heldBack_;
    std::vector<QPointer<ControlBinding>> deferred_;
    bool flushQueued_ = false;
    bool hourglass_ = false;
    Application* dragApp_ = nullptr;
    // The print setup's whole choice (a printer or a PDF file, paper,
    // orientation); null until the clerk has made one.
    std::unique_ptr<QPrinter> printer_;
    // The jobs printed into the chosen PDF file by the action under way, so
    // that every page a print command prints stands in the one file.
    struct PdfRun {
        long action = 0;
        std::vector<PageJob> jobs;
    } pdfRun_;
    std::vector<long> acting_;                 // the actions under way, innermost last
    long actions_ = 0;
};

// Converts a filter in the original's form ("Text Files (*.txt),*.txt,All (*.*),*.*")
// into a Qt file dialog filter ("Text Files (*.txt);;All (*.*)").
QString qtFileFilter(const std::string& filter);

} // namespace tovu::gui
