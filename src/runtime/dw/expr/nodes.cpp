/*
 * Builds and evaluates the tree of an expression. The factories at the end for operators,
 * conditions, if and calls pass the new node through fold(), which puts a literal in place of a
 * node that needs no row, so operands are already folded when their parent is built. eval()
 * returns a reference either to the caller's tmp or to a value kept elsewhere, such as a literal
 * or a cached aggregate, so a caller needs a separate tmp for each operand it holds at the same
 * time. Conditions answer through test() with True, False or Null. Aggregates walk the rows of the
 * context themselves, whatever the current row is.
 */
#include "runtime/dw/expr/nodes.h"

#include <algorithm>
#include <cmath>

#include "runtime/dw/expr/functions.h"
#include "runtime/dw/expr/like.h"

namespace tovu::dw::expr {

namespace {

// Has static lifetime because value() and eval() return references; a local null would be gone
// when the caller reads it.
const Value kNull;

// The context of constant folding: no rows.
class NoRows final : public ExprContext {
public:
    const Value& value(long, int) const override { return kNull; }
    long rowCount() const override { return 0; }
};

// A value that has no boolean reading counts as Null, not as False, so NOT of it stays Null as
// well.
Tri truth(const Value& v)
{
    auto b = v.toBool();
    if (!b) return Tri::Null;
    return *b ? Tri::True : Tri::False;
}

// A node that is a condition: computes test(), eval() wraps it.
class Condition : public Node {
public:
    explicit Condition(bool constant) : Node(ExprType::Boolean, constant) {}
    const Value& eval(Scope& s, Value& tmp) const override
    {
        tmp = fromTri(test(s));
        return tmp;
    }
};

// 0 for an empty list, so a call without arguments gets depth 1 from fold().
int maxDepth(const std::vector<NodePtr>& v)
{
    int d = 0;
    for (const auto& n : v) d = std::max(d, n->depth);
    return d;
}

// True for an empty list, which lets a pure function without arguments be folded too.
bool allConstant(const std::vector<NodePtr>& v)
{
    for (const auto& n : v)
        if (!n->constant) return false;
    return true;
}

// Replaces a node that depends on nothing by its value.
NodePtr fold(NodePtr n, int childDepth)
{
    // Set before the early return, so a node that stays in the tree has its depth. A folded one is
    // dropped, and the new literal does not carry on the depth of the subtree it replaces.
    n->depth = childDepth + 1;
    if (!n->constant || n->literal()) return n;
    NoRows none;
    Scope s{none, 0, nullptr};
    Value tmp;
    // A copy, because eval() may return a reference into n, and n is destroyed when this function
    // returns.
    Value v = n->eval(s, tmp);
    return makeLiteral(std::move(v));
}

class Literal final : public Node {
public:
    explicit Literal(Value v) : Node(typeOf(v.type()), true), v_(std::move(v)) {}
    const Value& eval(Scope&, Value&) const override { return v_; }
    const Value* literal() const override { return &v_; }

private:
    Value v_;
};

class Column final : public Node {
public:
    Column(int col, ExprType t) : Node(t, false), col_(col) {}
    // Rows count from 1. A scope without a current row, such as row 0 in fold(), reads every
    // column as null and does not ask the context.
    const Value& eval(Scope& s, Value&) const override { return s.row < 1 ? kNull : s.ctx.value(s.row, col_); }

private:
    int col_;
};

class Negate final : public Node {
public:
    explicit Negate(NodePtr a) : Node(ExprType::Number, a->constant), a_(std::move(a)) {}
    const Value& eval(Scope& s, Value& tmp) const override
    {
        Value t;
        tmp = subtract(Value(0), a_->eval(s, t));
        return tmp;
    }

private:
    NodePtr a_;
};

class Not final : public Condition {
public:
    explicit Not(NodePtr a) : Condition(a->constant), a_(std::move(a)) {}
    Tri test(Scope& s) const override
    {
        Tri t = a_->test(s);
        return t == Tri::Null ? t : (t == Tri::True ? Tri::False : Tri::True);
    }

private:
    NodePtr a_;
};

class Logic final : public Condition {
public:
    // The base class is initialized before the members, so the operands' constant flags are read
    // before the pointers are moved away. The other nodes here depend on the same order.
    Logic(bool isAnd, NodePtr a, NodePtr b)
        : Condition(a->constant && b->constant), and_(isAnd), a_(std::move(a)), b_(std::move(b)) {}
    // Three-valued: false AND null is false, true OR null is true.
    Tri test(Scope& s) const override
    {
        // The decisive value settles the result alone, so a decisive left side skips the right
        // one. With null AND false the left side decides nothing, the right side is still tested,
        // and the result is False.
        Tri decisive = and_ ? Tri::False : Tri::True;
        Tri x = a_->test(s);
        if (x == decisive) return x;
        Tri y = b_->test(s);
        if (y == decisive) return y;
        return x == Tri::Null || y == Tri::Null ? Tri::Null : x;
    }

private:
    bool and_;
    NodePtr a_, b_;
};

// Null when compare() gives no order for the two values. That holds for Ne as well: such a pair is
// neither equal nor unequal.
Tri compareOp(Op op, const Value& a, const Value& b)
{
    auto c = compare(a, b);
    if (!c) return Tri::Null;
    bool r = false;
    switch (op) {
    case Op::Eq: r = *c == 0; break;
    case Op::Ne: r = *c != 0; break;
    case Op::Lt: r = *c < 0; break;
    case Op::Gt: r = *c > 0; break;
    case Op::Le: r = *c <= 0; break;
    case Op::Ge: r = *c >= 0; break;
    default: break;
    }
    return r ? Tri::True : Tri::False;
}

class Comparison final : public Condition {
public:
    Comparison(Op op, NodePtr a, NodePtr b)
        : Condition(a->constant && b->constant), op_(op), a_(std::move(a)), b_(std::move(b)) {}
    Tri test(Scope& s) const override
    {
        Value t1, t2;
        const Value& x = a_->eval(s, t1);
        const Value& y = b_->eval(s, t2);
        return compareOp(op_, x, y);
    }

private:
    Op op_;
    NodePtr a_, b_;
};

// Must agree with what Arithmetic::eval() does for +. One known text makes the result text; a side
// of type Any may still turn out to be text at run time, so Number with Any gives Any, not Number.
ExprType plusType(ExprType a, ExprType b)
{
    if (a == ExprType::String || b == ExprType::String) return ExprType::String;
    if (a == ExprType::Number && b == ExprType::Number) return ExprType::Number;
    return ExprType::Any;
}

class Arithmetic final : public Node {
public:
    Arithmetic(Op op, NodePtr a, NodePtr b)
        : Node(op == Op::Add ? plusType(a->type, b->type) : ExprType::Number, a->constant && b->constant),
          op_(op), a_(std::move(a)), b_(std::move(b)) {}
    const Value& eval(Scope& s, Value& tmp) const override
    {
        Value t1, t2;
        const Value& x = a_->eval(s, t1);
        const Value& y = b_->eval(s, t2);
        switch (op_) {
        case Op::Add:
            // + joins texts when either side is one (the other side in its text form).
            tmp = x.isString() || y.isString() ? concat(x, y) : add(x, y);
            break;
        case Op::Sub: tmp = subtract(x, y); break;
        case Op::Mul: tmp = multiply(x, y); break;
        case Op::Div: tmp = divide(x, y); break;
        default: {
            // This branch is the power operator. A side without a numeric value gives NAN, and the
            // finite check turns that, an overflow such as 10^400 and an undefined power such as
            // (-8)^0.5 into null.
            auto b = x.toDouble(), e = y.toDouble();
            double r = b && e ? std::pow(*b, *e) : NAN;
            tmp = std::isfinite(r) ? Value(r) : Value();
            break;
        }
        }
        return tmp;
    }

private:
    Op op_;
    NodePtr a_, b_;
};

class Like final : public Condition {
public:
    Like(NodePtr subject, NodePtr pattern, bool negated)
        : Condition(subject->constant && pattern->constant), subject_(std::move(subject)), negated_(negated)
    {
        // Folding has already run on the pattern, so 'a' + '%' arrives as one literal and is
        // analysed once instead of for every row. A literal that is not text, a null for instance,
        // goes to pattern_ and is handled in test().
        if (const Value* p = pattern->literal(); p && p->isString())
            compiled_.emplace(p->asString());
        else
            pattern_ = std::move(pattern);
    }
    Tri test(Scope& s) const override
    {
        Value t1;
        const Value& x = subject_->eval(s, t1);
        if (x.isNull()) return Tri::Null;
        std::string buf;
        // buf owns the text form of a subject that is not text and has to live as long as the view
        // on it.
        std::string_view text = x.isString() ? std::string_view(x.asString()) : std::string_view(buf = x.str());
        bool m;
        if (compiled_) {
            m = compiled_->matches(text);
        } else {
            Value t2;
            const Value& p = pattern_->eval(s, t2);
            if (p.isNull()) return Tri::Null;
            m = likeMatch(text, p.str());
        }
        // Negation flips a plain yes or no only; a null subject or pattern has already returned
        // Null above.
        return m != negated_ ? Tri::True : Tri::False;
    }

private:
    NodePtr subject_;
    std::optional<LikePattern> compiled_;
    NodePtr pattern_;  // when the pattern is not a constant
    bool negated_;
};

class In final : public Condition {
public:
    In(NodePtr subject, std::vector<NodePtr> list, bool negated)
        : Condition(subject->constant && allConstant(list)), subject_(std::move(subject)), list_(std::move(list)),
          negated_(negated) {}
    // Like a chain of = joined by OR (and NOT of it for NOT IN).
    Tri test(Scope& s) const override
    {
        Value t1;
        const Value& x = subject_->eval(s, t1);
        // An empty list leaves this False, even for a null subject. A null comparison is
        // remembered but the search goes on: 1 IN (null, 1) is True, 3 IN (null, 1) is Null, and
        // so is 3 NOT IN (null, 1).
        Tri r = Tri::False;
        for (const auto& item : list_) {
            Value t2;
            Tri e = compareOp(Op::Eq, x, item->eval(s, t2));
            if (e == Tri::True) { r = Tri::True; break; }
            if (e == Tri::Null) r = Tri::Null;
        }
        if (r == Tri::Null || !negated_) return r;
        return r == Tri::True ? Tri::False : Tri::True;
    }

private:
    NodePtr subject_;
    std::vector<NodePtr> list_;
    bool negated_;
};

class Between final : public Condition {
public:
    Between(NodePtr subject, NodePtr low, NodePtr high, bool negated)
        : Condition(subject->constant && low->constant && high->constant), subject_(std::move(subject)),
          low_(std::move(low)), high_(std::move(high)), negated_(negated) {}
    Tri test(Scope& s) const override
    {
        Value t1, t2, t3;
        const Value& x = subject_->eval(s, t1);
        Tri a = compareOp(Op::Ge, x, low_->eval(s, t2));
        Tri b = compareOp(Op::Le, x, high_->eval(s, t3));
        // One failed bound decides even if the other is null: 5 BETWEEN 10 AND null is False, and
        // its NOT form True. 15 with the same bounds is Null either way.
        Tri r = a == Tri::False || b == Tri::False ? Tri::False
              : a == Tri::Null || b == Tri::Null   ? Tri::Null
                                                   : Tri::True;
        if (r == Tri::Null || !negated_) return r;
        return r == Tri::True ? Tri::False : Tri::True;
    }

private:
    NodePtr subject_, low_, high_;
    bool negated_;
};

ExprType commonType(ExprType a, ExprType b) { return a == b ? a : ExprType::Any; }

// Folded only if the condition and both branches are constant; a constant condition alone does not
// remove the unused branch. Branches of different types give type Any.
class If final : public Node {
public:
    If(NodePtr c, NodePtr a, NodePtr b)
        : Node(commonType(a->type, b->type), c->constant && a->constant && b->constant), c_(std::move(c)),
          a_(std::move(a)), b_(std::move(b)) {}
    // Only the chosen branch is evaluated; a null condition takes the else branch.
    const Value& eval(Scope& s, Value& tmp) const override
    {
        return c_->test(s) == Tri::True ? a_->eval(s, tmp) : b_->eval(s, tmp);
    }

private:
    NodePtr c_, a_, b_;
};

class Call final : public Node {
public:
    Call(const FunctionDef& f, std::vector<NodePtr> args)
        : Node(f.type, f.pure && allConstant(args)), f_(f), args_(std::move(args)) {}
    const Value& eval(Scope& s, Value& tmp) const override
    {
        Value t[kMaxArgs];
        const Value* a[kMaxArgs];
        int n = static_cast<int>(args_.size());
        // The arrays have kMaxArgs places, so args_ must not be longer. a[i] may point into t[i]
        // or to a value kept elsewhere; t therefore has to stay alive until impl returns.
        for (int i = 0; i < n; ++i) a[i] = &args_[static_cast<std::size_t>(i)]->eval(s, t[i]);
        tmp = f_.impl(a, n, s);
        return tmp;
    }

private:
    // Only a reference, so the definition must outlive the tree.
    const FunctionDef& f_;
    std::vector<NodePtr> args_;
};

class AggregateNode final : public Node {
public:
    AggregateNode(Aggregate kind, NodePtr arg, int slot)
        : Node(kind == Aggregate::Max || kind == Aggregate::Min ? arg->type : ExprType::Number, false), kind_(kind),
          arg_(std::move(arg)), slot_(slot) {}
    const Value& eval(Scope& s, Value& tmp) const override
    {
        if (s.aggregates) {
            // The result is the same for every row, so the first use fills the slot and later rows
            // read it. The cache needs an entry for slot_, and it has to be emptied by its owner
            // when the rows change, as nothing here does that.
            auto& cached = (*s.aggregates)[static_cast<std::size_t>(slot_)];
            if (!cached) cached = compute(s);
            return *cached;
        }
        tmp = compute(s);
        return tmp;
    }

private:
    // Over every row of the context; null values are left out. Sum, avg, max
    // and min of no values are null; count of no values is 0.
    Value compute(Scope& outer) const
    {
        long rows = outer.ctx.rowCount();
        Value acc;
        long count = 0;
        for (long r = 1; r <= rows; ++r) {
            // Each row gets its own scope without a cache, so evaluating the argument cannot touch
            // the slot that eval() is about to fill.
            Scope s{outer.ctx, r, nullptr};
            Value t;
            const Value& v = arg_->eval(s, t);
            if (v.isNull()) continue;
            ++count;
            switch (kind_) {
            case Aggregate::Count: break;
            case Aggregate::Sum:
            // A null acc means nothing has been added yet, so the value itself starts the sum: a
            // number keeps its type, anything else is converted to Double.
            case Aggregate::Avg: acc = acc.isNull() ? v.convertTo(v.isNumber() ? v.type() : ValueType::Double) : add(acc, v); break;
            case Aggregate::Max:
                // Strictly greater, so of equal values the first stays. A value that cannot be
                // compared with acc gives Null and is passed over.
                if (acc.isNull() || compareOp(Op::Gt, v, acc) == Tri::True) acc = v;
                break;
            case Aggregate::Min:
                if (acc.isNull() || compareOp(Op::Lt, v, acc) == Tri::True) acc = v;
                break;
            }
        }
        if (kind_ == Aggregate::Count) return Value(count);
        // Divides by the values counted, not by the rows: 1, null and 4 give 5 / 2 = 2.5.
        if (kind_ == Aggregate::Avg && count > 0) {
            auto total = acc.toDouble();
            return total ? Value(*total / static_cast<double>(count)) : Value();
        }
        return acc;
    }

    Aggregate kind_;
    NodePtr arg_;
    int slot_;
};

} // namespace

// For nodes that are not conditions themselves, such as a column or a call used as one.
Tri Node::test(Scope& s) const
{
    Value tmp;
    return truth(eval(s, tmp));
}

ExprType typeOf(ValueType t)
{
    switch (t) {
    case ValueType::String: return ExprType::String;
    case ValueType::Long:
    case ValueType::Decimal:
    case ValueType::Double: return ExprType::Number;
    case ValueType::Date: return ExprType::Date;
    case ValueType::DateTime: return ExprType::DateTime;
    case ValueType::Boolean: return ExprType::Boolean;
    case ValueType::Null: break;
    }
    // A null fits any type, so a null literal gets Any and not a type of its own.
    return ExprType::Any;
}

Value fromTri(Tri t) { return t == Tri::Null ? Value() : Value(t == Tri::True); }

NodePtr makeLiteral(Value v) { return std::make_unique<Literal>(std::move(v)); }
NodePtr makeColumn(int col, ExprType type) { return std::make_unique<Column>(col, type); }
NodePtr makeNegate(NodePtr a)
{
    // Read first, because a is empty once it has been moved into the node. The other factories
    // take the depth early for the same reason.
    int d = a->depth;
    return fold(std::make_unique<Negate>(std::move(a)), d);
}

NodePtr makeNot(NodePtr a)
{
    int d = a->depth;
    return fold(std::make_unique<Not>(std::move(a)), d);
}

NodePtr makeBinary(Op op, NodePtr a, NodePtr b)
{
    int d = std::max(a->depth, b->depth);
    switch (op) {
    case Op::And:
    case Op::Or: return fold(std::make_unique<Logic>(op == Op::And, std::move(a), std::move(b)), d);
    case Op::Eq:
    case Op::Ne:
    case Op::Lt:
    case Op::Gt:
    case Op::Le:
    case Op::Ge: return fold(std::make_unique<Comparison>(op, std::move(a), std::move(b)), d);
    // Takes each operator not listed above, so a new comparison or logical operator needs its own
    // case or it would become an Arithmetic node.
    default: return fold(std::make_unique<Arithmetic>(op, std::move(a), std::move(b)), d);
    }
}

NodePtr makeLike(NodePtr subject, NodePtr pattern, bool negated)
{
    int d = std::max(subject->depth, pattern->depth);
    return fold(std::make_unique<Like>(std::move(subject), std::move(pattern), negated), d);
}

NodePtr makeIn(NodePtr subject, std::vector<NodePtr> list, bool negated)
{
    int d = std::max(subject->depth, maxDepth(list));
    return fold(std::make_unique<In>(std::move(subject), std::move(list), negated), d);
}

NodePtr makeBetween(NodePtr subject, NodePtr low, NodePtr high, bool negated)
{
    int d = std::max({subject->depth, low->depth, high->depth});
    return fold(std::make_unique<Between>(std::move(subject), std::move(low), std::move(high), negated), d);
}

NodePtr makeIf(NodePtr cond, NodePtr then, NodePtr otherwise)
{
    int d = std::max({cond->depth, then->depth, otherwise->depth});
    return fold(std::make_unique<If>(std::move(cond), std::move(then), std::move(otherwise)), d);
}

NodePtr makeCall(const FunctionDef& f, std::vector<NodePtr> args)
{
    int d = maxDepth(args);
    return fold(std::make_unique<Call>(f, std::move(args)), d);
}

// Does not go through fold() and is never constant, even with a constant argument: count(1)
// depends on the number of rows, and folding would fix it at 0 because NoRows has none. The depth
// is therefore set by hand.
NodePtr makeAggregate(Aggregate kind, NodePtr arg, int slot)
{
    int d = arg->depth;
    NodePtr n = std::make_unique<AggregateNode>(kind, std::move(arg), slot);
    n->depth = d + 1;
    return n;
}

} // namespace tovu::dw::expr
