// The pure global functions: date_s, split, the null-to-zero pair and
// f_return_selected.
#include <gtest/gtest.h>

#include "runtime/app/application.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/datawindow.h"
#include "runtime/ui/scripted_ui.h"
#include "runtime/window/window.h"
#include "shared/functions.h"

namespace {

using namespace tovu;

TEST(SharedFunctions, DateSPadsToTwoDigits)
{
    // Text that is not a number reads as 0 and gives "00", a text already two digits long is not
    // padded again, and a null stays null instead of becoming "00".
    const std::pair<std::optional<std::string>, std::optional<std::string>> cases[] = {
        {"", "00"}, {"0", "00"}, {"5", "05"}, {"05", "05"}, {"7", "07"}, {"9", "09"},
        {"10", "10"}, {"11", "11"}, {"12", "12"}, {"ab", "00"}, {std::nullopt, std::nullopt},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(date_s(in), out) << in.value_or("(null)");
}

TEST(SharedFunctions, SplitKeepsEmptyPieces)
{
    struct Case {
        std::string text, sep;
        std::vector<std::string> pieces;
    };
    // The return value is the number of pieces. Empty text is still one piece, a separator at the
    // end adds an empty one, a longer separator such as ", " is matched as a whole, and an empty
    // separator leaves the text uncut.
    const Case cases[] = {
        {"a/b", "/", {"a", "b"}},
        {"", "/", {""}},
        {"a//b", "/", {"a", "", "b"}},
        {"a/", "/", {"a", ""}},
        {"成果名称/item_3&zdxx", "/", {"成果名称", "item_3&zdxx"}},
        {"1, 2, 3", ", ", {"1", "2", "3"}},
        {"abc", "", {"abc"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> out;
        EXPECT_EQ(split(c.text, c.sep, out), static_cast<int>(c.pieces.size())) << c.text;
        EXPECT_EQ(out, c.pieces) << c.text;
    }
    // Elements past the count keep what they held.
    std::vector<std::string> out{"x", "y", "z"};
    EXPECT_EQ(split("a", "/", out), 1);
    EXPECT_EQ(out, (std::vector<std::string>{"a", "y", "z"}));
}

TEST(SharedFunctions, NullNumbersReadAsZero)
{
    EXPECT_EQ(f_rnullwith0(std::optional<long>()), 0);
    EXPECT_EQ(rnullwith0(std::optional<long>(7)), 7);
    EXPECT_EQ(f_rnullwith0(Value::null()), 0);
    EXPECT_EQ(f_rnullwith0(Value(-3)), -3);
}

class w_list : public Window {
public:
    dw::DataWindow dw_1{*this, "dw_1", "d_selected_list"};
    explicit w_list(Application& app) : Window(app, "w_list", WindowKind::Main) {}
};

TEST(SharedFunctions, ReturnSelectedCollectsSelectedRowsInOrder)
{
    // The rows stand in the object itself, so the list has four of them without a database or a
    // retrieve.
    dw::Catalogue::global().addXml(
        R"xml(<dataobject name="d_selected_list"><column name="a" type="char(4)"/>
              <rows><row a="1"/><row a="2"/><row a="3"/><row a="4"/></rows></dataobject>)xml",
        "test");
    ScriptedUi ui;
    Application app(ui);
    auto* w = app.open<w_list>();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->dw_1.rowCount(), 4);

    std::vector<long> rows{9, 9, 9};
    // With nothing selected the vector is left as it was, so callers must go by the count and not
    // by the vector's size.
    EXPECT_EQ(f_return_selected(w->dw_1, rows), 0);
    EXPECT_EQ(rows, (std::vector<long>{9, 9, 9}));

    // Selected as 4 and then 2, but returned in row order as 2, 4. The third element keeps its 9
    // because only the first two are written.
    w->dw_1.selectRow(4, true);
    w->dw_1.selectRow(2, true);
    EXPECT_EQ(f_return_selected(w->dw_1, rows), 2);
    EXPECT_EQ(rows, (std::vector<long>{2, 4, 9}));
}

} // namespace
