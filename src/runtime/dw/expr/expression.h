// The expression language of the data window engine: one parser and one
// evaluator for Find, Filter, validation rules, computed fields and the
// property expressions (protect, visible, colours) of a data object.
//
// An expression is compiled once against the schema of its data object
// (column names resolved to indexes, LIKE patterns prepared) and then
// evaluated per row through an ExprContext, which the DataStore implements:
//
//     ExprError err;
//     auto e = Expression::compile("item_cglb = '1' and item_3 like '%技术%'", schema, &err);
//     if (!e) return report(err.what());
//     ExprEvaluator ev(*e, store);           // one scan over one context
//     for (long r = 1; r <= store.rowCount(); ++r)
//         if (ev.test(r)) keep(r);
//
// Rows are numbered from 1, as in the window scripts; row 0 stands for "no
// row" (a header evaluated before any row exists): column values then read
// as null. Null rules are those of Value: a comparison with null is null,
// arithmetic and concatenation with null give null, and a condition that is
// null counts as false.
//
// The language (keywords and names without regard to case):
//   literals   12  12.5  'text'  "text"  true  false; in a text ~' ~" ~~ ~t ~n
//   names      column names, computed field names, #n (the n-th column)
//   operators  unary -;  ^;  * /;  + - (+ joins texts when either side is
//              one);  = <> != < > <= >=, [not] like, [not] in (a, b, …),
//              [not] between a and b;  not;  and;  or
//   like       % any run of characters, _ one character; case-sensitive
//   functions  if(c, a, b), isnull, len, left, right, mid, pos, trim, ltrim,
//              rtrim, upper, lower, fill, space, replace (lengths and
//              positions in GBK bytes), string(v [, picture]), number,
//              integer, long, dec, real, date(text) / date(y, m, d), year,
//              month, day, today, now, isdate, isnumber, abs, round,
//              truncate, mod, rgb, getrow, currentrow, rowcount, isselected,
//              page, pagecount, gettext
//   aggregates sum, count, avg, max, min (expr [for all]) over all rows of
//              the context, null values left out
#pragma once

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/values/value.h"

namespace tovu::dw {

// The columns an expression may name: the stored columns of the data object
// in their order (addressed by name or as #1, #2 …) and its computed fields,
// whose expressions are compiled into every expression that names them.
struct ExprSchema {
    struct Column {
        std::string name;
        ValueType type = ValueType::String;
    };
    struct Computed {
        std::string name;
        std::string expression;
    };
    std::vector<Column> columns;
    std::vector<Computed> computed;

    // 0-based index of a stored column (names compare without regard to case); -1 when absent.
    int columnIndex(std::string_view name) const;
};

// What an expression reads of the rows it is evaluated on.
class ExprContext {
public:
    virtual ~ExprContext() = default;
    // Value of stored column `col` (0-based, the schema's order) in row `row`
    // (1-based, 1..rowCount()). The reference must stay valid while the rows
    // are unchanged (an evaluation holds several at once).
    virtual const Value& value(long row, int col) const = 0;
    // Rows that aggregates run over and that rowcount() answers.
    virtual long rowCount() const = 0;
    // currentrow(): the current row of the DataWindow, 0 when none.
    virtual long currentRow() const { return 0; }
    // isselected(): whether row `row` is selected.
    virtual bool isSelected(long /*row*/) const { return false; }
    // page() and pagecount() while printing: the page of row `row` and the number of pages.
    virtual long page(long /*row*/) const { return 1; }
    virtual long pageCount() const { return 1; }
    // gettext(): the text being entered, while a validation rule checks it; null elsewhere.
    virtual std::optional<std::string> editText() const { return std::nullopt; }
};

// The type of a result as far as it is known when compiling.
enum class ExprType { Any, String, Number, Date, DateTime, Boolean };
const char* exprTypeName(ExprType t);

// A compile error: what is wrong and where (1-based character position in
// the text; the offending token, empty at the end of the text).
struct ExprError {
    std::string message;
    int position = 0;
    std::string token;
    // "unknown column 'itme_3' at position 1"
    std::string what() const;
};

namespace expr { class Node; struct Program; }

// A compiled expression. Immutable after compile; copies share the compiled
// form and may be evaluated from several threads with separate evaluators.
class Expression {
public:
    // Compiles `text` against `schema`. On failure returns nullopt and, when
    // `error` is given, fills it (syntax error, unknown column or function,
    // wrong number of arguments, unsupported aggregate range, computed
    // fields that refer to themselves).
    static std::optional<Expression> compile(std::string_view text, const ExprSchema& schema,
                                             ExprError* error = nullptr);
    // As compile(), throwing std::invalid_argument with ExprError::what().
    static Expression compileOrThrow(std::string_view text, const ExprSchema& schema);

    const std::string& text() const;
    // Result type inferred at compile time (Any when it depends on the data).
    ExprType type() const;
    // True when the expression uses an aggregate (sum, count, avg, max, min).
    bool hasAggregates() const;

    // One-off evaluation of row `row`; an aggregate is computed afresh for the call.
    Value evaluate(const ExprContext& ctx, long row) const;
    // The expression as a condition: true only when it is true (null is false).
    bool test(const ExprContext& ctx, long row) const;

private:
    friend class ExprEvaluator;
    explicit Expression(std::shared_ptr<const expr::Program> p) : p_(std::move(p)) {}
    std::shared_ptr<const expr::Program> p_;
};

// Evaluates one expression over many rows of one context (a Filter, a Find,
// the computed column of a whole list). Aggregates are computed at their
// first use and kept for the life of the evaluator, so create a new one
// after the rows change.
class ExprEvaluator {
public:
    ExprEvaluator(const Expression& e, const ExprContext& ctx);
    ~ExprEvaluator();
    ExprEvaluator(const ExprEvaluator&) = delete;
    ExprEvaluator& operator=(const ExprEvaluator&) = delete;

    Value value(long row);
    bool test(long row);

private:
    struct State;
    std::shared_ptr<const expr::Program> p_;
    std::unique_ptr<State> s_;
};

} // namespace tovu::dw
