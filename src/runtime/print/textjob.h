// A print job of text lines: open, print lines, close. Lines are laid out
// top to bottom in one font; a line wider than the page wraps, and a full
// page starts the next one.
#pragma once

#include <string>
#include <string_view>

#include "runtime/print/page.h"

namespace tovu::print {

class TextPrintJob {
public:
    explicit TextPrintJob(std::string title, Font font = {"宋体", 10.5}, Paper paper = Paper::a4());

    void printLine(std::string_view line);
    void newPage();
    // Adds finished pages (a DataWindow's, laid out by its print layout):
    // they start on a page of their own and the next line on the page after.
    void addPages(const Document& pages);
    // The finished document; the job is empty afterwards.
    Document close();

    // Characters of a line before it wraps, counted in GBK bytes (a Chinese
    // character is two), from the page width and the font size.
    int lineWidthBytes() const;

private:
    Page& current();

    Document doc_;
    Font font_;
    double margin_ = mmToUnits(20);
    double lineHeight_ = 0;
    double y_ = 0;
};

} // namespace tovu::print
