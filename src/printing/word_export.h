// The registration form of the print window's record written into a
// word-processor document (生成word文档): a document made from the template
// of the record's category, filled section by section as the hidden dw_2
// retrieves each one, saved in the application folder and shown.
//
// Whatever fails, the window is usable again afterwards: enabled, its status
// line cleared and the document released; the message names the step or
// the bookmark that failed. An existing document is replaced only when the
// clerk agrees.
#pragma once

#include <string>
#include <vector>

namespace tovu {
class w_tovu_print;
}

namespace tovu::printing {

// The template (in `templateFolder`) and the document (in the application
// folder) of a category: "1" has its own, every other value shares the second.
struct WordExportFiles {
    std::string templatePath;
    std::string documentPath;
};
WordExportFiles wordExportFiles(const std::string& category, const std::string& templateFolder,
                                const std::string& appFolder);

// The section data objects of a category, in the order they are written.
const std::vector<std::string>& wordExportSections(const std::string& category);

// The click of the window's cb_word.
void runWordExport(w_tovu_print& w);

} // namespace tovu::printing
