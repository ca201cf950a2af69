/*
 * Turns the codes stored in a row into tick marks, driven by a table. markFamilies() builds the
 * table once: which pages a code column belongs to, how a code is looked for and which tick column
 * it has. markRow() walks the table for one row and passes over the families of other pages. On
 * the four title pages, which no family names, it calls rewriteTitle() instead. Nothing is carried
 * from one row to the next, so rows can be marked in any order.
 */
#include "printing/check_marks.h"

#include <string_view>

#include "runtime/dw/datastore.h"
#include "runtime/text/gbk.h"

namespace tovu::printing {

namespace {

using Test = MarkFamily::Test;

// The codes with the tick columns `prefix` + the code without a leading
// zero, a letter in lower case.
std::vector<std::pair<std::string, std::string>> ticks(const char* prefix, std::initializer_list<const char*> codes)
{
    std::vector<std::pair<std::string, std::string>> out;
    for (const char* c : codes) {
        std::string_view suffix = c;
        // The pair keeps the full code for the search and shortens the column name alone: "01"
        // with "hydm" gives {"01", "hydm1"}, "10" gives "hydm10" and "A" with "cgxs" gives
        // "cgxsa". The size test keeps a lone "0" from becoming empty.
        if (suffix.size() > 1 && suffix[0] == '0') suffix.remove_prefix(1);
        out.emplace_back(c, prefix + text::lower(suffix));
    }
    return out;
}

const std::vector<std::string> kPage2Both{"d_djbnew_pr2", "d_djbnew_pr2_jcll"};
const std::vector<std::string> kPage2{"d_djbnew_pr2"};
const std::vector<std::string> kPage2Jcll{"d_djbnew_pr2_jcll"};
const std::vector<std::string> kPage3{"d_djbnew_pr3"};

} // namespace

const std::vector<MarkFamily>& markFamilies()
{
    // Built on the first call, copying the page lists above, so the first call has to come after
    // this file's constants are initialized. The reference returned stays good until the program
    // ends.
    static const std::vector<MarkFamily> families = [] {
        std::vector<MarkFamily> f;
        f.push_back({kPage2Both, "item_125", Test::ContainsCode, false,
                     ticks("hydm", {"01", "02", "03", "04", "05", "07", "08", "09", "10", "20", "21", "22", "23", "24",
                                    "25", "26", "27", "28", "29", "30"})});
        f.push_back({kPage2Both, "item_126", Test::ContainsCode, false,
                     ticks("ktly", {"01", "02", "03", "05", "06", "07", "08", "09", "10", "19"})});
        f.push_back({kPage2, "item_124_1", Test::ContainsCode, false,
                     ticks("gxjsdm", {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13"})});
        f.push_back({kPage2, "item_123", Test::ContainsBare, false,
                     ticks("cgxs", {"1", "2", "3", "4", "5", "6", "7", "9", "A", "B", "C", "D", "E"})});
        f.push_back({kPage2Jcll, "item_200", Test::ContainsCode, false,
                     ticks("shjjmb", {"01", "02", "03", "04", "05", "06", "07", "08", "09", "10", "11", "12", "13"})});
        f.push_back({kPage3, "patent_type", Test::ContainsCode, false, ticks("zlxs", {"1", "2", "3"})});
        f.push_back({kPage3, "item_51", Test::ContainsBare, false, ticks("zxcqxs", {"3", "5", "6", "9"})});
        f.push_back({kPage3, "hzzhfs", Test::ContainsBare, false, ticks("hzzhfs", {"1", "2", "3", "4"})});
        f.push_back({kPage3, "yyxg", Test::ContainsBare, false, ticks("yyxg", {"1", "2", "3", "4"})});
        // The transfer route's "other" (9) has the fourth box.
        f.push_back({kPage3, "zytj", Test::ContainsBare, false, {{"1", "zytj1"}, {"2", "zytj2"}, {"3", "zytj3"}, {"9", "zytj4"}}});
        f.push_back({kPage3, "zhzfzc", Test::ContainsBare, false, ticks("zhzfzc", {"1", "2", "3", "4", "5", "9"})});
        f.push_back({kPage3, "dwzhzczc", Test::ContainsBare, false, ticks("dwzhzczc", {"1", "2", "3", "4", "9"})});
        f.push_back({kPage3, "zhjlbc", Test::ContainsBare, false, ticks("zhjlbc", {"1", "2", "3"})});
        f.push_back({kPage3, "yfryzt", Test::ContainsBare, false, ticks("yfryzt", {"1", "2", "3", "4"})});
        f.push_back({kPage3, "item_32_1", Test::ContainsCode, false, ticks("nouse", {"1", "2", "3", "4", "5"})});
        f.push_back({kPage3, "tyyyfl", Test::Equals, false, ticks("nouse2_", {"1", "2", "3", "4", "5"})});
        f.push_back({kPage3, "item_161", Test::ContainsBare, false, ticks("tgxs", {"1", "6", "7"})});
        // The one family that is trimmed: padding would defeat the equality test, while "3 "
        // trimmed to "3" ticks yyzt3.
        f.push_back({kPage3, "item_32", Test::Equals, true, ticks("yyzt", {"1", "2", "3", "4", "5"})});
        return f;
    }();
    return families;
}

void rewriteTitle(dw::DataStore& ds, long row, const char* column)
{
    const auto v = ds.getItemString(row, column);
    // The new values are not matched again, so a second run on the same row changes nothing.
    if (v && (*v == "a" || *v == "b" || *v == "c")) ds.setItem(row, column, Value("1" + *v));
}

void markRow(dw::DataStore& ds, const std::string& page, long row)
{
    // Rows count from 1; a row number of 0 or less is ignored.
    if (row < 1) return;
    for (const MarkFamily& f : markFamilies()) {
        bool onPage = false;
        for (const std::string& p : f.pages) onPage = onPage || p == page;
        if (!onPage) continue;
        auto value = ds.getItemString(row, f.column);
        if (!value) continue;
        if (f.trimmed) value = text::trim(*value);
        if (value->empty()) continue;
        for (const auto& [code, tick] : f.codes) {
            bool on = false;
            switch (f.test) {
            // The ";" ends a code, so "01;05;" ticks the boxes of 01 and 05, and a last code
            // without it is not found.
            case Test::ContainsCode: on = value->find(code + ";") != std::string::npos; break;
            case Test::ContainsBare: on = value->find(code) != std::string::npos; break;
            case Test::Equals: on = *value == code; break;
            }
            // Marks are added and not taken away: the tick columns of absent codes keep what they
            // held, which is why they must arrive blank.
            if (on) ds.setItem(row, tick, Value(std::string(kMark)));
        }
    }
    // The page numbers of the two form variants are one apart: "d_djbnew_pr6_jcll" belongs with
    // "d_djbnew_pr7", not with "d_djbnew_pr6".
    if (page == "d_djbnew_pr6" || page == "d_djbnew_pr5_jcll") rewriteTitle(ds, row, "item_183");
    if (page == "d_djbnew_pr7" || page == "d_djbnew_pr6_jcll") rewriteTitle(ds, row, "item_198");
}

} // namespace tovu::printing
