// The classification tree picker and the second-level plan choice, as a
// clerk uses them on a small tree and plan list.
#include "child_lists_fixture.h"

#include "entry/w_dfjhxx_choice.h"
#include "entry/w_selectfl.h"

using namespace child_lists_test;

namespace {

class CodePickersDbTest : public ChildListsDbTest {
protected:
    void SetUp() override
    {
        ChildListsDbTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // A three-level branch under T (TP, TP3, TP31), a level-2 entry that
        // claims children but has none (TN), a leaf (TB), and codes kept with
        // blanks around them.
        exec({"INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('T', '工业技术', '1', 1, NULL, NULL, NULL)",
              "INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('S', '农业科学', '1', 0, NULL, NULL, NULL)",
              "INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('TP ', '自动化技术', '2', 1, 'T', NULL, NULL)",
              "INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('TN', '电子学', '2', 1, 'T', NULL, NULL)",
              "INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('TB', '一般工业技术', '2', 0, 'T', NULL, NULL)",
              "INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('TP3', '计算技术', '3', 1, 'T', 'TP', NULL)",
              "INSERT INTO ztflh (xxdm, xxmc, level, endlevel, dm1, dm2, dm3) VALUES ('TP31', '计算机软件', '4', 0, 'T', 'TP', 'TP3')",
              "INSERT INTO zdxx (zddm, xxdm, xxmc, sort) VALUES ('item_126', '02', '部门计划', '02')",
              "INSERT INTO dfjhzdxx (item_126, item_41_1, xxmc) VALUES ('02', '001', '重点研发计划')",
              "INSERT INTO dfjhzdxx (item_126, item_41_1, xxmc) VALUES ('02', '002', '软科学/管理计划')",
              "INSERT INTO dfjhzdxx (item_126, item_41_1, xxmc) VALUES ('03', '001', '省计划')"});
    }

    static str_multifl ztflh(int levels = 4)
    {
        str_multifl p;
        p.fl1_dwname = "d_cdxx_ztflh1";
        if (levels >= 2) p.fl2_dwname = "d_cdxx_ztflh2";
        if (levels >= 3) p.fl3_dwname = "d_cdxx_ztflh3";
        if (levels >= 4) p.fl4_dwname = "d_cdxx_ztflh4";
        p.fl_label = "中图分类号";
        return p;
    }

    // Opens the picker; `body` acts in it as the clerk. Returns the answer.
    std::string pick(const str_multifl& p, const std::function<void(w_selectfl&)>& body)
    {
        ui.onOpen("w_selectfl", [&](Window& w) { body(static_cast<w_selectfl&>(w)); });
        app().openByNameWithParm("w_selectfl", p);
        return app().message.StringParm;
    }

    // The child of `parent` with this label; 0 when none.
    static long child(const TreeView& tv, long parent, const std::string& label)
    {
        for (long h : tv.childrenOf(parent))
            if (tv.item(h)->label == label) return h;
        return 0;
    }
    static std::vector<std::string> labels(const TreeView& tv, long parent)
    {
        std::vector<std::string> out;
        for (long h : tv.childrenOf(parent)) out.push_back(tv.item(h)->label);
        return out;
    }
};

} // namespace

TEST_P(CodePickersDbTest, TreeOpensOnTheRootAndAnswersAnEntryOfAnyLevel)
{
    const std::string answer = pick(ztflh(), [&](w_selectfl& w) {
        EXPECT_EQ(w.title(), "请选择中图分类号:");
        TreeView& tv = w.tv_1;
        const long root = tv.findItem(TreeNavigation::Root);
        ASSERT_GT(root, 0);
        EXPECT_EQ(tv.item(root)->label, "中图分类号");
        EXPECT_TRUE(tv.item(root)->expanded);
        EXPECT_EQ(tv.selectedItem(), root);
        // The first level, ordered by code; S has no expand button.
        EXPECT_EQ(labels(tv, root), (std::vector<std::string>{"农业科学", "工业技术"}));
        EXPECT_FALSE(tv.item(child(tv, root, "农业科学"))->children);

        // OK on the root is refused, and again after going back to it.
        ui.expectMessage("不能选择分类标志名！", "错误");
        w.cb_1.click();
        const long t = child(tv, root, "工业技术");
        tv.clickItem(t);
        tv.clickItem(root);
        ui.expectMessage("不能选择分类标志名！", "错误");
        w.cb_1.click();
        ASSERT_TRUE(w.isOpen());

        // Lazily, one level per expansion; the code trimmed of its blanks
        // serves as the next level's argument.
        EXPECT_TRUE(tv.childrenOf(t).empty());
        tv.userExpand(t);
        EXPECT_EQ(labels(tv, t), (std::vector<std::string>{"一般工业技术", "电子学", "自动化技术"}));
        const long tp = child(tv, t, "自动化技术");
        EXPECT_EQ(tv.item(tp)->data.str(), "TP");
        tv.userExpand(tp);
        const long tp3 = child(tv, tp, "计算技术");
        ASSERT_GT(tp3, 0);
        tv.userExpand(tp3);
        EXPECT_EQ(labels(tv, tp3), (std::vector<std::string>{"计算机软件"}));
        EXPECT_EQ(tv.level(child(tv, tp3, "计算机软件")), 5);

        // Claimed children that are not there: none shown, no button left.
        const long tn = child(tv, t, "电子学");
        tv.userExpand(tn);
        EXPECT_TRUE(tv.childrenOf(tn).empty());
        EXPECT_FALSE(tv.item(tn)->children);

        // Collapsing and expanding again lists nothing anew.
        tv.userCollapse(t);
        tv.userExpand(t);
        EXPECT_EQ(tv.childrenOf(t).size(), 3u);

        // An entry with children may be chosen.
        tv.clickItem(tp);
        w.cb_1.click();
    });
    EXPECT_EQ(answer, "TP");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(CodePickersDbTest, TreeCancelAndShortTrees)
{
    // 放弃 answers "null" whatever was selected.
    EXPECT_EQ(pick(ztflh(), [&](w_selectfl& w) {
                  const long root = w.tv_1.findItem(TreeNavigation::Root);
                  w.tv_1.clickItem(w.tv_1.childrenOf(root).back());
                  w.cb_2.click();
              }),
              "null");
    // A tree of two levels lists nothing under its second level.
    EXPECT_EQ(pick(ztflh(2), [&](w_selectfl& w) {
                  TreeView& tv = w.tv_1;
                  const long t = child(tv, tv.findItem(TreeNavigation::Root), "工业技术");
                  tv.userExpand(t);
                  const long tp = child(tv, t, "自动化技术");
                  tv.userExpand(tp);
                  EXPECT_TRUE(tv.childrenOf(tp).empty());
                  tv.clickItem(tp);
                  w.cb_1.click();
              }),
              "TP");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(CodePickersDbTest, PlanChoiceAnswersNameAndCodeApart)
{
    struct Case {
        const char* what;
        std::function<void(w_dfjhxx_choice&)> act;
        str_dfjhxx expected;
        std::string joined;
    };
    const std::vector<Case> cases = {
        {"OK without a click: the current row", [](w_dfjhxx_choice& w) { w.cb_1.click(); }, {"重点研发计划", "001"},
         "重点研发计划/001"},
        {"the arrow down, then Enter",
         [](w_dfjhxx_choice& w) {
             w.dw_1.pressKey(Key::Down);
             EXPECT_FALSE(w.dw_1.isSelected(1));
             EXPECT_TRUE(w.dw_1.isSelected(2));
             w.dw_1.pressKey(Key::Enter);
         },
         {"软科学/管理计划", "002"},
         "软科学/管理计划/002"},
        {"the last of two clicks",
         [](w_dfjhxx_choice& w) {
             w.dw_1.clickCell(1, "xxmc");
             w.dw_1.clickCell(2, "xxmc");
             EXPECT_FALSE(w.dw_1.isSelected(1));
             EXPECT_TRUE(w.dw_1.isSelected(2));
             w.dw_1.clickCell(0, "xxmc");  // beside the rows: nothing read
             w.cb_1.click();
         },
         {"软科学/管理计划", "002"},
         "软科学/管理计划/002"},
        {"a double-click does not close",
         [](w_dfjhxx_choice& w) {
             w.dw_1.doubleClickCell(1, "xxmc");
             EXPECT_TRUE(w.isOpen());
             w.cb_1.click();
         },
         {"重点研发计划", "001"},
         "重点研发计划/001"},
        {"cancel after a click",
         [](w_dfjhxx_choice& w) {
             w.dw_1.clickCell(1, "xxmc");
             w.cb_cancel.click();
         },
         {},
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ui.onOpen("w_dfjhxx_choice", [&](Window& win) {
            auto& w = static_cast<w_dfjhxx_choice&>(win);
            EXPECT_EQ(w.st_2.text(), "部门计划");
            ASSERT_EQ(w.dw_1.rowCount(), 2);  // only the entries of 02
            EXPECT_FALSE(w.dw_1.store().isVisible("item_41_1"));
            c.act(w);
        });
        app().openByNameWithParm("w_dfjhxx_choice", std::string("02"));
        const str_dfjhxx a = w_dfjhxx_choice::answer(app().message);
        EXPECT_EQ(a.xxmc, c.expected.xxmc);
        EXPECT_EQ(a.item_41_1, c.expected.item_41_1);
        EXPECT_EQ(app().message.StringParm, c.joined);
    }
    // A joined answer alone is split at its last "/".
    Message m;
    m.StringParm = "软科学/管理计划/002";
    EXPECT_EQ(w_dfjhxx_choice::answer(m).item_41_1, "002");
    EXPECT_EQ(w_dfjhxx_choice::answer(m).xxmc, "软科学/管理计划");
    EXPECT_TRUE(uiDone(ui));
}

TEST_P(CodePickersDbTest, PlanChoiceOfAnUnknownSourceIsEmpty)
{
    ui.onOpen("w_dfjhxx_choice", [&](Window& win) {
        auto& w = static_cast<w_dfjhxx_choice&>(win);
        EXPECT_EQ(w.st_2.text(), "");
        EXPECT_EQ(w.dw_1.rowCount(), 0);
        w.cb_1.click();
    });
    app().openByNameWithParm("w_dfjhxx_choice", std::string("07"));
    EXPECT_TRUE(w_dfjhxx_choice::answer(app().message).empty());
    EXPECT_TRUE(uiDone(ui));
}

TOVU_INSTANTIATE_DB_TEST(CodePickersDbTest);
