// tovu: the desktop program. Opens the register (creating the embedded one
// with the demo installation on first start), starts the host and shows the
// launcher, which says which register is open.
#include <cstdio>
#include <string>
#include <vector>

#include "host/host_app.h"
#include "host/launcher.h"
#include "host/startup.h"
#include "runtime/app/application.h"

#ifdef TOVU_HAVE_GUI
#include <QApplication>
#include <QMessageBox>

#include "gui/focus_style.h"
#include "gui/fonts.h"
#include "gui/qt_ui.h"
#endif

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = tovu::parseStartupOptions(args, &error);
    if (!options) {
        std::fprintf(stderr, "tovu: %s\n%s", error.c_str(), tovu::startupUsage().c_str());
        return 2;
    }
    if (options->help) {
        std::printf("%s", tovu::startupUsage().c_str());
        return 0;
    }
#ifdef TOVU_HAVE_GUI
    int qargc = 1;
    QApplication qapp(qargc, argv);
    tovu::gui::useCjkFont();
    tovu::gui::useFocusFrames();
#endif
    auto reg = tovu::openRegister(*options, &error);
    if (!reg) {
        std::fprintf(stderr, "tovu: %s\n", error.c_str());
#ifdef TOVU_HAVE_GUI
        QMessageBox::critical(nullptr, QStringLiteral("无法打开登记库"), QString::fromStdString(error));
#endif
        return 1;
    }
    std::printf("tovu: opened %s%s\n", reg->description.c_str(),
                reg->created ? " (created with the demo installation)" : "");
#ifdef TOVU_HAVE_GUI
    tovu::gui::QtUi ui;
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
