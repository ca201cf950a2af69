// The sort chooser of the query list: the offered fields, the answer and
// what the query list does with it.
#include <algorithm>

#include "query/w_selitem_sort.h"
#include "query_fixture.h"

namespace query_test {
namespace {

class SortChooserDbTest : public QueryDbTest {
protected:
    // Runs `body` in the chooser opened from the query list of every record
    // of 2019 to 2021 in category 1; `after` then looks at the list.
    void inChooser(const std::function<void(w_selitem_sort&)>& body, const std::function<void(w_query&)>& after)
    {
        ui.onOpen("w_selitem_sort", [&](Window& w) { body(static_cast<w_selitem_sort&>(w)); });
        run([&](w_query& q) {
            search(q, "2019", "2021", 1);
            ASSERT_GT(q.dw_1.rowCount(), 2);
            ASSERT_TRUE(app().hasWindowClass("w_selitem_sort"));
            q.cb_sort.click();
            after(q);
        });
        EXPECT_TRUE(uiDone(ui));
    }

    static long rowOf(dw::DataWindow& list, const std::string& name)
    {
        for (long r = 1; r <= list.rowCount(); ++r)
            if (list.store().getItem(r, "col_name").str() == name) return r;
        return 0;
    }

    static void choose(w_selitem_sort& w, const std::string& name, const char* direction)
    {
        const long r = rowOf(w.dw_1, name);
        ASSERT_GT(r, 0) << name;
        w.dw_1.selectRow(0, false);
        w.dw_1.selectRow(r, true);
        w.chooser.wf_change_buffer(w.dw_1, w.dw_selected);
        w.dw_selected.store().setItem(w.dw_selected.rowCount(), "col_sort", Value(direction));
    }

    static std::vector<std::string> names(w_query& q)
    {
        std::vector<std::string> out;
        for (long r = 1; r <= q.dw_1.rowCount(); ++r)
            out.push_back(q.dw_1.store().getItem(r, "item_dqdm").str() + " " + q.dw_1.store().getItem(r, "item_4").str());
        return out;
    }
};

TEST_P(SortChooserDbTest, OffersEverySortableFieldAndAnswersTheOrder)
{
    inChooser(
        [&](w_selitem_sort& w) {
            const w_query& q = *app().find<w_query>("w_query");
            const std::string last = w_query::fieldName(q.ddlb_colname.itemText(q.ddlb_colname.totalItems()));
            if (q.dw_1.store().columnNumber(last) > 0) {
                EXPECT_GT(rowOf(w.dw_1, last), 0) << "the last field is offered";
            }
            EXPECT_EQ(rowOf(w.dw_1, "brq"), 0);  // no column of the list to sort by
            EXPECT_EQ(rowOf(w.dw_1, "erq"), 0);
            EXPECT_EQ(w.dw_1.store().getItem(1, "col_dispname").str(), "单位码");
            ui.expectMessage("请选择要排序的项目! ", "错误!");
            w.cb_1.click();
            choose(w, "item_dqdm", "D");
            choose(w, "item_3", "A");
            w.cb_1.click();
        },
        [&](w_query& q) {
            EXPECT_EQ(app().message.StringParm, "item_dqdm D, item_3 A");
            const auto got = names(q);
            // Units descending: the 002 records first.
            EXPECT_EQ(got.front().substr(0, 3), "002");
            EXPECT_TRUE(std::is_sorted(got.begin(), got.end(),
                                       [](const std::string& a, const std::string& b) { return a.substr(0, 3) > b.substr(0, 3); }));
        });
}

TEST_P(SortChooserDbTest, CancelAndRestartKeepTheOrder)
{
    std::vector<std::string> before;
    ui.onOpen("w_selitem_sort", [&](Window& win) {
        auto& w = static_cast<w_selitem_sort&>(win);
        const long offered = w.dw_1.rowCount();
        choose(w, "item_3", "D");
        w.cb_3.click();  // 重选: the opening lists, every direction "A"
        EXPECT_EQ(w.dw_1.rowCount(), offered);
        EXPECT_EQ(w.dw_selected.rowCount(), 0);
        EXPECT_EQ(w.dw_1.store().getItem(rowOf(w.dw_1, "item_3"), "col_sort").str(), "A");
        choose(w, "item_3", "D");
        w.cb_2.click();
    });
    run([&](w_query& q) {
        search(q, "2019", "2021", 1);
        before = names(q);
        q.cb_sort.click();
        EXPECT_EQ(app().message.StringParm, "0");
        EXPECT_EQ(names(q), before);
    });
    EXPECT_TRUE(uiDone(ui));
}

TOVU_INSTANTIATE_DB_TEST(SortChooserDbTest);

} // namespace
} // namespace query_test
