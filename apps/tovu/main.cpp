// tovu: the desktop program. Until the front end is built it reports what it
// can do and exits; it never pretends to have opened a window.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tovu 0.1\n");
            return 0;
        }
    }
    std::fprintf(stderr, "tovu: the desktop front end is not built yet; nothing to show.\n");
    return 1;
}
