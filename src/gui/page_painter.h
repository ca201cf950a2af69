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

// Paints one page at the painter's origin; `scale` is device pixels per
// layout unit.
void paintPage(QPainter& painter, const print::Document& doc, int pageIndex, double scale);

// Paints the chosen pages (1-based numbers) onto a paged device, one device
// page each, in order. Returns false with `error` when the device fails.
bool paintPages(QPagedPaintDevice& device, const print::Document& doc,
                const std::vector<int>& pages, QString* error);

// Writes the pages the settings choose, copies included, into a PDF file.
bool writePdf(const print::Document& doc, const QString& path,
              const print::PrintSettings& settings, QString* error);

} // namespace tovu::gui
