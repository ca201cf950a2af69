// Parser of the expression language: tokens to a tree of nodes, with column
// names resolved against the schema. Internal to the expression module.
//
// Precedence, loosest first:
//   OR;  AND;  NOT;  comparisons (= <> != < > <= >=), [NOT] LIKE, [NOT] IN,
//   [NOT] BETWEEN … AND …;  + -;  * /;  ^;  unary - +;  literals, columns,
//   #n, calls, parentheses.
// A comparison does not chain: "a = b = c" is an error.
#pragma once

#include <string_view>
#include <vector>

#include "runtime/dw/expr/nodes.h"

namespace tovu::dw::expr {

struct CompileState {
    int aggregates = 0;         // aggregate slots handed out
    std::vector<int> computing;  // computed fields being compiled (to catch cycles)
};

// Throws SyntaxError.
NodePtr parseExpression(std::string_view text, const ExprSchema& schema, CompileState& state, bool inAggregate);

} // namespace tovu::dw::expr
