// Decoding item values into codes, splitting item entries, and saving a
// data window through the save-as function.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "runtime/files_tempdir.h"
#include "query/crosstab.h"
#include "runtime/dw/catalogue.h"
#include "shared/saveas.h"
#include "support/dw_support.h"

namespace {

using namespace tovu;
using dw::DataStore;

using Row = std::map<std::string, Value>;
// An ItemCode can be empty, and this empty state stands for a null value. It is not the same as
// the code "": an absent item_125 decodes to kAbsent, while a stored empty string decodes to one
// code of no characters.
const ItemCode kAbsent = std::nullopt;

// Feeds wf_item_codes from a map instead of a data window row. A column left out of the map reads
// as a default Value, so a case makes a column null simply by not naming it. The persons flag is
// passed on as it is; the age, title and rank cases depend on it being true.
std::vector<ItemCode> decode(const std::string& item, const Row& row, bool persons = false)
{
    return wf_item_codes(
        item,
        [&](std::string_view column) {
            // The map is keyed by std::string with the default ordering, which cannot look up a
            // string_view, hence the copy.
            auto it = row.find(std::string(column));
            return it == row.end() ? Value() : it->second;
        },
        persons);
}

// Builds an expected list from literals, where nullptr means an absent code. The pointer is tested
// before an ItemCode is made from it, because constructing a string from a null pointer is
// undefined.
std::vector<ItemCode> codes(std::initializer_list<const char*> list)
{
    std::vector<ItemCode> out;
    for (const char* c : list) out.push_back(c ? ItemCode(c) : kAbsent);
    return out;
}

struct DecodeCase {
    const char* what;
    std::string item;
    Row row;
    bool persons;
    std::vector<ItemCode> expected;
};

// Some items decode to a path of codes, each level carrying what tells it apart. Unit property "3"
// with item_41_3 "12" gives "3", then "312", then "300" or "000" depending on item_163. Property
// "1" ends after one code. A project source list gets the extra code "01" + "2" = "012" only when
// "01" is itself an entry; "010" does not count. The same path results whichever of its columns is
// named.
TEST(CrossItemCodes, DecodesEveryStoredForm)
{
    // A column that is present but null has to behave like one missing from the row: the second
    // code of its case is absent.
    const Value none;
    // The age bands are reckoned from this date. Birth years 2000, 1999, 1979, 1960 and 1959 give
    // the ages 20, 21, 41, 60 and 61, and so the bands 1, 2, 4, 5 and 6; the pairs 20/21 and 60/61
    // lie on either side of a limit. A birth after registration falls into band 1. Without the
    // date, or with persons false, the stored month comes back unchanged.
    const Value reg2020(Date{2020, 6, 1});
    // In the list columns ";" ends a code, so a last one may be missing, but an empty entry
    // between two of them is kept, as is a repeated code. In item_21 the ";" is ordinary text.
    // Ranks become two digits and stop at "16"; 100 shows that the limit is numeric, since as text
    // "100" sorts before "16".
    const DecodeCase cases[] = {
        {"two codes", "item_125", {{"item_125", Value("01;05;")}}, false, codes({"01", "05"})},
        {"last ; missing", "item_125", {{"item_125", Value("01;05")}}, false, codes({"01", "05"})},
        {"empty string", "item_125", {{"item_125", Value("")}}, false, codes({""})},
        {"; alone", "item_125", {{"item_125", Value(";")}}, false, codes({""})},
        {";; in a row", "item_200", {{"item_200", Value("1;;3;")}}, false, codes({"1", "", "3"})},
        {"code twice", "item_51", {{"item_51", Value("2;2;")}}, false, codes({"2", "2"})},
        {"absent string", "item_125", {}, false, codes({nullptr})},
        {"one code, no ;", "item_161", {{"item_161", Value("07")}}, false, codes({"07"})},
        {"plain column", "item_21", {{"item_21", Value("a;b")}}, false, codes({"a;b"})},
        {"unit property 3, converted", "item_62",
         {{"item_62", Value("3")}, {"item_41_3", Value("12")}, {"item_163", Value("1")}}, false,
         codes({"3", "312", "300"})},
        {"unit property 3, not converted", "item_62",
         {{"item_62", Value("3")}, {"item_41_3", Value("12")}, {"item_163", Value("0")}}, false,
         codes({"3", "312", "000"})},
        {"unit property through item_163", "item_163",
         {{"item_62", Value("3")}, {"item_41_3", Value("12")}}, false, codes({"3", "312", "000"})},
        {"unit property 1 stops", "item_62", {{"item_62", Value("1")}, {"item_41_3", Value("12")}}, false,
         codes({"1"})},
        {"unit property empty stops", "item_62", {{"item_62", Value("")}}, false, codes({""})},
        {"unit property all absent", "item_62", {}, false, codes({nullptr, nullptr, "000"})},
        {"project source with 01", "item_126", {{"item_126", Value("03;01;")}, {"item_140", Value("2")}}, false,
         codes({"03", "01", "012"})},
        {"project source through item_140", "item_140",
         {{"item_126", Value("01;")}, {"item_140", Value("2")}, {"gjkjjh", Value("15")}}, false,
         codes({"01", "012"})},
        {"project source without 01", "item_126", {{"item_126", Value("03;010;")}, {"item_140", Value("2")}},
         false, codes({"03", "010"})},
        {"project source absent", "item_126", {{"item_140", Value("2")}}, false, codes({nullptr})},
        {"newer plans", "item_126_n", {{"item_126", Value("01;")}, {"item_140", Value("2")}, {"gjkjjh", Value("15")}},
         false, codes({"01", "0115"})},
        {"newer plans through gjkjjh", "gjkjjh", {{"item_126", Value("01;")}, {"gjkjjh", none}}, false,
         codes({"01", nullptr})},
        {"age 20", "item_182", {{"item_182", Value("2000.12")}, {"item_121", reg2020}}, true, codes({"1"})},
        {"age 21", "item_182", {{"item_182", Value("1999.01")}, {"item_121", reg2020}}, true, codes({"2"})},
        {"age 41", "item_182", {{"item_182", Value("1979.05")}, {"item_121", reg2020}}, true, codes({"4"})},
        {"age 60", "item_182", {{"item_182", Value("1960.05")}, {"item_121", reg2020}}, true, codes({"5"})},
        {"age 61", "item_182", {{"item_182", Value("1959.05")}, {"item_121", reg2020}}, true, codes({"6"})},
        {"born after registering", "item_182", {{"item_182", Value("2022.01")}, {"item_121", reg2020}}, true,
         codes({"1"})},
        {"empty birth month: no band", "item_182", {{"item_182", Value("")}, {"item_121", reg2020}}, true,
         codes({nullptr})},
        {"unreadable birth month: no band", "item_182", {{"item_182", Value("19x0.01")}, {"item_121", reg2020}},
         true, codes({nullptr})},
        {"no registration date", "item_182", {{"item_182", Value("1970.01")}}, true, codes({"1970.01"})},
        {"birth month in the query list", "item_182", {{"item_182", Value("1970.01")}, {"item_121", reg2020}},
         false, codes({"1970.01"})},
        {"title a", "item_183", {{"item_183", Value("a")}}, true, codes({"1a"})},
        {"title c", "item_183", {{"item_183", Value("c")}}, true, codes({"1c"})},
        {"title A unchanged", "item_183", {{"item_183", Value("A")}}, true, codes({"A"})},
        {"title d unchanged", "item_183", {{"item_183", Value("d")}}, true, codes({"d"})},
        {"rank 1", "item_187", {{"item_187", Value(1)}}, true, codes({"01"})},
        {"rank 15", "item_187", {{"item_187", Value(15)}}, true, codes({"15"})},
        {"rank 16", "item_187", {{"item_187", Value(16)}}, true, codes({"16"})},
        {"rank 100 compares as a number", "item_187", {{"item_187", Value(100)}}, true, codes({"16"})},
        {"rank absent", "item_187", {}, true, codes({nullptr})},
    };
    // Whole vectors are compared, so order, repeats and absent codes count. A mismatch prints the
    // case's label and the loop goes on.
    for (const auto& c : cases) EXPECT_EQ(decode(c.item, c.row, c.persons), c.expected) << c.what;
}

// An entry packs name, column and code list into one string. Splitting must give back the three
// parts that itemEntry joined, without the padding.
TEST(CrossItemCodes, SplitsItemEntries)
{
    const std::string entry = itemEntry("研制人姓名", "item_180", "d_cdxx_name");
    // substr counts bytes: five characters of three UTF-8 bytes each end at byte 15, and the
    // padding starts there.
    EXPECT_EQ(entry.substr(0, 15), "研制人姓名");
    EXPECT_EQ(entry.substr(15, 30), std::string(30, ' '));
    ItemEntry e = splitItemEntry(entry);
    EXPECT_EQ(e.name, "研制人姓名");
    EXPECT_EQ(e.column, "item_180");
    EXPECT_EQ(e.codeList, "d_cdxx_name");
    // A text typed by hand has no column part. It is trimmed and becomes the name, and the empty
    // column marks it as such.
    ItemEntry typed = splitItemEntry("  自填 ");
    EXPECT_EQ(typed.name, "自填");
    EXPECT_EQ(typed.column, "");
    EXPECT_TRUE(isAmountItem("sl_jf"));
    EXPECT_FALSE(isAmountItem("item_141"));
    EXPECT_TRUE(isPersonRowItem("item_180"));
    // Being a person item for the rows does not make an item one for the columns: item_180 is the
    // first and not the second.
    EXPECT_FALSE(isPersonColumnItem("item_180"));
    EXPECT_TRUE(isPersonColumnItem("item_187"));
    EXPECT_EQ(crossTitle("成果类别", ""), "\n按成果类别分类统计\n");
    // The second argument leads the sentence although it is passed last; when it is empty the
    // title starts with the "按" phrase.
    EXPECT_EQ(crossTitle("成果类别", "评价方式"), "\n评价方式按成果类别分类统计\n");
}

// Gives each test a list of one row, with code "1" in xxdm, and an empty folder to write into.
class SaveAsFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The catalogue is loaded first because the list is given its data object by name.
        ASSERT_TRUE(dw::Catalogue::global().loadEmbedded().empty());
        ASSERT_TRUE(list.setDataObject("d_tjcdxx"));
        long r = list.insertRow(0);
        list.setItem(r, "xxdm", Value("1"));
        list.setItem(r, "xxmc", Value("男"));
    }
    // Reads in binary, so the bytes are seen as written. A file that cannot be opened gives an
    // empty string, which fails the prefix checks below instead of stopping the test.
    std::string firstLine(const std::filesystem::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        std::string line;
        std::getline(in, line);
        return line;
    }
    DataStore list;
    // A folder of this test's own: the cases run in parallel processes.
    tovu::testing::TempDir tmp;
    // Refers to the path held by tmp, so it must stay declared after it: members are initialised
    // in the order of their declaration.
    const std::filesystem::path& dir = tmp.path();
};

// The form and the heading flag are given in differing case on purpose. A search with rfind from
// position 0 matches only at the start of the line, so the column name shows that a heading was
// written, and "1" with a tab that the data came first.
TEST_F(SaveAsFile, FormAndHeadingChooseWhatIsWritten)
{
    EXPECT_EQ(wf_saveas((dir / "h.txt").string(), "text!", "True", list), 1);
    EXPECT_EQ(firstLine(dir / "h.txt").rfind("xxdm", 0), 0u) << firstLine(dir / "h.txt");
    EXPECT_EQ(wf_saveas((dir / "n.txt").string(), "Text!", "false", list), 1);
    EXPECT_EQ(firstLine(dir / "n.txt").rfind("1\t", 0), 0u) << firstLine(dir / "n.txt");
    EXPECT_EQ(wf_saveas((dir / "a.dbf").string(), "dBASE3!", "", list), 1);
    EXPECT_TRUE(std::filesystem::file_size(dir / "a.dbf") > 0);
}

// An unwritable form, an empty form, an empty name and a folder that does not exist each answer
// -1. The last check relies on nothing else having written to the folder: a refusal may leave
// neither a file nor a newly made folder.
TEST_F(SaveAsFile, RefusesWhatItCannotWrite)
{
    EXPECT_EQ(wf_saveas((dir / "x.txt").string(), "HTML!", "true", list), -1);
    EXPECT_EQ(wf_saveas((dir / "y.txt").string(), "", "true", list), -1);
    EXPECT_EQ(wf_saveas("", "Text!", "true", list), -1);
    EXPECT_EQ(wf_saveas((dir / "no" / "such" / "z.txt").string(), "Text!", "false", list), -1);
    EXPECT_TRUE(std::filesystem::is_empty(dir));
}


// The persons kept are exactly those of listed records, by number and unit
// together, in their order; the list is long enough for the look-up table to
// probe past taken slots, and the persons of a record come in runs and apart.
TEST(ListedPersons, KeepExactlyThePersonsOfListedRecords)
{
    // Both stores share this definition, so the key columns have the same names and widths on
    // either side.
    const auto keyed = test::parseDataObject(R"xml(<dataobject name="d_keys" style="grid">
  <column name="item_4" type="char(10)"/>
  <column name="item_dqdm" type="char(3)"/>
  <column name="item_181" type="char(1)"/>
</dataobject>)xml");
    DataStore list, persons;
    list.setDataObject(keyed);
    persons.setDataObject(keyed);
    // "3" is the beginning of the other two units, so keys compared by prefix would match wrongly.
    const char* units[] = {"370", "371", "3"};
    // Gives ten characters, the full width of item_4: 7 becomes "2023000007".
    auto number = [](int i) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "2023%06d", i);
        return std::string(buf);
    };
    auto add = [](DataStore& ds, const std::string& item4, const std::string& dqdm) {
        const long r = ds.insertRow(0);
        ds.setItem(r, "item_4", Value(item4));
        ds.setItem(r, "item_dqdm", Value(dqdm));
    };
    std::set<std::pair<std::string, std::string>> listed;
    // Every fourth record is left out, which lists 2250 of 3000. Records 0, 1 and 2 share one
    // number, yet only 0 and 2 are listed, so a match on the number alone would keep too many.
    for (int i = 0; i < 3000; ++i)
        if (i % 4 != 1) {
            add(list, number(i / 3), units[i % 3]);
            listed.emplace(number(i / 3), units[i % 3]);
        }
    std::vector<std::pair<std::string, std::string>> expected;
    long total = 0;
    // Adds a person and notes it as expected if its pair is listed. Since both happen in one step,
    // expected has the order of the rows.
    auto person = [&](const std::string& item4, const std::string& dqdm) {
        add(persons, item4, dqdm);
        ++total;
        if (listed.count({item4, dqdm})) expected.emplace_back(item4, dqdm);
    };
    // Runs 100 records past the list, to numbers that are not in it at all. Each record brings a
    // run of one to three persons. At i = 14 the extra person belongs to number 2, unit "370",
    // which is record 6 and was met earlier.
    for (int i = 0; i < 3100; ++i) {
        for (int k = 0; k <= i % 3; ++k) person(number(i / 3), units[i % 3]);
        person(number(i / 3), "372");               // a listed number under another unit
        if (i % 7 == 0) person(number(i / 5), units[(i + 1) % 3]);  // a record met again later
    }

    EXPECT_EQ(keepListedPersons(persons, list), static_cast<long>(expected.size()));
    std::vector<std::pair<std::string, std::string>> kept;
    for (long r = 1; r <= persons.rowCount(); ++r)
        kept.emplace_back(persons.getItem(r, "item_4").str(), persons.getItem(r, "item_dqdm").str());
    // Compared as vectors, because sets would hide a changed order or a lost second person of the
    // same record.
    EXPECT_EQ(kept, expected);
    EXPECT_EQ(persons.rowCount() + persons.filteredCount(), total);  // the others are filtered out, not lost
}

} // namespace
