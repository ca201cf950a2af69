/*
 * Builds a cross table of counts or sums from the rows of a query result, and prepares the sources
 * such a run reads. An ItemDecoder turns a source row into the codes of the row item and of the
 * column item; crossTabulate looks these up in the request's code lists and adds to the cells
 * where they meet. The source may hold one row per person, or rows grouped by groupedPersonsFor
 * that carry a weight. That function's SQL must keep whatever the decoder looks at, so the two
 * change together. listedRecordKeys supplies the mode and the keys that tie a grouped statement to
 * a query list.
 */
#include "query/crosstab.h"

#include "runtime/text/text_hash.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdio>
#include <future>
#include <memory>
#include <optional>
#include <unordered_map>
#include <unordered_set>

namespace tovu {

namespace {

// Values of these columns hold codes joined by ";", so one source row can count under several
// codes. A plain column missing here has its whole text taken as a single code: "1;2" would then
// match only a list entry "1;2".
constexpr std::string_view kCodeStringColumns[] = {"item_126", "item_125", "item_124_1", "item_32_1",
                                                   "item_200", "item_161", "item_51",    "hzzhfs",
                                                   "yyxg",     "zytj",     "zhzfzc",     "dwzhzczc"};

bool isCodeString(std::string_view column)
{
    return std::find(std::begin(kCodeStringColumns), std::end(kCodeStringColumns), column) !=
           std::end(kCodeStringColumns);
}

// A null stays apart from an empty string: the tabulation skips an absent code, but looks an empty
// one up like any other.
ItemCode textOf(const Value& v)
{
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

// The codes of a value: one per piece of a code string, else the value.
void split(bool codeString, ItemCode value, std::vector<ItemCode>& out)
{
    if (!value || !codeString) {
        out.push_back(std::move(value));
        return;
    }
    std::string_view rest = *value;
    // The body runs at least once, so an empty string yields one empty code. A trailing ";" adds
    // nothing, while a doubled one does: "1;2;" gives "1", "2" and "1;;2" gives "1", "", "2".
    do {
        auto semi = rest.find(';');
        if (semi == std::string_view::npos) {
            out.emplace_back(std::string(rest));
            rest = {};
        } else {
            out.emplace_back(std::string(rest.substr(0, semi)));
            rest.remove_prefix(semi + 1);
        }
    } while (!rest.empty());
}

ItemCode prefixed(const char* prefix, const ItemCode& code)
{
    // Returning the bare prefix here would count the row a second time under the parent code.
    if (!code) return std::nullopt;
    return prefix + *code;
}

// Strips blanks only; tabs and line ends stay. Text of nothing but blanks becomes "".
std::string trimmed(std::string_view s)
{
    auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

} // namespace

// Reads no more than the first four characters of the birth month. groupedPersonsFor relies on
// this when it has the server cut the month to its year.
ItemCode ageBand(std::string_view birthMonth, int registrationYear)
{
    if (birthMonth.size() < 4) return std::nullopt;
    int birthYear = 0;
    for (char c : birthMonth.substr(0, 4)) {
        if (c < '0' || c > '9') return std::nullopt;
        birthYear = birthYear * 10 + (c - '0');
    }
    // Whole years are compared, and each band includes its upper bound: 2010 less "1980.05" is 30,
    // band "2", and a birth in 1979 gives 31, band "3". A birth year after the registration year
    // gives a negative age and so band "1".
    int age = registrationYear - birthYear;
    if (age <= 20) return std::string("1");
    if (age <= 30) return std::string("2");
    if (age <= 40) return std::string("3");
    if (age <= 50) return std::string("4");
    if (age <= 60) return std::string("5");
    return std::string("6");
}

namespace {

} // namespace

// The order of the names is a contract: ItemDecoder reads them by position. Either name of a
// composite item yields the same list, so both decode alike.
std::vector<std::string> itemColumns(std::string_view itemColumn, bool persons)
{
    if (itemColumn.empty()) return {};
    if (itemColumn == "item_62" || itemColumn == "item_163") return {"item_62", "item_41_3", "item_163"};
    if (itemColumn == "item_126" || itemColumn == "item_140") return {"item_126", "item_140"};
    if (itemColumn == "item_126_n" || itemColumn == "gjkjjh") return {"item_126", "gjkjjh"};
    if (persons && itemColumn == "item_182") return {"item_182", "item_121"};
    return {std::string(itemColumn)};
}

namespace {

// How the codes of one item are read from a row, decided once for a run: the
// columns it reads (in the order of itemColumns) and what it makes of them.
class ItemDecoder {
public:
    // The shape chosen here must agree with itemColumns: Property reads positions 0 to 2, Plan and
    // the age band positions 0 and 1. An item added to one place needs its match in the other.
    ItemDecoder(std::string_view item, bool persons) : columns_(itemColumns(item, persons))
    {
        if (item == "item_62" || item == "item_163") {
            shape_ = Shape::Property;
        } else if (item == "item_126" || item == "item_140" || item == "item_126_n" || item == "gjkjjh") {
            shape_ = Shape::Plan;
        } else {
            codeString_ = isCodeString(item);
            // Outside the person list these items stay plain, so item_182 then gives its stored
            // text and not a band.
            if (persons)
                person_ = item == "item_187" ? Person::Rank
                          : item == "item_182" ? Person::Age
                          : item == "item_183" ? Person::Title
                                               : Person::None;
        }
    }
    const std::vector<std::string>& columns() const { return columns_; }

    // The codes of one row into `codes` (emptied first); `at(i)` gives the
    // value of the i-th of columns().
    template <class At>
    void codes(const At& at, std::vector<ItemCode>& codes) const
    {
        codes.clear();
        if (columns_.empty()) {  // no item: one code, null
            codes.emplace_back();
            return;
        }
        switch (shape_) {
        case Shape::Property: {
            ItemCode property = textOf(at(0));
            codes.push_back(property);
            // A property other than "3" has just its own code. With "3", item_41_3 = "2" and
            // item_163 = "1" the row gives "3", "32" and "300". A null property also goes on to
            // the derived codes, after an absent first one.
            if (property && *property != "3") return;
            codes.push_back(prefixed("3", textOf(at(1))));
            ItemCode converted = textOf(at(2));
            codes.emplace_back(converted && *converted == "1" ? "300" : "000");
            return;
        }
        case Shape::Plan: {
            split(true, textOf(at(0)), codes);
            // The project code is added once, however often "01" occurs: "01;03" with a second
            // column of "2" gives "01", "03", "012". Without "01" among the pieces the second
            // column is not read.
            bool national = std::any_of(codes.begin(), codes.end(), [](const ItemCode& c) { return c && *c == "01"; });
            if (national) codes.push_back(prefixed("01", textOf(at(1))));
            return;
        }
        case Shape::Plain: split(codeString_, value(at), codes);
        }
    }

private:
    enum class Shape { Plain, Property, Plan };
    // Person columns of the person list are turned into their band, grade or rank code.
    enum class Person { None, Rank, Age, Title };

    template <class At>
    ItemCode value(const At& at) const
    {
        // The reader may return a Value or a reference to one. Binding to a const reference avoids
        // a copy in the second case and keeps the temporary alive in the first.
        const Value& v = at(0);
        switch (person_) {
        case Person::None: return textOf(v);
        case Person::Rank: {
            auto rank = v.toLong();
            if (!rank) return std::nullopt;
            // Ranks above 15 share the code "16"; the others are padded to two digits, so 3
            // becomes "03".
            if (*rank > 15) return std::string("16");
            char buf[24];
            std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(*rank));
            return std::string(buf);
        }
        case Person::Age: {
            ItemCode birth = textOf(v);
            auto registered = at(1).toDate();
            // Without a registration date the stored birth text itself is the code. The CASE in
            // groupedPersonsFor keeps the full text for the same rows, so that both sources give
            // equal codes.
            if (!birth || !registered) return birth;
            return ageBand(*birth, registered->year);
        }
        case Person::Title: {
            ItemCode title = textOf(v);
            if (title && (*title == "a" || *title == "b" || *title == "c")) return "1" + *title;
            return title;
        }
        }
        return textOf(v);
    }

    std::vector<std::string> columns_;
    Shape shape_ = Shape::Plain;
    Person person_ = Person::None;
    bool codeString_ = false;
};

} // namespace

// Builds a decoder for this one call. A loop over many rows should hold one decoder instead, as
// crossTabulate does, so that the item is examined once.
std::vector<ItemCode> wf_item_codes(std::string_view itemColumn, const ColumnReader& read, bool persons)
{
    const ItemDecoder decoder(itemColumn, persons);
    std::vector<ItemCode> codes;
    decoder.codes([&](std::size_t i) { return read(decoder.columns()[i]); }, codes);
    return codes;
}

std::vector<ItemCode> wf_item_codes(std::string_view itemColumn, const dw::DataStore& source, long row, bool persons)
{
    return wf_item_codes(
        itemColumn,
        [&](std::string_view column) {
            // A column the store lacks is answered with a null here and getItem is not asked for
            // it.
            return source.columnNumber(column) > 0 ? source.getItem(row, column) : Value();
        },
        persons);
}

// Cuts at the first "/" and then at the first "&" after it. "Name   /item_51&d_x" gives "Name",
// "item_51", "d_x". Without "/" only the name is set; without "&" the code list stays empty.
ItemEntry splitItemEntry(std::string_view entry)
{
    ItemEntry e;
    auto slash = entry.find('/');
    e.name = trimmed(entry.substr(0, slash));
    if (slash == std::string_view::npos) return e;
    std::string_view rest = entry.substr(slash + 1);
    auto amp = rest.find('&');
    e.column = std::string(rest.substr(0, amp));
    if (amp != std::string_view::npos) e.codeList = std::string(rest.substr(amp + 1));
    return e;
}

// splitItemEntry gives the same parts back as long as the name has no "/" or outer blanks and the
// column no "&".
std::string itemEntry(std::string_view name, std::string_view column, std::string_view codeList)
{
    return std::string(name) + std::string(30, ' ') + "/" + std::string(column) + "&" + std::string(codeList);
}

bool isAmountItem(std::string_view column) { return column.starts_with("sl"); }

bool isPersonRowItem(std::string_view column)
{
    return column == "item_180" || column == "item_181" || column == "item_182" || column == "item_183" ||
           column == "item_184";
}

bool isPersonColumnItem(std::string_view column)
{
    return column == "item_187" || column == "item_181" || column == "item_182" || column == "item_183" ||
           column == "item_184";
}

std::string CrossTable::cellText(std::size_t row, int k) const
{
    // Both lookups are checked: a row or k out of range throws std::out_of_range, and so does a
    // negative k, which the cast makes huge.
    const auto& cell = rows.at(row).cells.at(static_cast<std::size_t>(k));
    if (!cell) return {};
    return (sums ? cell->format("0.00") : std::to_string(cell->truncated())) + "   ";
}

std::string crossTitle(std::string_view rowName, std::string_view colName)
{
    return "\n" + std::string(colName) + "按" + std::string(rowName) + "分类统计\n";
}

namespace {

// First row of each code; later duplicates share it.
std::unordered_map<std::string, std::size_t> indexOf(const std::vector<CodeRow>& list)
{
    std::unordered_map<std::string, std::size_t> index;
    for (std::size_t i = 0; i < list.size(); ++i) index.emplace(list[i].xxdm, i);
    return index;
}

// The table's rows, made as the first count reaches them; a code of the row
// list is known by the position of its first entry.
class TableBuilder {
public:
    TableBuilder(CrossTable& t, const std::vector<CodeRow>& list)
        : table_(t), list_(list), rows_(list.size(), kNone)
    {
    }
    // The reference holds only until the next new row, since push_back may move the rows. The
    // positions kept in rows_ also go stale once table_.rows is reordered, so no call may follow
    // the final sort.
    CrossTable::Row& rowFor(std::size_t entry)
    {
        std::size_t& row = rows_[entry];
        if (row == kNone) {
            row = table_.rows.size();
            table_.rows.push_back({list_[entry].xxdm, "  " + trimmed(list_[entry].xxmc), {}});
        }
        return table_.rows[row];
    }

private:
    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    CrossTable& table_;
    const std::vector<CodeRow>& list_;
    std::vector<std::size_t> rows_;
};

void add(std::optional<Decimal>& cell, std::optional<Decimal> amount, long times = 1)
{
    if (amount && times != 1) amount = *amount * Decimal::fromInt(times);
    cell = cell.value_or(Decimal()) + amount.value_or(Decimal());
}

} // namespace

namespace {

// The columns of a source that one decoder reads, by number: looked up by
// name once, before a run's loop; a column the source lacks reads null.
class SourceColumns {
public:
    // Keeps a reference to the store, which must outlive this object. The numbers follow the order
    // of the names, so index i here is index i of the decoder's columns() or of the amount list.
    SourceColumns(const dw::DataStore& source, const std::vector<std::string>& columns) : source_(source)
    {
        for (const auto& c : columns) numbers_.push_back(source.columnNumber(c));
    }
    void at(long row) { row_ = row; }
    const Value& operator()(std::size_t i) const { return source_.itemAt(row_, numbers_[i]); }

private:
    const dw::DataStore& source_;
    std::vector<int> numbers_;
    long row_ = 0;
};

} // namespace

CrossTable crossTabulate(const CrossRequest& request, const dw::DataStore& source, bool persons,
                         std::string_view weightColumn)
{
    CrossTable table;
    const bool withColumns = !request.colColumn.empty();
    table.columns = withColumns ? request.colList : std::vector<CodeRow>{{"", "合    计"}};
    // Must come before colIndex is built: a position found in that index goes straight into a
    // row's fixed array of kCrossColumns cells. Codes of entries cut off here are then simply not
    // found.
    if (table.columns.size() > static_cast<std::size_t>(kCrossColumns)) table.columns.resize(kCrossColumns);
    const auto rowIndex = indexOf(request.rowList);
    const auto colIndex = indexOf(table.columns);
    const bool amountColumns = withColumns && isAmountItem(request.colColumn);
    TableBuilder builder(table, request.rowList);
    const long n = source.rowCount();

    // Every column the run reads is resolved once; an amount item's codes
    // name the amount columns it sums.
    const ItemDecoder rowItem(request.rowColumn, persons), colItem(request.colColumn, persons);
    SourceColumns rowRead(source, rowItem.columns()), colRead(source, colItem.columns());
    // For an item that is not an amount the reader has no columns and must not be called.
    // Otherwise column i belongs to list entry i, so the loops below use one index for both the
    // entry and its amount.
    auto amounts = [&](bool wanted, const std::vector<CodeRow>& list) {
        std::vector<std::string> names;
        if (wanted)
            for (const CodeRow& c : list) names.push_back(c.xxdm);
        return SourceColumns(source, names);
    };
    SourceColumns rowAmounts = amounts(isAmountItem(request.rowColumn), request.rowList);
    SourceColumns colAmounts = amounts(amountColumns, table.columns);
    std::vector<ItemCode> rowCodes, colCodes;
    SourceColumns weights(source, weightColumn.empty() ? std::vector<std::string>{}
                                                       : std::vector<std::string>{std::string(weightColumn)});
    long times = 1;  // the source rows the row at hand stands for
    auto at = [&](long r) {
        for (SourceColumns* c : {&rowRead, &colRead, &rowAmounts, &colAmounts, &weights}) c->at(r);
        // A null weight counts as 0, so that source row adds nothing to the counts. A grouped row
        // with weight 5 raises sourceRows and each count it reaches by 5.
        times = weightColumn.empty() ? 1 : static_cast<long>(weights(0).toLong().value_or(0));
        table.sourceRows += times;
    };
    auto readColCodes = [&] {
        if (withColumns) colItem.codes(colRead, colCodes);
        else colCodes.clear();
    };

    // An amount row item has its rows made before the walk and in list order, so they appear even
    // when the source is empty. This branch returns ahead of the sort and leaves unitCaption set.
    if (isAmountItem(request.rowColumn)) {
        table.sums = true;
        std::vector<std::size_t> amountRows;  // the table row of each amount
        for (const CodeRow& amountRow : request.rowList)
            amountRows.push_back(
                static_cast<std::size_t>(&builder.rowFor(rowIndex.at(amountRow.xxdm)) - table.rows.data()));
        for (long r = 1; r <= n; ++r) {
            at(r);
            readColCodes();
            for (std::size_t a = 0; a < request.rowList.size(); ++a) {
                auto& row = table.rows[amountRows[a]];
                auto amount = rowAmounts(a).toDecimal();
                if (!withColumns) {
                    add(row.cells[0], amount, times);
                    continue;
                }
                // The full amount goes to each listed column code of the source row: with codes
                // "1" and "2", an amount of 10 adds 10 to both columns. Totals across columns can
                // thus exceed the sum of the source.
                for (const ItemCode& code : colCodes) {
                    if (!code) continue;
                    auto k = colIndex.find(*code);
                    if (k != colIndex.end()) add(row.cells[k->second], amount, times);
                }
            }
        }
        return table;
    }

    table.sums = amountColumns;
    for (long r = 1; r <= n; ++r) {
        at(r);
        rowItem.codes(rowRead, rowCodes);
        bool colsRead = false;
        // One source row counts under each of its listed row codes, so the counts of a column can
        // add up to more than sourceRows. Absent and unlisted codes are passed over without making
        // a table row.
        for (const ItemCode& code : rowCodes) {
            if (!code) continue;
            auto found = rowIndex.find(*code);
            if (found == rowIndex.end()) continue;
            auto& row = builder.rowFor(found->second);
            if (!withColumns) {
                table.unitCaption = false;
                add(row.cells[0], Decimal::fromInt(times));
            } else if (amountColumns) {
                // With amounts as columns the row's codes pick the table row only, and each column
                // adds its own amount.
                for (std::size_t k = 0; k < table.columns.size(); ++k) add(row.cells[k], colAmounts(k).toDecimal(), times);
            } else {
                table.unitCaption = false;
                // The column codes are decoded when the first listed row code needs them and then
                // reused for the row's other codes. Source rows without a listed row code skip
                // that work.
                if (!colsRead) readColCodes();
                colsRead = true;
                for (const ItemCode& col : colCodes) {
                    if (!col) continue;
                    auto k = colIndex.find(*col);
                    if (k != colIndex.end()) add(row.cells[k->second], Decimal::fromInt(times));
                }
            }
        }
    }
    // Codes compare as text, so "10" comes before "2".
    std::stable_sort(table.rows.begin(), table.rows.end(),
                     [](const CrossTable::Row& a, const CrossTable::Row& b) { return a.xxdm < b.xxdm; });
    return table;
}

void retrieveCodeList(dw::DataStore& list, const std::string& column, bool withArgument, dw::DataStore* units)
{
    const dw::DataObject* object = list.object();
    // Without a SELECT nothing is retrieved, and the steps below work on the rows the list already
    // holds.
    if (object && !object->select.empty()) {
        if (withArgument && !object->arguments.empty()) list.retrieve({Value(column)});
        else list.retrieve();
    }
    if (list.rowCount() >= 1 && list.columnCount() >= 2) {
        auto second = list.getItemString(1, 2);
        // Only a name that is present and blank drops the row; a null name keeps it.
        if (second && trimmed(*second).empty()) list.deleteRow(1);
    }
    if (!units) return;
    units->setDataObject("d_cdxx_dqdm1");
    // The units are read through the list's own transaction, so that must be set on the list
    // beforehand.
    units->setTransObject(list.transObject());
    units->retrieve();
    if (units->rowCount() > 0) units->rowsCopy(1, units->rowCount(), dw::Buffer::Primary, list, 0, dw::Buffer::Primary);
}

namespace {

// The FROM and WHERE of a SELECT, without its ORDER BY; "" when it has no FROM.
std::string fromAndWhere(const std::string& sql)
{
    // Takes the first "FROM " and the last "ORDER BY", in upper case: "SELECT a FROM t WHERE x
    // ORDER BY a" gives "FROM t WHERE x". The select list itself must therefore contain no "FROM
    // ". An ORDER BY found before the FROM is ignored.
    const auto from = sql.find("FROM ");
    const auto order = sql.rfind("ORDER BY");
    if (from == std::string::npos) return {};
    std::string rest = sql.substr(from, order == std::string::npos || order < from ? std::string::npos : order - from);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
    return rest;
}

} // namespace

std::shared_ptr<const dw::DataObject> groupedPersonsFor(const dw::DataObject& persons, const CrossRequest& request,
                                                        ListedRecordKeys::Mode mode)
{
    // What the run reads: its items' columns and an amount item's columns.
    auto reads = [](const std::string& item, const std::vector<CodeRow>& list) {
        std::unordered_set<std::string> read;
        for (auto& c : itemColumns(item, true)) read.insert(c);
        if (isAmountItem(item))
            for (const CodeRow& c : list) read.insert(c.xxdm);
        return read;
    };
    const auto byRow = reads(request.rowColumn, request.rowList), byColumn = reads(request.colColumn, request.colList);
    std::unordered_set<std::string> wanted = byRow;
    wanted.insert(byColumn.begin(), byColumn.end());
    // An age band reads the birth month's year and the registration year
    // only: the server groups by those, unless the other item reads either.
    const auto* other = request.rowColumn == "item_182"   ? &byColumn
                        : request.colColumn == "item_182" ? &byRow
                                                          : nullptr;
    const bool band = other && !other->count("item_182") && !other->count("item_121");
    const int birth = persons.columnIndex("item_182"), registered = persons.columnIndex("item_121");
    const bool cut = band && birth > 0 && registered > 0;
    // columnIndex counts from 1, hence the step back for the vector.
    const std::string birthDb = cut ? persons.columns[static_cast<std::size_t>(birth - 1)].db : std::string();
    const std::string registeredDb = cut ? persons.columns[static_cast<std::size_t>(registered - 1)].db : std::string();

    auto grouped = std::make_shared<dw::DataObject>(persons);
    grouped->columns.clear();
    std::string list;
    for (const dw::ColumnDef& c : persons.columns) {
        if (!wanted.count(c.name)) continue;
        std::string expression = c.db;
        // The decoder needs the year alone when a registration date is present, but shows the full
        // birth text when it is missing. Cutting in both cases would merge codes that an ungrouped
        // run keeps apart.
        if (cut && c.name == "item_182")
            expression = "CASE WHEN " + registeredDb + " IS NULL THEN " + birthDb + " ELSE substr(" + birthDb + ", 1, 4) END";
        else if (cut && c.name == "item_121")
            expression = "CAST(date_trunc('year', " + registeredDb + ") AS date)";
        list += (list.empty() ? "SELECT " : ", ") + expression + " AS " + c.name;
        grouped->columns.push_back(c);
    }
    // Taken before the weight column is added, because count(*) must stay out of the GROUP BY.
    const std::size_t keys = grouped->columns.size();
    dw::ColumnDef weight;
    weight.name = kPersonsColumn;
    weight.db = "count(*)";
    weight.type = dw::ColumnType{dw::ColumnKind::Long, 0};
    grouped->columns.push_back(weight);
    list += (list.empty() ? "SELECT " : ", ") + std::string("count(*) AS ") + kPersonsColumn;

    std::string rest = fromAndWhere(persons.select);
    if (mode != ListedRecordKeys::All) {
        const auto where = rest.find("WHERE ");
        // unnest pairs the two arrays by position, so element i of both makes one record key. The
        // arrays travel as arguments, and the statement keeps the same text however many keys
        // there are.
        const std::string listed = std::string("(tovu.item_4, tovu.item_dqdm) ") +
                                   (mode == ListedRecordKeys::Only ? "IN" : "NOT IN") +
                                   " (SELECT k.item_4, k.item_dqdm FROM unnest(CAST(:keys_item_4 AS text[]), "
                                   "CAST(:keys_item_dqdm AS text[])) AS k(item_4, item_dqdm))";
        if (where == std::string::npos) rest += " WHERE " + listed;
        else rest = rest.substr(0, where) + "WHERE (" + rest.substr(where + 6) + ") AND " + listed;
        // Appended after the object's own arguments, in the order of ListedRecordKeys::keys;
        // values passed by position must follow the same order.
        for (const char* name : {"keys_item_4", "keys_item_dqdm"}) grouped->arguments.push_back({name, dw::ColumnType{}});
    }
    std::string groupBy;
    // Groups by position in the select list, so two keys give " GROUP BY 1, 2". With no key column
    // there is no GROUP BY, and the statement returns a single total.
    for (std::size_t i = 1; i <= keys; ++i) groupBy += (i == 1 ? " GROUP BY " : ", ") + std::to_string(i);
    grouped->select = list + " " + rest + groupBy;
    grouped->updateTable.clear();
    return grouped;
}

namespace {

// Keys of rows of a list, as two PostgreSQL text arrays (a null as "").
class KeyArrays {
public:
    explicit KeyArrays(const dw::DataStore& list)
        : list_(list), columns_{list.columnNumber("item_4"), list.columnNumber("item_dqdm")}
    {
        for (std::string& a : arrays_) a = "{";
    }
    // Each call adds one element to both arrays, which keeps them equally long and their positions
    // paired. `original` asks for the value as read from the database instead of the current one.
    void add(long row, dw::Buffer buffer, bool original)
    {
        for (std::size_t k = 0; k < 2; ++k) {
            std::string& a = arrays_[k];
            // A size of 1 means only the opening brace is there, so the first element gets no
            // comma.
            if (a.size() > 1) a += ',';
            a += '"';
            const Value v = buffer == dw::Buffer::Primary && !original ? list_.itemAt(row, columns_[k])
                                                                       : list_.getItem(row, columns_[k], buffer, original);
            // Within a quoted array element PostgreSQL wants quotes and backslashes escaped: the
            // key a"b is written as "a\"b".
            for (char c : v.isNull() ? std::string() : v.str()) {
                if (c == '"' || c == '\\') a += '\\';
                a += c;
            }
            a += '"';
        }
    }
    // Ends the arrays and moves them out, so the object is spent afterwards. With no row added
    // each is "{}", a valid empty array.
    std::array<std::string, 2> done()
    {
        for (std::string& a : arrays_) a += '}';
        return std::move(arrays_);
    }

private:
    const dw::DataStore& list_;
    int columns_[2];
    std::array<std::string, 2> arrays_;
};

} // namespace

namespace {

// The check sum of the keys of every row the list read from the register,
// of all buffers and as read: the sum of the server's hash of
// "registration number|unit", as kRangeKeySum makes it on the server.
long long listedKeySum(const dw::DataStore& list)
{
    const int item4 = list.columnNumber("item_4"), dqdm = list.columnNumber("item_dqdm");
    long long sum = 0;
    for (dw::Buffer buffer : {dw::Buffer::Primary, dw::Buffer::Filter, dw::Buffer::Delete}) {
        const long n = buffer == dw::Buffer::Primary ? list.rowCount()
                       : buffer == dw::Buffer::Filter ? list.filteredCount()
                                                      : list.deletedCount();
        for (long r = 1; r <= n; ++r) {
            const std::string key = list.getItem(r, item4, buffer, true).str() + '|' + list.getItem(r, dqdm, buffer, true).str();
            sum += text::serverTextHash(key);
        }
    }
    return sum;
}

// The records of the range, as the person list's SELECT bounds them, and
// the check sum of their keys.
constexpr const char* kRangeKeySum =
    "SELECT count(*), COALESCE(sum(hashtext(item_4 || '|' || COALESCE(item_dqdm, ''))), 0) FROM tovu "
    "WHERE item_4 >= ? AND item_4 <= ?";

} // namespace

ListedRecordKeys listedRecordKeys(Transaction& t, const dw::DataStore& queryList, const Value& from, const Value& to)
{
    ListedRecordKeys out;
    KeyArrays keys(queryList);
    const long listed = queryList.rowCount(), filtered = queryList.filteredCount(), deleted = queryList.deletedCount();
    // The range stands for the list when the register holds the very records
    // the list read: as many, and the same keys (a record deleted and another
    // added since would keep the count). The list's sum is made while the
    // server makes its own.
    bool whole = false;
    // Naming the exceptions pays only when they are fewer than the listed rows. Otherwise, and for
    // an empty list, the server is not asked and the listed keys are used.
    if (filtered + deleted < listed) {
        // The task reads queryList by reference, so the list must not change before sum.get()
        // returns. The transaction is used by this thread alone.
        std::future<long long> sum = std::async(std::launch::async, [&] { return listedKeySum(queryList); });
        std::vector<Value> stored;
        const bool read = t.selectInto(kRangeKeySum, {from, to}, stored) == kSqlOk && stored.size() == 2;
        const long long listedSum = sum.get();
        // A failed read stops the test before stored is indexed, and a null result equals no
        // number; both fall back to the listed keys.
        whole = read && stored[0].toLong() == listed + filtered + deleted && stored[1].toLong() == listedSum;
    }
    if (whole) {
        // With 900 rows listed, 80 filtered out and 20 deleted, a matching range of 1000 gives
        // AllBut with 100 keys instead of Only with 900.
        out.mode = filtered + deleted == 0 ? ListedRecordKeys::All : ListedRecordKeys::AllBut;
        // Keys of left-out rows are taken as read, since they have to match what the register
        // stores, not a later edit in the list.
        for (long r = 1; r <= filtered; ++r) keys.add(r, dw::Buffer::Filter, true);
        for (long r = 1; r <= deleted; ++r) keys.add(r, dw::Buffer::Delete, true);
    } else {
        out.mode = ListedRecordKeys::Only;
        for (long r = 1; r <= listed; ++r) keys.add(r, dw::Buffer::Primary, false);
    }
    out.keys = keys.done();
    return out;
}

std::shared_ptr<const dw::DataObject> personColumnsFor(const dw::DataObject& persons, const CrossRequest& request)
{
    std::unordered_set<std::string> wanted{"item_4", "item_dqdm"};
    for (const std::string* item : {&request.rowColumn, &request.colColumn})
        for (auto& c : itemColumns(*item, true)) wanted.insert(c);
    // Codes of both lists are added without asking whether the item is an amount. Ordinary codes
    // match no declared column name and so drop out in the loop below.
    for (const std::vector<CodeRow>* list : {&request.rowList, &request.colList})
        for (const CodeRow& c : *list) wanted.insert(c.xxdm);
    auto cut = std::make_shared<dw::DataObject>(persons);
    cut->columns.clear();
    std::string list;
    for (const dw::ColumnDef& c : persons.columns) {
        if (!wanted.count(c.name)) continue;
        // The select list and cut->columns grow together, so that each result column lines up with
        // its definition.
        list += (list.empty() ? "SELECT " : ", ") + c.db;
        cut->columns.push_back(c);
    }
    // The FROM and WHERE of the object's own SELECT, without its ORDER BY.
    const std::string rest = fromAndWhere(persons.select);
    // With no FROM to build on, the object is returned as an uncut copy.
    if (rest.empty()) return std::make_shared<dw::DataObject>(persons);
    cut->select = list + " " + rest;
    return cut;
}

namespace {

// The records a query list holds, by registration number and unit: an open
// hash table over one block of their keys, read once from the list, so that
// asking for a person's record builds no key and reaches no list row.
class ListedRecords {
public:
    explicit ListedRecords(const dw::DataStore& list)
    {
        const int item4 = list.columnNumber("item_4"), dqdm = list.columnNumber("item_dqdm");
        // A power of two lets `& (size - 1)` stand in for a modulo, and at least twice the row
        // count keeps half the slots free, so that every probe ends at a free one. 5 rows take 16
        // slots, 100 rows 256.
        std::size_t size = 16;
        while (size < 2 * static_cast<std::size_t>(list.rowCount())) size *= 2;
        slots_.assign(size, Slot{});
        // The two values of every row are found first and read a few rows
        // ahead of their use: the rows of a long list lie far apart in memory.
        const long n = list.rowCount();
        std::vector<std::array<const Value*, 2>> values(static_cast<std::size_t>(n));
        for (long r = 1; r <= n; ++r)
            values[static_cast<std::size_t>(r - 1)] = {&list.itemAt(r, item4), &list.itemAt(r, dqdm)};
        constexpr std::size_t kAhead = 16;
        // Two scratch strings are needed because both key views are in use at once; sharing one
        // would overwrite the first.
        std::string x, y;
        for (std::size_t r = 0; r < values.size(); ++r) {
            if (r + kAhead < values.size())
                for (const Value* v : values[r + kAhead]) __builtin_prefetch(v);
            const std::string_view a = text(*values[r][0], x), b = text(*values[r][1], y);
            const std::uint64_t h = hash(a, b);
            std::size_t i = h & (size - 1);
            while (slots_[i].length != 0) i = (i + 1) & (size - 1);
            // split records where the first value ends, so "ab" + "c" and "a" + "bc" stay
            // different keys although their joined text is equal. A repeated key takes a slot of
            // its own, which does not change the answer of has().
            slots_[i] = Slot{h, static_cast<std::uint32_t>(keys_.size()), static_cast<std::uint32_t>(a.size()),
                             static_cast<std::uint32_t>(a.size() + b.size() + 1)};
            keys_.append(a).append(b).push_back('\x1f');  // the mark keeps an empty key's slot taken
        }
    }
    bool has(const Value& item4, const Value& dqdm) const
    {
        std::string x, y;
        const std::string_view a = text(item4, x), b = text(dqdm, y);
        const std::uint64_t h = hash(a, b);
        const std::size_t mask = slots_.size() - 1;
        for (std::size_t i = h & mask; slots_[i].length != 0; i = (i + 1) & mask) {
            const Slot& s = slots_[i];
            // The cheap comparisons come first; the key text decides in the end, since different
            // keys may share a hash.
            if (s.hash != h || s.split != a.size() || s.length != a.size() + b.size() + 1) continue;
            const std::string_view key(keys_.data() + s.offset, s.length - 1);
            if (key.substr(0, s.split) == a && key.substr(s.split) == b) return true;
        }
        return false;
    }

private:
    struct Slot {
        std::uint64_t hash = 0;
        std::uint32_t offset = 0, split = 0, length = 0;  // length 0: a free slot
    };
    // A value as its key text: a null reads as "".
    static std::string_view text(const Value& v, std::string& scratch)
    {
        if (v.isString()) return v.asString();
        scratch = v.str();
        return scratch;
    }
    // The two hashes are mixed unevenly, so swapping the values gives a different result in
    // general. The result serves this table only and is unrelated to the server's text hash.
    static std::uint64_t hash(std::string_view a, std::string_view b)
    {
        const std::uint64_t h = std::hash<std::string_view>()(a);
        return h ^ (std::hash<std::string_view>()(b) + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2));
    }

    std::vector<Slot> slots_;
    std::string keys_;  // each record's registration number and unit, then a mark
};

} // namespace

long keepListedPersons(dw::DataStore& persons, const dw::DataStore& queryList)
{
    const int item4 = persons.columnNumber("item_4"), dqdm = persons.columnNumber("item_dqdm");
    // The persons of a record come one after another: the verdict on the
    // last record is kept and the list asked again only when the record changes.
    persons.setFilter([listed = std::make_shared<const ListedRecords>(queryList), item4, dqdm,
                       last = std::optional<std::array<Value, 2>>(), kept = false](const dw::RowView& row) mutable {
        const Value &a = row[item4], &b = row[dqdm];
        // Only a shortcut: persons in any other order get the same verdicts, with more lookups.
        if (last && a == (*last)[0] && b == (*last)[1]) return kept;
        last = {a, b};
        kept = listed->has(a, b);
        return kept;
    });
    persons.filter();
    return persons.rowCount();
}

} // namespace tovu
