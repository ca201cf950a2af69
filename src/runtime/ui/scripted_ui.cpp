/*
 * Plays the person's part from queues filled beforehand: each message box, prompt or window
 * opening takes the front entry of its own queue, so entries must be added in the order they will
 * be needed. What is shown is recorded along the way. A mismatch goes through one failure path
 * that stores the text and throws. At the end, the stored failures and whatever is left in the
 * queues make up the report.
 */
#include "runtime/ui/scripted_ui.h"

#include "runtime/window/window.h"

namespace tovu {

namespace {

std::string describe(const std::string& title, const std::string& text)
{
    return "[" + title + "] " + text;
}

} // namespace

ScriptedUi& ScriptedUi::answer(int button, std::string textPart, std::string title)
{
    answers_.push_back(Answer{button, std::move(textPart), std::move(title)});
    return *this;
}

ScriptedUi& ScriptedUi::expectMessage(std::string textPart, std::string title)
{
    // Button 1 exists in every set, so the button check in messageBox cannot fail for this answer.
    return answer(1, std::move(textPart), std::move(title));
}

ScriptedUi& ScriptedUi::onOpen(const std::string& className, Handler handler)
{
    handlers_[className].push_back(std::move(handler));
    return *this;
}

ScriptedUi& ScriptedUi::answerFileOpen(std::optional<std::string> path)
{
    // A queued nullopt is a real answer, a cancelled prompt; only an empty queue counts as a
    // missing one.
    fileOpen_.push_back(std::move(path));
    return *this;
}

ScriptedUi& ScriptedUi::answerFileSave(std::optional<std::string> path)
{
    fileSave_.push_back(std::move(path));
    return *this;
}

ScriptedUi& ScriptedUi::answerFolder(std::optional<std::string> folder)
{
    folders_.push_back(std::move(folder));
    return *this;
}

ScriptedUi& ScriptedUi::answerPrinter(std::optional<std::string> printer)
{
    printers_.push_back(std::move(printer));
    return *this;
}

ScriptedUi& ScriptedUi::onYield(std::function<void()> action)
{
    // Unlike the answers, this is one slot: a second call replaces the action, and it is not used
    // up by running.
    onYield_ = std::move(action);
    return *this;
}

void ScriptedUi::fail(const std::string& what)
{
    // Stored before the throw, so problems() still reports it if a caller catches the exception.
    // Callers rely on not coming back: messageBox reads the front of a queue it has just checked,
    // and runModal dereferences the handler.
    failures_.push_back(what);
    throw UiScriptError(what);
}

int ScriptedUi::messageBox(const std::string& title, const std::string& text, Icon icon, Buttons buttons,
                           int defaultButton)
{
    // Recorded before any check, so a box that fails still appears in messages(), with answer 0.
    messages_.push_back(ShownMessage{title, text, icon, buttons, defaultButton, 0});
    if (answers_.empty()) fail("unexpected message box " + describe(title, text));
    Answer a = answers_.front();
    // Removed before it is compared, so an answer that does not match is reported as a failure and
    // not again as unused.
    answers_.pop_front();
    if (!a.title.empty() && a.title != title)
        fail("message box " + describe(title, text) + " where the script expects the title [" + a.title + "]");
    if (!a.textPart.empty() && text.find(a.textPart) == std::string::npos)
        fail("message box " + describe(title, text) + " where the script expects a text with \"" + a.textPart +
             "\"");
    // For example, button 3 fits YesNoCancel but fails for YesNo, which has two.
    if (a.button < 1 || a.button > buttonCount(buttons))
        fail("message box " + describe(title, text) + " has no button " + std::to_string(a.button));
    messages_.back().answer = a.button;
    return a.button;
}

std::optional<ScriptedUi::Handler> ScriptedUi::takeHandler(const std::string& className)
{
    auto it = handlers_.find(className);
    if (it == handlers_.end() || it->second.empty()) return std::nullopt;
    // Moved out and removed before it runs, so a handler that opens another window of the same
    // class gets the next handler, not itself. The emptied queue stays in the map, hence the two
    // checks above.
    Handler h = std::move(it->second.front());
    it->second.pop_front();
    return h;
}

void ScriptedUi::windowOpened(Window& w)
{
    opened_.push_back(w.className());
    // The handler of a response window is left for runModal; taking it here would leave none for
    // the modal loop. For other windows a missing handler is no failure.
    if (w.kind() == WindowKind::Response) return;
    if (auto h = takeHandler(w.className())) (*h)(w);
}

void ScriptedUi::windowClosed(Window& w)
{
    closed_.push_back(w.className());
}

void ScriptedUi::runModal(Window& w)
{
    const std::string name = w.className();
    auto h = takeHandler(name);
    if (!h) fail("response window " + name + " opened, and the script has no handler for it");
    (*h)(w);
    if (w.isOpen()) fail("the handler of response window " + name + " left it open");
}

std::optional<std::string> ScriptedUi::nextPrompt(std::deque<std::optional<std::string>>& q,
                                                  const std::string& what)
{
    if (q.empty()) fail("unexpected " + what);
    auto a = std::move(q.front());
    q.pop_front();
    return a;
}

std::optional<std::string> ScriptedUi::fileOpenName(const FilePrompt& p)
{
    // Open and save prompts share this list in the order they come, and one that fails for lack of
    // an answer is listed too.
    filePrompts_.push_back(p);
    return nextPrompt(fileOpen_, "file-open prompt \"" + p.title + "\"");
}

std::optional<std::string> ScriptedUi::fileSaveName(const FilePrompt& p)
{
    filePrompts_.push_back(p);
    return nextPrompt(fileSave_, "file-save prompt \"" + p.title + "\"");
}

std::optional<std::string> ScriptedUi::folderName(const std::string& title, const std::string&)
{
    return nextPrompt(folders_, "folder prompt \"" + title + "\"");
}

std::optional<std::string> ScriptedUi::printerName(const std::string&)
{
    auto chosen = nextPrompt(printers_, "printer prompt");
    // The choice becomes what currentPrinter() returns from now on; a cancelled prompt keeps the
    // previous printer.
    if (chosen) printer_ = *chosen;
    return chosen;
}

void ScriptedUi::setPointer(Pointer p)
{
    pointer_ = p;
    pointers_.push_back(p);
}

void ScriptedUi::yield()
{
    // Counted first, so the action sees a yields() that includes the current call.
    ++yields_;
    if (onYield_) onYield_();
}

std::string ScriptedUi::problems() const
{
    std::string out;
    auto line = [&](const std::string& s) { out += s + "\n"; };
    for (const auto& f : failures_) line(f);
    for (const auto& a : answers_)
        line("unused answer " + std::to_string(a.button) + " for a message box" +
             (a.title.empty() ? "" : " [" + a.title + "]") + (a.textPart.empty() ? "" : " \"" + a.textPart + "\""));
    // A class whose handlers have all run keeps an empty queue here and is passed over.
    for (const auto& [name, hs] : handlers_)
        if (!hs.empty()) line("window " + name + " never opened for " + std::to_string(hs.size()) + " handler(s)");
    auto unused = [&](const std::deque<std::optional<std::string>>& q, const char* what) {
        if (!q.empty()) line(std::to_string(q.size()) + " unused " + what + " answer(s)");
    };
    unused(fileOpen_, "file-open");
    unused(fileSave_, "file-save");
    unused(folders_, "folder");
    unused(printers_, "printer");
    return out;
}

bool ScriptedUi::print(const print::Document& doc, const print::PrintSettings& settings, std::string* error)
{
    // The error is not used up: each job fails, and none is recorded, until failPrinting is called
    // with an empty text.
    if (!printError_.empty()) {
        if (error) *error = printError_;
        return false;
    }
    printJobs_.push_back({doc, settings});
    return true;
}

bool ScriptedUi::openDocument(const std::string& path, std::string* error)
{
    if (!openError_.empty()) {
        if (error) *error = openError_;
        return false;
    }
    openedDocuments_.push_back(path);
    return true;
}

} // namespace tovu
