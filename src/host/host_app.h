// The host: the Application the system's windows run in, set up for an
// opened register.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tovu {

class Application;
class Ui;
struct OpenedRegister;
struct StartupOptions;

// The application folder the options name (else the per-user default).
std::string hostAppFolder(const StartupOptions& options);

// Creates the Application: the data objects loaded, `sqlca` the opened
// register, `gs_apppath` the application folder (ending in the separator,
// as file names are appended to it directly), `gs_usertype` from the host
// settings ([host] usertype of "tovu.ini"; "1" when not set, the demo's
// full rights), the current folder the application folder, and every window
// class of the system registered. Problems in the data objects go to `problems`.
std::unique_ptr<Application> createHostApplication(Ui& ui, const StartupOptions& options, const OpenedRegister& reg,
                                                   std::vector<std::string>* problems = nullptr);

} // namespace tovu
