#include "query/crosstab.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <unordered_map>
#include <unordered_set>

namespace tovu {

namespace {

constexpr std::string_view kCodeStringColumns[] = {"item_126", "item_125", "item_124_1", "item_32_1",
                                                   "item_200", "item_161", "item_51",    "hzzhfs",
                                                   "yyxg",     "zytj",     "zhzfzc",     "dwzhzczc"};

bool isCodeString(std::string_view column)
{
    return std::find(std::begin(kCodeStringColumns), std::end(kCodeStringColumns), column) !=
           std::end(kCodeStringColumns);
}

ItemCode textOf(const Value& v)
{
    if (v.isNull()) return std::nullopt;
    return v.toString();
}

// The value of one column as the decoding reads it: person columns of the
// person list are turned into their band, grade or rank code. `read` gives
// a column's value (a Value or a reference to one).
template <class Reader>
ItemCode readValue(std::string_view column, Reader& read, bool persons)
{
    const Value& v = read(column);
    if (!persons) return textOf(v);
    if (column == "item_187") {
        auto rank = v.toLong();
        if (!rank) return std::nullopt;
        if (*rank > 15) return std::string("16");
        char buf[24];
        std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(*rank));
        return std::string(buf);
    }
    if (column == "item_182") {
        ItemCode birth = textOf(v);
        auto registered = read("item_121").toDate();
        if (!birth || !registered) return birth;
        return ageBand(*birth, registered->year);
    }
    if (column == "item_183") {
        ItemCode title = textOf(v);
        if (title && (*title == "a" || *title == "b" || *title == "c")) return "1" + *title;
        return title;
    }
    return textOf(v);
}

// The codes of a value: one per piece of a code string, else the value.
void split(std::string_view column, ItemCode value, std::vector<ItemCode>& out)
{
    if (!value || !isCodeString(column)) {
        out.push_back(std::move(value));
        return;
    }
    std::string_view rest = *value;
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
    if (!code) return std::nullopt;
    return prefix + *code;
}

std::string trimmed(std::string_view s)
{
    auto b = s.find_first_not_of(' ');
    if (b == std::string_view::npos) return {};
    auto e = s.find_last_not_of(' ');
    return std::string(s.substr(b, e - b + 1));
}

} // namespace

ItemCode ageBand(std::string_view birthMonth, int registrationYear)
{
    if (birthMonth.size() < 4) return std::nullopt;
    int birthYear = 0;
    for (char c : birthMonth.substr(0, 4)) {
        if (c < '0' || c > '9') return std::nullopt;
        birthYear = birthYear * 10 + (c - '0');
    }
    int age = registrationYear - birthYear;
    if (age <= 20) return std::string("1");
    if (age <= 30) return std::string("2");
    if (age <= 40) return std::string("3");
    if (age <= 50) return std::string("4");
    if (age <= 60) return std::string("5");
    return std::string("6");
}

namespace {

// The codes of the item in `itemColumn` of one row into `codes` (emptied first).
template <class Reader>
void itemCodes(std::string_view itemColumn, Reader& read, bool persons, std::vector<ItemCode>& codes)
{
    codes.clear();
    if (itemColumn == "item_62" || itemColumn == "item_163") {
        ItemCode property = readValue("item_62", read, persons);
        codes.push_back(property);
        if (property && *property != "3") return;
        split("item_41_3", readValue("item_41_3", read, persons), codes);
        codes.back() = prefixed("3", codes.back());
        ItemCode converted = readValue("item_163", read, persons);
        codes.emplace_back(converted && *converted == "1" ? "300" : "000");
        return;
    }
    if (itemColumn == "item_126" || itemColumn == "item_140" || itemColumn == "item_126_n" || itemColumn == "gjkjjh") {
        split("item_126", readValue("item_126", read, persons), codes);
        bool national = std::any_of(codes.begin(), codes.end(), [](const ItemCode& c) { return c && *c == "01"; });
        if (!national) return;
        const char* plan = (itemColumn == "item_126_n" || itemColumn == "gjkjjh") ? "gjkjjh" : "item_140";
        codes.push_back(prefixed("01", readValue(plan, read, persons)));
        return;
    }
    split(itemColumn, readValue(itemColumn, read, persons), codes);
}

} // namespace

std::vector<std::string> itemColumns(std::string_view itemColumn, bool persons)
{
    if (itemColumn.empty()) return {};
    if (itemColumn == "item_62" || itemColumn == "item_163") return {"item_62", "item_41_3", "item_163"};
    if (itemColumn == "item_126" || itemColumn == "item_140") return {"item_126", "item_140"};
    if (itemColumn == "item_126_n" || itemColumn == "gjkjjh") return {"item_126", "gjkjjh"};
    if (persons && itemColumn == "item_182") return {"item_182", "item_121"};
    return {std::string(itemColumn)};
}

std::vector<ItemCode> wf_item_codes(std::string_view itemColumn, const ColumnReader& read, bool persons)
{
    auto byValue = [&](std::string_view column) { return read(column); };
    std::vector<ItemCode> codes;
    itemCodes(itemColumn, byValue, persons, codes);
    return codes;
}

std::vector<ItemCode> wf_item_codes(std::string_view itemColumn, const dw::DataStore& source, long row, bool persons)
{
    return wf_item_codes(
        itemColumn,
        [&](std::string_view column) {
            return source.columnNumber(column) > 0 ? source.getItem(row, column) : Value();
        },
        persons);
}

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

class TableBuilder {
public:
    explicit TableBuilder(CrossTable& t) : table_(t) {}
    CrossTable::Row& rowFor(const CodeRow& code)
    {
        auto [it, added] = index_.try_emplace(code.xxdm, table_.rows.size());  // no node made for a known code
        if (added) table_.rows.push_back({code.xxdm, "  " + trimmed(code.xxmc), {}});
        return table_.rows[it->second];
    }

private:
    CrossTable& table_;
    std::unordered_map<std::string, std::size_t> index_;
};

void add(std::optional<Decimal>& cell, std::optional<Decimal> amount)
{
    cell = cell.value_or(Decimal()) + amount.value_or(Decimal());
}

} // namespace

namespace {

// Reads columns of the rows of a source by number: the columns a run reads
// are looked up by name once, before its loop; a column the source lacks
// reads null.
class ResolvedColumns {
public:
    ResolvedColumns(const dw::DataStore& source, const std::vector<std::string>& columns) : source_(source)
    {
        for (const auto& c : columns) numbers_.emplace_back(c, source.columnNumber(c));
    }
    void at(long row) { row_ = row; }
    const Value& operator()(std::string_view column) const
    {
        for (const auto& [name, number] : numbers_)
            if (name == column) return source_.itemAt(row_, number);
        static const Value null;
        return null;
    }

private:
    const dw::DataStore& source_;
    std::vector<std::pair<std::string, int>> numbers_;
    long row_ = 0;
};

} // namespace

CrossTable crossTabulate(const CrossRequest& request, const dw::DataStore& source, bool persons)
{
    CrossTable table;
    const bool withColumns = !request.colColumn.empty();
    table.columns = withColumns ? request.colList : std::vector<CodeRow>{{"", "合    计"}};
    if (table.columns.size() > static_cast<std::size_t>(kCrossColumns)) table.columns.resize(kCrossColumns);
    const auto rowIndex = indexOf(request.rowList);
    const auto colIndex = indexOf(table.columns);
    const bool amountColumns = withColumns && isAmountItem(request.colColumn);
    TableBuilder builder(table);
    const long n = source.rowCount();

    // Every column the run reads, resolved once.
    std::vector<std::string> columns = itemColumns(request.rowColumn, persons);
    const auto more = itemColumns(request.colColumn, persons);
    columns.insert(columns.end(), more.begin(), more.end());
    // An amount item's codes name the amount columns it sums.
    if (isAmountItem(request.rowColumn))
        for (const CodeRow& c : request.rowList) columns.push_back(c.xxdm);
    if (amountColumns)
        for (const CodeRow& c : table.columns) columns.push_back(c.xxdm);
    ResolvedColumns read(source, columns);
    auto number = [&](const std::string& column) -> std::optional<Decimal> { return read(column).toDecimal(); };
    std::vector<ItemCode> rowCodes, colCodes;
    auto readColCodes = [&] {
        if (withColumns) itemCodes(request.colColumn, read, persons, colCodes);
        else colCodes.clear();
    };

    if (isAmountItem(request.rowColumn)) {
        table.sums = true;
        std::vector<std::size_t> amountRows;  // the table row of each amount
        for (const CodeRow& amountRow : request.rowList)
            amountRows.push_back(static_cast<std::size_t>(&builder.rowFor(amountRow) - table.rows.data()));
        for (long r = 1; r <= n; ++r) {
            read.at(r);
            readColCodes();
            for (std::size_t a = 0; a < request.rowList.size(); ++a) {
                auto& row = table.rows[amountRows[a]];
                auto amount = number(request.rowList[a].xxdm);
                if (!withColumns) {
                    add(row.cells[0], amount);
                    continue;
                }
                for (const ItemCode& code : colCodes) {
                    if (!code) continue;
                    auto k = colIndex.find(*code);
                    if (k != colIndex.end()) add(row.cells[k->second], amount);
                }
            }
        }
        return table;
    }

    table.sums = amountColumns;
    for (long r = 1; r <= n; ++r) {
        read.at(r);
        itemCodes(request.rowColumn, read, persons, rowCodes);
        bool colsRead = false;
        for (const ItemCode& code : rowCodes) {
            if (!code) continue;
            auto found = rowIndex.find(*code);
            if (found == rowIndex.end()) continue;
            auto& row = builder.rowFor(request.rowList[found->second]);
            if (!withColumns) {
                table.unitCaption = false;
                add(row.cells[0], Decimal::fromInt(1));
            } else if (amountColumns) {
                for (std::size_t k = 0; k < table.columns.size(); ++k) add(row.cells[k], number(table.columns[k].xxdm));
            } else {
                table.unitCaption = false;
                if (!colsRead) readColCodes();
                colsRead = true;
                for (const ItemCode& col : colCodes) {
                    if (!col) continue;
                    auto k = colIndex.find(*col);
                    if (k != colIndex.end()) add(row.cells[k->second], Decimal::fromInt(1));
                }
            }
        }
    }
    std::stable_sort(table.rows.begin(), table.rows.end(),
                     [](const CrossTable::Row& a, const CrossTable::Row& b) { return a.xxdm < b.xxdm; });
    return table;
}

void retrieveCodeList(dw::DataStore& list, const std::string& column, bool withArgument, dw::DataStore* units)
{
    const dw::DataObject* object = list.object();
    if (object && !object->select.empty()) {
        if (withArgument && !object->arguments.empty()) list.retrieve({Value(column)});
        else list.retrieve();
    }
    if (list.rowCount() >= 1 && list.columnCount() >= 2) {
        auto second = list.getItemString(1, 2);
        if (second && trimmed(*second).empty()) list.deleteRow(1);
    }
    if (!units) return;
    units->setDataObject("d_cdxx_dqdm1");
    units->setTransObject(list.transObject());
    units->retrieve();
    if (units->rowCount() > 0) units->rowsCopy(1, units->rowCount(), dw::Buffer::Primary, list, 0, dw::Buffer::Primary);
}

std::shared_ptr<const dw::DataObject> personColumnsFor(const dw::DataObject& persons, const CrossRequest& request)
{
    std::unordered_set<std::string> wanted{"item_4", "item_dqdm"};
    for (const std::string* item : {&request.rowColumn, &request.colColumn})
        for (auto& c : itemColumns(*item, true)) wanted.insert(c);
    for (const std::vector<CodeRow>* list : {&request.rowList, &request.colList})
        for (const CodeRow& c : *list) wanted.insert(c.xxdm);
    auto cut = std::make_shared<dw::DataObject>(persons);
    cut->columns.clear();
    std::string list;
    for (const dw::ColumnDef& c : persons.columns) {
        if (!wanted.count(c.name)) continue;
        list += (list.empty() ? "SELECT " : ", ") + c.db;
        cut->columns.push_back(c);
    }
    // The FROM and WHERE of the object's own SELECT, without its ORDER BY.
    const std::string& sql = persons.select;
    const auto from = sql.find("FROM ");
    const auto order = sql.rfind("ORDER BY");
    if (from == std::string::npos) return std::make_shared<dw::DataObject>(persons);
    std::string rest = sql.substr(from, order == std::string::npos || order < from ? std::string::npos : order - from);
    while (!rest.empty() && std::isspace(static_cast<unsigned char>(rest.back()))) rest.pop_back();
    cut->select = list + " " + rest;
    return cut;
}

long keepListedPersons(dw::DataStore& persons, const dw::DataStore& queryList)
{
    // One key per record: the registration number and the unit, apart. The
    // key of each of the many person rows is made in one reused buffer and
    // looked up as a view.
    auto key = [](std::string& k, const Value& item4, const Value& dqdm) -> std::string_view {
        k.clear();
        for (const Value* v : {&item4, &dqdm}) {
            if (v->isString()) k += v->asString();
            else k += v->str();
            k += '\x1f';
        }
        return k;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>()(s); }
    };
    std::unordered_set<std::string, Hash, std::equal_to<>> listed;
    listed.reserve(static_cast<std::size_t>(queryList.rowCount()));
    std::string buffer;
    const int listItem4 = queryList.columnNumber("item_4"), listDqdm = queryList.columnNumber("item_dqdm");
    for (long r = 1; r <= queryList.rowCount(); ++r)
        listed.emplace(key(buffer, queryList.itemAt(r, listItem4), queryList.itemAt(r, listDqdm)));
    const int item4 = persons.columnNumber("item_4"), dqdm = persons.columnNumber("item_dqdm");
    persons.setFilter([listed = std::move(listed), key, item4, dqdm, buffer](const dw::RowView& row) mutable {
        return listed.find(key(buffer, row[item4], row[dqdm])) != listed.end();
    });
    persons.filter();
    return persons.rowCount();
}

} // namespace tovu
