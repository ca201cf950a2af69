// Reading the <layout> element of a definition (used by the definition
// parser only).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "runtime/dw/print_layout.h"

namespace pugi {
class xml_node;
}

namespace tovu::dw {

struct DataObject;

using LayoutProblem = std::function<void(const std::string& field, const std::string& problem)>;

// Parses the element; problems go to `report` with the field they concern.
std::shared_ptr<PrintLayout> parsePrintLayout(const pugi::xml_node& node, const LayoutProblem& report);

// Checks the names a layout uses against its object (columns of column
// items, check marks and report arguments) and binds the items that print
// one of the object's columns or texts to it.
void checkPrintLayout(const DataObject& object, PrintLayout& layout, const LayoutProblem& report);

} // namespace tovu::dw
