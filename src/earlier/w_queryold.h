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

    // The registration-number pattern of a data year ("" when no year is
    // chosen: nothing is retrieved then).
    static std::string yearPattern(const std::string& year);

protected:
    void open() override;

private:
    void startUp();
    void categoryChanged(int index);
    // Retrieves the list of that year and the chosen category and shows
    // the counter; an empty year empties the list instead.
    void retrieveYear(const std::string& year);
    void refillFieldList();
};

} // namespace tovu
