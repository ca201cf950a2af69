#include "runtime/dw/expr/expression.h"

#include <cctype>

#include "runtime/dw/expr/lexer.h"
#include "runtime/dw/expr/nodes.h"
#include "runtime/dw/expr/parser.h"

namespace tovu::dw {

using expr::Program;
using expr::Scope;
using expr::Tri;

int ExprSchema::columnIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < columns.size(); ++i) {
        const std::string& c = columns[i].name;
        if (c.size() != name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < c.size() && same; ++k)
            same = std::tolower(static_cast<unsigned char>(c[k])) == std::tolower(static_cast<unsigned char>(name[k]));
        if (same) return static_cast<int>(i);
    }
    return -1;
}

const char* exprTypeName(ExprType t)
{
    switch (t) {
    case ExprType::Any: return "any";
    case ExprType::String: return "string";
    case ExprType::Number: return "number";
    case ExprType::Date: return "date";
    case ExprType::DateTime: return "datetime";
    case ExprType::Boolean: return "boolean";
    }
    return "?";
}

std::string ExprError::what() const { return message + " at position " + std::to_string(position); }

std::optional<Expression> Expression::compile(std::string_view text, const ExprSchema& schema, ExprError* error)
{
    try {
        auto p = std::make_shared<Program>();
        p->text = std::string(text);
        expr::CompileState state;
        p->root = expr::parseExpression(text, schema, state, false);
        p->aggregates = state.aggregates;
        return Expression(std::move(p));
    } catch (const expr::SyntaxError& e) {
        if (error) *error = ExprError{e.message, e.position, e.token};
        return std::nullopt;
    }
}

Expression Expression::compileOrThrow(std::string_view text, const ExprSchema& schema)
{
    ExprError err;
    auto e = compile(text, schema, &err);
    if (!e) throw std::invalid_argument(err.what());
    return std::move(*e);
}

const std::string& Expression::text() const { return p_->text; }
ExprType Expression::type() const { return p_->root->type; }
bool Expression::hasAggregates() const { return p_->aggregates > 0; }

Value Expression::evaluate(const ExprContext& ctx, long row) const
{
    std::vector<std::optional<Value>> aggregates(static_cast<std::size_t>(p_->aggregates));
    Scope s{ctx, row, &aggregates};
    Value tmp;
    return p_->root->eval(s, tmp);
}

bool Expression::test(const ExprContext& ctx, long row) const
{
    std::vector<std::optional<Value>> aggregates(static_cast<std::size_t>(p_->aggregates));
    Scope s{ctx, row, &aggregates};
    return p_->root->test(s) == Tri::True;
}

struct ExprEvaluator::State {
    const ExprContext& ctx;
    std::vector<std::optional<Value>> aggregates;
};

ExprEvaluator::ExprEvaluator(const Expression& e, const ExprContext& ctx)
    : p_(e.p_), s_(std::make_unique<State>(State{ctx, std::vector<std::optional<Value>>(static_cast<std::size_t>(e.p_->aggregates))}))
{
}

ExprEvaluator::~ExprEvaluator() = default;

Value ExprEvaluator::value(long row)
{
    Scope s{s_->ctx, row, &s_->aggregates};
    Value tmp;
    return p_->root->eval(s, tmp);
}

bool ExprEvaluator::test(long row)
{
    Scope s{s_->ctx, row, &s_->aggregates};
    return p_->root->test(s) == Tri::True;
}

} // namespace tovu::dw
