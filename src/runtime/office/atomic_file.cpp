#include "runtime/office/atomic_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <random>

#include <fcntl.h>
#include <unistd.h>

namespace tovu::office {

namespace {

std::string systemError(int err) { return std::strerror(err); }

std::string randomSuffix()
{
    static thread_local std::mt19937_64 gen{std::random_device{}()};
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(gen()));
    return buf;
}

// Makes a new empty file in the target's folder; "" with errno set on failure.
std::string makeTempNextTo(const std::string& target)
{
    namespace fs = std::filesystem;
    fs::path dir = fs::path(target).parent_path();
    for (int attempt = 0; attempt < 100; ++attempt) {
        fs::path p = dir / (".tovu-" + randomSuffix() + ".tmp");
        int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0) {
            ::close(fd);
            return p.string();
        }
        if (errno != EEXIST)
            return "";
    }
    return "";
}

} // namespace

Status writeAtomically(const std::string& target,
                       const std::function<Status(const std::string& tempPath)>& produce)
{
    if (target.empty())
        return Status::failure("no file name given");
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec))
        return Status::failure("cannot write " + target + ": it is a folder");
    const std::string temp = makeTempNextTo(target);
    if (temp.empty())
        return Status::failure("cannot write " + target + ": " + systemError(errno));

    Status st;
    try {
        st = produce(temp);
    } catch (const std::exception& e) {
        st = Status::failure(e.what());
    }
    if (st.ok() && std::rename(temp.c_str(), target.c_str()) != 0)
        st = Status::failure("cannot write " + target + ": " + systemError(errno));
    if (!st.ok()) {
        std::remove(temp.c_str());
        if (st.error().find(target) == std::string::npos)
            st = Status::failure("cannot write " + target + ": " + st.error());
    }
    return st;
}

Status writeFileAtomically(const std::string& target, std::string_view bytes)
{
    return writeAtomically(target, [&](const std::string& temp) {
        std::FILE* f = std::fopen(temp.c_str(), "wb");
        if (!f)
            return Status::failure(systemError(errno));
        bool good = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        int err = errno;
        if (std::fflush(f) != 0 && good) {
            good = false;
            err = errno;
        }
        if (::fsync(::fileno(f)) != 0 && good) {
            good = false;
            err = errno;
        }
        if (std::fclose(f) != 0 && good) {
            good = false;
            err = errno;
        }
        return good ? Status::success() : Status::failure(systemError(err));
    });
}

} // namespace tovu::office
