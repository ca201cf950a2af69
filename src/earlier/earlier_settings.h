// The settings file of the earlier query windows.
#pragma once

#include <string>

namespace tovu {
class Application;
}

namespace tovu::earlier {

// When key sjdrid of section sjdr of the application folder's `fileName`
// is "1" (after an import), writes lauto "1" there and opens the numbering
// clean-up prompt, which takes its own automatic-run flag from tovu10.INI.
void runImportCleanUp(Application& app, const std::string& fileName);

} // namespace tovu::earlier
