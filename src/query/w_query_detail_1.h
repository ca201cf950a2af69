// The earlier record detail view: w_query_detail with an older form set
// (one first-unit form for every category, the earlier project form with the
// award), a visible help button, the first form retrieved inside open, and
// the rows decoded by the earlier code lists through the current helpers.
// Opened by nothing in the system; it takes the same str_parm.
#pragma once

#include "query/w_query_detail.h"

namespace tovu {

class w_query_detail_1 : public w_query_detail {
public:
    explicit w_query_detail_1(Application& app);

protected:
    void decodeRow(long row) override;
};

} // namespace tovu
