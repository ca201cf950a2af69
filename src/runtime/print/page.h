// The page model: what a print layout or a print job of text lines produces,
// and what the front end draws on the printer, into a PDF or in a preview.
//
// Every position and size is in layout units of 1/1000 inch, from the top
// left corner of the page; unitsToPoints() is the only conversion to device
// points.
#pragma once

#include <string>
#include <variant>
#include <vector>

namespace tovu::print {

inline constexpr double kUnitsPerInch = 1000.0;
inline constexpr double unitsToPoints(double units) { return units * 72.0 / kUnitsPerInch; }
inline constexpr double mmToUnits(double mm) { return mm / 25.4 * kUnitsPerInch; }

enum class Orientation { Portrait, Landscape };

struct Paper {
    double width = mmToUnits(210);   // portrait width, layout units
    double height = mmToUnits(297);
    static Paper a4() { return {}; }
    static Paper a3() { return {mmToUnits(297), mmToUnits(420)}; }
};

struct Rect {
    double x = 0, y = 0, width = 0, height = 0;
};

struct Font {
    std::string family = "宋体";  // the family the layout names; fontFamilyFor() maps it
    double pointSize = 10.5;
    bool bold = false;
    bool italic = false;
    bool underline = false;
};

enum class Align { Left, Center, Right };

struct TextItem {
    Rect box;
    std::string text;        // UTF-8; "\n" breaks lines
    Font font;
    Align align = Align::Left;
    bool wrap = false;       // wrap at the box width, else one line per "\n"
    bool clip = true;        // cut what overflows the box
    // The text as the layout broke it: each line drawn as it stands, one
    // below the other at `lineHeight` from the box's top (and `text` is what
    // the lines show together). Empty: the painter places `text` itself.
    std::vector<std::string> lines;
    double lineHeight = 0;
};

struct LineItem {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    double width = 10;       // pen width, layout units
};

struct RectItem {
    Rect box;
    double width = 10;       // pen width, layout units
};

// A tick-box drawn as a square with a check mark "√" when ticked.
struct CheckItem {
    Rect box;
    bool checked = false;
};

using Item = std::variant<TextItem, LineItem, RectItem, CheckItem>;

struct Page {
    std::vector<Item> items;
    void text(Rect box, std::string s, Font f = {}, Align a = Align::Left, bool wrap = false)
    {
        items.emplace_back(TextItem{box, std::move(s), std::move(f), a, wrap, true, {}, 0});
    }
    void line(double x1, double y1, double x2, double y2, double w = 10)
    {
        items.emplace_back(LineItem{x1, y1, x2, y2, w});
    }
    void rect(Rect box, double w = 10) { items.emplace_back(RectItem{box, w}); }
    void check(Rect box, bool checked) { items.emplace_back(CheckItem{box, checked}); }
    // All text of the page, in item order, one item a line (for tests and search).
    std::string plainText() const;
};

struct Document {
    std::string title;
    Paper paper;
    Orientation orientation = Orientation::Portrait;
    std::vector<Page> pages;

    // Page width and height as laid out, orientation applied.
    double pageWidth() const { return orientation == Orientation::Portrait ? paper.width : paper.height; }
    double pageHeight() const { return orientation == Orientation::Portrait ? paper.height : paper.width; }
};

// The installed font family that draws a family named by a layout
// (宋体, 楷体_GB2312, 黑体, Arial, …). The one place that maps fonts.
std::string fontFamilyFor(const std::string& layoutFamily);

} // namespace tovu::print
