#include "shared/saveas.h"

#include <algorithm>
#include <cctype>

#include "runtime/files/path.h"

namespace tovu {

int wf_saveas(const std::string& filename, const std::string& saveastype, const std::string& idheader,
              const dw::DataStore& dwindow, bool excelHeading)
{
    auto type = dw::parseSaveAsType(saveastype);
    if (!type || filename.empty()) return -1;
    std::string flag = idheader;
    std::transform(flag.begin(), flag.end(), flag.begin(), [](unsigned char c) { return std::toupper(c); });
    bool heading = flag == "TRUE" || (excelHeading && *type == dw::SaveAsType::Excel);
    return dwindow.saveAs(filename, *type, heading) == 1 ? 1 : -1;
}

std::string saveAsFailedText(const dw::DataStore& dwindow)
{
    return files::diskFull(dwindow.fileErrorCode()) ? "磁盘空间不足，文件未能存贮！" : "文件子目录或文件名输入不正确!";
}

} // namespace tovu
