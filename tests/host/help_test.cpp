// The shipped help file: a key given twice would hide its later text, since
// the look-up takes the first line of a key.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include "host/help.h"

TEST(HelpFile, EveryKeyHasOneText)
{
    std::ifstream in(tovu::defaultHelpFile(), std::ios::binary);
    ASSERT_TRUE(in) << tovu::defaultHelpFile();
    std::set<std::string> keys;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        const std::string key = line.substr(0, eq);
        EXPECT_TRUE(keys.insert(key).second) << key << " is given twice";
        EXPECT_FALSE(tovu::helpText(tovu::defaultHelpFile(), key).empty()) << key;
    }
    EXPECT_FALSE(keys.empty());
}
