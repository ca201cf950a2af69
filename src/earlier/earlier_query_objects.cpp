/*
 * Derives two data objects from ones already in the catalogue, so the earlier windows follow any
 * change to the current columns. One is a copy with its FROM clause and arguments rewritten, the
 * other is put together field by field from three sources. Both get the column jlh, which the
 * database only fills with 0. Loading the embedded objects has to come first, because a missing
 * source throws.
 */
#include "earlier/earlier_query_objects.h"

#include <initializer_list>
#include <memory>
#include <stdexcept>
#include <string>

#include "runtime/dw/catalogue.h"

namespace tovu::earlier {

namespace {

std::shared_ptr<const dw::DataObject> needed(const char* name)
{
    auto object = dw::Catalogue::global().find(name);
    if (!object) throw std::logic_error(std::string("data object missing: ") + name);
    return object;
}

// The SELECTs deliver a literal 0 for this column; w_queryold::retrieveYear writes the real
// numbers after the rows have arrived.
dw::ColumnDef recordNumber()
{
    dw::ColumnDef jlh;
    jlh.name = "jlh";
    jlh.db = "0";
    jlh.type = *dw::ColumnType::parse("long");
    return jlh;
}

void addResultList()
{
    // Works on a copy, as the catalogue's d_tovu_all stays in use under its own name.
    auto list = std::make_shared<dw::DataObject>(*needed("d_tovu_all"));
    list->name = "d_tovu_all_year";
    // The last occurrence counts, and everything from it on is cut, including any WHERE or ORDER
    // BY of the original.
    const auto from = list->select.rfind("FROM tovu");
    if (from == std::string::npos) throw std::logic_error("d_tovu_all: no FROM tovu");
    std::string head = list->select.substr(0, from);
    while (!head.empty() && (head.back() == ' ' || head.back() == '\n')) head.pop_back();
    list->select = head + ",\n       0 AS jlh\n  FROM tovu\n WHERE tovu.item_4 LIKE :pyear AND tovu.item_cglb = :pcglb"
                   "\n ORDER BY tovu.item_4, tovu.item_dqdm";
    // Retrieval passes its values by position, the year pattern first and the category second, so
    // this order must match the call in w_queryold::retrieveYear.
    list->arguments = {{"pyear", *dw::ColumnType::parse("string")}, {"pcglb", *dw::ColumnType::parse("string")}};
    dw::ColumnDef jlh = recordNumber();
    jlh.props["width"] = "200";
    // jlh is the last column here because it is the last item of the SELECT above; the two orders
    // have to agree.
    list->columns.push_back(std::move(jlh));
    dw::Catalogue::global().add(std::move(list));
}

void addConditionFields()
{
    static const std::initializer_list<const char*> fields = {
        "item_dqdm", "item_120",  "item_121",  "item_1",     "item_3",     "item_9",        "brq",      "erq",
        "item_128",  "item_12",   "item_12_1", "item_14",    "item_210",   "item_200",      "item_2",   "item_125",
        "item_201",  "item_126",  "item_127",  "item_127_1", "item_21",    "item_130",      "item_34",  "item_22",
        "item_305",  "item_304",  "item_300",  "item_306",   "item_420",   "item_62",       "item_163", "item_41_3",
        "item_64",   "item_63",   "item_110",  "item_140",   "jlh",        "item_141",      "item_149", "item_148",
        "item_142",  "item_142_1", "item_142_2", "item_142_3", "item_143", "item_144",      "item_243", "item_244",
        "item_145",  "item_41",   "item_41_1", "outcomebelong"};
    // The order is a priority: a field found in several objects takes its definition from the
    // first. The list also holds the shared pointers, which keeps the column that found points to
    // alive.
    const auto sources = {needed("d_tovu_query_item"), needed("d_tovu_all_selfd_jcll"), needed("d_tovu_all")};
    auto object = std::make_shared<dw::DataObject>();
    object->name = "d_tovu_query_item_jcll";
    std::string select = "SELECT ";
    for (const char* field : fields) {
        dw::ColumnDef column;
        if (std::string(field) == "jlh") {
            column = recordNumber();
            column.props["tag"] = "记录号";
        } else {
            const dw::ColumnDef* found = nullptr;
            // Column numbers count from 1, hence the n - 1; a result of 0 or less means the source
            // lacks the field.
            for (const auto& source : sources)
                if (int n = source->columnIndex(field); n > 0 && !found) found = &source->columns[n - 1];
            if (!found) throw std::logic_error(std::string("no caption for ") + field);
            column = *found;
        }
        if (object->columns.size() > 0) select += ", ";
        // The SELECT item and the column definition are added in the same pass, so both lists keep
        // the same order.
        select += column.name == "jlh" ? std::string("0 AS jlh") : "tovu." + column.name;
        object->columns.push_back(std::move(column));
    }
    object->select = select + " FROM tovu";
    dw::Catalogue::global().add(std::move(object));
}

} // namespace

void registerEarlierQueryObjects()
{
    dw::Catalogue::global().loadEmbedded();
    addResultList();
    addConditionFields();
}

} // namespace tovu::earlier
