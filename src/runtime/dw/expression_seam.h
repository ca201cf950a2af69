// The engine's link to the expression language (Find, Filter, validation
// rules, computed fields, protect/visible/colour expressions). An expression
// is compiled once against the columns of a data object and evaluated per
// row through ExpressionRow, which the DataStore implements.
//
// The language itself lives elsewhere; it installs its compiler here with
// setExpressionCompiler(). Without one, compiling an expression fails with
// a clear error and the callers report failure (Find -1, Filter -1).
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/values/value.h"

namespace tovu::dw {

// What an expression sees of the row it is evaluated on.
class ExpressionRow {
public:
    virtual ~ExpressionRow() = default;
    // Value of column `index` (0-based, in the order of ExpressionColumn).
    virtual Value column(int index) const = 0;
    virtual long rowNumber() const = 0;  // 1-based, 0 for the header
    virtual long rowCount() const = 0;
    virtual bool isSelected() const = 0;
    // page() and pagecount() while a print layout is drawn; 1 elsewhere.
    virtual long page() const { return 1; }
    virtual long pageCount() const { return 1; }
    // Column `index` of a row (1-based) of the same rows without a copy: its
    // own row, and others for aggregates such as sum(x for all); null where
    // the view does not offer it.
    virtual const Value* cell(long /*row*/, int /*index*/) const { return nullptr; }
    // The text being entered (GetText() in a validation rule); nullopt elsewhere.
    virtual std::optional<std::string> editText() const { return std::nullopt; }
};

class CompiledExpression {
public:
    virtual ~CompiledExpression() = default;
    virtual Value evaluate(const ExpressionRow& row) const = 0;
};

// A stored column, or (with an expression) a computed field that other
// expressions may name.
struct ExpressionColumn {
    std::string name;
    ValueType type;
    std::string expression;
};

using ExpressionCompiler = std::function<std::unique_ptr<CompiledExpression>(
    std::string_view text, const std::vector<ExpressionColumn>& columns, std::string& error)>;

void setExpressionCompiler(ExpressionCompiler compiler);

// Compiles `text`; null with `error` set when it does not compile or no
// compiler is installed.
std::unique_ptr<CompiledExpression> compileExpression(std::string_view text,
                                                      const std::vector<ExpressionColumn>& columns,
                                                      std::string& error);

struct DataObject;

// The columns and computed fields of a data object, as its expressions see them.
std::vector<ExpressionColumn> expressionColumnsOf(const DataObject& object);

// Compiles every expression of the object (computed fields, validation
// rules, protect / visible / colour properties) and calls `problem` for each
// that does not compile: ("compute c_total.expression", "expected ')' ...").
void checkExpressions(const DataObject& object,
                      const std::function<void(const std::string& where, const std::string& problem)>& problem);

// The expression of a protect, visible or colour property ("1",
// "0<TAB>expression" or an expression alone); empty when it is a number.
std::string_view propertyExpression(std::string_view property);

// `text` as one string constant, in double quotes, with a tilde before each
// quote and tilde inside: an expression and a Modify value both read it
// back as `text`, so no text can end the constant and add to what it is in.
std::string stringConstant(std::string_view text);

} // namespace tovu::dw
