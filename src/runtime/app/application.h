// The context every window runs in: the transaction, the host globals, the
// Message object, the open windows by class name, the posted events, the
// current folder, the drag and keyboard state and the Ui.
//
// When posted events run. Every user action (a control's click(), type(),
// chooseItem(), pressKey(), the mouse and drag actions) and every open() is
// dispatched as one script (dispatch()). A dispatched script that was
// started directly by an event loop — the top level, or the loop of the
// innermost response window — is followed, once it has ended, by the posted
// events, in the order posted, until none is left (events that they post
// run in the same round). A script nested in another (a user action made
// during yield(), a trigger_event) runs no posted events when it ends;
// yield() itself runs those waiting, before and after the person's input.
// A response window's loop also runs the waiting posted events when it
// starts, after the window's open event: those the open event posted, and
// those its opener posted before opening it, as the original's message loop
// did. Once the response window has closed its loop runs no more posted
// events: those still waiting (or posted by its close event) run when the
// opener's script has ended. Events posted to a window that has closed are
// dropped.
//
// When a closed window is destroyed. A window that closes leaves the
// registry at once and is destroyed, with its controls and their data, as
// soon as no script of it can still be running: once the scripts of the
// event loop it closed in have ended (the top level, or the loop of the
// innermost response window, when the window opened after that response
// window did: no script below that loop can be one of its own). A window
// closed while a script of its own waits below the innermost loop (it
// opened the response window that runs) goes once that loop has ended and
// its opener's script too. The Ui is told just before (windowDestroyed).
#pragma once

#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "runtime/app/message.h"
#include "runtime/ui/ui.h"
#include "runtime/values/value.h"
#include "runtime/window/keys.h"

namespace tovu {

class Control;
class Transaction;
class Window;

class Application {
public:
    explicit Application(Ui& ui);
    ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    Ui& ui() const { return *ui_; }
    void setUi(Ui& ui) { ui_ = &ui; }

    // --- the host's objects and globals ---
    std::shared_ptr<Transaction> sqlca;
    std::string gs_apppath;      // the application folder
    Value gs_usertype;           // "1" = full rights; any other value or null hides those buttons
    bool ib_cancelbut_open = false;
    std::string v_help;
    // The host's f_open_title: leaves the help text of a help key in v_help
    // (1, or -1 for a key without help). Unset when the host gives none.
    std::function<int(Application&, const std::string&)> f_open_title;
    Message message;

    // --- current folder (the application's, never the process's) ---
    const std::filesystem::path& currentFolder() const { return folder_; }
    // Changes it (a relative folder is taken from the current one); false,
    // and no change, when it is not an existing folder.
    bool changeFolder(const std::filesystem::path& folder);
    // A file name as the application sees it: relative names are taken from
    // the current folder.
    std::filesystem::path resolve(const std::filesystem::path& name) const;

    // --- window classes, opened by name at run time ---
    using WindowFactory = std::function<std::unique_ptr<Window>(Application&)>;
    void registerWindowClass(const std::string& className, WindowFactory make);
    template <class T>
    void registerWindowClass(const std::string& className)
    {
        registerWindowClass(className, [](Application& a) { return std::make_unique<T>(a); });
    }
    bool hasWindowClass(const std::string& className) const { return factories_.count(className) != 0; }
    // The names of the classes registered, in order.
    std::vector<std::string> windowClassNames() const;
    // A window of a registered class made and not opened (its kind, its
    // controls); nullptr for a class not registered.
    std::unique_ptr<Window> makeWindow(const std::string& className);

    // --- Open, OpenWithParm, Close, CloseWithReturn ---
    // Opens a window of class T: registers it by class name, raises its open
    // event and shows it. A response window runs modally: open returns only
    // after it has closed, and its answer is in `message`. Returns the window
    // while it stays open, nullptr when it has already closed (always for a
    // response window). A window whose class is already open is not opened
    // again: the open one is returned.
    template <class T, class... A>
    T* open(A&&... args)
    {
        return dynamic_cast<T*>(openWindow(std::make_unique<T>(*this, std::forward<A>(args)...)));
    }
    // Open with a parameter: a text goes to message.StringParm, a number to
    // DoubleParm, anything else to PowerObjectParm.
    template <class T, class P, class... A>
    T* openWithParm(P&& parm, A&&... args)
    {
        message.set(std::forward<P>(parm));
        return open<T>(std::forward<A>(args)...);
    }
    // Open by a registered class name; nullptr when the name is unknown or
    // the window has already closed.
    Window* openByName(const std::string& className);
    template <class P>
    Window* openByNameWithParm(const std::string& className, P&& parm)
    {
        message.set(std::forward<P>(parm));
        return openByName(className);
    }
    // Closes w: closequery may refuse (result 1), then the close event runs
    // and the window leaves the registry. Returns 1, or -1 when refused or
    // not open. Closing a response window without a return value clears the
    // Message object, so the opener never reads an earlier answer.
    int close(Window& w);
    // As close, and then the value is the Message object's for the opener.
    template <class P>
    int closeWithReturn(Window& w, P&& value)
    {
        Message m;
        m.set(std::forward<P>(value));
        return closeWindow(w, &m);
    }
    // As close, with a whole Message object for the opener, when an answer
    // is given in more than one of its parameters.
    int closeWithMessage(Window& w, const Message& m) { return closeWindow(w, &m); }

    // --- the open windows by class name ---
    Window* findWindow(const std::string& className) const;
    template <class T>
    T* find(const std::string& className) const { return dynamic_cast<T*>(findWindow(className)); }
    std::vector<Window*> openWindows() const;

    // --- scripts and posted events ---
    // Runs a person's action as one script and, when it was started by an
    // event loop, the posted events after it (see the top of this file).
    void dispatch(const std::function<void()>& action);
    // Queues the named event of a window (target "") or of one of its
    // controls; trigger_event/post_event of EventTarget come here.
    void post(Window& w, const std::string& target, const std::string& event);
    void post(Window& w, std::function<void()> script);
    std::size_t postedCount() const { return posted_.size(); }

    // --- keyboard, pointer, yield ---
    // The state of a key in the last mouse or keyboard action of the person:
    // Shift, Control and Alt as held then, any other key when it was the key
    // pressed.
    bool keyDown(Key k) const;
    // Records the modifiers (and key) of a person's action; the user
    // actions call it.
    void noteInput(Modifiers mods, Key key = Key::None);
    // How many message boxes the windows have shown so far: an action can
    // tell whether a script it ran spoke to the person.
    long messagesShown() const { return messagesShown_; }
    void noteMessageShown() { ++messagesShown_; }
    // Whether a message box has been shown since the person's last action:
    // a focus move now is the program's return after it, not the person's key.
    bool spokenSinceInput() const { return messagesShown_ != messagesAtInput_; }
    // Sets the pointer until the running action (and its posted events) ends.
    void setPointer(Pointer p);
    // Lets the person act during a long run, as the original's Yield: the
    // posted events waiting run, the Ui takes the person's input (whose
    // scripts run nested in the long one), then the events they posted.
    void yield();

    // A failed statement met the lost connection to the register: true when
    // the clerk is to be told of the loss now, once per loss and action.
    bool tellConnectionLoss();

    // --- drag and drop ---
    // The control being dragged (DraggedObject), nullptr when none.
    Control* draggedObject() const { return dragged_; }
    Control* dragTarget() const { return dragTarget_; }
    void beginDrag(Control& source);
    void endDrag();
    // User actions: the pointer, dragging, moves over target (nullptr = over
    // no control): dragleave on the control it leaves, dragenter on target.
    void dragOver(Control* target, Modifiers mods = NoModifier);
    // User action: the button is released; dragdrop on the control under the
    // pointer (if any) with the dragged object, then the drag ends.
    void drop(Modifiers mods = NoModifier);
    // dragOver(&target) and drop() in one.
    void dropOn(Control& target, Modifiers mods = NoModifier);

private:
    friend class Control;
    struct Posted {
        long window;
        std::string target;
        std::string event;
        std::function<void()> script;
    };
    Window* openWindow(std::unique_ptr<Window> w);
    int closeWindow(Window& w, const Message* returned);
    void discard(Window& w);  // out of the registry, destroyed once no script runs
    Window* openWindowById(long id) const;
    struct Loop {
        int depth;    // script depth at which the loop runs
        long window;  // the response window it runs for
        long opened;  // its number among the windows opened (Window::opened_)
    };
    int loopBase() const { return loops_.empty() ? 0 : loops_.back().depth; }
    // The innermost loop still runs: the top level, or a response window
    // that has not closed. A closed window's loop runs no more posts.
    bool loopRunning() const;
    void afterScript();
    void runPosted();
    // Destroys the closed windows that no running script can belong to.
    void destroyClosed();
    void forget(Control& c);  // a control goes away: drop it from the drag state

    Ui* ui_;
    std::filesystem::path folder_;
    std::map<std::string, WindowFactory> factories_;
    std::vector<std::unique_ptr<Window>> windows_;
    std::vector<std::unique_ptr<Window>> closed_;  // destroyed once no script of theirs can run
    long opens_ = 0;                                // windows opened so far
    std::deque<Posted> posted_;
    int depth_ = 0;
    std::vector<Loop> loops_;  // the loops of the response windows open, innermost last
    Modifiers mods_ = NoModifier;
    Key lastKey_ = Key::None;
    long messagesShown_ = 0;
    long messagesAtInput_ = 0;
    bool pointerSet_ = false;
    long lossTold_ = 0;  // the last loss of the connection told in this action
    Control* dragged_ = nullptr;
    Control* dragTarget_ = nullptr;
};

} // namespace tovu
