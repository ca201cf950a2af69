// The folder picker: lazy listing per folder, no symbolic links, and the
// chosen folder put in front of the bare file name.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "query/w_gen_gbtxtnew.h"
#include "runtime/db/transaction.h"
#include "runtime/dw/catalogue.h"
#include "runtime/ui/scripted_ui.h"
#include "support/ui_expect.h"

namespace {

using namespace tovu;
namespace fs = std::filesystem;

class FolderPickerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A folder of its own: work trees run these tests at the same time.
        std::string tmpl = (fs::temp_directory_path() / "tovu-picker-XXXXXX").string();
        ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
        root_ = tmpl;
        fs::create_directories(root_ / "b" / "deep" / "deeper");
        fs::create_directories(root_ / "a");
        fs::create_directories(root_ / ".hidden");
        fs::create_directory_symlink(root_, root_ / "b" / "loop");
    }
    void TearDown() override
    {
        std::error_code ec;
        if (!root_.empty()) fs::remove_all(root_, ec);
    }

    std::vector<std::string> labels(const TreeView& tv, long parent) const
    {
        std::vector<std::string> out;
        for (long h : tv.childrenOf(parent)) out.push_back(tv.item(h)->label);
        return out;
    }

    void pick(w_gen_gbtxtnew& w);

    fs::path root_;
    ScriptedUi ui;
};

TEST_F(FolderPickerTest, ListsEachFolderWhenFirstExpandedAndSkipsLinks)
{
    dw::Catalogue::global().loadEmbedded();
    Application app(ui);
    app.sqlca = Transaction::connect("sqlite::memory:");
    ASSERT_EQ(app.sqlca->execute("CREATE TABLE gbitem (zddm varchar(30), zbmc varchar(40), xh varchar(3))"), 0);
    app.registerWindowClass<w_gen_gbtxtnew>("w_gen_gbtxtnew");
    ui.onOpen("w_gen_gbtxtnew", [&](Window& win) { pick(static_cast<w_gen_gbtxtnew&>(win)); app.close(win); });
    app.open<w_gen_gbtxtnew>();
    EXPECT_TRUE(uiDone(ui));
}

void FolderPickerTest::pick(w_gen_gbtxtnew& w)
{
    EXPECT_GT(w.ddplb_drive.totalItems(), 0);  // the starting points
    const int mine = w.ddplb_drive.addItem(root_.string() + "/");
    w.sle_filename.setText("/old/place/cggb.txt");
    ASSERT_TRUE(w.ddplb_drive.chooseItem(mine));

    TreeView& tv = w.tv_1;
    EXPECT_TRUE(tv.visible());
    const long root = w.picker.rootItem();
    ASSERT_GT(root, 0);
    EXPECT_EQ(labels(tv, root), (std::vector<std::string>{"a", "b"}));
    const long b = tv.childrenOf(root)[1];
    EXPECT_TRUE(tv.childrenOf(b).empty());  // not read before it is expanded
    ASSERT_TRUE(tv.userExpand(b));
    EXPECT_EQ(labels(tv, b), (std::vector<std::string>{"deep"}));  // the link "loop" is no folder here

    const long deep = tv.childrenOf(b)[0];
    ASSERT_TRUE(tv.clickItem(deep));
    EXPECT_EQ(w.sle_filename.text(), root_.string() + "/b/deep/cggb.txt");
    ASSERT_TRUE(tv.clickItem(root));
    EXPECT_EQ(w.sle_filename.text(), root_.string() + "/cggb.txt");

    // A second choice replaces the whole tree.
    ASSERT_TRUE(w.ddplb_drive.chooseItem(mine));
    EXPECT_EQ(tv.childrenOf(0).size(), 1u);
    w.pb_1.click();
    EXPECT_FALSE(tv.visible());
}

} // namespace
