// The one interface through which windows reach the person: message boxes,
// response windows run modally, file, folder and printer prompts, the
// pointer and yielding during long runs. QtUi (the front end) and
// ScriptedUi (tests) implement it.
#pragma once

#include <optional>
#include <string>

#include "runtime/print/page.h"
#include "runtime/print/settings.h"

namespace tovu {

class Window;

enum class Icon { None, Information, StopSign, Exclamation, Question };
enum class Buttons { OK, OKCancel, YesNo, YesNoCancel, RetryCancel, AbortRetryIgnore };
enum class Pointer { Arrow, HourGlass };

// The number of buttons of a set (1 to 3), and the caption of button n.
int buttonCount(Buttons b);
const char* buttonName(Buttons b, int n);
const char* iconName(Icon i);

// A file-name prompt: title, the name offered, the default extension and a
// filter in the original's form ("Text Files (*.txt),*.txt,All (*.*),*.*").
struct FilePrompt {
    std::string title;
    std::string defaultName;
    std::string extension;
    std::string filter;
};

class Ui {
public:
    virtual ~Ui() = default;

    // Shows a message box and waits for the answer: the number of the
    // button pressed, from 1 (OK, Yes, Retry or Abort) to 3. defaultButton
    // is the button that Enter presses.
    virtual int messageBox(const std::string& title, const std::string& text, Icon icon,
                           Buttons buttons, int defaultButton) = 0;

    // Lets the person work in the response window w, which is open, and
    // returns once it has closed. The Application has already run the
    // window's open event and the posted events waiting.
    virtual void runModal(Window& w) = 0;

    // A window (of any kind) has opened (after its open event) or closed.
    virtual void windowOpened(Window&) {}
    virtual void windowClosed(Window&) {}
    // A closed window is about to be destroyed (see Application): whatever
    // the Ui still keeps of it goes now.
    virtual void windowDestroyed(Window&) {}
    // Open of a window already open: it comes to the front.
    virtual void windowReopened(Window&) {}

    // Prompts; nullopt when the person cancels.
    virtual std::optional<std::string> fileOpenName(const FilePrompt& p) = 0;
    virtual std::optional<std::string> fileSaveName(const FilePrompt& p) = 0;
    virtual std::optional<std::string> folderName(const std::string& title, const std::string& initial) = 0;
    // The printer to print on (its name), offered the current one.
    virtual std::optional<std::string> printerName(const std::string& current) = 0;
    // The name of the current printer ("DataWindow.Printer").
    virtual std::string currentPrinter() { return {}; }
    // Prints the pages the settings choose, with their copies and collation,
    // on the current printer, or into settings.fileName when it is set.
    // Returns false with `error` when printing failed.
    virtual bool print(const print::Document& doc, const print::PrintSettings& settings,
                       std::string* error) = 0;

    // Opens a finished document or file with the desktop's program for it
    // (the word processor for a .docx, the spreadsheet for an .xlsx). False
    // with `error` when the file is missing or no program could open it; the
    // caller tells the person and goes on.
    virtual bool openDocument(const std::string& path, std::string* error)
    {
        if (error) *error = "no program to open " + path;
        return false;
    }

    virtual void setPointer(Pointer p) = 0;
    // Lets the person act during a long run (an abort button, repainting).
    virtual void yield() = 0;
};

} // namespace tovu
