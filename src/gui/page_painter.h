// Draws the runtime's page model with QPainter: on screen for the preview,
// into a PDF file, or on a printer.
#pragma once

#include <QString>

#include <vector>

#include "runtime/print/page.h"
#include "runtime/print/settings.h"

class QPainter;
class QPagedPaintDevice;

namespace tovu::gui {

// The advance of a character in em of the font as the painter draws it;
// useFontAdvances() makes the layouts measure their texts by it.
double fontAdvance(const print::Font& f, char32_t c);
void useFontAdvances();

// Paints one page at the painter's origin; `scale` is device pixels per
// layout unit.
void paintPage(QPainter& painter, const print::Document& doc, int pageIndex, double scale);

// Paints the chosen pages (1-based numbers) onto a paged device, one device
// page each, in order. Returns false with `error` when the device fails.
bool paintPages(QPagedPaintDevice& device, const print::Document& doc,
                const std::vector<int>& pages, QString* error);

// One print job: a document and the pages of it to print, in order.
struct PageJob {
    print::Document document;
    std::vector<int> pages;
};
// Paints several jobs one after the other onto a paged device, each page
// on the paper and in the orientation of its own document.
bool paintJobs(QPagedPaintDevice& device, const std::vector<PageJob>& jobs, QString* error);

// The pages the settings print of a document of `pageCount` pages, each
// copy included (collated: the whole range once per copy).
std::vector<int> printedPages(const print::PrintSettings& settings, int pageCount);

// Writes the jobs into a PDF file, one after the other, the file replaced
// only once written whole; the text of each glyph is the character drawn.
bool writePdfJobs(const std::vector<PageJob>& jobs, const QString& path, QString* error);

// Writes the pages the settings choose, copies included, into a PDF file.
bool writePdf(const print::Document& doc, const QString& path,
              const print::PrintSettings& settings, QString* error);

} // namespace tovu::gui
