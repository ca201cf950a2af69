// tovu: the desktop program. Opens the register (creating the embedded one
// with the demo installation on first start) and reports which it opened.
#include <cstdio>
#include <string>
#include <vector>

#include "host/startup.h"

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
    auto reg = tovu::openRegister(*options, &error);
    if (!reg) {
        std::fprintf(stderr, "tovu: %s\n", error.c_str());
        return 1;
    }
    std::printf("tovu: opened %s%s\n", reg->description.c_str(),
                reg->created ? " (created with the demo installation)" : "");
    std::fprintf(stderr, "tovu: the desktop front end is not built yet; nothing to show.\n");
    return 1;
}
