// SyntaxFromSQL: a data object built from a SELECT's result columns.
#include <algorithm>

#include "runtime/db/transaction.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/datastore_internal.h"
#include "runtime/text/gbk.h"

namespace tovu::dw {

namespace {

// The type of a result column, from the first value that is not null; a
// text column is as wide as its widest value (in GBK bytes).
ColumnType typeOfColumn(const ResultSet& rs, std::size_t col)
{
    ColumnType t{ColumnKind::String, 0};
    bool typed = false;
    int width = 1;
    for (const auto& row : rs.rows) {
        const Value& v = row[col];
        if (v.isNull()) continue;
        if (!typed) {
            typed = true;
            switch (v.type()) {
            case ValueType::Long: t = {ColumnKind::Long, 0}; break;
            case ValueType::Decimal:
            case ValueType::Double: t = {ColumnKind::Decimal, 2}; break;
            case ValueType::Date: t = {ColumnKind::Date, 0}; break;
            case ValueType::DateTime: t = {ColumnKind::DateTime, 0}; break;
            default: t = {ColumnKind::String, 0}; break;
            }
        }
        if (t.kind == ColumnKind::String) width = std::max(width, static_cast<int>(text::len(v.str())));
    }
    if (t.kind == ColumnKind::String) t.size = width;
    return t;
}

} // namespace

std::string syntaxFromSql(Transaction& trans, std::string_view select, std::string_view style, std::string& error)
{
    error.clear();
    ResultSet rs;
    if (trans.query(select, {}, rs) != kSqlOk) {
        error = trans.sqlErrText().empty() ? "the select does not run" : trans.sqlErrText();
        return {};
    }
    DataObject o;
    o.name = "d_created";
    o.select = std::string(detail::trim(select));
    // "style(type=form) datawindow(...)": only the presentation is taken.
    std::string st = detail::lower(style);
    if (auto p = st.find("type="); p != std::string::npos) {
        std::string word;
        for (std::size_t i = p + 5; i < st.size() && (std::isalnum(static_cast<unsigned char>(st[i]))); ++i) word += st[i];
        if (auto pres = parsePresentation(word)) o.style = *pres;
        else {
            error = "unknown presentation style \"" + word + "\"";
            return {};
        }
    }
    for (std::size_t i = 0; i < rs.columns.size(); ++i) {
        ColumnDef c;
        c.name = rs.columns[i];
        for (char& ch : c.name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        if (c.name.empty() || std::isdigit(static_cast<unsigned char>(c.name[0]))) c.name = "c_" + c.name;
        for (const auto& other : o.columns)
            if (detail::iequals(other.name, c.name)) c.name += "_" + std::to_string(i + 1);
        c.db = rs.columns[i];
        c.type = typeOfColumn(rs, i);
        c.tabOrder = static_cast<int>(i + 1) * 10;
        o.columns.push_back(std::move(c));
    }
    if (o.columns.empty()) {
        error = "the select has no columns";
        return {};
    }
    return toXml(o);
}

} // namespace tovu::dw
