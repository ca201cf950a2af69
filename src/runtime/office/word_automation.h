// The word processor as the export runs drive it: make a document from a
// template, write text into its bookmarks, save it, show it to the person,
// let go of it. One document at a time.
//
// Every failing step throws WordError whose text begins with the step
// ("create document", "write bookmark NAME", "save", ...), so the caller can
// tell the person which step failed; the document stays as far as it got
// until close().
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/office/wordproc.h"

namespace tovu {
class Ui;
}

namespace tovu::office {

class WordProcessor {
public:
    virtual ~WordProcessor() = default;

    // Makes the current document from the template; an earlier document not
    // closed is released first.
    virtual void createFromTemplate(const std::string& templatePath) = 0;
    // The bookmark of the current document holds exactly `text` afterwards.
    virtual void setBookmarkText(std::string_view name, std::string_view text) = 0;
    // Whether the current document has that bookmark (false without one).
    virtual bool hasBookmark(std::string_view name) const = 0;
    // Stores the current document under `path`.
    virtual void saveAs(const std::string& path) = 0;
    // Opens the saved document with the desktop's program for it. Never
    // throws: false with `error` when nothing was saved or no program could
    // open it; the document is saved all the same, the caller tells the person.
    virtual bool show(Ui& ui, std::string* error) = 0;
    // Releases the current document (no-op without one).
    virtual void close() = 0;
};

// Writes real .docx packages through WordDocument.
class DocxWordProcessor : public WordProcessor {
public:
    void createFromTemplate(const std::string& templatePath) override;
    void setBookmarkText(std::string_view name, std::string_view text) override;
    bool hasBookmark(std::string_view name) const override;
    void saveAs(const std::string& path) override;
    bool show(Ui& ui, std::string* error) override;
    void close() override;

private:
    WordDocument& current(const char* step);

    std::optional<WordDocument> doc_;
    std::string savedPath_;
};

// Records what a run asks of the word processor, for tests. Knows the
// bookmarks it is given (all names accepted when none are given) and can be
// told to fail one step.
class RecordingWordProcessor : public WordProcessor {
public:
    struct Call {
        std::string step;  // "create", "bookmark", "save", "show", "close"
        std::string name;  // template, bookmark or document path
        std::string text;  // bookmark text
        bool operator==(const Call&) const = default;
    };

    // Only these bookmark names exist (matched without regard to case).
    RecordingWordProcessor& withBookmarks(std::vector<std::string> names);
    // The next call of `step` ("create", "save", "show") fails with `error`.
    RecordingWordProcessor& failing(std::string step, std::string error);

    void createFromTemplate(const std::string& templatePath) override;
    void setBookmarkText(std::string_view name, std::string_view text) override;
    // Answers from withBookmarks, or true when none were given.
    bool hasBookmark(std::string_view name) const override;
    void saveAs(const std::string& path) override;
    bool show(Ui& ui, std::string* error) override;
    void close() override;

    const std::vector<Call>& calls() const { return calls_; }
    // The (bookmark, text) pairs written, in order.
    std::vector<std::pair<std::string, std::string>> bookmarkTexts() const;
    bool open() const { return open_; }

private:
    void failIfAsked(const std::string& step, const std::string& what);

    std::optional<std::vector<std::string>> bookmarks_;
    std::string failStep_, failError_;
    std::vector<Call> calls_;
    bool open_ = false;
    std::string savedPath_;
};

} // namespace tovu::office
