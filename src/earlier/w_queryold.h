// The oldest form of the query window: one data year and one category,
// retrieved at once whenever either changes, with the query window's
// condition builder, paging, detail view and tools but no batch operations.
#pragma once

#include <string>

#include "query/w_query.h"

namespace tovu {

class w_queryold : public w_query {
public:
    explicit w_queryold(Application& app);

    // The registration-number pattern of a data year; with no year chosen
    // (an empty numbering table) "%", every year.
    static std::string yearPattern(const std::string& year);

protected:
    void open() override;
    // The generic code lists for item_15, item_41_1 and outcomebelong.
    ValueListForm valueListForm() const override
    {
        return {.starredNames = true, .ztflhLabel = "学科分类（中图分类号）", .xkflPicker = false, .ownListTables = false};
    }

private:
    void startUp();
    void categoryChanged(int index);
    // Retrieves the list of that year (every year for an empty one) and the
    // chosen category, numbers its rows and shows the counter.
    void retrieveYear(const std::string& year);
    void refillFieldList();
};

} // namespace tovu
