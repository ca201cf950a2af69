/*
 * Prepares the overview section of the entry form: its tick-box families, its pages that show one
 * long text, and the values a loaded row needs for display. The pages are derived from the
 * overview objects in the global catalogue, so those must be registered first. Row loading changes
 * only the given store, filling a default, the keyword slots and the boxes. The overview's name
 * decides which page names and which box families apply.
 */
#include "entry/overview_objects.h"
#include "entry/section_load.h"

#include <initializer_list>
#include <memory>

#include "runtime/dw/catalogue.h"
#include "runtime/dw/form_layout.h"

namespace tovu::entry {

namespace {

TickFamily codeFamily(const char* column, const std::string& prefix, std::initializer_list<int> numbers)
{
    TickFamily f;
    f.column = column;
    // The box name takes the bare number while the code is padded to two digits: 7 gives hydm7
    // with code "07", and 20 gives hydm20 with code "20".
    for (int n : numbers) f.boxes.emplace_back(prefix + std::to_string(n), (n < 10 ? "0" : "") + std::to_string(n));
    return f;
}

} // namespace

const TickFamily& industryBoxes()
{
    // The sequence is deliberate data, not a sorting slip: encode writes codes in this order, so
    // ticks on 7, 8 and 20 are stored as "07;20;08;". Sorting the numbers would change the stored
    // text.
    static const TickFamily f =
        codeFamily("item_125", "hydm", {1, 2, 3, 4, 5, 7, 20, 8, 21, 9, 10, 22, 23, 24, 25, 26, 27, 28, 29, 30});
    return f;
}

const TickFamily& highTechBoxes()
{
    static const TickFamily f = codeFamily("item_124_1", "gxjsdm", {1, 3, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    return f;
}

const TickFamily& objectiveBoxes()
{
    static const TickFamily f = codeFamily("item_200", "shjjmb", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13});
    return f;
}

namespace {

// "d_tovu_cggk" + "_13" -> "d_tovu_cggk_13"; the _jcll suffix stays last.
std::string pageObject(std::string_view overview, std::string_view page)
{
    if (overview == kOverviewJcll) return std::string(kOverview) + std::string(page) + "_jcll";
    return std::string(overview) + std::string(page);
}

} // namespace

bool addTextPageObject(const std::string& baseName, const std::string& name, const std::string& shown)
{
    dw::Catalogue& catalogue = dw::Catalogue::global();
    // A name already in the catalogue counts as success, so repeated calls are harmless and the
    // first page registered under it stays.
    if (catalogue.find(name)) return true;
    auto base = catalogue.find(baseName);
    if (!base) return false;
    // Works on a copy, since the changes below would otherwise strip the overview's own form of
    // its texts, edit styles and validation.
    auto page = std::make_shared<dw::DataObject>(*base);
    page->name = name;
    page->texts.clear();
    // The other columns are hidden and taken out of the tab order but not removed, so the page
    // keeps the same column list as its base.
    for (dw::ColumnDef& c : page->columns) {
        const bool show = c.name == shown;
        c.props.clear();
        c.validation.clear();
        c.validationMessage.clear();
        c.edit = dw::EditStyle{};
        c.messageIsExpression = false;
        c.tabOrder = show ? 10 : 0;
        c.props["visible"] = show ? "1" : "0";
        if (show) {
            // A long text typed as it comes, Enter starting a new line.
            c.edit.multiline = true;
            // Typing stops at the declared size of the column.
            c.edit.limit = c.type.size;
        }
    }
    // The page is the one text, as wide and tall as the page allows; at
    // least a few lines, so that the form beside it keeps its room on a
    // small screen.
    dw::FormNode text;
    text.name = shown;
    text.chars = 110;
    text.lines = 6;
    dw::FormNode line;
    line.kind = dw::FormNode::Kind::Row;
    line.children.push_back(std::move(text));
    auto form = std::make_shared<dw::FormNode>();
    form->kind = dw::FormNode::Kind::Form;
    form->children.push_back(std::move(line));
    page->form = std::move(form);
    catalogue.add(page);
    return true;
}

std::string summaryPageObject(std::string_view overview) { return pageObject(overview, "_13_1"); }
std::string bulletinPageObject(std::string_view overview) { return pageObject(overview, "_13"); }

bool addOverviewPageObjects()
{
    bool ok = true;
    for (const char* overview : {kOverview, kOverviewJcll}) {
        // The call stands to the left of "&& ok" so that it runs even after an earlier failure;
        // the other way round, one missing overview would keep the remaining pages from being
        // added.
        ok = addTextPageObject(overview, summaryPageObject(overview), "item_13_1") && ok;
        ok = addTextPageObject(overview, bulletinPageObject(overview), "item_13") && ok;
    }
    return ok;
}

std::array<std::string, 5> splitKeywords(const std::optional<std::string>& keywords)
{
    std::array<std::string, 5> slots;
    if (!keywords) return slots;
    std::string_view rest = *keywords;
    std::size_t slot = 0;
    // At most four semicolons split the text, and the slot after the last split takes the rest
    // unsplit: "a;b" fills two slots, while "a;b;c;d;e;f" leaves "e;f" in the fifth.
    for (; slot < 4; ++slot) {
        const auto semi = rest.find(';');
        if (semi == std::string_view::npos) break;
        slots[slot] = std::string(rest.substr(0, semi));
        rest.remove_prefix(semi + 1);
    }
    if (!rest.empty()) slots[slot] = std::string(rest);
    return slots;
}

void loadKeywords(dw::DataStore& ds, long row)
{
    static constexpr std::array<const char*, 5> kSlots{"ztc1", "ztc2", "ztc3", "ztc4", "ztc5"};
    const auto slots = splitKeywords(text(ds, row, "item_14"));
    // All five slots are written each time, so those without a keyword become empty texts and keep
    // nothing from before.
    for (std::size_t i = 0; i < slots.size(); ++i) ds.setItem(row, kSlots[i], Value(slots[i]));
}

void loadOverviewRow(dw::DataStore& ds, long row, std::string_view overview)
{
    // Only a null gets the default; an empty text is left as it is.
    if (!text(ds, row, "item_1")) ds.setItem(row, "item_1", Value("1"));
    loadKeywords(ds, row);
    // Tick the boxes of the stored codes; the others keep their "0".
    industryBoxes().decode(ds, row);
    // The industry boxes serve both overviews, the second family depends on the name, and any
    // other name gets no second family.
    if (overview == kOverview) {
        highTechBoxes().decode(ds, row);
        // The form of the result shows as its code, without the ";".
        if (const auto form = text(ds, row, "item_123"); form && form->find(';') != std::string::npos)
            ds.setItem(row, "item_123", Value(form->substr(0, 1)));
    } else if (overview == kOverviewJcll) {
        objectiveBoxes().decode(ds, row);
    }
}

} // namespace tovu::entry
