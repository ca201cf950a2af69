#include "shared/saveas.h"

#include <algorithm>
#include <cctype>

#include "runtime/app/log.h"
#include "runtime/files/path.h"

namespace tovu {

std::string withExtension(const std::string& name, const std::string& extension)
{
    const std::string ending = "." + extension;  // the extension is given in lower case
    if (name.size() >= ending.size()) {
        std::string tail = name.substr(name.size() - ending.size());
        std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (tail == ending) return name;
    }
    return name + ending;
}

std::string savedFileName(const std::string& filename, const std::string& saveastype)
{
    return dw::parseSaveAsType(saveastype) == dw::SaveAsType::Excel ? withExtension(filename, "xlsx") : filename;
}

int wf_saveas(const std::string& filename, const std::string& saveastype, const std::string& idheader,
              const dw::DataStore& dwindow, bool excelHeading)
{
    auto type = dw::parseSaveAsType(saveastype);
    if (!type || filename.empty()) return -1;
    std::string flag = idheader;
    std::transform(flag.begin(), flag.end(), flag.begin(), [](unsigned char c) { return std::toupper(c); });
    bool heading = flag == "TRUE" || (excelHeading && *type == dw::SaveAsType::Excel);
    return dwindow.saveAs(savedFileName(filename, saveastype), *type, heading) == 1 ? 1 : -1;
}

std::string saveAsFailedText(const dw::DataStore& dwindow)
{
    return files::diskFull(dwindow.fileErrorCode()) ? "磁盘空间不足，文件未能存贮！" : "文件子目录或文件名输入不正确!";
}

std::string fileFailedText(const dw::DataStore& dwindow)
{
    const std::string reason = files::writeFailureReason(dwindow.fileErrorCode());
    if (reason.empty()) return dwindow.sqlErrText();
    logLine(dwindow.sqlErrText());
    return reason;
}

} // namespace tovu
