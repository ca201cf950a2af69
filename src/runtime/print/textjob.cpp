#include "runtime/print/textjob.h"

#include <algorithm>

#include "runtime/text/gbk.h"

namespace tovu::print {

TextPrintJob::TextPrintJob(std::string title, Font font, Paper paper) : font_(std::move(font))
{
    doc_.title = std::move(title);
    doc_.paper = paper;
    // 1.4 times the font size, in layout units.
    lineHeight_ = font_.pointSize * 1.4 / 72.0 * kUnitsPerInch;
    y_ = margin_;
}

int TextPrintJob::lineWidthBytes() const
{
    // A GBK byte is about half an em wide.
    double em = font_.pointSize / 72.0 * kUnitsPerInch;
    double usable = doc_.pageWidth() - 2 * margin_;
    return std::max(1, static_cast<int>(usable / (em / 2)));
}

Page& TextPrintJob::current()
{
    if (doc_.pages.empty()) doc_.pages.emplace_back();
    return doc_.pages.back();
}

void TextPrintJob::newPage()
{
    doc_.pages.emplace_back();
    y_ = margin_;
}

void TextPrintJob::printLine(std::string_view line)
{
    std::string rest(line);
    const int width = lineWidthBytes();
    do {
        if (y_ + lineHeight_ > doc_.pageHeight() - margin_ && !doc_.pages.empty()) newPage();
        std::string part = text::left(rest, width);
        if (part.empty() && !rest.empty()) part = text::mid(rest, 1, 2);  // at least one character
        rest.erase(0, part.size());
        current().text({margin_, y_, doc_.pageWidth() - 2 * margin_, lineHeight_}, part, font_);
        y_ += lineHeight_;
    } while (!rest.empty());
}

void TextPrintJob::addPages(const Document& pages)
{
    // A page with nothing on it yet is taken by the first added page.
    if (!doc_.pages.empty() && doc_.pages.back().items.empty()) doc_.pages.pop_back();
    doc_.pages.insert(doc_.pages.end(), pages.pages.begin(), pages.pages.end());
    y_ = doc_.pageHeight();  // the next line starts a new page
}

Document TextPrintJob::close()
{
    if (doc_.pages.empty()) doc_.pages.emplace_back();
    Document out = std::move(doc_);
    doc_ = Document{};
    doc_.paper = out.paper;
    y_ = margin_;
    return out;
}

} // namespace tovu::print
