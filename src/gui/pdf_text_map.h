// Mends the text layer of a PDF written by Qt's PDF engine. The engine maps
// each glyph of a font to the lowest code point that the font's character
// map sends to that glyph, whatever was drawn: in the CJK faces the Kangxi
// and supplementary radicals share their glyphs with the common characters
// (示 U+793A and ⽰ U+2F70), so the text read back or copied gives the
// radicals. Given what each font drew, the mend maps every glyph to the
// character that was drawn with it.
#pragma once

#include <QByteArray>

#include <functional>

namespace tovu::gui {

// The character drawn with the glyph that the font named `baseFont` (the
// PDF's name of the font, without a subset tag) maps to `mapped`; `mapped`
// itself when it was drawn or nothing better is known.
using DrawnCharacter = std::function<char32_t(const QByteArray& baseFont, char32_t mapped)>;

// Rewrites the glyph-to-text maps of the PDF in `pdf` by `drawn`, and the
// file's cross-reference table after them. False, with `pdf` unchanged, when
// the file is not laid out as Qt's PDF engine writes it or nothing changed.
bool mendPdfTextMaps(QByteArray& pdf, const DrawnCharacter& drawn);

} // namespace tovu::gui
