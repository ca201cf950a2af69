// The settings file of the earlier query windows.
#pragma once

#include <string>

namespace tovu {
class Application;
}

namespace tovu::earlier {

// The settings files of the two earlier query windows, in fixed folders of
// their own (files::fixedPath): never the application folder's files.
inline constexpr const char* kQueryCopySettings = "c:\\tovu7.0\\tovu7.INI";
inline constexpr const char* kQueryOldSettings = "C:\\tovu\\tovu.INI";

// Where the settings file `windowsName` (one of the above) lies.
std::string settingsPath(Application& app, const std::string& windowsName);

// When key sjdrid of section sjdr of the settings file `windowsName` is "1"
// (after an import), writes lauto "1" there and opens the numbering
// clean-up prompt, which takes its own automatic-run flag from tovu10.INI.
void runImportCleanUp(Application& app, const std::string& windowsName);

} // namespace tovu::earlier
