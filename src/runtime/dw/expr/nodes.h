// The compiled form of an expression: a tree of nodes, each evaluated at the
// row of a Scope. Internal to the expression module.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "runtime/dw/expr/expression.h"

namespace tovu::dw::expr {

// Where an evaluation stands: the context, the row, and the results of the
// aggregates met so far in this scan (null pointer: compute every time).
struct Scope {
    const ExprContext& ctx;
    long row;
    std::vector<std::optional<Value>>* aggregates;
};

// Three-valued truth of a condition.
enum class Tri : signed char { False = 0, True = 1, Null = -1 };

class Node {
public:
    Node(ExprType t, bool constant) : type(t), constant(constant) {}
    virtual ~Node() = default;
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // The value at the scope's row: a reference to a stored column value or
    // a constant, or to `tmp` after computing into it. Never copies a string
    // it does not have to.
    virtual const Value& eval(Scope& s, Value& tmp) const = 0;
    // The value as a condition (null when the value is null).
    virtual Tri test(Scope& s) const;
    // The value of a literal (after folding), else null.
    virtual const Value* literal() const { return nullptr; }

    const ExprType type;
    // Levels of nodes from here down (1 for a leaf); bounds the recursion of evaluation.
    int depth = 1;
    // Depends neither on a row, nor on the context, nor on the clock: such a
    // node is computed once when compiling.
    const bool constant;
};
using NodePtr = std::unique_ptr<Node>;

struct Program {
    std::string text;
    NodePtr root;
    int aggregates = 0;  // slots for the results of aggregates
};

ExprType typeOf(ValueType t);
Value fromTri(Tri t);

enum class Op { Add, Sub, Mul, Div, Pow, Eq, Ne, Lt, Gt, Le, Ge, And, Or };
enum class Aggregate { Sum, Count, Avg, Max, Min };
struct FunctionDef;

NodePtr makeLiteral(Value v);
NodePtr makeColumn(int col, ExprType type);
NodePtr makeNegate(NodePtr a);
NodePtr makeNot(NodePtr a);
NodePtr makeBinary(Op op, NodePtr a, NodePtr b);
NodePtr makeLike(NodePtr subject, NodePtr pattern, bool negated);
NodePtr makeIn(NodePtr subject, std::vector<NodePtr> list, bool negated);
NodePtr makeBetween(NodePtr subject, NodePtr low, NodePtr high, bool negated);
NodePtr makeIf(NodePtr cond, NodePtr then, NodePtr otherwise);
NodePtr makeCall(const FunctionDef& f, std::vector<NodePtr> args);
NodePtr makeAggregate(Aggregate kind, NodePtr arg, int slot);

} // namespace tovu::dw::expr
