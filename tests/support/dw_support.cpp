/*
 * Parses an XML text into data objects and returns the first; errors fail the test, and at()
 * throws when there is none.
 */
#include "support/dw_support.h"

#include <vector>

#include <gtest/gtest.h>

#include "runtime/dw/dataobject.h"

namespace tovu::test {

std::shared_ptr<const dw::DataObject> parseDataObject(const std::string& xml)
{
    std::vector<std::string> errors;
    auto objs = dw::parseDataObjects(xml, "test", errors);
    EXPECT_TRUE(errors.empty()) << (errors.empty() ? "" : errors.front());
    return objs.at(0);
}

} // namespace tovu::test
