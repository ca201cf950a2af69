/*
 * Corrects the characters that a PDF's text layer gives for its glyphs, working on the file's
 * bytes. mendPdfTextMaps finds the objects through readLayout, picks out the character maps of the
 * Type0 fonts and hands each to mendedMap, which parses it, asks the callback about its mappings
 * and writes it anew. A mended map may differ in length, so the file is then put together again
 * with a new cross-reference table. The readers return nothing for a form they do not know, and
 * the caller's bytes are replaced only at the very end.
 */
#include "gui/pdf_text_map.h"

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tovu::gui {

namespace {

// ---- the cross-reference table ----

struct Object {
    // The index of the object's entry in the table, by which a reference such as "12 0 R" names
    // it.
    int number;
    qsizetype offset;
    qsizetype end;  // where the next object (or the table) begins
};

struct Layout {
    std::vector<Object> objects;  // in the file's order
    qsizetype xref = 0;           // the table's offset
    std::vector<QByteArray> entries;  // the table's entries, as written
    QByteArray trailer;           // from "trailer" up to "startxref"
};

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Skips blanks, reads a run of digits and leaves `at` just behind it, so that calls in a row read
// successive numbers.
std::optional<qsizetype> numberAt(const QByteArray& s, qsizetype& at)
{
    while (at < s.size() && (s[at] == ' ' || s[at] == '\r' || s[at] == '\n')) ++at;
    if (at >= s.size() || !isDigit(s[at])) return std::nullopt;
    qsizetype n = 0;
    while (at < s.size() && isDigit(s[at])) n = n * 10 + (s[at++] - '0');
    return n;
}

// The single table that Qt's engine writes: one subsection from object 0,
// an entry of 20 bytes a object.
std::optional<Layout> readLayout(const QByteArray& pdf)
{
    Layout l;
    const qsizetype sx = pdf.lastIndexOf("startxref");
    if (sx < 0) return std::nullopt;
    qsizetype at = sx + 9;
    auto xref = numberAt(pdf, at);
    if (!xref || !pdf.mid(*xref, 4).startsWith("xref")) return std::nullopt;
    l.xref = *xref;
    at = l.xref + 4;
    // The two are initialised from left to right: "0 12" gives first 0 and count 12.
    auto first = numberAt(pdf, at), count = numberAt(pdf, at);
    if (!first || *first != 0 || !count || *count < 1) return std::nullopt;
    while (at < pdf.size() && (pdf[at] == '\r' || pdf[at] == '\n' || pdf[at] == ' ')) ++at;
    for (int i = 0; i < *count; ++i, at += 20) {
        if (at + 20 > pdf.size()) return std::nullopt;
        const QByteArray entry = pdf.mid(at, 20);
        l.entries.push_back(entry);
        // An entry is ten digits of offset, a blank, five digits of generation, a blank and, at
        // 17, a letter: n for an object in use, f for a free one. A free entry is kept in
        // `entries`, where the index must stay the object number, but gets no Object.
        if (entry[17] != 'n') continue;
        bool ok = false;
        const qsizetype offset = entry.left(10).toLongLong(&ok);
        if (!ok || offset <= 0 || offset >= l.xref) return std::nullopt;
        l.objects.push_back({i, offset, 0});
    }
    const qsizetype trailer = pdf.indexOf("trailer", at);
    if (trailer < 0 || trailer > sx) return std::nullopt;
    l.trailer = pdf.mid(trailer, sx - trailer);
    std::sort(l.objects.begin(), l.objects.end(), [](const Object& a, const Object& b) { return a.offset < b.offset; });
    // The table gives only starts, so the ends need the sorted order: objects at 15, 120 and 300
    // with the table at 500 end at 120, 300 and 500. No byte between the first object and the
    // table is left out.
    for (std::size_t i = 0; i < l.objects.size(); ++i)
        l.objects[i].end = i + 1 < l.objects.size() ? l.objects[i + 1].offset : l.xref;
    return l;
}

// The dictionary of an object: its text up to a stream, if it has one.
QByteArray dictionaryOf(const QByteArray& object)
{
    // Stream data is cut off so that bytes in it that look like a key are not taken for one.
    const qsizetype stream = object.indexOf("stream");
    return stream < 0 ? object : object.left(stream);
}

// The value after a key of a dictionary: "/Key value".
QByteArray valueOf(const QByteArray& dict, const QByteArray& key)
{
    // The blank keeps a longer key, such as /Length1, from matching /Length.
    qsizetype at = dict.indexOf(key + ' ');
    if (at < 0) return {};
    at += key.size() + 1;
    // A slash ends the value unless it is its first character: "/BaseFont /ABCDEF+Song /Encoding"
    // gives "/ABCDEF+Song".
    qsizetype end = at;
    while (end < dict.size() && dict[end] != '\n' && dict[end] != '>' && !(dict[end] == '/' && end > at)) ++end;
    return dict.mid(at, end - at).trimmed();
}

// ---- the character map ----

using Text = std::u32string;

std::optional<Text> decodeUtf16(const QByteArray& hex)
{
    if (hex.size() % 4 != 0 || hex.isEmpty()) return std::nullopt;
    std::vector<char16_t> units;
    for (qsizetype i = 0; i < hex.size(); i += 4) {
        bool ok = false;
        units.push_back(static_cast<char16_t>(hex.mid(i, 4).toUInt(&ok, 16)));
        if (!ok) return std::nullopt;
    }
    Text t;
    for (std::size_t i = 0; i < units.size(); ++i) {
        const char16_t u = units[i];
        // A high surrogate joins the unit after it: D840 DC00 gives 0x10000 + (0x40 << 10) + 0,
        // which is U+20000. One at the very end has no partner and is kept as it stands.
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units.size()) {
            t += static_cast<char32_t>(0x10000 + ((u - 0xD800) << 10) + (units[++i] - 0xDC00));
        } else {
            t += u;
        }
    }
    return t;
}

// Pads with zeros, 0x41 to 0041; a longer number is not cut.
QByteArray hex4(unsigned v) { return QByteArray::number(v, 16).rightJustified(4, '0'); }

QByteArray encodeUtf16(const Text& t)
{
    QByteArray out;
    for (char32_t c : t) {
        if (c >= 0x10000) {
            // The reverse of decodeUtf16: U+20000 less 0x10000 is 0x10000, whose upper bits give
            // d840 and lower ten dc00.
            out += hex4(0xD800 + ((c - 0x10000) >> 10));
            out += hex4(0xDC00 + ((c - 0x10000) & 0x3FF));
        } else {
            out += hex4(c);
        }
    }
    return out;
}

struct CMap {
    // Written back unchanged by writeCMap.
    QByteArray head, tail;         // around the mappings
    // Ordered by code; a code mapped twice keeps the later text.
    std::map<unsigned, Text> text;  // glyph code -> text
};

// Reads the bfrange and bfchar blocks of a character map.
std::optional<CMap> readCMap(const QByteArray& data)
{
    const qsizetype firstBlock = data.indexOf("beginbf");
    const qsizetype lastEnd = std::max(data.lastIndexOf("endbfrange"), data.lastIndexOf("endbfchar"));
    if (firstBlock < 0 || lastEnd < firstBlock) return std::nullopt;
    CMap m;
    // The head stops before the whole line of the first block, because the count in "3
    // beginbfchar" stands ahead of the keyword and writeCMap writes counts of its own.
    const qsizetype headEnd = data.lastIndexOf('\n', firstBlock) + 1;
    const qsizetype tailStart = data.indexOf('\n', lastEnd) + 1;
    // Without a line break after the last end keyword indexOf gives -1, which makes tailStart 0.
    if (tailStart <= 0) return std::nullopt;
    m.head = data.left(headEnd);
    m.tail = data.mid(tailStart);

    // Tokens: <hex>, [, ], and words.
    std::vector<QByteArray> tokens;
    for (qsizetype i = headEnd; i < tailStart;) {
        const char c = data[i];
        if (c == '<') {
            const qsizetype close = data.indexOf('>', i);
            if (close < 0) return std::nullopt;
            tokens.push_back(data.mid(i, close - i + 1));
            i = close + 1;
        } else if (c == '[' || c == ']') {
            tokens.push_back(QByteArray(1, c));
            ++i;
        } else if (c == ' ' || c == '\r' || c == '\n' || c == '\t') {
            ++i;
        } else {
            qsizetype e = i;
            while (e < tailStart && data[e] != ' ' && data[e] != '\n' && data[e] != '\r' && data[e] != '<' && data[e] != '[')
                ++e;
            tokens.push_back(data.mid(i, e - i));
            i = e;
        }
    }
    auto code = [](const QByteArray& tok, unsigned* v) {
        if (!tok.startsWith('<')) return false;
        bool ok = false;
        *v = tok.mid(1, tok.size() - 2).toUInt(&ok, 16);
        return ok;
    };
    auto dest = [](const QByteArray& tok) { return tok.startsWith('<') ? decodeUtf16(tok.mid(1, tok.size() - 2)) : std::nullopt; };
    enum { None, Range, Char } block = None;
    for (std::size_t i = 0; i < tokens.size();) {
        const QByteArray& t = tokens[i];
        if (t == "beginbfrange") block = Range;
        else if (t == "beginbfchar") block = Char;
        else if (t == "endbfrange" || t == "endbfchar") block = None;
        // Counts and keywords are passed over; only a hex token starts a mapping.
        if (!t.startsWith('<')) {
            ++i;
            continue;
        }
        unsigned lo = 0, hi = 0;
        if (block == Char) {
            auto d = i + 1 < tokens.size() ? dest(tokens[i + 1]) : std::nullopt;
            if (!code(t, &lo) || !d) return std::nullopt;
            m.text[lo] = *d;
            i += 2;
        } else if (block == Range) {
            if (i + 2 >= tokens.size() || !code(t, &lo) || !code(tokens[i + 1], &hi) || hi < lo) return std::nullopt;
            // The array form lists a text for each code: <0003> <0005> [<0041> <0042> <0043>] must
            // hold exactly three before the bracket closes.
            if (tokens[i + 2] == "[") {
                std::size_t j = i + 3;
                for (unsigned c = lo; c <= hi; ++c, ++j) {
                    auto d = j < tokens.size() ? dest(tokens[j]) : std::nullopt;
                    if (!d) return std::nullopt;
                    m.text[c] = *d;
                }
                if (j >= tokens.size() || tokens[j] != "]") return std::nullopt;
                i = j + 1;
            } else {
                auto d = dest(tokens[i + 2]);
                if (!d || d->empty()) return std::nullopt;
                for (unsigned c = lo; c <= hi; ++c) {
                    Text x = *d;
                    // With a single text the last character counts up: <0003> <0005> <0041> gives
                    // 0041, 0042 and 0043 for codes 3, 4 and 5.
                    x.back() += c - lo;
                    m.text[c] = x;
                }
                i += 3;
            }
        } else {
            // A hex token outside the blocks is a form not handled here, so the whole map is given
            // up.
            return std::nullopt;
        }
    }
    return m;
}

// Ranges come back as single mappings, since a mended character may break a run. The format allows
// at most 100 mappings in a block, so 250 become blocks of 100, 100 and 50.
QByteArray writeCMap(const CMap& m)
{
    QByteArray out = m.head;
    auto it = m.text.begin();
    while (it != m.text.end()) {
        QByteArray block;
        int n = 0;
        for (; it != m.text.end() && n < 100; ++it, ++n)
            block += '<' + hex4(it->first) + "> <" + encodeUtf16(it->second) + ">\n";
        out += QByteArray::number(n) + " beginbfchar\n" + block + "endbfchar\n";
    }
    return out + m.tail;
}

// The object with its character map mended, or nothing when it is as it was.
std::optional<QByteArray> mendedMap(const QByteArray& object, const QByteArray& baseFont, const DrawnCharacter& drawn)
{
    const qsizetype streamKey = object.indexOf("stream");
    if (streamKey < 0) return std::nullopt;
    const QByteArray dict = object.left(streamKey);
    // A filtered stream is not plain text that readCMap could parse.
    if (dict.contains("/Filter")) return std::nullopt;
    bool ok = false;
    // A length given by reference, "12 0 R", does not convert as a number, and the object is then
    // left alone.
    const qsizetype length = valueOf(dict, "/Length").toLongLong(&ok);
    // The line end after the keyword is not part of the data that /Length counts.
    qsizetype start = streamKey + 6;
    if (object.mid(start, 2) == "\r\n") start += 2;
    else if (object.mid(start, 1) == "\n") start += 1;
    if (!ok || start + length > object.size()) return std::nullopt;
    auto map = readCMap(object.mid(start, length));
    if (!map) return std::nullopt;
    bool changed = false;
    for (auto& [glyph, text] : map->text) {
        // Glyph 0 is the font's missing glyph, and a text of several characters has no single
        // drawn character to compare with.
        if (text.size() != 1 || glyph == 0) continue;
        const char32_t c = drawn(baseFont, text[0]);
        if (c != text[0] && c != 0) {
            text = Text(1, c);
            changed = true;
        }
    }
    if (!changed) return std::nullopt;
    const QByteArray data = writeCMap(*map);
    QByteArray newDict = dict;
    // The search cannot miss: valueOf found this same key above, or `ok` would have been false.
    const qsizetype lengthAt = newDict.indexOf("/Length ") + 8;
    qsizetype lengthEnd = lengthAt;
    while (lengthEnd < newDict.size() && isDigit(newDict[lengthEnd])) ++lengthEnd;
    newDict.replace(lengthAt, lengthEnd - lengthAt, QByteArray::number(data.size()));
    return newDict + object.mid(streamKey, start - streamKey) + data + object.mid(start + length);
}

} // namespace

bool mendPdfTextMaps(QByteArray& pdf, const DrawnCharacter& drawn)
{
    const auto layout = readLayout(pdf);
    if (!layout) return false;
    std::map<int, std::size_t> byNumber;
    for (std::size_t i = 0; i < layout->objects.size(); ++i) byNumber[layout->objects[i].number] = i;
    // Reads from `pdf`, which therefore must keep its old bytes until the new file is complete.
    auto bytesOf = [&](const Object& o) { return pdf.mid(o.offset, o.end - o.offset); };

    // The fonts' character maps and the names of their fonts.
    std::map<int, QByteArray> maps;  // object number -> font name
    for (const Object& o : layout->objects) {
        const QByteArray dict = dictionaryOf(bytesOf(o));
        if (!dict.contains("/Type0") || !dict.contains("/ToUnicode")) continue;
        qsizetype at = 0;
        QByteArray ref = valueOf(dict, "/ToUnicode");
        // Only the object number of a reference such as "12 0 R" is needed.
        auto number = numberAt(ref, at);
        QByteArray name = valueOf(dict, "/BaseFont");
        if (!number || !name.startsWith('/')) continue;
        name = name.mid(1);
        // A subset tag is six letters and a plus: "ABCDEF+Song" becomes "Song", the form of name
        // that the callback expects.
        if (const qsizetype plus = name.indexOf('+'); plus == 6) name = name.mid(7);
        maps[static_cast<int>(*number)] = name;
    }
    std::map<int, QByteArray> replaced;
    for (const auto& [number, font] : maps) {
        auto it = byNumber.find(number);
        if (it == byNumber.end()) continue;
        if (auto m = mendedMap(bytesOf(layout->objects[it->second]), font, drawn)) replaced[number] = *m;
    }
    if (replaced.empty()) return false;

    // The file again, the objects at their new places.
    QByteArray out = pdf.left(layout->objects.empty() ? layout->xref : layout->objects.front().offset);
    std::map<int, qsizetype> offsets;
    // The old order is kept, and each offset is noted before the object's bytes are added.
    for (const Object& o : layout->objects) {
        offsets[o.number] = out.size();
        auto r = replaced.find(o.number);
        out += r != replaced.end() ? r->second : bytesOf(o);
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(layout->entries.size()) + "\n";
    for (std::size_t i = 0; i < layout->entries.size(); ++i) {
        const QByteArray& entry = layout->entries[i];
        auto o = offsets.find(static_cast<int>(i));
        // Only the ten offset digits change, 1234 being written as 0000001234; generation, letter
        // and line end come from the old entry. A free entry has no offset here and is copied
        // whole.
        out += o == offsets.end() ? entry : QByteArray::number(o->second).rightJustified(10, '0') + entry.mid(10);
    }
    // No object is added, dropped or renumbered, so the old trailer's size and references still
    // hold; only the table's offset is new.
    out += layout->trailer + "startxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    pdf = out;
    return true;
}

} // namespace tovu::gui
