// Fields that a section's save empties for the choices made are protected
// while those choices stand, so no typed value is dropped at 存储 unsaid.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "runtime/dw/catalogue.h"
#include "runtime/dw/datastore.h"

using namespace tovu;

TEST(EmptiedFields, AreProtectedWhileTheSaveWouldEmptyThem)
{
    // The cases name their data objects, so the catalogue has to be loaded before the first
    // setDataObject.
    ASSERT_TRUE(dw::Catalogue::global().loadEmbedded().empty());
    // Columns that are opened or protected together; each case refers to whole groups.
    const std::vector<std::string> ownUse{"zwzhxyzsr", "item_151_1", "item_152_1", "item_153", "item_154"};
    const std::vector<std::string> cooperative{"hzzhsr", "jirgzj"}, licensing{"item_150", "item_162"};
    const std::vector<std::string> standard{"cgtxxs_bzh", "cgtxxs_bzmc"};
    struct Case {
        const char* object;
        std::vector<std::pair<const char*, Value>> chosen;
        std::vector<std::vector<std::string>> open, shut;
    };
    // With item_32 "1", item_161 picks the one group left open: "6" opens ownUse and shuts
    // cooperative and licensing. With item_32 "3" all three are shut, while a null item_161 beside
    // "1" shuts none. For d_tovu_cggk, item_123 "1" shuts the standard columns, and "A" or null
    // leaves them open.
    const std::vector<Case> cases = {
        {"d_tovu_zscqcgyy", {{"item_32", Value("1")}, {"item_161", Value("6")}}, {ownUse}, {cooperative, licensing}},
        {"d_tovu_zscqcgyy", {{"item_32", Value("1")}, {"item_161", Value("7")}}, {cooperative}, {ownUse, licensing}},
        {"d_tovu_zscqcgyy", {{"item_32", Value("1")}, {"item_161", Value("1")}}, {licensing}, {ownUse, cooperative}},
        {"d_tovu_zscqcgyy", {{"item_32", Value("3")}, {"item_161", Value()}}, {}, {ownUse, cooperative, licensing}},
        {"d_tovu_zscqcgyy", {{"item_32", Value("1")}, {"item_161", Value()}}, {ownUse, cooperative, licensing}, {}},
        {"d_tovu_cggk", {{"item_123", Value("A")}}, {standard}, {}},
        {"d_tovu_cggk", {{"item_123", Value("1")}}, {}, {standard}},  // 新技术
        {"d_tovu_cggk", {{"item_123", Value()}}, {standard}, {}},
    };
    for (const Case& c : cases) {
        // A new store for each case, so no choice carries over from the one before.
        dw::DataStore ds;
        ASSERT_TRUE(ds.setDataObject(c.object));
        const long row = ds.insertRow(0);
        std::string what = c.object;
        // Sets the choices and builds the failure label along the way, for example "d_tovu_cggk
        // item_123=A".
        for (const auto& [column, value] : c.chosen) {
            ds.setItem(row, column, value);
            what += std::string(" ") + column + "=" + (value.isNull() ? "null" : value.str());
        }
        SCOPED_TRACE(what);
        // The open groups are checked too; otherwise an object that protected every column would
        // pass.
        for (const auto& group : c.open)
            for (const auto& column : group) EXPECT_FALSE(ds.isProtected(row, column)) << column;
        for (const auto& group : c.shut)
            for (const auto& column : group) EXPECT_TRUE(ds.isProtected(row, column)) << column;
    }
}
