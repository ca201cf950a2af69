// tovu: the desktop program. Opens the register (creating the embedded one
// with the demo installation on first start, upgrading an older one after
// telling the clerk), starts the host and shows the launcher, which says
// which register is open. With --create-register it makes a new register
// (asking for the own unit code on a terminal when none is given) and stops.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <unistd.h>

#include "host/host_app.h"
#include "host/launcher.h"
#include "host/startup.h"
#include "runtime/app/application.h"

#ifdef TOVU_HAVE_GUI
#include <QApplication>
#include <QMessageBox>

#include "gui/focus_style.h"
#include "gui/fonts.h"
#include "gui/language.h"
#include "gui/qt_ui.h"
#endif

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = tovu::parseStartupOptions(args, &error);
    // A password given with --db leaves the process list at once.
    tovu::hideCommandLinePasswords(argc, argv);
    if (!options) {
        std::fprintf(stderr, "tovu: %s\n%s", error.c_str(), tovu::startupUsage().c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", tovu::startupUsage().c_str());
        return 0;
    }
    if (options->create) {
        if (!tovu::askOwnUnit(*options, ::isatty(0) != 0, std::cin, std::cout, &error)) {
            std::fprintf(stderr, "tovu: %s\n", error.c_str());
            return 2;
        }
        auto made = tovu::createNewRegister(*options, &error);
        if (!made) {
            std::fprintf(stderr, "tovu: %s\n", error.c_str());
            return 1;
        }
        if (options->demo)
            std::printf("tovu: created the register %s with the demo installation\n", made->c_str());
        else
            std::printf("tovu: created the register %s for unit %s\n", made->c_str(), options->unitCode.c_str());
        return 0;
    }
#ifdef TOVU_HAVE_GUI
    int qargc = 1;
    QApplication qapp(qargc, argv);
    tovu::gui::useCjkFont();
    tovu::gui::useFocusFrames();
    if (!tovu::gui::useChineseTranslations())
        std::fprintf(stderr, "tovu: Qt's Chinese translations (qt6-translations-l10n) are not installed\n");
    tovu::gui::QtUi ui;
    auto consent = [&ui](const std::string& message) {
        std::fprintf(stderr, "tovu: %s\n", message.c_str());
        return ui.messageBox("升级登记库", message, tovu::Icon::Information, tovu::Buttons::OKCancel, 1) == 1;
    };
#else
    auto consent = [](const std::string& message) {
        std::fprintf(stderr, "tovu: %s\n", message.c_str());
        return true;
    };
#endif
    // The details that the boxes leave out (the database's own text) go to the log.
    auto log = [](const std::string& line) { std::fprintf(stderr, "tovu: %s\n", line.c_str()); };
#ifdef TOVU_HAVE_GUI
    tovu::UpgradePopup popup(ui);
    auto progress = [&popup](const std::string& text) { popup.show(text); };
#else
    auto progress = [shown = std::string()](const std::string& text) mutable {
        if (!text.empty() && text != shown) std::fprintf(stderr, "tovu: %s\n", text.c_str());
        shown = text;
    };
#endif
    auto reg = tovu::openRegister(*options, &error, tovu::StartupPrompts{consent, progress, log});
    if (!reg) {
        std::fprintf(stderr, "tovu: %s\n", error.c_str());
#ifdef TOVU_HAVE_GUI
        QMessageBox::critical(nullptr, QStringLiteral("无法打开登记库"), QString::fromStdString(error));
#endif
        return 1;
    }
    std::printf("tovu: opened %s%s\n", reg->description.c_str(),
                reg->created ? " (created with the demo installation)" : "");
    if (reg->upgradedFrom) std::printf("tovu: upgraded it from version %d\n", reg->upgradedFrom);
    if (!reg->readOnly.empty()) std::fprintf(stderr, "tovu: %s\n", reg->readOnly.c_str());
#ifdef TOVU_HAVE_GUI
    if (!reg->readOnly.empty())
        ui.messageBox("登记库只读", reg->readOnly, tovu::Icon::Exclamation, tovu::Buttons::OK, 1);
    std::vector<std::string> problems;
    auto app = tovu::createHostApplication(ui, *options, *reg, &problems);
    for (const auto& p : problems) std::fprintf(stderr, "tovu: %s\n", p.c_str());
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(&ui, &tovu::gui::QtUi::allWindowsClosed, &qapp, &QApplication::quit);
    ui.act([&] { app->openByNameWithParm("w_launcher", reg->description); });
    if (!app->findWindow("w_launcher")) return 1;
    return qapp.exec();
#else
    std::fprintf(stderr, "tovu: built without the desktop front end; nothing to show.\n");
    return 1;
#endif
}
