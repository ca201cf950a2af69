/*
 * Reads and changes settings files line by line. parseFile() finds the encoding and splits the
 * bytes into lines that hold both their stored bytes and their decoded text; findSection() and
 * parseLine() look at the text only. profileString() returns the first match, while
 * setProfileString() changes or inserts lines, joins the stored bytes again and hands the whole to
 * AtomicFile. UTF-16 is turned into UTF-8 before the split and back after the join, so the steps
 * between need not know of it.
 */
#include "runtime/files/profile.h"

#include "runtime/files/atomic_file.h"
#include "runtime/files/path.h"
#include "runtime/text/gbk.h"

#include <optional>
#include <vector>

namespace tovu::files {

namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

std::string_view trimBlanks(std::string_view s) {
    const size_t b = s.find_first_not_of(" \t");
    if (b == std::string_view::npos)
        return {};
    // The text holds a non-blank here, so the search from the end finds one as well.
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

constexpr std::string_view kBomUtf16Le = "\xFF\xFE", kBomUtf16Be = "\xFE\xFF";

// UTF-16 (little or big endian) as UTF-8; nothing when it is not UTF-16.
std::optional<std::string> utf16ToUtf8(std::string_view bytes, bool little) {
    // An odd byte count cannot be made of 16-bit units.
    if (bytes.size() % 2)
        return std::nullopt;
    auto unit = [&](size_t i) {
        const auto a = static_cast<unsigned char>(bytes[i]), b = static_cast<unsigned char>(bytes[i + 1]);
        return little ? static_cast<unsigned>(a | (b << 8)) : static_cast<unsigned>((a << 8) | b);
    };
    std::string out;
    for (size_t i = 0; i < bytes.size(); i += 2) {
        unsigned c = unit(i);
        // A low surrogate is only valid right after a high one, and the branch below consumes it
        // there.
        if (c >= 0xDC00 && c < 0xE000)
            return std::nullopt;
        if (c >= 0xD800 && c < 0xDC00) {
            if (i + 2 >= bytes.size())
                return std::nullopt;
            const unsigned low = unit(i + 2);
            if (low < 0xDC00 || low >= 0xE000)
                return std::nullopt;
            // Each half carries ten bits: D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 =
            // 0x1F600. The extra step of i skips the low half.
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        }
        // The shortest UTF-8 form is chosen by size: U+4E2D falls in the three-byte range and
        // becomes E4 B8 AD.
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0x800) {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// UTF-8 (known valid) as UTF-16.
std::string utf8ToUtf16(std::string_view utf8, bool little) {
    std::string out;
    auto put = [&](unsigned u) {
        const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
        out += little ? lo : hi;
        out += little ? hi : lo;
    };
    for (size_t i = 0; i < utf8.size();) {
        const auto b = static_cast<unsigned char>(utf8[i]);
        // The lead byte alone tells the length of the sequence, which is enough only because the
        // input is known to be valid.
        const int n = b < 0x80 ? 1 : b < 0xE0 ? 2 : b < 0xF0 ? 3 : 4;
        unsigned c = n == 1 ? b : n == 2 ? b & 0x1F : n == 3 ? b & 0x0F : b & 0x07;
        // The bound on k keeps a sequence cut off at the end from being read past the text.
        for (int k = 1; k < n && i + static_cast<size_t>(k) < utf8.size(); ++k)
            c = (c << 6) | (static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]) & 0x3F);
        i += static_cast<size_t>(n);
        if (c >= 0x10000) {
            // The reverse of the joining in utf16ToUtf8(): 0x1F600 leaves 0xF600, which splits
            // into 0x3D and 0x200, so D83D DE00.
            c -= 0x10000;
            put(0xD800 + (c >> 10));
            put(0xDC00 + (c & 0x3FF));
        } else {
            put(c);
        }
    }
    return out;
}

// Saving writes raw and ending, searching reads text, so code that changes a line has to set raw
// and text together.
struct Line {
    std::string raw;     // the bytes on disk, without the line ending
    std::string ending;  // "\r\n", "\n" or "" (the last line)
    std::optional<std::string> text;  // decoded; nothing when the bytes are not text
};

// What a line is to the settings reader.
struct Parsed {
    enum Kind { Other, Section, Key } kind = Other;
    // Both views point into the text given to parseLine() and are valid only as long as that text
    // is.
    std::string_view name;  // section or key name
    std::string_view value;
    size_t valueAt = 0;  // offset in the text where the value's place begins
};

// Sorts one decoded line. Blank lines, comments, a "[" without "]" and lines without "=" stay
// Other, which callers skip. For the line name = "a b" the "=" is at 5, valueAt is 7 and the value
// is a b without its quotes.
Parsed parseLine(std::string_view text) {
    Parsed p;
    const std::string_view t = trimBlanks(text);
    if (t.empty() || t.front() == ';')
        return p;
    if (t.front() == '[') {
        const size_t close = t.find(']');
        if (close != std::string_view::npos) {
            p.kind = Parsed::Section;
            // Whatever follows the "]" is ignored.
            p.name = trimBlanks(t.substr(1, close - 1));
        }
        return p;
    }
    // Searched in the untrimmed text, so that valueAt is an offset into the whole line;
    // setProfileString() cuts the line there and keeps its indentation.
    const size_t eq = text.find('=');
    if (eq == std::string_view::npos)
        return p;
    p.kind = Parsed::Key;
    p.name = trimBlanks(text.substr(0, eq));
    size_t v = eq + 1;
    while (v < text.size() && (text[v] == ' ' || text[v] == '\t'))
        ++v;
    p.valueAt = v;
    std::string_view value = trimBlanks(text.substr(eq + 1));
    // The length test keeps a value of one single quote character from counting as both the
    // opening and the closing quote.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    p.value = value;
    return p;
}

// A file split into lines, with what is needed to write it back: the mark, the encoding and the
// line ending for new lines.
struct SettingsFile {
    std::vector<Line> lines;
    std::string bom;
    bool gbk = false;
    enum class Utf16 { No, Little, Big } utf16 = Utf16::No;  // the file is UTF-16 with its byte-order mark
    bool undecodable = false;  // some line is text in no encoding read here
    std::string newline = "\r\n";

    // Lines of the first section named `section`: [header, end), end being
    // the next header or the end of the file; header == npos when absent.
    std::pair<size_t, size_t> findSection(std::string_view section) const {
        size_t header = std::string::npos;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (!lines[i].text)
                continue;
            const Parsed p = parseLine(*lines[i].text);
            if (p.kind != Parsed::Section)
                continue;
            // The next header of whatever name ends the section, so a second section of the same
            // name is not reached.
            if (header != std::string::npos)
                return {header, i};
            if (equalsNoCase(p.name, section))
                header = i;
        }
        return {header, lines.size()};
    }

    // Encodes new text for this file; throws EncodingError.
    std::string encode(std::string_view utf8) const { return gbk ? text::toGbk(utf8) : std::string(utf8); }
};

SettingsFile parseFile(std::string_view bytes) {
    SettingsFile f;
    // Declared outside the loop because bytes is made to point into it and is read until the last
    // line is split off.
    std::optional<std::string> decoded;
    for (auto [bom, kind] : {std::pair{kBomUtf16Le, SettingsFile::Utf16::Little}, {kBomUtf16Be, SettingsFile::Utf16::Big}}) {
        if (bytes.substr(0, bom.size()) != bom)
            continue;
        decoded = utf16ToUtf8(bytes.substr(bom.size()), kind == SettingsFile::Utf16::Little);
        // A mark followed by malformed UTF-16 leaves bytes and f.utf16 as they were, and the
        // content is judged as UTF-8 or GBK below.
        if (!decoded)
            break;
        f.utf16 = kind;
        f.bom = std::string(bom);
        bytes = *decoded;
        break;
    }
    // The mark is taken off and kept apart; left in place it would stand before a "[" on the first
    // line and hide that section header.
    if (f.utf16 == SettingsFile::Utf16::No && bytes.substr(0, kBom.size()) == kBom) {
        f.bom = kBom;
        bytes.remove_prefix(kBom.size());
    }
    // Decided once for the whole file, so that lines added through encode() match the ones already
    // there.
    f.gbk = !text::isUtf8(bytes);
    // A line ends at CR LF, LF or a lone CR alike; lines added later end as
    // the file's first line does.
    bool first = true;
    while (!bytes.empty()) {
        Line line;
        const size_t end = bytes.find_first_of("\r\n");
        const std::string_view raw = bytes.substr(0, end);
        if (end != std::string_view::npos) {
            // CR LF counts as one ending of two bytes; otherwise the LF would start an empty line
            // of its own. A file that ends with a line ending leaves bytes empty, so no extra line
            // is added after it.
            const bool crlf = bytes[end] == '\r' && end + 1 < bytes.size() && bytes[end + 1] == '\n';
            line.ending = crlf ? "\r\n" : std::string(1, bytes[end]);
            bytes.remove_prefix(end + line.ending.size());
            if (first)
                f.newline = line.ending;
            first = false;
        } else {
            bytes = {};
        }
        line.raw = raw;
        // Zero bytes turn up, for instance, in UTF-16 text without a mark. The flag only serves
        // settingsFileProblem(); the line is still decoded and kept.
        if (raw.find('\0') != std::string_view::npos)
            f.undecodable = true;
        if (!f.gbk) {
            line.text = line.raw;
        } else {
            try {
                line.text = text::fromGbk(raw);
            } catch (const text::EncodingError&) {
                // Not text in either encoding: never matched, written back as it was.
                f.undecodable = true;
            }
        }
        f.lines.push_back(std::move(line));
    }
    return f;
}

bool hasLineBreak(std::string_view s) { return s.find_first_of("\r\n") != std::string_view::npos; }

} // namespace

std::string profileString(const std::filesystem::path& file, std::string_view section,
                          std::string_view key, std::string_view def) {
    std::optional<std::string> bytes;
    try {
        bytes = readFile(resolveCase(file));
    } catch (const FileError&) {
        return std::string(def);
    }
    if (!bytes)
        return std::string(def);
    // parseLine() trims the names in the file, so the names asked for are trimmed alike.
    section = trimBlanks(section);
    key = trimBlanks(key);
    const SettingsFile f = parseFile(*bytes);
    const auto [header, end] = f.findSection(section);
    if (header == std::string::npos)
        return std::string(def);
    for (size_t i = header + 1; i < end; ++i) {
        // Lines that could not be decoded have no text to parse.
        if (!f.lines[i].text)
            continue;
        const Parsed p = parseLine(*f.lines[i].text);
        if (p.kind == Parsed::Key && equalsNoCase(p.name, key))
            return std::string(p.value);
    }
    return std::string(def);
}

std::string settingsFileProblem(const std::filesystem::path& file) {
    std::optional<std::string> bytes;
    const std::filesystem::path path = resolveCase(file);
    std::error_code ec;
    // With an error code passed, a name that does not exist is simply no folder and goes on to the
    // read instead of throwing.
    if (std::filesystem::is_directory(path, ec))
        return "它是一个文件夹";
    try {
        bytes = readFile(path);
    } catch (const FileError& e) {
        return e.what();
    }
    if (bytes && parseFile(*bytes).undecodable)
        return "内容不是可以读出的文字（UTF-8、GBK 或带字节顺序标记的 UTF-16）";
    return {};
}

int setProfileString(const std::filesystem::path& file, std::string_view section,
                     std::string_view key, std::string_view value, std::string* why) {
    // Gives -1 for the caller to return directly, and fills why only when there is one.
    auto refuse = [why](std::string reason) {
        if (why) *why = std::move(reason);
        return -1;
    };
    section = trimBlanks(section);
    key = trimBlanks(key);
    // This test also has to precede the calls of key.front() below.
    if (section.empty() || key.empty())
        return refuse("节名或键名为空");
    if (section.find(']') != std::string_view::npos)
        return refuse("节名中不能有“]”");
    if (key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';')
        return refuse("键名中不能有“=”，也不能以“[”或“;”开头");
    // A line break would split the entry into two lines on the next read, and the second could
    // pass for a key or header of its own.
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value))
        return refuse("节名、键名或值中不能有换行");
    try {
        const std::filesystem::path path = resolveCase(file);
        const std::optional<std::string> bytes = readFile(path);
        // A file without content to read starts as an empty list of lines, so the section and the
        // key are both appended.
        SettingsFile f = parseFile(bytes ? *bytes : std::string());
        auto lineOf = [&](std::string_view utf8) { return Line{f.encode(utf8), f.newline, std::string(utf8)}; };
        // A line inserted after the last one needs that line ended first.
        auto insertAt = [&](size_t at, Line line) {
            // For "[a]\nk=1" without a final line ending, adding x=2 gives "[a]\nk=1\nx=2\n"
            // instead of running the two entries together.
            if (at == f.lines.size() && at > 0 && f.lines[at - 1].ending.empty())
                f.lines[at - 1].ending = f.newline;
            f.lines.insert(f.lines.begin() + static_cast<long>(at), std::move(line));
        };
        const std::string entry = std::string(key) + "=" + std::string(value);

        const auto [header, end] = f.findSection(section);
        if (header == std::string::npos) {
            // The size is taken anew for each call, so the entry lands after the header just
            // added.
            insertAt(f.lines.size(), lineOf("[" + std::string(section) + "]"));
            insertAt(f.lines.size(), lineOf(entry));
        } else {
            // Starting at the header puts the first key of an empty section right below it.
            // Comments and blank lines do not move lastKey, so a new key goes above the blank
            // lines before the next header.
            size_t lastKey = header;
            bool replaced = false;
            for (size_t i = header + 1; i < end && !replaced; ++i) {
                Line& line = f.lines[i];
                if (!line.text)
                    continue;
                const Parsed p = parseLine(*line.text);
                if (p.kind != Parsed::Key)
                    continue;
                lastKey = i;
                if (equalsNoCase(p.name, key)) {
                    // Everything up to the value's place stays: "Name = old" set to x becomes
                    // "Name = x". Old quotes and trailing blanks go with the old value.
                    const std::string text = line.text->substr(0, p.valueAt) + std::string(value);
                    line.raw = f.encode(text);
                    line.text = text;
                    replaced = true;
                }
            }
            if (!replaced)
                insertAt(lastKey + 1, lineOf(entry));
        }

        // Joined from the stored bytes, not from the decoded text, which keeps untouched lines as
        // they were, even undecodable ones.
        std::string body;
        for (const Line& line : f.lines) {
            body += line.raw;
            body += line.ending;
        }
        const std::string out = f.utf16 == SettingsFile::Utf16::No
                                    ? f.bom + body
                                    : f.bom + utf8ToUtf16(body, f.utf16 == SettingsFile::Utf16::Little);
        // Made only when the whole content is ready, so an encoding failure above ends before
        // writing begins. The resolved path is used, so a file spelled in another case is
        // replaced, not doubled.
        AtomicFile target(path);
        target.write(out);
        target.commit();
        return 1;
    } catch (const FileError& e) {
        return refuse(e.what());
    } catch (const text::EncodingError&) {
        return refuse("值中有这个文件的编码（GBK）不能表示的字符");
    }
}

} // namespace tovu::files
