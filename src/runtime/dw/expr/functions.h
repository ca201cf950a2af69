// The built-in functions of the expression language (all but if() and the
// aggregates, which have nodes of their own).
#pragma once

#include <string_view>

#include "runtime/dw/expr/nodes.h"

namespace tovu::dw::expr {

// Arguments as evaluated: never null pointers; a null argument is a null Value.
using FunctionImpl = Value (*)(const Value* const* args, int count, const Scope& scope);

struct FunctionDef {
    const char* name;  // lower case
    int minArgs;
    int maxArgs;
    ExprType type;
    bool pure;  // the result depends on the arguments alone
    FunctionImpl impl;
};

inline constexpr int kMaxArgs = 4;

// The function of that name (any case), or null.
const FunctionDef* findFunction(std::string_view name);

} // namespace tovu::dw::expr
