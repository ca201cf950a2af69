/*
 * Turns expression text into a tree of nodes by recursive descent: each precedence level has a
 * method that calls the next tighter one, down to primary(). The text is split into tokens once,
 * in the constructor, and a cursor moves forward over them. Names are resolved while parsing: a
 * column becomes its index, and a computed field is parsed on the spot by a second Parser sharing
 * the same CompileState. That shared state numbers the aggregates and catches fields that refer to
 * themselves. An error leaves as a SyntaxError and ends the whole parse.
 */
#include "runtime/dw/expr/parser.h"

#include <algorithm>
#include <cctype>

#include "runtime/dw/expr/functions.h"
#include "runtime/dw/expr/lexer.h"

namespace tovu::dw::expr {

namespace {

bool iequals(std::string_view a, std::string_view b)
{
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts keep bytes above 127 from reaching tolower as negative numbers, which it does not
    // accept.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::string lower(std::string_view s)
{
    std::string out(s);
    for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Words that primary() refuses as names, so that "a and and b" does not take the second "and" for
// a column. Function names such as "if" and "sum" are not among them, so a column may bear one.
bool isReserved(std::string_view s)
{
    for (const char* k : {"and", "or", "not", "like", "in", "between", "for", "all"})
        if (iequals(s, k)) return true;
    return false;
}

std::optional<Aggregate> aggregateNamed(std::string_view s)
{
    if (iequals(s, "sum")) return Aggregate::Sum;
    if (iequals(s, "count")) return Aggregate::Count;
    if (iequals(s, "avg")) return Aggregate::Avg;
    if (iequals(s, "max")) return Aggregate::Max;
    if (iequals(s, "min")) return Aggregate::Min;
    return std::nullopt;
}

// Bounds of nesting, so that no text can exhaust the stack of the parser or
// of an evaluation.
constexpr int kMaxNesting = 400;   // two per level of parentheses or calls
constexpr int kMaxDepth = 2000;    // levels of the compiled tree

class Parser {
public:
    Parser(std::string_view text, const ExprSchema& schema, CompileState& state, bool inAggregate)
        : toks_(tokenize(text)), schema_(schema), state_(state), inAggregate_(inAggregate) {}

    // The tree must use up the whole text. In "a = b = c", comparison() stops after "a = b" and
    // the second "=" is reported here.
    NodePtr parseAll()
    {
        if (peek().kind == Tok::End) fail("empty expression", peek());
        NodePtr n = orExpr();
        if (peek().kind != Tok::End) fail("unexpected '" + peek().raw + "'", peek());
        return n;
    }

private:
    // Looking past the end yields the last token, so callers may look ahead without a bounds
    // check.
    const Token& peek(std::size_t k = 0) const { return toks_[std::min(i_ + k, toks_.size() - 1)]; }
    // Returns the token passed over. The reference stays good after further calls, since toks_
    // does not change once built.
    const Token& next() { const Token& t = peek(); if (i_ < toks_.size() - 1) ++i_; return t; }

    bool isOp(const char* op, std::size_t k = 0) const { return peek(k).kind == Tok::Op && peek(k).text == op; }
    bool isWord(const char* w, std::size_t k = 0) const { return peek(k).kind == Tok::Ident && iequals(peek(k).text, w); }

    // Counts one level of recursion of the parser for its lifetime.
    struct Nest {
        Parser& p;
        explicit Nest(Parser& parser) : p(parser)
        {
            // Each operand passes through notExpr() and unary(), which count one each. A name
            // inside 199 parentheses reaches 400 and is accepted; one more pair fails.
            if (++p.nesting_ > kMaxNesting) p.fail("expression nested too deeply", p.peek());
        }
        ~Nest() { --p.nesting_; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;
    };

    // A node as it grows: a chain of operators deepens the tree.
    NodePtr bounded(NodePtr n) const
    {
        // Nest does not see "a+a+a+…", which the loops take without recursion, yet each operator
        // puts the tree so far one level lower.
        if (n->depth > kMaxDepth) fail("expression nested too deeply", peek());
        return n;
    }

    [[noreturn]] void fail(const std::string& msg, const Token& at) const { throw SyntaxError{msg, at.position, at.raw}; }
    [[noreturn]] void unexpected(const Token& t) const
    {
        if (t.kind == Tok::End) fail("unexpected end of expression", t);
        fail("unexpected '" + t.raw + "'", t);
    }

    void expectOp(const char* op)
    {
        // "(a b" gives "expected ')' before 'b'", and "(a" gives "expected ')' at the end".
        if (!isOp(op)) fail(std::string("expected '") + op + "'" + (peek().kind == Tok::End ? " at the end" : " before '" + peek().raw + "'"), peek());
        next();
    }

    NodePtr orExpr()
    {
        NodePtr n = andExpr();
        // Looping instead of recursing groups from the left: "a or b or c" is (a or b) or c.
        while (isWord("or")) {
            next();
            n = bounded(makeBinary(Op::Or, std::move(n), andExpr()));
        }
        return n;
    }

    NodePtr andExpr()
    {
        NodePtr n = notExpr();
        while (isWord("and")) {
            next();
            n = bounded(makeBinary(Op::And, std::move(n), notExpr()));
        }
        return n;
    }

    NodePtr notExpr()
    {
        Nest nest(*this);
        if (isWord("not")) {
            next();
            // The operand is a whole comparison, so "not a = b" means not (a = b).
            return makeNot(notExpr());
        }
        return comparison();
    }

    NodePtr comparison()
    {
        NodePtr a = additive();
        static const std::pair<const char*, Op> ops[] = {{"=", Op::Eq}, {"<>", Op::Ne}, {"!=", Op::Ne}, {"<", Op::Lt},
                                                         {">", Op::Gt}, {"<=", Op::Le}, {">=", Op::Ge}};
        // isOp() compares the whole token, so the order of the table does not matter: "<" does not
        // match a "<=" token.
        for (const auto& [text, op] : ops) {
            if (isOp(text)) {
                next();
                return makeBinary(op, std::move(a), additive());
            }
        }
        bool negated = false;
        // "not" is taken only when one of the three words follows. Otherwise it stays unread and
        // is reported as unexpected further up.
        if (isWord("not") && (isWord("like", 1) || isWord("in", 1) || isWord("between", 1))) {
            next();
            negated = true;
        }
        if (isWord("like")) {
            next();
            return makeLike(std::move(a), additive(), negated);
        }
        if (isWord("in")) {
            next();
            expectOp("(");
            std::vector<NodePtr> list;
            // At least one item is required: "a in ()" fails in primary() on the ")".
            list.push_back(orExpr());
            while (isOp(",")) {
                next();
                list.push_back(orExpr());
            }
            expectOp(")");
            return makeIn(std::move(a), std::move(list), negated);
        }
        if (isWord("between")) {
            next();
            // additive() leaves a bare "and" unread, so the first one belongs to the between: "a
            // between 1 and 5 and b" is (a between 1 and 5) and b.
            NodePtr low = additive();
            if (!isWord("and")) fail("expected 'and' in between", peek());
            next();
            return makeBetween(std::move(a), std::move(low), additive(), negated);
        }
        return a;
    }

    NodePtr additive()
    {
        NodePtr n = multiplicative();
        while (isOp("+") || isOp("-")) {
            Op op = next().text == "+" ? Op::Add : Op::Sub;
            n = bounded(makeBinary(op, std::move(n), multiplicative()));
        }
        return n;
    }

    NodePtr multiplicative()
    {
        NodePtr n = power();
        while (isOp("*") || isOp("/")) {
            Op op = next().text == "*" ? Op::Mul : Op::Div;
            n = bounded(makeBinary(op, std::move(n), power()));
        }
        return n;
    }

    NodePtr power()
    {
        NodePtr n = unary();
        // Groups from the left, and a sign binds tighter than the power: 2^3^2 is (2^3)^2 = 64,
        // and -2^2 is (-2)^2 = 4.
        while (isOp("^")) {
            next();
            n = bounded(makeBinary(Op::Pow, std::move(n), unary()));
        }
        return n;
    }

    NodePtr unary()
    {
        Nest nest(*this);
        if (isOp("-")) {
            next();
            return makeNegate(unary());
        }
        // A plus sign adds no node: "+a" gives the same tree as "a".
        if (isOp("+")) {
            next();
            return unary();
        }
        return primary();
    }

    NodePtr primary()
    {
        const Token& t = peek();
        switch (t.kind) {
        case Tok::Number: next(); return makeLiteral(t.value);
        case Tok::String: next(); return makeLiteral(Value(t.text));
        case Tok::Hash: {
            next();
            long n = static_cast<long>(t.value.asLong());
            // Numbers start at 1 and cover stored columns, not computed fields. With three
            // columns, #3 is index 2, while #0 and #4 fail here, before the number is narrowed to
            // int.
            if (n < 1 || n > static_cast<long>(schema_.columns.size()))
                fail("no column " + t.raw, t);
            int col = static_cast<int>(n - 1);
            return makeColumn(col, typeOf(schema_.columns[static_cast<std::size_t>(col)].type));
        }
        case Tok::Op:
            if (t.text == "(") {
                next();
                NodePtr n = orExpr();
                expectOp(")");
                return n;
            }
            unexpected(t);
        case Tok::Ident:
            if (iequals(t.text, "true") || iequals(t.text, "false")) {
                next();
                return makeLiteral(Value(iequals(t.text, "true")));
            }
            if (isReserved(t.text)) unexpected(t);
            // Only a following parenthesis makes a call; "sum" alone is looked up as a column.
            if (isOp("(", 1)) return call();
            return name();
        case Tok::End: break;
        }
        unexpected(t);
    }

    // A column or a computed field.
    NodePtr name()
    {
        const Token& t = next();
        int col = schema_.columnIndex(t.text);
        // A stored column wins over a computed field of the same name.
        if (col >= 0) return makeColumn(col, typeOf(schema_.columns[static_cast<std::size_t>(col)].type));
        for (std::size_t i = 0; i < schema_.computed.size(); ++i) {
            const auto& c = schema_.computed[i];
            if (!iequals(c.name, t.text)) continue;
            int id = static_cast<int>(i);
            // computing holds the fields whose text is being parsed right now. With a = "b + 1"
            // and b = "a", naming a pushes a, then b, then meets a again and fails; otherwise the
            // parsers would call each other without end. Naming a field twice side by side is
            // fine, as it is popped in between.
            if (std::find(state_.computing.begin(), state_.computing.end(), id) != state_.computing.end())
                fail("computed field '" + c.name + "' refers to itself", t);
            state_.computing.push_back(id);
            try {
                // Each mention of a field builds its own tree. Passing inAggregate_ on means a
                // field that contains sum() is refused inside another aggregate.
                NodePtr n = Parser(c.expression, schema_, state_, inAggregate_).parseAll();
                state_.computing.pop_back();
                return n;
            } catch (const SyntaxError& e) {
                // The inner position counts within the field's own text, so it goes into the
                // message, while the error itself points at the name in the outer text.
                fail("in computed field '" + c.name + "': " + e.message + " at position " + std::to_string(e.position), t);
            }
        }
        fail("unknown column '" + t.text + "'", t);
    }

    NodePtr call()
    {
        const Token& nameTok = next();
        std::string fname = nameTok.text;
        next();  // (
        // Branches off before any argument is read, because an aggregate's argument is parsed with
        // inAggregate_ set and may end in "for all".
        if (auto agg = aggregateNamed(fname)) return aggregate(*agg, nameTok);
        std::vector<NodePtr> args;
        if (!isOp(")")) {
            args.push_back(orExpr());
            while (isOp(",")) {
                next();
                args.push_back(orExpr());
            }
        }
        expectOp(")");
        int n = static_cast<int>(args.size());
        if (iequals(fname, "if")) {
            if (n != 3) fail("function 'if' takes 3 arguments, given " + std::to_string(n), nameTok);
            return makeIf(std::move(args[0]), std::move(args[1]), std::move(args[2]));
        }
        const FunctionDef* f = findFunction(fname);
        if (!f) fail("unknown function '" + fname + "'", nameTok);
        // Must come before the loop below, which reads f->params[i] for each argument given.
        if (n < f->minArgs || n > f->maxArgs) {
            std::string want = f->minArgs == f->maxArgs ? std::to_string(f->minArgs)
                                                        : std::to_string(f->minArgs) + " to " + std::to_string(f->maxArgs);
            fail("function '" + std::string(f->name) + "' takes " + want + " argument" + (f->maxArgs == 1 ? "" : "s") +
                     ", given " + std::to_string(n),
                 nameTok);
        }
        for (int i = 0; i < n; ++i) checkArgument(f->name, f->params[i], i + 1, args[static_cast<std::size_t>(i)]->type, nameTok);
        return makeCall(*f, std::move(args));
    }

    void checkArgument(const std::string& fname, char kind, int index, ExprType t, const Token& at) const
    {
        bool ok = true;
        switch (kind) {
        case 'S':
        // Refuses only dates and booleans, so a number passes where text is wanted. Kinds other
        // than S, N and D accept any type.
        case 'N': ok = t != ExprType::Date && t != ExprType::DateTime && t != ExprType::Boolean; break;
        case 'D': ok = t != ExprType::Number && t != ExprType::Boolean; break;
        default: break;
        }
        if (ok) return;
        const char* want = kind == 'S' ? "text" : kind == 'N' ? "a number" : "a date";
        fail("function '" + fname + "' takes " + want + " as argument " + std::to_string(index) + ", given " +
                 (t == ExprType::Boolean ? "a boolean" : t == ExprType::Number ? "a number" : "a date"),
             at);
    }

    // sum(expr) or sum(expr for all): over all rows of the context.
    NodePtr aggregate(Aggregate kind, const Token& nameTok)
    {
        if (inAggregate_) fail("aggregate '" + nameTok.text + "' inside an aggregate", nameTok);
        if (isOp(")")) fail("function '" + nameTok.text + "' takes 1 argument, given 0", nameTok);
        inAggregate_ = true;
        NodePtr arg = orExpr();
        // Plain false is the right value to restore, since the check at the top refused to start
        // with the flag set.
        inAggregate_ = false;
        // "for all" is optional and changes nothing: sum(x) and sum(x for all) build the same
        // node.
        if (isWord("for")) {
            next();
            if (!isWord("all")) fail("only 'for all' is supported", peek());
            next();
        }
        if (isOp(",")) fail("function '" + nameTok.text + "' takes 1 argument", nameTok);
        expectOp(")");
        if (kind == Aggregate::Sum || kind == Aggregate::Avg) checkArgument(lower(nameTok.text), 'N', 1, arg->type, nameTok);
        // Slots are numbered in the order aggregates finish parsing: in "sum(a) / count(a)" the
        // sum takes 0 and the count 1, starting from a fresh state. Computed fields draw on the
        // same counter, so slots do not clash within a tree.
        return makeAggregate(kind, std::move(arg), state_.aggregates++);
    }

    std::vector<Token> toks_;
    std::size_t i_ = 0;
    const ExprSchema& schema_;
    CompileState& state_;
    bool inAggregate_;
    int nesting_ = 0;
};

} // namespace

// The column indexes in the tree follow the order of schema.columns, so evaluation must number its
// columns the same way. Afterwards state.aggregates tells how many slots have been handed out.
NodePtr parseExpression(std::string_view text, const ExprSchema& schema, CompileState& state, bool inAggregate)
{
    return Parser(text, schema, state, inAggregate).parseAll();
}

} // namespace tovu::dw::expr
