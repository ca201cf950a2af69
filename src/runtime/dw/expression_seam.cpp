#include "runtime/dw/expression_seam.h"

namespace tovu::dw {

namespace {
ExpressionCompiler& compilerSlot()
{
    static ExpressionCompiler compiler;
    return compiler;
}
} // namespace

void setExpressionCompiler(ExpressionCompiler compiler) { compilerSlot() = std::move(compiler); }

std::unique_ptr<CompiledExpression> compileExpression(std::string_view text,
                                                      const std::vector<ExpressionColumn>& columns,
                                                      std::string& error)
{
    if (!compilerSlot()) {
        error = "no expression compiler installed";
        return nullptr;
    }
    auto compiled = compilerSlot()(text, columns, error);
    if (!compiled && error.empty()) error = "expression does not compile";
    return compiled;
}

} // namespace tovu::dw
