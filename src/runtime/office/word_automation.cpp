/*
 * Drives one document at a time through create, fill, save and show, either on a real WordDocument
 * or as a recorded list of calls. Both variants keep the open document apart from the path of its
 * last successful save: writing and saving need the first, show() needs just the second, and
 * close() drops both. Errors from WordDocument are caught and thrown again with the step in front,
 * while show() reports through its return value and error text.
 */
#include "runtime/office/word_automation.h"

#include <algorithm>

#include "runtime/text/gbk.h"
#include "runtime/ui/ui.h"

namespace tovu::office {

namespace {

// The failing step leads the message, the cause follows.
[[noreturn]] void fail(const std::string& step, const std::string& cause)
{
    throw WordError(step + ": " + cause);
}

std::string bookmarkStep(std::string_view name) { return "write bookmark " + std::string(name); }

} // namespace

WordDocument& DocxWordProcessor::current(const char* step)
{
    if (!doc_)
        fail(step, "no document is open");
    return *doc_;
}

void DocxWordProcessor::createFromTemplate(const std::string& templatePath)
{
    // Closing comes first, so a template that fails to open leaves no document and no saved path
    // behind, rather than the previous ones.
    close();
    try {
        doc_.emplace(WordDocument::fromTemplate(templatePath));
    } catch (const WordError& e) {
        fail("create document", e.what());
    }
}

void DocxWordProcessor::setBookmarkText(std::string_view name, std::string_view text)
{
    // The temporary step string lives until the end of this full expression, which is as long as
    // current() needs the pointer.
    WordDocument& doc = current(bookmarkStep(name).c_str());
    try {
        doc.setBookmarkText(name, text);
    } catch (const WordError& e) {
        fail(bookmarkStep(name), e.what());
    }
}

bool DocxWordProcessor::hasBookmark(std::string_view name) const { return doc_ && doc_->hasBookmark(name); }

void DocxWordProcessor::saveAs(const std::string& path)
{
    WordDocument& doc = current("save");
    try {
        doc.saveAs(path);
    } catch (const WordError& e) {
        fail("save", e.what());
    }
    // Set after the write has succeeded, so a failed second save leaves show() with the earlier
    // file.
    savedPath_ = path;
}

bool DocxWordProcessor::show(Ui& ui, std::string* error)
{
    if (savedPath_.empty()) {
        if (error) *error = "show: the document has not been saved";
        return false;
    }
    return ui.openDocument(savedPath_, error);
}

void DocxWordProcessor::close()
{
    doc_.reset();
    savedPath_.clear();
}

RecordingWordProcessor& RecordingWordProcessor::withBookmarks(std::vector<std::string> names)
{
    // Stored in lower case because hasBookmark() lowers the name it looks up. An empty list still
    // counts as given: then no name is accepted.
    for (auto& n : names)
        n = text::lower(n);
    bookmarks_ = std::move(names);
    return *this;
}

RecordingWordProcessor& RecordingWordProcessor::failing(std::string step, std::string error)
{
    failStep_ = std::move(step);
    failError_ = std::move(error);
    return *this;
}

void RecordingWordProcessor::failIfAsked(const std::string& step, const std::string& what)
{
    if (failStep_ != step)
        return;
    // Cleared before the throw, so the failure strikes once and a retry of the step goes through.
    failStep_.clear();
    fail(what, failError_);
}

void RecordingWordProcessor::createFromTemplate(const std::string& templatePath)
{
    // With a document still open, this records "close" ahead of "create".
    close();
    failIfAsked("create", "create document");
    calls_.push_back({"create", templatePath, ""});
    open_ = true;
}

bool RecordingWordProcessor::hasBookmark(std::string_view name) const
{
    return open_ && (!bookmarks_ || std::find(bookmarks_->begin(), bookmarks_->end(), text::lower(name)) != bookmarks_->end());
}

void RecordingWordProcessor::setBookmarkText(std::string_view name, std::string_view text)
{
    // Checked ahead of hasBookmark(), which is also false without a document and would lead to the
    // wrong message.
    if (!open_)
        fail(bookmarkStep(name), "no document is open");
    if (!hasBookmark(name))
        fail(bookmarkStep(name), "the document has no bookmark \"" + std::string(name) + "\"");
    calls_.push_back({"bookmark", std::string(name), std::string(text)});
}

void RecordingWordProcessor::saveAs(const std::string& path)
{
    if (!open_)
        fail("save", "no document is open");
    failIfAsked("save", "save");
    calls_.push_back({"save", path, ""});
    savedPath_ = path;
}

bool RecordingWordProcessor::show(Ui&, std::string* error)
{
    if (savedPath_.empty() || failStep_ == "show") {
        if (error) *error = savedPath_.empty() ? "show: the document has not been saved" : "show: " + failError_;
        failStep_.clear();
        return false;
    }
    calls_.push_back({"show", savedPath_, ""});
    return true;
}

void RecordingWordProcessor::close()
{
    if (open_)
        calls_.push_back({"close", "", ""});
    open_ = false;
    savedPath_.clear();
}

std::vector<std::pair<std::string, std::string>> RecordingWordProcessor::bookmarkTexts() const
{
    std::vector<std::pair<std::string, std::string>> out;
    for (auto& c : calls_) {
        if (c.step == "bookmark")
            out.emplace_back(c.name, c.text);
    }
    return out;
}

} // namespace tovu::office
