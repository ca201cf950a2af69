// Helpers for the DataWindow tests.
#pragma once

#include <memory>
#include <string>

#include "runtime/dw/dataobject.h"

namespace tovu::test {

// The first data object of an XML text; a parse error fails the test.
std::shared_ptr<const dw::DataObject> parseDataObject(const std::string& xml);

} // namespace tovu::test
