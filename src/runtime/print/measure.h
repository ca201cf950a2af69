// Measuring printed text, so that a layout can wrap a text into its box,
// shrink it to fit or let the box grow, and the page says exactly which
// characters stand on which line.
//
// Widths come from the advance of each character as a fraction of the
// font's size (em). The front end tells the advances of the fonts it draws
// with (setAdvanceFunction); without it, an estimate stands in: full-width
// characters 1 em, all others 0.6 em.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/print/page.h"

namespace tovu::print {

// The advance of one character in em of the font.
using AdvanceFunction = std::function<double(const Font&, char32_t)>;
// Installs the advances of the drawing fonts (nullptr: the estimate).
void setAdvanceFunction(AdvanceFunction f);

// The font's size in layout units, and the distance from line to line.
double emUnits(const Font& f);
double linePitch(const Font& f);

double textWidth(std::string_view utf8, const Font& f);

// One line of a broken text: the bytes [begin, end) of the text.
struct LineSpan {
    std::size_t begin = 0, end = 0;
};

// Breaks the text into lines no wider than `width`: at every "\n", and
// before a character that would overflow (after a blank when the line's
// Latin word would be cut, at any character of Chinese text). A line holds
// at least one character, however narrow the width.
std::vector<LineSpan> breakLines(std::string_view utf8, const Font& f, double width);

// A text fitted into a box of fixed size: the largest font, from the given
// size down to a few points, at which its lines fit the box; at the
// smallest size the lines may still run past the box's foot.
struct FittedText {
    Font font;
    std::vector<LineSpan> lines;
};
FittedText fitText(std::string_view utf8, const Font& f, double width, double height);

} // namespace tovu::print
