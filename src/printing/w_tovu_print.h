// The registration form print window: the registration form of the main
// window's current record, eight pages for category 1 and seven for the
// others, or a blank form; the multiple-choice answers are ticked while a
// page's rows are retrieved. st_4, cb_word and dw_2 are the word-processor
// export's.
#pragma once

#include "printing/paged_print_window.h"

namespace tovu {

class w_tovu_print : public printing::PagedPrintWindow {
public:
    StaticText st_4{*this, "st_4"};
    CommandButton cb_word{*this, "cb_word", "生成word文档"};
    dw::DataWindow dw_2{*this, "dw_2"};

    explicit w_tovu_print(Application& app);

    // Page 1 is the cover; page N from 2 on "d_djbnew_prN" + jcll.
    std::string pageObject(int page) const override;

protected:
    int pageCount() const override;
    void fillBlank(int page) override;
};

} // namespace tovu
