/*
 * Assembles the Application from the start options and an opened register, whose transaction it
 * shares through sqlca. The data objects go into a catalogue global to the program, not into this
 * Application.
 */
#include "host/host_app.h"

#include <filesystem>

#include "host/startup.h"
#include "host/system.h"
#include "runtime/app/application.h"
#include "runtime/dw/catalogue.h"
#include "runtime/files/profile.h"

namespace tovu {

namespace fs = std::filesystem;

std::string hostAppFolder(const StartupOptions& options)
{
    return options.appDir.empty() ? defaultAppFolder() : options.appDir;
}

std::unique_ptr<Application> createHostApplication(Ui& ui, const StartupOptions& options, const OpenedRegister& reg,
                                                   std::vector<std::string>* problems)
{
    auto found = dw::Catalogue::global().loadEmbedded();
    // Problems are only reported: the Application is built all the same, and a null `problems`
    // drops them.
    if (problems) problems->insert(problems->end(), found.begin(), found.end());

    auto app = std::make_unique<Application>(ui);
    app->sqlca = reg.sqlca;
    // Made absolute before changeFolder below, since a relative folder would mean another place
    // afterwards.
    fs::path folder = fs::absolute(hostAppFolder(options)).lexically_normal();
    std::string path = folder.string();
    if (!path.empty() && path.back() != fs::path::preferred_separator) path += fs::path::preferred_separator;
    app->gs_apppath = path;
    app->gs_usertype = Value(files::profileString((folder / kHostSettingsFile).string(), "host", "usertype", ""));
    app->changeFolder(folder);
    registerSystemWindows(*app);
    return app;
}

} // namespace tovu
