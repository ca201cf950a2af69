/*
 * Joins the engine's rows to the expression language. Compiling goes through one replaceable
 * compiler slot, which starts out with the language's own compiler; the result wraps an Expression
 * and shows it each ExpressionRow as an ExprContext. checkExpressions() takes the same path as
 * real use, so it reports what would fail at run time to compile. The remaining helpers read an
 * expression out of a property value and write text as a string constant.
 */
#include "runtime/dw/expression_seam.h"

#include <cctype>
#include <deque>

#include "runtime/dw/dataobject.h"
#include "runtime/dw/expr/expression.h"

namespace tovu::dw {

namespace {

// The expression language's view of an ExpressionRow: its own row, and the
// other rows where the view offers them (else they read as null).
class OneRowContext final : public ExprContext {
public:
    explicit OneRowContext(const ExpressionRow& row) : row_(row) {}
    const Value& value(long row, int col) const override
    {
        // The row's own storage is tried first, for any row, as it needs no copy. Without it only
        // the current row can be read through column(); others give null_, whose address is stable
        // for the reference returned.
        if (const Value* v = row_.cell(row, col)) return *v;
        if (row != row_.rowNumber()) return null_;
        // A view without cells hands out copies, kept alive for the evaluation.
        return copies_.emplace_back(row_.column(col));
    }
    long rowCount() const override { return row_.rowCount(); }
    // The view knows the selection of its own row only, so other rows read as not selected.
    bool isSelected(long row) const override { return row == row_.rowNumber() && row_.isSelected(); }
    std::optional<std::string> editText() const override { return row_.editText(); }
    long page(long) const override { return row_.page(); }
    long pageCount() const override { return row_.pageCount(); }

private:
    const ExpressionRow& row_;
    Value null_;
    // A deque, because growing at the end leaves references to earlier elements valid; a vector
    // could move them while the evaluation still holds one. Mutable because value() is const.
    mutable std::deque<Value> copies_;
};

class LanguageExpression final : public CompiledExpression {
public:
    explicit LanguageExpression(Expression e) : expr_(std::move(e)) {}
    Value evaluate(const ExpressionRow& row) const override
    {
        // A new context for each evaluation, so the copies it gathers are released when the call
        // ends.
        OneRowContext ctx(row);
        return expr_.evaluate(ctx, row.rowNumber());
    }

private:
    Expression expr_;
};

std::unique_ptr<CompiledExpression> compileWithLanguage(std::string_view text,
                                                        const std::vector<ExpressionColumn>& columns,
                                                        std::string& error)
{
    ExprSchema schema;
    for (const auto& c : columns) {
        // Column indexes count stored columns only, while ExpressionRow counts the whole list. The
        // two agree as long as stored columns come before computed ones, as expressionColumnsOf()
        // lists them.
        if (c.expression.empty())
            schema.columns.push_back({c.name, c.type});
        else
            schema.computed.push_back({c.name, c.expression});
    }
    ExprError err;
    auto e = Expression::compile(text, schema, &err);
    if (!e) {
        error = err.what();
        return nullptr;
    }
    return std::make_unique<LanguageExpression>(std::move(*e));
}

ExpressionCompiler& compilerSlot()
{
    // Built on first use, so a compiler may be installed from another file's static initialisation
    // whatever the order.
    static ExpressionCompiler compiler = compileWithLanguage;
    return compiler;
}

} // namespace

void setExpressionCompiler(ExpressionCompiler compiler)
{
    // An empty compiler restores the built-in language rather than leaving the slot without one.
    compilerSlot() = compiler ? std::move(compiler) : ExpressionCompiler(compileWithLanguage);
}

std::unique_ptr<CompiledExpression> compileExpression(std::string_view text,
                                                      const std::vector<ExpressionColumn>& columns,
                                                      std::string& error)
{
    auto compiled = compilerSlot()(text, columns, error);
    // A null result thus comes with a message even if an installed compiler gave none.
    if (!compiled && error.empty()) error = "expression does not compile";
    return compiled;
}

std::vector<ExpressionColumn> expressionColumnsOf(const DataObject& object)
{
    std::vector<ExpressionColumn> cols;
    cols.reserve(object.columns.size() + object.computes.size());
    // Stored columns go first: their place in this list is the index later passed to
    // ExpressionRow.
    for (const auto& c : object.columns) cols.push_back({c.name, c.type.valueType(), {}});
    for (const auto& c : object.computes) cols.push_back({c.name, c.type.valueType(), c.expression});
    return cols;
}

std::string_view propertyExpression(std::string_view p)
{
    while (!p.empty() && std::isspace(static_cast<unsigned char>(p.front()))) p.remove_prefix(1);
    while (!p.empty() && std::isspace(static_cast<unsigned char>(p.back()))) p.remove_suffix(1);
    // What follows the first tab is returned without the number test: "0<TAB>a > 1" gives "a > 1".
    // Trimming has already removed a trailing tab, so "1<TAB>" counts as the number 1 and gives an
    // empty view. The result points into the caller's text and must not outlive it.
    if (auto tab = p.find('\t'); tab != std::string_view::npos) return p.substr(tab + 1);
    bool number = !p.empty();
    // Only digits after an optional leading minus count as a number: "-12" gives nothing, while
    // "1.5" is returned as an expression.
    for (std::size_t i = 0; i < p.size(); ++i)
        if (!(std::isdigit(static_cast<unsigned char>(p[i])) || (i == 0 && p[i] == '-'))) number = false;
    return number ? std::string_view() : p;
}

void checkExpressions(const DataObject& object,
                      const std::function<void(const std::string& where, const std::string& problem)>& problem)
{
    const auto columns = expressionColumnsOf(object);
    auto check = [&](const std::string& where, std::string_view text) {
        if (text.empty()) return;
        std::string error;
        // The compiled form is dropped; only the error matters. A computed field that does not
        // compile is also reported at each expression that names it.
        if (!compileExpression(text, columns, error)) problem(where, error);
    };
    auto checkProps = [&](const std::string& owner, const PropertyMap& props) {
        // A property holding a plain number comes back empty from propertyExpression() and is
        // skipped by check().
        for (const char* name : {"visible", "protect", "color", "background.color"})
            if (auto it = props.find(name); it != props.end()) check(owner + "." + name, propertyExpression(it->second));
    };
    for (const auto& c : object.columns) {
        check("column " + c.name + ".validation", c.validation);
        // Otherwise the message is plain text, which need not compile.
        if (c.messageIsExpression) check("column " + c.name + ".message", c.validationMessage);
        checkProps("column " + c.name, c.props);
    }
    for (const auto& c : object.computes) {
        check("compute " + c.name + ".expression", c.expression);
        checkProps("compute " + c.name, c.props);
    }
    for (const auto& t : object.texts) checkProps("text " + t.name, t.props);
}

std::string stringConstant(std::string_view text)
{
    std::string out = "\"";
    for (char c : text) {
        // The text a"b~ becomes "a~"b~~". Without doubling the tilde, one at the end of the text
        // would escape the closing quote.
        if (c == '"' || c == '~') out += '~';
        out += c;
    }
    return out + "\"";
}

} // namespace tovu::dw
