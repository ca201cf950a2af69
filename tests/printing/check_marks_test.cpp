// The tick marks of the registration form, on rows of the real page objects:
// which boxes a stored code value marks, by kind of test, and the titles of
// the persons and committee pages.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "printing/check_marks.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/datastore.h"

using namespace tovu;

namespace {

// The boxes of a page row that hold the mark after marking `stored`.
std::set<std::string> marked(const std::string& page, const std::map<std::string, Value>& stored)
{
    dw::Catalogue::global().loadEmbedded();
    dw::DataStore ds;
    EXPECT_TRUE(ds.setDataObject(page)) << page;
    // The store is empty before this, so the new row is row 1, the one filled and marked below.
    ds.insertRow(0);
    for (const auto& [column, v] : stored) EXPECT_EQ(ds.setItem(1, column, v), 1) << column;
    printing::markRow(ds, page, 1);
    std::set<std::string> out;
    // Every column is looked at, not just the expected ones, so a box marked by mistake shows up
    // too. Columns count from 1.
    for (int c = 1; c <= ds.columnCount(); ++c)
        if (ds.getItem(1, c).str() == printing::kMark) out.insert(ds.columnName(c));
    return out;
}

// The field kind only labels the trace. The field boxes is the complete set of marked columns, and
// an empty set means that nothing may be marked.
struct Case {
    const char* kind;
    const char* page;
    const char* column;
    const char* stored;
    std::set<std::string> boxes;
};

} // namespace

TEST(CheckMarks, CodeValuesMarkTheirBoxes)
{
    // The number in a box's name need not be the code: "1;9;" in zytj marks zytj1 and zytj4. Codes
    // lose their leading zero in box names, so "21;01;" marks hydm21 and hydm1. Where the whole
    // value counts, "12" marks neither 1 nor 2, while "2" followed by blanks still marks yyzt2.
    const Case cases[] = {
        // The code followed by ";" in a code string.
        {"contains with ;", "d_djbnew_pr2", "item_125", "21;01;", {"hydm21", "hydm1"}},
        {"contains with ;", "d_djbnew_pr2", "item_125", "06;", {}},
        {"contains with ;", "d_djbnew_pr2", "item_126", "04;11;19;", {"ktly19"}},
        {"contains with ;", "d_djbnew_pr2", "item_124_1", "02;04;", {"gxjsdm2", "gxjsdm4"}},
        {"contains with ;", "d_djbnew_pr2_jcll", "item_200", "13;03;", {"shjjmb13", "shjjmb3"}},
        {"contains with ;", "d_djbnew_pr2_jcll", "item_125", "10;", {"hydm10"}},
        {"contains with ;", "d_djbnew_pr3", "item_32_1", "3;", {"nouse3"}},
        {"contains with ;", "d_djbnew_pr3", "patent_type", "1;3;", {"zlxs1", "zlxs3"}},
        // The code alone.
        {"contains", "d_djbnew_pr2", "item_123", "B", {"cgxsb"}},
        {"contains", "d_djbnew_pr2", "item_123", "b", {}},
        {"contains", "d_djbnew_pr3", "zytj", "1;9;", {"zytj1", "zytj4"}},
        {"contains", "d_djbnew_pr3", "item_51", "1;3;", {"zxcqxs3"}},
        {"contains", "d_djbnew_pr3", "item_161", "6", {"tgxs6"}},
        {"contains", "d_djbnew_pr3", "zhzfzc", "2;9;", {"zhzfzc2", "zhzfzc9"}},
        // The whole value.
        {"equals", "d_djbnew_pr3", "tyyyfl", "3", {"nouse2_3"}},
        {"equals", "d_djbnew_pr3", "item_32", "2  ", {"yyzt2"}},
        {"equals", "d_djbnew_pr3", "item_32", "12", {}},
        {"equals", "d_djbnew_pr3", "item_32", "", {}},
        // Pages without families get nothing.
        {"none", "d_djbnew_pr3_jcll", "item_62", "1", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " " + c.page + " " + c.column + "=" + c.stored);
        EXPECT_EQ(marked(c.page, {{c.column, Value(std::string(c.stored))}}), c.boxes);
    }
}

TEST(CheckMarks, NullMarksNothingAndCategoryTwoWritesNoCategoryOneBoxes)
{
    // Value() is a null, a different case from the empty string in the table above.
    EXPECT_EQ(marked("d_djbnew_pr3", {{"zytj", Value()}}), std::set<std::string>{});
    // Three columns are filled in one row and the result is compared as a whole, so a mark written
    // to any further column fails the test.
    EXPECT_EQ(marked("d_djbnew_pr2_jcll", {{"item_125", Value("01;")}, {"item_126", Value("02;")}, {"item_200", Value("05;")}}),
              (std::set<std::string>{"hydm1", "ktly2", "shjjmb5"}));
}

TEST(CheckMarks, TitlesBecomeTheListsCodes)
{
    dw::Catalogue::global().loadEmbedded();
    const std::pair<const char*, const char*> pages[] = {
        {"d_djbnew_pr6", "item_183"}, {"d_djbnew_pr5_jcll", "item_183"}, {"d_djbnew_pr7", "item_198"}, {"d_djbnew_pr6_jcll", "item_198"}};
    // Only the bare small letters a, b and c change. "1b" stays as it is, so marking a row that
    // already holds the list's code does not add a second "1", and "B" and "d" pass through
    // untouched.
    const std::pair<const char*, const char*> values[] = {{"a", "1a"}, {"b", "1b"}, {"c", "1c"}, {"1b", "1b"}, {"B", "B"}, {"d", "d"}};
    for (const auto& [page, column] : pages) {
        dw::DataStore ds;
        ASSERT_TRUE(ds.setDataObject(page));
        for (const auto& [stored, shown] : values) {
            // Rows pile up in the same store, so the values must be set and read with the row
            // number returned here, not with a fixed 1.
            const long row = ds.insertRow(0);
            ds.setItem(row, column, Value(std::string(stored)));
            printing::markRow(ds, page, row);
            EXPECT_EQ(ds.getItem(row, column).str(), shown) << page << " " << stored;
        }
        // A row without a title must stay null and not turn into a code such as "1".
        const long row = ds.insertRow(0);
        printing::markRow(ds, page, row);
        EXPECT_TRUE(ds.getItem(row, column).isNull()) << page;
    }
}
