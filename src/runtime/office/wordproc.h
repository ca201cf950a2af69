// Word-processor documents made from templates, in place of driving a word
// processor through automation: open a template, fill its named bookmarks
// with text, save the result under a name.
//
// Only OOXML is read and written: templates are .dotx or .docx packages and
// saveAs() always writes a .docx package, whatever ending the name has (a
// caller that names a ".doc" file is to pass ".docx"). The main document part
// is edited; bookmarks in headers, footers or notes are not seen.
//
// Failures are thrown as WordError, so that the first failing call ends the
// caller's run the way a failing automation call ends the running event;
// what the document holds so far stays.
#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace tovu::office {

class WordError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class WordDocument {
public:
    // A new document holding the template's text and bookmarks. A template
    // (.dotx) becomes a document: its main part's content type is changed to
    // the document type. Throws WordError when the file is missing or is not
    // a word-processor package.
    static WordDocument fromTemplate(const std::string& path);

    WordDocument(WordDocument&&) noexcept;
    WordDocument& operator=(WordDocument&&) noexcept;
    ~WordDocument();

    // The names of the document's bookmarks, in document order.
    std::vector<std::string> bookmarkNames() const;
    bool hasBookmark(std::string_view name) const;

    // Replaces the text between the bookmark's start and end with `text`,
    // which then is exactly what the bookmark holds (so a second write
    // replaces the first). The new text takes the formatting of the first run
    // inside the bookmark, or else of the last run before it in its paragraph,
    // or else of the paragraph mark. "\r\n", "\n" and "\r" become line breaks,
    // tabs become tab characters; other control characters, which XML cannot
    // hold, are dropped. A bookmark spanning paragraphs leaves one paragraph,
    // as the word processor's range text does. Throws WordError when the
    // document has no bookmark of that name.
    void setBookmarkText(std::string_view name, std::string_view text);

    // Writes the document as a .docx package at `path`. Throws WordError when
    // it cannot be written; a failed save leaves no file behind.
    void saveAs(const std::string& path) const;

private:
    struct Impl;
    explicit WordDocument(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace tovu::office
