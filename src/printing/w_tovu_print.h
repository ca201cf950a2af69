// The registration form print window: the registration form of the main
// window's current record, eight pages for category 1 and seven for the
// others, or a blank form; the multiple-choice answers are ticked while a
// page's rows are retrieved. st_4, cb_word and dw_2 are the word-processor
// export's.
#pragma once

#include <memory>

#include "printing/paged_print_window.h"
#include "runtime/office/word_automation.h"

namespace tovu {

class w_tovu_print : public printing::PagedPrintWindow {
public:
    StaticText st_4{*this, "st_4"};
    CommandButton cb_word{*this, "cb_word", "生成word文档"};
    dw::DataWindow dw_2{*this, "dw_2"};

    // The folder of the word-processor templates (the data folder's templates).
    std::string templateFolder;

    explicit w_tovu_print(Application& app);

    // The word processor the export writes with (a .docx writer unless set).
    office::WordProcessor& wordProcessor() { return *word_; }
    void setWordProcessor(std::unique_ptr<office::WordProcessor> word) { word_ = std::move(word); }

    // Page 1 is the cover; page N from 2 on "d_djbnew_prN" + jcll.
    std::string pageObject(int page) const override;

protected:
    int pageCount() const override;
    void fillBlank(int page) override;

private:
    std::unique_ptr<office::WordProcessor> word_ = std::make_unique<office::DocxWordProcessor>();
};

} // namespace tovu
