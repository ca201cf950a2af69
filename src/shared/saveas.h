// Writes the rows of a data window to a file in a named form, the last step
// of saving through the save-as dialog.
#pragma once

#include <string>

#include "runtime/dw/datastore.h"

namespace tovu {

// `name` ending in "." + `extension`: as it is when it ends so (in any letter
// case), else with the ending appended.
std::string withExtension(const std::string& name, const std::string& extension);

// The name that wf_saveas writes `filename` under in the form `saveastype`:
// an Excel workbook's ends in ".xlsx", any other is `filename` itself.
std::string savedFileName(const std::string& filename, const std::string& saveastype);

// Saves `dwindow` to `filename` in the form named by `saveastype` ("CSV!",
// "dBASE3!", "DIF!", "Excel!", "Text!", "WKS!", any letter case), with the
// column headings as first row when `idheader` is "true" in any letter case.
// The Excel form is a workbook, written to savedFileName(`filename`).
// 1 when written; -1 when the form is unknown, the name is empty or the file
// cannot be written (nothing is then written). With `excelHeading` the Excel
// form always gets its heading row (the statistics reports).
int wf_saveas(const std::string& filename, const std::string& saveastype, const std::string& idheader,
              const dw::DataStore& dwindow, bool excelHeading = false);

// What a failed wf_saveas tells the clerk: that the disk is full when it
// was, else "文件子目录或文件名输入不正确!". Either way an old file of that name
// is left as it was.
std::string saveAsFailedText(const dw::DataStore& dwindow);

// Why the rows of `dwindow` could not be written to a file, for the clerk:
// the reason in Chinese where the system's error number names it ("磁盘空间
// 不足"), without the system's words, which go to the program's log; else
// the writer's own text.
std::string fileFailedText(const dw::DataStore& dwindow);

} // namespace tovu
