/*
 * Shows one page of a document as a white sheet on a dark ground. The setters change the page,
 * zoom and document, and paintEvent and sizeHint work from these with the same margin and scale(),
 * leaving the drawing of the page's items to paintPage.
 */
#include "gui/page_view.h"

#include <QPainter>

#include <algorithm>

#include "gui/page_painter.h"

namespace tovu::gui {

PageView::PageView(QWidget* parent) : QWidget(parent)
{
    setBackgroundRole(QPalette::Dark);
    setAutoFillBackground(true);
}

void PageView::setDocument(print::Document doc)
{
    doc_ = std::move(doc);
    // Pages count from 1; 0 stands for a document without pages, and paintEvent then draws no
    // sheet.
    page_ = doc_.pages.empty() ? 0 : 1;
    updateGeometry();
    update();
    Q_EMIT pageChanged(page_);
}

void PageView::setCurrentPage(int page)
{
    if (doc_.pages.empty()) return;
    page = std::clamp(page, 1, pageCount());
    // A step past either end is clamped back to the page shown, so it ends here without a signal.
    if (page == page_) return;
    page_ = page;
    update();
    Q_EMIT pageChanged(page_);
}

void PageView::setZoom(int percent)
{
    zoom_ = std::clamp(percent, 10, 400);
    updateGeometry();
    resize(sizeHint());
    update();
}

double PageView::scale() const
{
    return logicalDpiX() / print::kUnitsPerInch * zoom_ / 100.0;
}

QSize PageView::sizeHint() const
{
    const int margin = 20;
    return QSize(static_cast<int>(doc_.pageWidth() * scale()) + 2 * margin,
                 static_cast<int>(doc_.pageHeight() * scale()) + 2 * margin);
}

void PageView::paintEvent(QPaintEvent*)
{
    if (page_ < 1) return;
    const int margin = 20;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QRectF sheet(margin, margin, doc_.pageWidth() * scale(), doc_.pageHeight() * scale());
    p.fillRect(sheet, Qt::white);
    p.translate(sheet.topLeft());
    paintPage(p, doc_, page_ - 1, scale());
}

} // namespace tovu::gui
