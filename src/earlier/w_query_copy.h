// The earlier form of the query window: the same range retrieval, condition
// builder, batch operations and tools, with the three categories only, a
// category change that keeps the list object and the field list, and all
// buttons shown whatever the user's rights.
#pragma once

#include "query/w_query.h"

namespace tovu {

class w_query_copy : public w_query {
public:
    explicit w_query_copy(Application& app);

protected:
    void open() override;
    ValueListForm valueListForm() const override { return {.starredNames = true}; }

private:
    void startUp();
    void categoryChanged(int index);
};

} // namespace tovu
