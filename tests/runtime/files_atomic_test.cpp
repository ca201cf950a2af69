// Writes that replace a file whole clean up what a killed writer left.
#include "runtime/files/atomic_file.h"
#include "runtime/office/atomic_file.h"

#include "files_tempdir.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <vector>

namespace tovu {
namespace {

using tovu::testing::TempDir;

// A leftover is known by its name: a dot, the target's name, a dot and six characters, optionally
// followed by another dot and six more. ".short" has five characters, and the other kept names
// lack the leading dot or belong to another target.
TEST(FilesAtomic, AWriteRemovesTheLeftoversOfItsTargetOnly) {
    TempDir dir;
    for (const char* target : {"all.dbf", "TOVUTJ.TXT", "list.xlsx"}) {
        SCOPED_TRACE(target);
        const std::string t = target;
        // Left by a killed writer (ours and the zip library's), one still
        // being written, and others' files that look alike.
        for (const std::string& name : std::vector<std::string>{"." + t + ".a1B2c3", "." + t + ".Zz9yX8.q1w2e3", "." + t + ".short",
                                                                "." + t + "x.a1B2c3", "other.a1B2c3", t + ".a1B2c3"})
            dir.put(name, "left over");
        const std::string busy = "." + t + ".BUSY01";
        dir.put(busy, "being written");
        // The name of this file fits a leftover, so the lock alone protects it. flock belongs to
        // one opening of the file, so a writer that opens it again meets the lock even within the
        // same process. The descriptor must stay open until the write is over.
        const int held = ::open((dir / busy).c_str(), O_RDONLY);
        ASSERT_EQ(flock(held, LOCK_EX), 0);

        // Both writers, the one for office files and AtomicFile, must clean up alike.
        if (t == "list.xlsx")
            ASSERT_TRUE(office::writeAtomically((dir / t).string(), [](const std::string& temp) {
                            // The unnamed stream is closed at the end of this statement, so the
                            // content is in the file before success is returned.
                            std::ofstream(temp) << "new";
                            return office::Status::success();
                        }).ok());
        else {
            files::AtomicFile f(dir / t);
            f.write("new");
            f.commit();
        }
        ::close(held);
        EXPECT_EQ(dir.get(t), "new");
        EXPECT_FALSE(std::filesystem::exists(dir / ("." + t + ".a1B2c3")));
        EXPECT_FALSE(std::filesystem::exists(dir / ("." + t + ".Zz9yX8.q1w2e3")));
        for (const std::string& kept :
             std::vector<std::string>{"." + t + ".short", "." + t + "x.a1B2c3", "other.a1B2c3", t + ".a1B2c3", busy})
            EXPECT_TRUE(std::filesystem::exists(dir / kept)) << kept;
        // The folder is emptied so that the next target starts without the files of this one.
        for (const auto& e : std::filesystem::directory_iterator(dir.path()))
            std::filesystem::remove(e.path());
    }
}

} // namespace
} // namespace tovu
