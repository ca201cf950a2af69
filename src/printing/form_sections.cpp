/*
 * Fills the bookmarks of a document from one data store. write() takes the columns in their order:
 * a list section sends each row to a numbered bookmark, any other section uses row 1 alone. Codes
 * become names through decodeSingle() or, for lists, decodeListRow(). A Section holds the state of
 * one write() call: the texts read so far, from which later columns compose, and the first row
 * without a place. Column order therefore matters: an explanation has to be read before the column
 * that appends it. Rows left out end in a warning, failed name lookups in an exception.
 */
#include "printing/form_sections.h"

#include <cmath>
#include <cstdio>
#include <map>
#include <set>

#include "runtime/text/gbk.h"
#include "shared/functions.h"

namespace tovu::printing {

namespace {

constexpr const char* kColon = "：";

// How a code of a single-row section becomes its name.
enum class Rule {
    Code,          // one code of the list `list` (the column's own by default), name trimmed
    CodeAsIs,      // the same, the name taken as it comes
    CodeString,    // the names of every code of the string
    Subject,       // subject classification: code, "-" and name
    Province,
    Ministry,
    ConvertedUnit  // "1" marks an enterprise converted from a research institute
};

// How one column is decoded. `list` counts for Code and CodeAsIs alone; null means the list named
// like the column. "tyyyfl", for one, takes its names from the list "item_32_1".
struct Decoding {
    Rule rule;
    const char* list = nullptr;
};

using Decodings = std::map<std::string, Decoding, std::less<>>;

Decodings codes(std::initializer_list<const char*> columns, Rule rule)
{
    Decodings d;
    for (const char* c : columns) d.emplace(c, Decoding{rule});
    return d;
}

Decodings merged(std::initializer_list<Decodings> parts)
{
    Decodings all;
    // insert() keeps an entry that is already there, so if two parts name the same column, the
    // earlier part wins.
    for (const auto& p : parts) all.insert(p.begin(), p.end());
    return all;
}

// The decodings of a single-row section, or null when its values are written as stored. The names
// are in lower case, so the caller has to lower the section name first.
const Decodings* decodingsOf(std::string_view section)
{
    // Shared by both variants of page 4, and declared before `sections` because that map copies
    // it.
    static const Decodings pr4 = merged({
        codes({"item_62", "item_41_3", "item_33", "zhxqyx", "ncqzhfs"}, Rule::Code),
        {{"item_64", {Rule::Province}}, {"item_63", {Rule::Ministry}}, {"item_163", {Rule::ConvertedUnit}}},
    });
    static const std::map<std::string, Decodings, std::less<>> sections = {
        {"d_djbnew_pr2_w",
         merged({codes({"item_125_1", "item_123", "item_16", "item_2", "item_201", "gjkjjh", "zlxxxcy", "gjkjjhfl",
                        "gjkjjh_135"},
                       Rule::Code),
                 codes({"item_126", "item_124_1", "item_125"}, Rule::CodeString),
                 codes({"item_15", "item_15_1"}, Rule::Subject)})},
        {"d_djbnew_pr2_jcll_w",
         merged({codes({"item_210", "item_2", "item_201", "zlxxxcy", "gjkjjh", "gjkjjhfl", "gjkjjh_135"}, Rule::Code),
                 codes({"item_15", "item_15_1"}, Rule::Subject),
                 codes({"item_126", "item_125", "item_200"}, Rule::CodeString)})},
        {"d_djbnew_pr3_w",
         merged({codes({"item_21", "item_51_1", "item_32", "item_160"}, Rule::Code),
                 {{"tyyyfl", {Rule::Code, "item_32_1"}}, {"tyyyfl2", {Rule::Code, "item_160"}}},
                 codes({"item_51", "item_161", "item_32_1", "hzzhfs", "patent_type", "yyxg", "zytj", "zhzfzc",
                        "dwzhzczc", "zhjlbc", "yfryzt"},
                       Rule::CodeString)})},
        {"d_djbnew_pr3_jcll_w", {{"item_21", {Rule::CodeAsIs, "item_21_l"}}, {"item_33", {Rule::CodeAsIs}}}},
        {"d_djbnew_pr4_w", pr4},
        {"d_djbnew_pr4_jcll_w", pr4},
    };
    auto it = sections.find(section);
    return it == sections.end() ? nullptr : &it->second;
}

// The lists: every row of a column goes to the column's bookmark, "_" and
// the row number (plus `offset`). `capacity` bounds the rows whatever the
// template holds (0: the template's bookmarks decide).
struct ListSection {
    const char* name;
    const char* title;
    // Added to the row number: with 10, row 2 goes to the bookmark ending in "_12".
    int offset;
    int capacity;
};

// Granted patents take the bookmarks 1 to 10 and applied ones 11 on, so the
// two never share one.
constexpr ListSection kLists[] = {
    {"d_djbnew_pr6", "成果完成人员名单", 0, 0},
    {"d_djbnew_pr7", "评价委员会名单", 0, 0},
    {"d_djb_hzwcdw", "合作完成单位", 0, 0},
    {"d_tovu_djb_zlzk_ysq", "已授权专利", 0, 10},
    {"d_tovu_djb_zlzk_ysl", "已申请专利", 10, 0},
};

// The answer also decides how write() treats the section: null means a single-row section.
const ListSection* listOf(std::string_view section)
{
    for (const ListSection& l : kLists) {
        if (section == l.name) return &l;
    }
    return nullptr;
}

bool isPatentList(const ListSection& l) { return std::string_view(l.name).starts_with("d_tovu_djb_zlzk"); }

// The bookmark prefix of a list column; "" for a column the list does not write.
std::string listPrefix(const ListSection& l, const std::string& column)
{
    if (isPatentList(l)) {
        if (column == "patent_no") return "patent_no_";
        // The bookmark prefix is one letter shorter than the column name; it has to match the
        // bookmarks in the template.
        if (column == "patent_name") return "patent_nam_";
        return "";
    }
    if (column == "item_4" || column == "item_dqdm") return "";
    return column + "_";
}

// Columns of the single-row sections that never get the plain write: they
// compose their text, or reach the document only inside a composition.
const std::set<std::string, std::less<>>& specialColumns()
{
    // A column named here is still decoded and kept in `vars`, but it reaches the document only
    // through a branch at the end of writeSingleText(). A new composed column therefore needs both
    // an entry here and a branch there.
    static const std::set<std::string, std::less<>> s = {
        "item_8",       "item_3",       "item_9",          "gjkjjh",     "item_160",        "item_32_1",
        "item_126",     "cgtxxs_qt_sm_yy", "yjxs_qt_sm",   "item_201",   "item_123",        "item_210",
        "cgtxxs_qt_sm_rj", "item_51",   "zscqxs_qt_sm",    "tyyyfl",     "tyyyfl2",         "hzzhfs",
        "hzzhfs_qt_sm", "item_62",      "item_41_3",       "dwsx_qt_sm", "gjkjjh_qt_sm",    "ktly_qt_sm",
        "zytj",         "zytj_qt_sm",   "item_4",          "gjkjjhfl",   "gjkjjh_135",      "ncqzhfs",
        "ncqzhfs_qt",
    };
    return s;
}

// A number as the form shows it: amounts with their places, others whole.
std::string numberText(const Decimal& d, int places)
{
    if (places <= 0) return std::to_string(d.truncated());
    // Two places give the format "0.00", so 12.5 is shown as "12.50".
    return d.format("0." + std::string(static_cast<std::size_t>(places), '0'));
}

} // namespace

struct FormSectionWriter::Section {
    // A reference, so a Section must not outlive the write() call that made it.
    const dw::DataStore& ds;
    std::string name;
    const ListSection* list = nullptr;
    // The texts of the columns read so far, by column name.
    std::map<std::string, std::string, std::less<>> vars;
    // The first row a list could not place (0: none).
    long firstSkipped = 0;

    std::string var(std::string_view column) const
    {
        // A column that was empty, or comes later in the column order, yields "" and not an error.
        auto it = vars.find(column);
        return it == vars.end() ? std::string() : it->second;
    }
};

void FormSectionWriter::put(const std::string& bookmark, const std::string& text)
{
    word_.setBookmarkText(bookmark, text);
}

void FormSectionWriter::write(const dw::DataStore& ds)
{
    const dw::DataObject* object = ds.object();
    // Without rows nothing is written, and the bookmarks keep the template's text.
    if (!object || ds.rowCount() <= 0) return;
    Section s{ds, text::lower(object->name), nullptr, {}, 0};
    s.list = listOf(s.name);
    for (const dw::ColumnDef& c : object->columns) {
        const std::string type = c.type.describe();
        // Four letters are enough to tell the kinds apart and drop any length or places:
        // "decimal(2)" becomes "deci", and "date" also covers "datetime".
        const std::string kind = type.substr(0, 4);
        if (kind == "char") {
            if (s.list) {
                writeListColumn(s, c.name, false);
                continue;
            }
            const auto v = ds.getItemString(1, c.name);
            const std::string value = v ? text::trim(*v) : std::string();
            // An empty value is neither written nor kept in `vars`: its bookmark keeps the
            // template's text, and a composition that asks for it gets "".
            if (value.empty()) continue;
            writeSingleText(s, c.name, value);
        } else if (kind == "deci" || kind == "numb" || kind == "inte" || kind == "long") {
            if (s.list) writeListColumn(s, c.name, true);
            else writeSingleNumber(s, c);
        } else if (kind == "date") {
            if (!s.list) writeDate(s, c.name);
        }
    }
    // Lookup errors are gathered in names_ and tested once, after all columns. Bookmarks may
    // already have been filled by then, so a document is not complete when this throws.
    if (!names_.errorText().empty())
        throw FormReadError("read the code names of " + s.name + ": " + names_.errorText());
    // One warning for the whole list, however many columns and rows had no bookmark.
    if (s.list && s.firstSkipped > 0) {
        warnings_.push_back(std::string(s.list->title) + "：共" + std::to_string(ds.rowCount()) + "行，模板中没有第" +
                            std::to_string(s.firstSkipped) + "行起的书签，这些行没有写入文档。");
    }
}

void FormSectionWriter::writeListColumn(Section& s, const std::string& column, bool isNumber)
{
    const std::string prefix = listPrefix(*s.list, column);
    if (prefix.empty()) return;
    for (long i = 1; i <= s.ds.rowCount(); ++i) {
        const std::string bookmark = prefix + std::to_string(i + s.list->offset);
        // The capacity is tested apart from the bookmark because the bookmark may exist for
        // another list: row 11 of the granted patents would land on "patent_no_11", which belongs
        // to row 1 of the applied ones.
        if ((s.list->capacity > 0 && i > s.list->capacity) || !word_.hasBookmark(bookmark)) {
            // Columns are handled one after another and can run out at different rows, so the
            // lowest row is kept. The loop goes on, since a later row may still have its bookmark.
            if (s.firstSkipped == 0 || i < s.firstSkipped) s.firstSkipped = i;
            continue;
        }
        std::string text;
        if (isNumber) {
            // The fraction is cut off, not rounded: 3.9 gives "3". A null number leaves the text
            // empty and so clears the bookmark, unlike in a single-row section.
            if (auto n = s.ds.getItemNumber(i, column)) text = std::to_string(static_cast<long long>(std::trunc(*n)));
        } else {
            text = decodeListRow(s.name, column, s.ds.getItemString(i, column));
        }
        put(bookmark, text);
    }
}

// Gives the text of one list cell. Columns without a rule here come back as stored, and null
// becomes "".
std::string FormSectionWriter::decodeListRow(const std::string& section, const std::string& column,
                                             const std::optional<std::string>& value)
{
    const std::string code = value.value_or("");
    // The technical title: the one-letter codes stand for 1a, 1b and 1c.
    auto title = [&] {
        std::string t = text::trim(code);
        if (t == "a" || t == "b" || t == "c") t = "1" + t;
        return text::trim(names_.findxxmc("item_183", t));
    };
    if (section == "d_djbnew_pr6") {
        if (column == "item_181" || column == "item_184" || column == "item_188")
            return text::trim(names_.findxxmc(column, code));
        if (column == "item_183") return title();
    } else if (section == "d_djbnew_pr7") {
        // This column has no list of its own: its codes are looked up in that of "item_181".
        if (column == "item_193") return text::trim(names_.findxxmc("item_181", code));
        if (column == "item_198") return title();
    }
    return code;
}

void FormSectionWriter::writeSingleNumber(const Section& s, const dw::ColumnDef& c)
{
    const auto d = s.ds.getItemDecimal(1, c.name);
    if (!d) return;  // the bookmark keeps the template's text
    // Only a decimal column carries places; the other number kinds are shown whole.
    put(c.name, numberText(*d, c.type.kind == dw::ColumnKind::Decimal ? c.type.size : 0));
}

void FormSectionWriter::writeDate(const Section& s, const std::string& column)
{
    // Year, month and day go to fixed bookmarks; a date without value clears them.
    std::string yy, mm, dd;
    // The column name serves for reading only. If a section has several date columns, the last one
    // decides all three bookmarks. 5 March 2024 gives "2024", "03" and "05".
    if (const auto d = s.ds.getItemDate(1, column)) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "%04d", d->year);
        yy = buf;
        std::snprintf(buf, sizeof buf, "%02d", d->month);
        mm = buf;
        std::snprintf(buf, sizeof buf, "%02d", d->day);
        dd = buf;
    }
    put("item_121yy", yy);
    put("item_121mm", mm);
    put("item_121dd", dd);
}

std::string FormSectionWriter::decodeSingle(const std::string& section, const std::string& column,
                                            const std::string& value)
{
    const Decodings* rules = decodingsOf(section);
    // Without rules for the section or the column, the value goes on unchanged.
    if (!rules) return value;
    auto it = rules->find(column);
    if (it == rules->end()) return value;
    const Decoding& d = it->second;
    const std::string list = d.list ? d.list : column;
    switch (d.rule) {
    case Rule::Code: return text::trim(names_.findxxmc(list, value));
    case Rule::CodeAsIs: return names_.findxxmc(list, value);
    // Takes the column's own name, so a `list` set for this rule would have no effect.
    case Rule::CodeString: return names_.findStoredNames(column, value);
    case Rule::Subject: return findxkflmc(sqlca_, value).value_or("");
    case Rule::Province: return names_.province(value);
    case Rule::Ministry: return names_.lsbw(value);
    // The text begins with a full-width space, which sets it off from what stands before it. A
    // code other than "1" gives "", which still clears the bookmark.
    case Rule::ConvertedUnit: return value == "1" ? "　科研转制企业" : "";
    }
    return value;
}

void FormSectionWriter::writeSingleText(Section& s, const std::string& column, std::string value)
{
    value = decodeSingle(s.name, column, value);
    // Kept before the special columns are sorted out, so that compositions see the decoded name
    // and not the code.
    s.vars[column] = value;
    if (!specialColumns().contains(column)) {
        put(column, value);
        return;
    }
    // "其他" (other) and its kin take the explanation read before them.
    auto withPart = [&](bool test, std::string_view part) {
        put(column, test ? value + kColon + s.var(part) : value);
    };
    if (column == "item_8") {
        // "yyyy.mm   至yyyy.mm": the end month begins at byte 13.
        if (text::len(value) > 13) {
            put("brq", text::mid(value, 1, 7));
            put("erq", text::mid(value, 13, 7));
        }
    } else if (column == "item_3" || column == "item_9") {
        // The form shows this text in two places; the second bookmark has a "c" after the column
        // name.
        put(column, value);
        put(column + "c", value);
    } else if (column == "tyyyfl") {
        // Joined whatever the value is; the second part has already been decoded through the list
        // "item_160".
        put(column, value + kColon + s.var("tyyyfl2"));
    } else if (column == "item_32_1") {
        put(column, value + kColon + s.var("item_160"));
    } else if (column == "item_126") {
        std::string source = value;
        // The whole text is compared, so a value that decodes to several names is written as it
        // is. With the group "以往计划", the plan "其他" and the explanation "X", the result is
        // "国家科技计划：其他（X）".
        if (value == "国家科技计划") {
            const std::string group = s.var("gjkjjhfl");
            const std::string plan = s.var("gjkjjh");
            if (group == "十三五计划") source += kColon + s.var("gjkjjh_135");
            else if (group == "以往计划") source += kColon + plan;
            if (plan == "其他" || plan == "国家其他科技计划") source += "（" + s.var("gjkjjh_qt_sm") + "）";
        } else if (value == "其他") {
            source += kColon + s.var("ktly_qt_sm");
        }
        put(column, source);
    } else if (column == "item_123") {
        withPart(value == "其他" || value == "其他应用技术", "cgtxxs_qt_sm_yy");
    } else if (column == "item_210") {
        withPart(value == "其他", "cgtxxs_qt_sm_rj");
    } else if (column == "item_201") {
        withPart(value == "其他", "yjxs_qt_sm");
    } else if (column == "item_51" || column == "hzzhfs") {
        put(column, value);
    } else if (column == "ncqzhfs") {
        withPart(value == "其他", "ncqzhfs_qt");
    } else if (column == "item_62") {
        // An enterprise takes its kind from "item_41_3" in place of a written explanation.
        if (value == "企业") withPart(true, "item_41_3");
        else withPart(value == "其他", "dwsx_qt_sm");
    } else if (column == "zytj") {
        // The value may hold several names, so only its end is tested: four bytes are the two
        // characters of "其他" in GBK.
        withPart(text::right(value, 4) == "其他", "zytj_qt_sm");
    }
}

} // namespace tovu::printing
