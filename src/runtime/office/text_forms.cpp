// The line forms: CSV, tab-separated text and DIF; the import of
// tab-separated text; the choice of a form by its format text.
#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <fstream>
#include <iterator>
#include <sstream>

#include "runtime/files/register_guard.h"
#include "runtime/office/detail.h"
#include "runtime/office/writers.h"
#include "runtime/text/gbk.h"

namespace tovu::office {

using detail::CellError;
using detail::gbkCell;

namespace {

constexpr std::string_view kEol = "\r\n";

// Works on GBK bytes too: the second byte of a GBK character is 0x40 or above, so it is never
// taken for a quote (0x22). The text a"b becomes "a""b".
std::string quoted(std::string_view s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '"')
            out += '"';
        out += c;
    }
    out += '"';
    return out;
}

// A tab, CR, LF or CR LF inside a text field becomes one blank.
std::string oneLine(std::string_view s)
{
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        // Skipping the CR leaves the LF to give the one blank, so CR LF does not become two.
        if (c == '\r' && i + 1 < s.size() && s[i + 1] == '\n')
            ++i;
        out += (c == '\t' || c == '\r' || c == '\n') ? ' ' : c;
    }
    return out;
}

// Writes the heading row (when asked) and the rows, each cell made by `cell`
// (text, column, row with -1 for the heading; null text as nullopt), the
// cells joined by `sep`.
template <typename Cell>
std::string delimited(const Table& table, bool heading, char sep, Cell cell)
{
    std::string out;
    // textOf fetches the text of a column and cell shapes it. cell is called for nulls too, so
    // each form decides what a gap looks like; the separators are written regardless, which keeps
    // later columns in place.
    auto line = [&](long r, auto textOf) {
        for (size_t c = 0; c < table.columns.size(); ++c) {
            if (c > 0)
                out += sep;
            out += cell(textOf(c), table.columns[c], r);
        }
        out += kEol;
    };
    if (heading)
        line(-1, [&](size_t c) { return std::optional<std::string>(table.columns[c].headingText()); });
    for (size_t r = 0; r < table.rows.size(); ++r)
        line(static_cast<long>(r), [&](size_t c) { return cellText(table.columns[c], table.rows[r][c]); });
    return out;
}

} // namespace

std::optional<FileForm> parseFileForm(std::string_view formatText)
{
    // Letter case does not matter, but the whole text with its "!" must match: "csv!" is found,
    // "CSV" is not.
    std::string up = text::upper(formatText);
    static const std::pair<const char*, FileForm> forms[] = {
        {"CSV!", FileForm::Csv},   {"DBASE3!", FileForm::Dbase3}, {"DIF!", FileForm::Dif},
        {"EXCEL!", FileForm::Excel}, {"TEXT!", FileForm::Text},   {"WKS!", FileForm::Wks},
    };
    for (const auto& [name, form] : forms) {
        if (up == name)
            return form;
    }
    return std::nullopt;
}

Status saveTable(const Table& table, const std::string& path, FileForm form, bool heading)
{
    switch (form) {
    case FileForm::Csv: return writeCsv(table, path, heading);
    // The heading flag is dropped here, as the column names stand in the file header anyway.
    case FileForm::Dbase3: return writeDbase(table, path);
    case FileForm::Dif: return writeDif(table, path, heading);
    case FileForm::Excel: return writeExcel(table, path, heading);
    case FileForm::Text: return writeText(table, path, heading);
    case FileForm::Wks: return writeWks(table, path, heading);
    }
    return Status::failure("unknown file form");
}

Status writeCsv(const Table& table, const std::string& path, bool heading)
{
    return detail::writeEncoded(path, [&] {
        detail::checkShape(table);
        return delimited(table, heading, ',',
                         [](const std::optional<std::string>& t, const Column& col, long r) -> std::string {
                             // A null leaves nothing between the commas, while an empty string is
                             // written as "", so the two stay apart.
                             if (!t)
                                 return "";
                             std::string g = gbkCell(*t, r, col);
                             // Headings and text are quoted, so a comma, quote or line break in
                             // them does not split the cell; the other types are written bare.
                             return (r < 0 || col.type == ColumnType::String) ? quoted(std::string_view(g)) : g;
                         });
    });
}

Status writeText(const Table& table, const std::string& path, bool heading)
{
    return detail::writeEncoded(path, [&] {
        detail::checkShape(table);
        return delimited(table, heading, '\t',
                         [](const std::optional<std::string>& t, const Column& col, long r) -> std::string {
                             // This form has no quoting, so oneLine() must remove tabs and line
                             // breaks first. Null and empty text look the same in it.
                             return t ? gbkCell(oneLine(*t), r, col) : std::string();
                         });
    });
}

Status writeDif(const Table& table, const std::string& path, bool heading)
{
    return detail::writeEncoded(path, [&] {
        detail::checkShape(table);
        std::string out;
        // A data item is two lines: type and number, then a text. The number 12.5 with 2 places
        // gives "0,12.50" and "V".
        auto add = [&](std::string_view a, std::string_view b) {
            out.append(a).append(kEol).append(b).append(kEol);
        };
        auto headerItem = [&](std::string_view topic, size_t n) {
            add(topic, "0," + std::to_string(n));
            out.append("\"\"").append(kEol);
        };
        // The heading is a tuple like the data rows, so the count must include it.
        const size_t tuples = table.rows.size() + (heading ? 1 : 0);
        headerItem("TABLE", 1);
        headerItem("VECTORS", table.columns.size());
        headerItem("TUPLES", tuples);
        headerItem("DATA", 0);

        auto stringCell = [&](std::string_view gbk) { add("1,0", quoted(gbk)); };
        if (heading) {
            add("-1,0", "BOT");
            for (const auto& col : table.columns)
                stringCell(gbkCell(col.headingText(), -1, col));
        }
        for (size_t r = 0; r < table.rows.size(); ++r) {
            add("-1,0", "BOT");
            for (size_t c = 0; c < table.columns.size(); ++c) {
                const Column& col = table.columns[c];
                auto t = cellText(col, table.rows[r][c]);
                if (!t) {
                    // A null is written as an empty text, since each tuple must have as many items
                    // as VECTORS states.
                    stringCell("");
                } else if (col.type == ColumnType::Number) {
                    add("0," + *t, "V");
                } else if (col.type == ColumnType::Boolean) {
                    const bool b = *t == "true";
                    add(b ? "0,1" : "0,0", b ? "TRUE" : "FALSE");
                } else {
                    stringCell(gbkCell(*t, static_cast<long>(r), col));
                }
            }
        }
        add("-1,0", "EOD");
        return out;
    });
}

// Splits the bytes into lines and only then decodes them, so that an error can name its line; this
// works because a line feed byte does not occur inside a GBK character. A line "a", tab, "b", then
// an empty line, then "c" give the rows {a, b}, {""} and {c}. Rows may differ in length.
ImportResult parseText(std::string_view bytes)
{
    ImportResult result;
    size_t lineNo = 0;
    size_t pos = 0;
    while (pos < bytes.size()) {
        size_t nl = bytes.find('\n', pos);
        size_t end = nl == std::string_view::npos ? bytes.size() : nl;
        std::string_view line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        ++lineNo;
        std::string utf8;
        try {
            utf8 = text::fromGbk(line);
        } catch (const text::EncodingError& e) {
            // Rows read so far are dropped: the caller gets the whole text or none of it.
            result.rows.clear();
            result.status = Status::failure("line " + std::to_string(lineNo) + " is not GBK text: " + e.what());
            return result;
        }
        std::vector<std::string> fields;
        size_t start = 0;
        // Runs once more than there are tabs, so "x" with a tab after it gives "x" and an empty
        // field.
        for (;;) {
            size_t tab = utf8.find('\t', start);
            fields.push_back(utf8.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
            if (tab == std::string::npos)
                break;
            start = tab + 1;
        }
        result.rows.push_back(std::move(fields));
        // After a final line feed pos equals the size, and the loop ends without an extra empty
        // row.
        pos = nl == std::string_view::npos ? bytes.size() : nl + 1;
    }
    return result;
}

ImportResult importText(const std::string& path)
{
    auto failure = [&](std::string why) {
        ImportResult r;
        r.status = Status::failure("cannot read " + path + (why.empty() ? "" : ": " + why));
        return r;
    };
    // A folder opens as a stream on some systems and fails only when read.
    if (std::string problem = files::databaseFileProblem(path); !problem.empty()) {
        ImportResult r;
        r.status = Status::failure(problem);
        return r;
    }
    struct stat st {};
    // A path that stat() cannot examine is left to the open below, which reports the reason.
    if (::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return failure(std::strerror(EISDIR));
    std::ifstream in(path, std::ios::binary);
    if (!in) return failure(std::strerror(errno));
    std::string bytes;
    try {
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    } catch (const std::exception& e) {
        return failure(e.what());
    }
    // Reaching the end of the file does not set bad(); a real read error does.
    if (in.bad()) return failure("");
    ImportResult r = parseText(bytes);
    // detail() gives the bare text. error() may already hold the system's reason, which the new
    // Status would then add again from the code passed on.
    if (!r.status.ok())
        r.status = Status::failure(path + ": " + r.status.detail(), r.status.code());
    return r;
}

} // namespace tovu::office
