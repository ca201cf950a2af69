#include "earlier/earlier_settings.h"

#include "records/list_tools.h"
#include "runtime/app/application.h"
#include "runtime/files/path.h"
#include "runtime/files/profile.h"

namespace tovu::earlier {

void runImportCleanUp(Application& app, const std::string& fileName)
{
    const std::string settings = app.resolve(files::appPath(app.gs_apppath, fileName)).string();
    if (files::profileString(settings, "sjdr", "sjdrid", "0") != "1") return;
    files::setProfileString(settings, "sjdr", "lauto", "1");
    records::runNumberingCleanUp(app, false);
}

} // namespace tovu::earlier
