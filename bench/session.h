// The program's application on one register, as the benchmarks drive it:
// the window classes registered, sqlca connected, and an application folder
// of its own in the temp folder, removed again at the end.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "host/system.h"
#include "runtime/app/application.h"
#include "runtime/db/transaction.h"
#include "runtime/dw/catalogue.h"

namespace tovu::bench {

class Session {
public:
    Session(Ui& ui, const std::string& url, const char* tag)
    {
        dw::Catalogue::global().loadEmbedded();
        folder_ = std::filesystem::temp_directory_path() / ("tovu-bench-" + std::string(tag) + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder_ / "app");
        app = std::make_unique<Application>(ui);
        app->sqlca = Transaction::connect(url);
        app->gs_apppath = (folder_ / "app").string() + "/";
        app->changeFolder(folder_);
        registerSystemWindows(*app);
    }
    ~Session()
    {
        app.reset();
        std::filesystem::remove_all(folder_);
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;

    std::unique_ptr<Application> app;

private:
    std::filesystem::path folder_;
};

} // namespace tovu::bench
