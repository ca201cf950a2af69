/*
 * Replaces a file as a whole, from a callback that fills a temporary file or from bytes given to
 * files::AtomicFile, and reports failures as a Status naming the target. In writeAtomically() the
 * checks come first, then the temporary, the callback, the rename and last the close of the held
 * descriptor.
 */
#include "runtime/office/atomic_file.h"

#include "runtime/files/atomic_file.h"
#include "runtime/files/path.h"
#include "runtime/files/register_guard.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>

#include <fcntl.h>
#include <unistd.h>

namespace tovu::office {

namespace {

// The failure of a system call on `target`, with its error number.
Status systemFailure(const std::string& target, int code)
{
    return Status::failure("cannot write " + target + ": " + std::strerror(code), code);
}

} // namespace

Status writeAtomically(const std::string& target,
                       const std::function<Status(const std::string& tempPath)>& produce)
{
    if (target.empty())
        return Status::failure("no file name given");
    // Checked before anything is created, since the rename would put a new file in place of a
    // register in use.
    if (std::string problem = files::databaseFileProblem(target); !problem.empty())
        return Status::failure(problem);
    std::error_code ec;
    if (std::filesystem::is_directory(target, ec))
        return Status::failure("cannot write " + target + ": it is a folder");
    // The temporary stays open, and so locked, until the write is done: a
    // later write of the same target then knows it is not left over.
    std::filesystem::path tempPath;
    const int held = files::createTemporaryFor(target, tempPath);
    if (held < 0)
        return systemFailure(target, errno);
    const std::string temp = tempPath.string();

    Status st;
    try {
        st = produce(temp);
    } catch (const files::FileError& e) {
        // detail() is the library's text without the Chinese reason; the number travels separately
        // in the Status.
        st = Status::failure(e.detail(), e.code());
    } catch (const std::exception& e) {
        st = Status::failure(e.what());
    }
    // The rename is skipped after a failed callback, which leaves the target alone. errno is read
    // before close(), which may change it.
    if (st.ok() && std::rename(temp.c_str(), target.c_str()) != 0)
        st = systemFailure(target, errno);
    ::close(held);
    if (!st.ok()) {
        // After a successful rename the temporary name is gone, so only a failure has something to
        // remove.
        std::remove(temp.c_str());
        if (st.detail().find(target) == std::string::npos)
            st = Status::failure("cannot write " + target + ": " + st.detail(), st.code());
    }
    return st;
}

Status writeFileAtomically(const std::string& target, std::string_view bytes)
{
    if (target.empty())
        return Status::failure("no file name given");
    try {
        files::AtomicFile file(target);
        file.write(bytes);
        file.commit();
    } catch (const files::FileError& e) {
        // The target is put in front only when the message does not name it already, so it is not
        // given twice.
        const std::string& msg = e.detail();
        return Status::failure(msg.find(target) == std::string::npos ? "cannot write " + target + ": " + msg : msg,
                               e.code());
    }
    return Status::success();
}

} // namespace tovu::office
