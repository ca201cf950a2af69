// SaveAs and ImportFile: a DataStore's rows to and from the office file forms.
#include <algorithm>

#include "runtime/dw/datastore.h"
#include "runtime/dw/datastore_internal.h"
#include "runtime/office/writers.h"

namespace tovu::dw {

namespace {

office::FileForm formOf(SaveAsType t)
{
    switch (t) {
    case SaveAsType::CSV: return office::FileForm::Csv;
    case SaveAsType::DBase3: return office::FileForm::Dbase3;
    case SaveAsType::DIF: return office::FileForm::Dif;
    case SaveAsType::Excel: return office::FileForm::Excel;
    case SaveAsType::Text: return office::FileForm::Text;
    case SaveAsType::WKS: return office::FileForm::Wks;
    }
    return office::FileForm::Text;
}

office::Column tableColumn(const ColumnDef& c)
{
    office::Column col;
    col.name = c.name;
    switch (c.type.kind) {
    case ColumnKind::String:
    case ColumnKind::DateTime:  // written as its text
        col.type = office::ColumnType::String;
        col.width = c.type.size;
        break;
    // A number field is as wide as its type's largest value, whatever the
    // rows hold, so that every file of a data object has one record layout:
    // a long has ten digits and a sign; a decimal sixteen whole digits, its
    // places and a sign, within dBASE III's 19 characters.
    case ColumnKind::Long:
        col.type = office::ColumnType::Number;
        col.width = 11;
        break;
    case ColumnKind::Decimal:
        col.type = office::ColumnType::Number;
        col.decimals = c.type.size;
        col.width = std::min(19, 17 + (c.type.size > 0 ? c.type.size + 1 : 0));
        break;
    case ColumnKind::Date: col.type = office::ColumnType::Date; break;
    }
    return col;
}

// The heading of a column is the text of its heading object "<column>_t"
// (as a run may have set it), its name where it has none.
std::string headingOf(const DataObject& o, const ColumnDef& c)
{
    const std::string name = c.name + "_t";
    for (const TextDef& t : o.texts)
        if (detail::iequals(t.name, name)) return t.text;
    return c.name;
}

} // namespace

int DataStore::saveAs(const std::string& fileName, SaveAsType type, bool heading) const
{
    if (!object_) return -1;
    // A destroyed column is no longer part of the DataWindow: it is not written.
    std::vector<std::size_t> written;
    office::Table table;
    for (std::size_t i = 0; i < object_->columns.size(); ++i) {
        const ColumnDef& c = object_->columns[i];
        if (!c.displayed) continue;
        written.push_back(i);
        table.columns.push_back(tableColumn(c));
        table.columns.back().heading = headingOf(*object_, c);
    }
    table.rows.reserve(buffers_->primary.size());
    for (const auto& r : buffers_->primary) {
        std::vector<Value> row;
        row.reserve(written.size());
        for (std::size_t i : written) {
            const Value& v = r.values[i];
            const bool asText = object_->columns[i].type.kind == ColumnKind::DateTime && !v.isNull();
            row.push_back(asText ? Value(v.str()) : v);
        }
        table.rows.push_back(std::move(row));
    }
    auto status = office::saveTable(table, fileName, formOf(type), heading);
    auto* self = const_cast<DataStore*>(this);
    self->errText_ = status.ok() ? std::string() : status.error();
    self->fileCode_ = status.code();
    return status.ok() ? 1 : -1;
}

long DataStore::importFile(const std::string& fileName)
{
    if (!object_) return -1;
    auto result = office::importText(fileName);
    if (!result.status.ok()) {
        errText_ = result.status.error();
        return -1;
    }
    // Every field is checked before a row is added: a file with a bad field
    // adds nothing, and the error names the field's row and column.
    const std::size_t n = object_->columns.size();
    std::vector<Row> rows;
    rows.reserve(result.rows.size());
    for (std::size_t r = 0; r < result.rows.size(); ++r) {
        const auto& fields = result.rows[r];
        std::vector<Value> values(n);
        for (std::size_t i = 0; i < n && i < fields.size(); ++i) {
            std::string why;
            auto v = object_->columns[i].type.accept(Value(fields[i]), &why);
            if (!v) {
                errText_ = "第" + std::to_string(r + 1) + "行第" + std::to_string(i + 1) + "列（" + object_->columns[i].name
                           + "）：" + why;
                return -1;
            }
            values[i] = std::move(*v);
        }
        // Imported rows are new rows, written by the next Update.
        rows.emplace_back(std::move(values), RowStatus::NewModified);
    }
    for (auto& row : rows) buf(Buffer::Primary).push_back(std::move(row));
    return static_cast<long>(rows.size());
}

} // namespace tovu::dw
