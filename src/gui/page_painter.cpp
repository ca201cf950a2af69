#include "gui/page_painter.h"

#include "gui/pdf_text_map.h"
#include "runtime/office/atomic_file.h"
#include "runtime/print/measure.h"

#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRawFont>
#include <QTextOption>

#include <map>
#include <set>
#include <tuple>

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

namespace {

// The PostScript name of a face, as the PDF engine names its font.
QByteArray postscriptName(const QRawFont& font)
{
    const QByteArray t = font.fontTable("name");
    auto u16 = [&t](qsizetype at) { return at + 2 <= t.size() ? (uchar(t[at]) << 8 | uchar(t[at + 1])) : 0; };
    const int count = u16(2), strings = u16(4);
    for (int i = 0; i < count; ++i) {
        const qsizetype r = 6 + static_cast<qsizetype>(i) * 12;
        const int platform = u16(r), nameId = u16(r + 6), length = u16(r + 8), offset = u16(r + 10);
        if (nameId != 6) continue;
        QByteArray s = t.mid(strings + offset, length);
        if (platform == 0 || platform == 3) {  // UTF-16, big-endian
            QByteArray latin;
            for (qsizetype k = 1; k < s.size(); k += 2) latin += s[k];
            s = latin;
        }
        return s.replace(' ', '_');
    }
    return {};
}

// The characters each face of the pages draws, by the glyph they are drawn
// with: what the PDF's text is to give for that glyph.
class DrawnFaces {
public:
    explicit DrawnFaces(const std::vector<PageJob>& jobs)
    {
        for (const PageJob& job : jobs)
            for (int page : job.pages) {
                if (page < 1 || page > static_cast<int>(job.document.pages.size())) continue;
                for (const auto& item : job.document.pages[static_cast<std::size_t>(page - 1)].items) {
                    if (const auto* t = std::get_if<print::TextItem>(&item)) {
                        if (t->lines.empty()) add(t->font, t->text);
                        for (const std::string& line : t->lines) add(t->font, line);
                    } else if (const auto* c = std::get_if<print::CheckItem>(&item); c && c->checked) {
                        add(print::Font{"宋体", 10}, "√");
                    }
                }
            }
        for (auto& [key, face] : faces_) {
            face.font = QRawFont::fromFont(face.qfont);
            face.name = postscriptName(face.font);
            for (char32_t c : face.chars) {
                const QList<quint32> g = face.font.glyphIndexesForString(QString::fromUcs4(&c, 1));
                if (g.size() == 1 && g[0] != 0) face.byGlyph.emplace(g[0], c);  // the lowest drawn one
            }
        }
    }

    char32_t drawn(const QByteArray& fontName, char32_t mapped) const
    {
        for (const auto& [key, face] : faces_) {
            if (face.name != fontName) continue;
            if (face.chars.count(mapped)) return mapped;
            const QList<quint32> g = face.font.glyphIndexesForString(QString::fromUcs4(&mapped, 1));
            if (g.size() != 1) continue;
            if (auto it = face.byGlyph.find(g[0]); it != face.byGlyph.end()) return it->second;
        }
        return mapped;
    }

private:
    struct Face {
        QFont qfont;
        std::set<char32_t> chars;
        QRawFont font;
        QByteArray name;
        std::map<quint32, char32_t> byGlyph;
    };
    void add(const print::Font& f, const std::string& text)
    {
        Face& face = faces_[{print::fontFamilyFor(f.family), f.bold, f.italic}];
        face.qfont = printFace(f);
        for (char32_t c : QString::fromStdString(text).toUcs4()) face.chars.insert(c);
    }
    std::map<std::tuple<std::string, bool, bool>, Face> faces_;
};

} // namespace

bool writePdfJobs(const std::vector<PageJob>& jobs, const QString& path, QString* error)
{
    if (jobs.empty()) {
        if (error) *error = QStringLiteral("没有要打印的页");
        return false;
    }
    // The pages go to a temporary beside the target, which replaces it only
    // once written whole: a failure leaves the old file as it was.
    QString paintError;
    const office::Status st = office::writeAtomically(path.toStdString(), [&](const std::string& temp) {
        const QString file = QString::fromStdString(temp);
        {
            QPdfWriter writer(file);
            writer.setResolution(600);
            writer.setTitle(QString::fromStdString(jobs.front().document.title));
            writer.setCreator(QStringLiteral("tovu"));
            if (!paintJobs(writer, jobs, &paintError)) return office::Status::failure(paintError.toStdString());
        }
        // Each glyph's text is the character drawn with it.
        QFile pdf(file);
        if (!pdf.open(QIODevice::ReadWrite)) return office::Status::failure("cannot read back " + temp);
        QByteArray bytes = pdf.readAll();
        const DrawnFaces faces(jobs);
        if (mendPdfTextMaps(bytes, [&faces](const QByteArray& font, char32_t c) { return faces.drawn(font, c); })) {
            pdf.resize(0);
            pdf.seek(0);
            if (pdf.write(bytes) != bytes.size()) return office::Status::failure("cannot write " + temp);
        }
        return office::Status::success();
    });
    if (!st.ok()) {
        if (error) *error = paintError.isEmpty() ? QStringLiteral("无法写入文件: ") + path : paintError;
        return false;
    }
    return true;
}

bool writePdf(const print::Document& doc, const QString& path,
              const print::PrintSettings& settings, QString* error)
{
    std::vector<int> pages = printedPages(settings, static_cast<int>(doc.pages.size()));
    if (pages.empty()) {
        if (error) *error = QStringLiteral("没有要打印的页");
        return false;
    }
    return writePdfJobs({PageJob{doc, std::move(pages)}}, path, error);
}

} // namespace tovu::gui
