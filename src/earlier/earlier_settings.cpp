/*
 * Resolves the fixed Windows path of a settings file and, if that file carries the import mark,
 * starts the numbering clean-up.
 */
#include "earlier/earlier_settings.h"

#include "records/list_tools.h"
#include "runtime/app/application.h"
#include "runtime/files/path.h"
#include "runtime/files/profile.h"

namespace tovu::earlier {

std::string settingsPath(Application& app, const std::string& windowsName)
{
    return app.resolve(files::fixedPath(app.gs_apppath, windowsName)).string();
}

void runImportCleanUp(Application& app, const std::string& windowsName)
{
    const std::string settings = settingsPath(app, windowsName);
    // An absent key reads as "0", so without the mark nothing is written and no prompt opens.
    if (files::profileString(settings, "sjdr", "sjdrid", "0") != "1") return;
    files::setProfileString(settings, "sjdr", "lauto", "1");
    records::runNumberingCleanUp(app, false);
}

} // namespace tovu::earlier
