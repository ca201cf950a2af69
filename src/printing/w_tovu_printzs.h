// The certificate print window: the ten pages of the evaluation
// certificate of the main window's current record, or blank pages. Only the
// cover differs by category; the persons and committee pages show the
// titles stored as "a", "b" and "c" by their list codes.
#pragma once

#include "printing/paged_print_window.h"

namespace tovu {

class w_tovu_printzs : public printing::PagedPrintWindow {
public:
    explicit w_tovu_printzs(Application& app);

    // Page N is "d_jdzs_prN"; the cover adds jcll.
    std::string pageObject(int page) const override;

protected:
    int pageCount() const override { return 10; }
};

} // namespace tovu
