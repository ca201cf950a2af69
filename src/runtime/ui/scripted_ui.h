// The Ui of tests: a script of the person's answers, and a record of what
// the person was shown.
//
//   ScriptedUi ui;
//   ui.answer(1, "是否存盘")                          // Yes to the next box, which must say this
//     .onOpen("w_find", [](Window& w) { ... w.find<CommandButton>("cb_ok")->click(); });
//   Application app(ui);
//   app.open<w_mepa>();
//   EXPECT_TRUE(uiDone(ui));                        // tests/support/ui_expect.h
//
// A message box without a scripted answer, one that does not match its
// answer's title or text, an answer that is not one of its buttons, a
// response window without a handler or left open by its handler, and a
// prompt without a scripted answer are failures: each is recorded and
// thrown as UiScriptError, which ends the test's action.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "runtime/ui/ui.h"

namespace tovu {

class UiScriptError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct ShownMessage {
    std::string title;
    std::string text;
    Icon icon = Icon::None;
    Buttons buttons = Buttons::OK;
    int defaultButton = 1;
    int answer = 0;
};

class ScriptedUi : public Ui {
public:
    using Handler = std::function<void(Window&)>;

    // The next message box is answered with the button numbered `button`
    // (1 = OK/Yes/Retry/Abort). When given, its text must contain textPart
    // and its title must equal title.
    ScriptedUi& answer(int button, std::string textPart = "", std::string title = "");
    // A message box is expected and acknowledged with its first button.
    ScriptedUi& expectMessage(std::string textPart, std::string title = "");
    // The next opening of a window of this class runs the handler: for a
    // response window, as its modal loop (the handler must close it); for
    // other windows, right after the window has opened.
    ScriptedUi& onOpen(const std::string& className, Handler handler);
    // Answers of the next prompts (nullopt = the person cancels).
    ScriptedUi& answerFileOpen(std::optional<std::string> path);
    ScriptedUi& answerFileSave(std::optional<std::string> path);
    ScriptedUi& answerFolder(std::optional<std::string> folder);
    ScriptedUi& answerPrinter(std::optional<std::string> printer);
    // Runs at every yield() (a person acting during a long run).
    ScriptedUi& onYield(std::function<void()> action);

    // What the person was shown.
    const std::vector<ShownMessage>& messages() const { return messages_; }
    const std::vector<std::string>& openedWindows() const { return opened_; }
    const std::vector<std::string>& closedWindows() const { return closed_; }
    const std::vector<FilePrompt>& filePrompts() const { return filePrompts_; }
    Pointer pointer() const { return pointer_; }
    const std::vector<Pointer>& pointerChanges() const { return pointers_; }
    // Every print job: the document and the settings it was printed with.
    struct PrintJob {
        print::Document document;
        print::PrintSettings settings;
    };
    const std::vector<PrintJob>& printJobs() const { return printJobs_; }
    // Makes the next print jobs fail with this error (empty: succeed).
    ScriptedUi& failPrinting(std::string error) { printError_ = std::move(error); return *this; }
    // Documents handed to the desktop's opener; with failOpening set, opening fails.
    const std::vector<std::string>& openedDocuments() const { return openedDocuments_; }
    ScriptedUi& failOpening(std::string error) { openError_ = std::move(error); return *this; }
    int yields() const { return yields_; }
    const std::vector<std::string>& failures() const { return failures_; }
    // Failures and script left unused (answers, handlers, prompts), one per
    // line; empty when the script was played exactly.
    std::string problems() const;

    // Ui
    int messageBox(const std::string& title, const std::string& text, Icon icon, Buttons buttons,
                   int defaultButton) override;
    void runModal(Window& w) override;
    void windowOpened(Window& w) override;
    void windowClosed(Window& w) override;
    std::optional<std::string> fileOpenName(const FilePrompt& p) override;
    std::optional<std::string> fileSaveName(const FilePrompt& p) override;
    std::optional<std::string> folderName(const std::string& title, const std::string& initial) override;
    std::optional<std::string> printerName(const std::string& current) override;
    std::string currentPrinter() override { return printer_; }
    bool print(const print::Document& doc, const print::PrintSettings& settings, std::string* error) override;
    bool openDocument(const std::string& path, std::string* error) override;
    void setPointer(Pointer p) override;
    void yield() override;

private:
    struct Answer {
        int button;
        std::string textPart;
        std::string title;
    };
    [[noreturn]] void fail(const std::string& what);
    std::optional<std::string> nextPrompt(std::deque<std::optional<std::string>>& q, const std::string& what);
    std::optional<Handler> takeHandler(const std::string& className);

    std::deque<Answer> answers_;
    std::map<std::string, std::deque<Handler>> handlers_;
    std::deque<std::optional<std::string>> fileOpen_, fileSave_, folders_, printers_;
    std::function<void()> onYield_;

    std::vector<ShownMessage> messages_;
    std::vector<std::string> opened_, closed_;
    std::vector<FilePrompt> filePrompts_;
    Pointer pointer_ = Pointer::Arrow;
    std::vector<Pointer> pointers_;
    std::vector<PrintJob> printJobs_;
    std::string printError_;
    std::vector<std::string> openedDocuments_;
    std::string openError_;
    std::string printer_ = "PDF";
    int yields_ = 0;
    std::vector<std::string> failures_;
};

} // namespace tovu
