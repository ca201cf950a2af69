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
    return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

struct Line {
    std::string raw;     // the bytes on disk, without the line ending
    std::string ending;  // "\r\n", "\n" or "" (the last line)
    std::optional<std::string> text;  // decoded; nothing when the bytes are not text
};

// What a line is to the settings reader.
struct Parsed {
    enum Kind { Other, Section, Key } kind = Other;
    std::string_view name;  // section or key name
    std::string_view value;
    size_t valueAt = 0;  // offset in the text where the value's place begins
};

Parsed parseLine(std::string_view text) {
    Parsed p;
    const std::string_view t = trimBlanks(text);
    if (t.empty() || t.front() == ';')
        return p;
    if (t.front() == '[') {
        const size_t close = t.find(']');
        if (close != std::string_view::npos) {
            p.kind = Parsed::Section;
            p.name = trimBlanks(t.substr(1, close - 1));
        }
        return p;
    }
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
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    p.value = value;
    return p;
}

struct SettingsFile {
    std::vector<Line> lines;
    std::string bom;
    bool gbk = false;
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
    if (bytes.substr(0, kBom.size()) == kBom) {
        f.bom = kBom;
        bytes.remove_prefix(kBom.size());
    }
    f.gbk = !text::isUtf8(bytes);
    const size_t nl = bytes.find('\n');
    if (nl != std::string_view::npos)
        f.newline = (nl > 0 && bytes[nl - 1] == '\r') ? "\r\n" : "\n";
    while (!bytes.empty()) {
        Line line;
        const size_t end = bytes.find('\n');
        std::string_view raw = bytes.substr(0, end);
        if (end != std::string_view::npos) {
            line.ending = "\n";
            if (!raw.empty() && raw.back() == '\r') {
                raw.remove_suffix(1);
                line.ending = "\r\n";
            }
            bytes.remove_prefix(end + 1);
        } else {
            bytes = {};
        }
        line.raw = raw;
        if (!f.gbk) {
            line.text = line.raw;
        } else {
            try {
                line.text = text::fromGbk(raw);
            } catch (const text::EncodingError&) {
                // Not text in either encoding: never matched, written back as it was.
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
    section = trimBlanks(section);
    key = trimBlanks(key);
    const SettingsFile f = parseFile(*bytes);
    const auto [header, end] = f.findSection(section);
    if (header == std::string::npos)
        return std::string(def);
    for (size_t i = header + 1; i < end; ++i) {
        if (!f.lines[i].text)
            continue;
        const Parsed p = parseLine(*f.lines[i].text);
        if (p.kind == Parsed::Key && equalsNoCase(p.name, key))
            return std::string(p.value);
    }
    return std::string(def);
}

int setProfileString(const std::filesystem::path& file, std::string_view section,
                     std::string_view key, std::string_view value) {
    section = trimBlanks(section);
    key = trimBlanks(key);
    if (section.empty() || key.empty() || section.find(']') != std::string_view::npos ||
        key.find('=') != std::string_view::npos || key.front() == '[' || key.front() == ';' ||
        hasLineBreak(section) || hasLineBreak(key) ||
        hasLineBreak(value))
        return -1;
    try {
        const std::filesystem::path path = resolveCase(file);
        const std::optional<std::string> bytes = readFile(path);
        SettingsFile f = parseFile(bytes ? *bytes : std::string());
        auto lineOf = [&](std::string_view utf8) { return Line{f.encode(utf8), f.newline, std::string(utf8)}; };
        // A line inserted after the last one needs that line ended first.
        auto insertAt = [&](size_t at, Line line) {
            if (at == f.lines.size() && at > 0 && f.lines[at - 1].ending.empty())
                f.lines[at - 1].ending = f.newline;
            f.lines.insert(f.lines.begin() + static_cast<long>(at), std::move(line));
        };
        const std::string entry = std::string(key) + "=" + std::string(value);

        const auto [header, end] = f.findSection(section);
        if (header == std::string::npos) {
            insertAt(f.lines.size(), lineOf("[" + std::string(section) + "]"));
            insertAt(f.lines.size(), lineOf(entry));
        } else {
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
                    const std::string text = line.text->substr(0, p.valueAt) + std::string(value);
                    line.raw = f.encode(text);
                    line.text = text;
                    replaced = true;
                }
            }
            if (!replaced)
                insertAt(lastKey + 1, lineOf(entry));
        }

        std::string out = f.bom;
        for (const Line& line : f.lines) {
            out += line.raw;
            out += line.ending;
        }
        AtomicFile target(path);
        target.write(out);
        target.commit();
        return 1;
    } catch (const FileError&) {
        return -1;
    } catch (const text::EncodingError&) {
        return -1;
    }
}

} // namespace tovu::files
