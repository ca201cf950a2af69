// SyntaxFromSQL: a data object built from a SELECT's result columns.
#include <algorithm>
#include <optional>

#include "runtime/db/transaction.h"
#include "runtime/dw/datastore.h"
#include "runtime/dw/datastore_internal.h"
#include "runtime/text/gbk.h"

namespace tovu::dw {

namespace {

// At most this many rows are read, for the columns the database declares no
// type for.
constexpr int kSampleRows = 100;

// The type a column was declared with ("varchar(140)", "numeric(18,2)",
// "date", "integer"); nullopt when the text names none of these. A text
// type without a width gets width 0.
std::optional<ColumnType> declaredType(std::string_view declared)
{
    const std::string t = detail::lower(detail::trim(declared));
    const auto open = t.find('(');
    std::string word(detail::trim(std::string_view(t).substr(0, open)));
    std::vector<int> args;
    if (open != std::string::npos)
        for (std::size_t i = open + 1; i < t.size() && t[i] != ')';) {
            if (std::isdigit(static_cast<unsigned char>(t[i]))) {
                int n = 0;
                while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) n = n * 10 + (t[i++] - '0');
                args.push_back(n);
            } else {
                ++i;
            }
        }
    auto oneOf = [&](std::initializer_list<const char*> names) {
        return std::any_of(names.begin(), names.end(), [&](const char* n) { return word == n; });
    };
    if (oneOf({"varchar", "char", "character", "character varying", "bpchar", "nvarchar", "nchar", "text", "clob"}))
        return ColumnType{ColumnKind::String, args.empty() ? 0 : args[0]};
    if (oneOf({"numeric", "decimal"})) return ColumnType{ColumnKind::Decimal, args.size() > 1 ? args[1] : args.empty() ? 2 : 0};
    if (oneOf({"integer", "int", "bigint", "smallint", "int2", "int4", "int8"})) return ColumnType{ColumnKind::Long, 0};
    if (oneOf({"real", "double", "double precision", "float"})) return ColumnType{ColumnKind::Decimal, 2};
    if (word == "date") return ColumnType{ColumnKind::Date, 0};
    if (word.rfind("timestamp", 0) == 0 || word == "datetime") return ColumnType{ColumnKind::DateTime, 0};
    return std::nullopt;
}

// The type of a result column: as declared, else after the first value that
// is not null. A text column without a declared width is as wide as its
// widest value read (in GBK bytes).
ColumnType typeOfColumn(const ResultSet& rs, std::size_t col)
{
    std::optional<ColumnType> declared;
    if (col < rs.types.size()) declared = declaredType(rs.types[col]);
    if (declared && (declared->kind != ColumnKind::String || declared->size > 0)) return *declared;
    ColumnType t{ColumnKind::String, 0};
    bool typed = declared.has_value();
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
    // The layout comes from the result's description: no more rows are read
    // than a sample for the columns the database declares no type for.
    const std::string body(detail::trim(select));
    ResultSet rs;
    if (trans.query("SELECT * FROM (" + body + ") syntax_source LIMIT " + std::to_string(kSampleRows), {}, rs) !=
        kSqlOk) {
        error = trans.sqlErrText().empty() ? "the select does not run" : trans.sqlErrText();
        return {};
    }
    DataObject o;
    o.name = "d_created";
    o.select = body;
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
    // Each column gets its heading object "<column>_t", its text the name.
    for (const auto& c : o.columns) {
        TextDef t;
        t.name = c.name + "_t";
        t.text = c.name;
        bool taken = false;
        for (const auto& other : o.columns) taken = taken || detail::iequals(other.name, t.name);
        if (!taken) o.texts.push_back(std::move(t));
    }
    return toXml(o);
}

} // namespace tovu::dw
