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
    // One letter per argument: S text, N number, D date, * anything. An
    // argument whose type is known when compiling and that cannot stand for
    // its kind (a date for a text or number, a number for a date, a boolean
    // for any of them) is an error.
    const char* params;
    ExprType type;
    bool pure;  // the result depends on the arguments alone
    FunctionImpl impl;
};

inline constexpr int kMaxArgs = 4;

// The function of that name (any case), or null.
const FunctionDef* findFunction(std::string_view name);

} // namespace tovu::dw::expr
