// The sort chooser of the query list: the record list's sort chooser over
// every field of the query's list. Answers the sort criteria
// ("item_3 A, item_dqdm D"), or "0" when cancelled, for the query window to
// apply.
#pragma once

#include "records/w_mepa_sort.h"

namespace tovu {

class w_selitem_sort : public w_mepa_sort {
public:
    explicit w_selitem_sort(Application& app);

protected:
    void open() override;
};

} // namespace tovu
