// Every tick box of every page of the registration form, against the code
// list of its column: the caption printed beside the box is the name the
// list gives the code the box ticks on. The boxes are the page's own marks
// (a field "if(column='code','√',' ')" or a check item with a code) and the
// tick columns that the check marks fill from a code column. Each caption
// fits its box, so none prints smaller than the others.
#include <cmath>
#include <map>
#include <regex>

#include "print_fixture.h"
#include "printing/check_marks.h"
#include "runtime/dw/catalogue.h"
#include "runtime/dw/dataobject.h"
#include "runtime/print/measure.h"
#include "runtime/text/gbk.h"
#include "shared/code_names.h"

namespace print_test {

namespace {

struct Tick {
    std::string column;  // the code column
    std::string code;
    print::Rect box;
};

// The lists whose names the form words differently from the code list, or
// whose column's codes are filed under another list.
std::string listFor(const std::string& column)
{
    if (column == "tyyyfl") return "item_32_1";
    return std::string(codeListOf(column));
}

std::string withoutBlanks(std::string s)
{
    std::string out;
    for (std::size_t i = 0; i < s.size();) {
        if (s[i] == ' ') {
            ++i;
        } else if (s.compare(i, 3, "　") == 0) {
            i += 3;
        } else {
            out += s[i++];
        }
    }
    return out;
}

} // namespace

class TickCaptionsDbTest : public PrintDbTest {};

TEST_P(TickCaptionsDbTest, EveryBoxIsCaptionedWithTheNameOfTheCodeItTicksOn)
{
    // Tick column -> code column and code, from the check-mark families.
    std::map<std::string, std::pair<std::string, std::string>> tickColumns;
    for (const auto& f : printing::markFamilies())
        for (const auto& [code, tick] : f.codes) tickColumns[tick] = {f.column, code};

    const std::regex mark(R"(^\s*if\s*\(\s*(\w+)\s*=\s*'([^']*)'\s*,\s*'√'\s*,\s*' '\s*\)\s*$)");
    int checked = 0;
    for (const char* page : {"d_djbnew_pr2", "d_djbnew_pr2_jcll", "d_djbnew_pr3", "d_djbnew_pr3_jcll", "d_djbnew_pr4"}) {
        SCOPED_TRACE(page);
        const auto o = dw::Catalogue::global().find(page);
        ASSERT_TRUE(o && o->layout);
        std::vector<const dw::LayoutItem*> items;
        auto collect = [&](const dw::LayoutBand& b) {
            for (const auto& it : b.items) items.push_back(&it);
        };
        collect(o->layout->header);
        collect(o->layout->detail);
        collect(o->layout->summary);
        for (const auto& p : o->layout->pages) collect(p);

        std::vector<Tick> ticks;
        for (const dw::LayoutItem* it : items) {
            std::smatch m;
            if (it->kind == dw::LayoutItemKind::Field && std::regex_match(it->text, m, mark)) {
                ticks.push_back({m[1], m[2], it->box});
            } else if (it->kind == dw::LayoutItemKind::Check && !it->code.empty()) {
                ticks.push_back({it->text, it->code, it->box});
            } else if (it->kind == dw::LayoutItemKind::Check) {
                auto t = tickColumns.find(it->text);
                if (t != tickColumns.end()) ticks.push_back({t->second.first, t->second.second, it->box});
            }
        }
        ASSERT_FALSE(ticks.empty());
        CodeNames names(*app().sqlca);
        for (const Tick& t : ticks) {
            // The caption: the nearest text to the right of the box on its line.
            const dw::LayoutItem* caption = nullptr;
            for (const dw::LayoutItem* it : items) {
                if (it->kind != dw::LayoutItemKind::Text || it->box.x < t.box.x + t.box.width) continue;
                const double mid = it->box.y + it->box.height / 2, boxMid = t.box.y + t.box.height / 2;
                if (std::abs(mid - boxMid) > 150) continue;
                if (!caption || it->box.x < caption->box.x) caption = it;
            }
            const std::string list = listFor(t.column);
            const std::string name = names.findxxmc(list, t.code);
            SCOPED_TRACE(t.column + " " + t.code);
            EXPECT_NE(name, "") << "the list " << list << " has no code " << t.code;
            ASSERT_NE(caption, nullptr);
            EXPECT_EQ(withoutBlanks(caption->text), withoutBlanks(name));
            // It prints on one line at the size of its neighbours (a box too
            // narrow would shrink it), short of the next box on its line.
            EXPECT_LE(print::textWidth(caption->text, caption->font), caption->box.width + 0.5) << caption->text;
            for (const dw::LayoutItem* it : items) {
                if (it->kind == dw::LayoutItemKind::Check && it->box.x > caption->box.x &&
                    std::abs(it->box.y - t.box.y) < 1) {
                    EXPECT_GE(it->box.x, caption->box.x + caption->box.width) << caption->text;
                }
            }
            ++checked;
        }
    }
    EXPECT_GT(checked, 100);
}

TOVU_INSTANTIATE_DB_TEST(TickCaptionsDbTest);

} // namespace print_test
