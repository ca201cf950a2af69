#include "gui/page_painter.h"

#include "runtime/office/atomic_file.h"
#include "runtime/print/measure.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextOption>

namespace tovu::gui {

namespace {

QRectF toDevice(const print::Rect& r, double scale)
{
    return QRectF(r.x * scale, r.y * scale, r.width * scale, r.height * scale);
}

// The face of a layout font, unsized. Text is drawn unshaped: the shaper
// puts glyphs of its own in place of some characters (the CJK faces' digits)
// that the face's character map does not reach, and the PDF's text layer,
// built from that map, would lose those characters. Measured the same way,
// the advances agree with what is drawn.
QFont printFace(const print::Font& f)
{
    QFont font(QString::fromStdString(print::fontFamilyFor(f.family)));
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    return font;
}

QFont qtFont(const print::Font& f, double scale, const QPaintDevice* device)
{
    QFont font = printFace(f);
    // Point size in layout units, then to device pixels: the painter may not
    // be at the device's resolution when the preview zooms. The size stays
    // fractional and unhinted, so that a line is as wide as the layout
    // measured it (fontAdvance) at every zoom.
    const double pixels = std::max(0.5, f.pointSize * print::kUnitsPerInch / 72.0 * scale);
    const int dpi = device && device->logicalDpiY() > 0 ? device->logicalDpiY() : 96;
    font.setPointSizeF(pixels * 72.0 / dpi);
    font.setUnderline(f.underline);
    return font;
}

struct ItemPainter {
    QPainter& p;
    double scale;

    void operator()(const print::TextItem& t) const
    {
        p.save();
        // Ink is black whatever the painter's device: a widget's painter
        // starts with its palette's text colour, which may be light.
        p.setPen(Qt::black);
        p.setFont(qtFont(t.font, scale, p.device()));
        QRectF box = toDevice(t.box, scale);
        if (t.clip) p.setClipRect(box);
        Qt::Alignment align = Qt::AlignTop;
        align |= t.align == print::Align::Center ? Qt::AlignHCenter
               : t.align == print::Align::Right  ? Qt::AlignRight
                                                 : Qt::AlignLeft;
        QTextOption opt(align);
        if (!t.lines.empty()) {
            // The layout's lines, each at its place; nothing is cut.
            opt.setWrapMode(QTextOption::NoWrap);
            const double pitch = t.lineHeight * scale;
            for (std::size_t i = 0; i < t.lines.size(); ++i) {
                const QRectF line(box.x(), box.y() + static_cast<double>(i) * pitch, box.width(), pitch);
                p.drawText(line, QString::fromStdString(t.lines[i]), opt);
            }
            p.restore();
            return;
        }
        opt.setWrapMode(t.wrap ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
        p.drawText(box, QString::fromStdString(t.text), opt);
        p.restore();
    }
    void operator()(const print::LineItem& l) const
    {
        p.save();
        p.setPen(QPen(Qt::black, std::max(1.0, l.width * scale)));
        p.drawLine(QPointF(l.x1 * scale, l.y1 * scale), QPointF(l.x2 * scale, l.y2 * scale));
        p.restore();
    }
    void operator()(const print::RectItem& r) const
    {
        p.save();
        p.setPen(QPen(Qt::black, std::max(1.0, r.width * scale)));
        p.setBrush(Qt::NoBrush);
        p.drawRect(toDevice(r.box, scale));
        p.restore();
    }
    void operator()(const print::CheckItem& c) const
    {
        p.save();
        QRectF box = toDevice(c.box, scale);
        p.setPen(QPen(Qt::black, std::max(1.0, 8 * scale)));
        p.drawRect(box);
        if (c.checked) {
            print::Font f{"宋体", c.box.height / (print::kUnitsPerInch / 72.0)};
            p.setPen(Qt::black);
            p.setFont(qtFont(f, scale, p.device()));
            p.drawText(box, Qt::AlignCenter, QStringLiteral("√"));
        }
        p.restore();
    }
};

} // namespace

double fontAdvance(const print::Font& f, char32_t c)
{
    // Measured large, so that the advance is exact to a fraction of a pixel.
    constexpr int kPixels = 1000;
    QFont font = printFace(f);
    font.setPixelSize(kPixels);
    return QFontMetricsF(font).horizontalAdvance(QString::fromUcs4(&c, 1)) / kPixels;
}

void useFontAdvances() { print::setAdvanceFunction(&fontAdvance); }

void paintPage(QPainter& painter, const print::Document& doc, int pageIndex, double scale)
{
    if (pageIndex < 0 || pageIndex >= static_cast<int>(doc.pages.size())) return;
    ItemPainter ip{painter, scale};
    for (const auto& item : doc.pages[static_cast<size_t>(pageIndex)].items) std::visit(ip, item);
}

namespace {

QPageLayout layoutOf(const print::Document& doc)
{
    return QPageLayout(QPageSize(QSizeF(doc.paper.width / print::kUnitsPerInch * 25.4,
                                        doc.paper.height / print::kUnitsPerInch * 25.4),
                                 QPageSize::Millimeter),
                       doc.orientation == print::Orientation::Portrait ? QPageLayout::Portrait : QPageLayout::Landscape,
                       QMarginsF(0, 0, 0, 0));
}

} // namespace

bool paintJobs(QPagedPaintDevice& device, const std::vector<PageJob>& jobs, QString* error)
{
    if (jobs.empty()) return true;
    device.setPageLayout(layoutOf(jobs.front().document));
    QPainter painter;
    if (!painter.begin(&device)) {
        if (error) *error = QStringLiteral("无法开始打印");
        return false;
    }
    double scale = device.logicalDpiX() / print::kUnitsPerInch;
    bool first = true;
    for (const PageJob& job : jobs) {
        for (int page : job.pages) {
            if (!first) {
                device.setPageLayout(layoutOf(job.document));
                device.newPage();
            }
            first = false;
            paintPage(painter, job.document, page - 1, scale);
        }
    }
    painter.end();
    return true;
}

bool paintPages(QPagedPaintDevice& device, const print::Document& doc,
                const std::vector<int>& pages, QString* error)
{
    return paintJobs(device, {PageJob{doc, pages}}, error);
}

std::vector<int> printedPages(const print::PrintSettings& settings, int pageCount)
{
    std::vector<int> chosen = settings.pagesToPrint(pageCount);
    std::vector<int> pages;
    if (settings.collate) {
        for (int c = 0; c < settings.copies; ++c) pages.insert(pages.end(), chosen.begin(), chosen.end());
    } else {
        for (int p : chosen)
            for (int c = 0; c < settings.copies; ++c) pages.push_back(p);
    }
    return pages;
}

bool writePdf(const print::Document& doc, const QString& path,
              const print::PrintSettings& settings, QString* error)
{
    const std::vector<int> pages = printedPages(settings, static_cast<int>(doc.pages.size()));
    if (pages.empty()) {
        if (error) *error = QStringLiteral("没有要打印的页");
        return false;
    }
    // The pages go to a temporary beside the target, which replaces it only
    // once written whole: a failure leaves the old file as it was.
    QString paintError;
    const office::Status st = office::writeAtomically(path.toStdString(), [&](const std::string& temp) {
        QPdfWriter writer(QString::fromStdString(temp));
        writer.setResolution(600);
        writer.setTitle(QString::fromStdString(doc.title));
        writer.setCreator(QStringLiteral("tovu"));
        if (!paintPages(writer, doc, pages, &paintError))
            return office::Status::failure(paintError.toStdString());
        return office::Status::success();
    });
    if (!st.ok()) {
        if (error) *error = paintError.isEmpty() ? QStringLiteral("无法写入文件: ") + path : paintError;
        return false;
    }
    return true;
}

} // namespace tovu::gui
