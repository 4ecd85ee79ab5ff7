// Writing files so they survive: pushing a stream's bytes to the disk, and replacing a file by
// renaming another over it.
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "core/layer/ReplacingFiles.h"
#include "tests/support/ChildProcess.h"

// A file system that cannot rename without replacing, when asked: the game must take its second way.
bool cannotRenameWithoutReplacing = false;
int refusedRenames = 0;
extern "C" int renameat2(int fromFolder, const char* from, int toFolder, const char* to, unsigned flags) {
    if (cannotRenameWithoutReplacing && (flags & RENAME_NOREPLACE)) {
        ++refusedRenames;
        errno = EINVAL;
        return -1;
    }
    using Real = int (*)(int, const char*, int, const char*, unsigned);
    return reinterpret_cast<Real>(dlsym(RTLD_NEXT, "renameat2"))(fromFolder, from, toFolder, to, flags);
}

namespace {
std::string Folder() {
    static std::string dir = [] {
        char pattern[] = "/tmp/plarn_durable_XXXXXX";
        std::string d = mkdtemp(pattern);
        static std::string keep = d;
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(keep, ignored);
        });
        return d;
    }();
    return dir;
}
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}
}  // namespace

TEST(StreamsDurable, FlushingToDiskReportsWhetherTheBytesAreStored) {
    const std::string path = Folder() + "/a";
    TStreamPtr out = OpenFileForWriting(path);
    ASSERT_TRUE(out);
    ASSERT_EQ(WriteTextLine(out, "hello"), 1);
    EXPECT_EQ(FlushStreamToDisk(out), 1);
    EXPECT_EQ(Read(path), "hello\r\n");  // on the disk before the stream is closed
    CloseStreamObject(out);
    EXPECT_EQ(FlushStreamToDisk(out), 0);  // closed
    EXPECT_EQ(FlushStreamToDisk(nullptr), 0);
    EXPECT_EQ(FlushStreamToDisk(OpenFileForReading(path)), 0);
    // Out of room: bytes still in the stream's buffer cannot be stored.
    EXPECT_TRUE(HoldsWithFileSizeLimit(10, [] {
        TStreamPtr s = OpenFileForWriting(Folder() + "/b");
        WriteTextLine(s, std::string(100, 'x'));
        return FlushStreamToDisk(s) == 0;
    })) << "a failed flush was reported as stored";
}

TEST(StreamsDurable, RenamingReplacesTheDestinationWhole) {
    const std::string from = Folder() + "/new", to = Folder() + "/old";
    std::ofstream(from) << "new";
    std::ofstream(to) << "old";
    EXPECT_EQ(RenamePath(from, to), 1);
    EXPECT_EQ(Read(to), "new");
    EXPECT_EQ(GetPathKind(from), 0);
    // Nothing to rename: the destination stays.
    EXPECT_EQ(RenamePath(from, to), 0);
    EXPECT_EQ(Read(to), "new");
    // A folder is not replaced by a file.
    const std::string folder = Folder() + "/folder";
    mkdir(folder.c_str(), 0700);
    EXPECT_EQ(RenamePath(to, folder), 0);
    EXPECT_EQ(GetPathKind(folder), 2);
    EXPECT_EQ(Read(to), "new");
}

TEST(StreamsDurable, AFreeNameNeverReplacesAnythingAlsoWhereTheFileSystemCannotRenameSo) {
    for (const bool cannot : {false, true}) {
        cannotRenameWithoutReplacing = cannot;
        const std::string from = Folder() + "/state", to = Folder() + "/kept" + (cannot ? "B" : "A");
        std::ofstream(from) << "state";
        std::ofstream(to) << "first";
        std::ofstream(to + "-2") << "second";
        mkdir((to + "-3").c_str(), 0700);
        TRenameFailure failure = TRenameFailure::Other;
        EXPECT_EQ(RenameToFreeName(from, to, &failure), to + "-4") << cannot;
        EXPECT_EQ(failure, TRenameFailure::None);
        EXPECT_EQ(Read(to) + Read(to + "-2") + Read(to + "-4"), "firstsecondstate") << cannot;
        EXPECT_EQ(GetPathKind(from) * 10 + GetPathKind(to + "-3"), 2);
    }
    cannotRenameWithoutReplacing = false;
    EXPECT_EQ(refusedRenames, 4);  // every name was tried the second way
    // Up to the 99th name, and no further.
    const std::string from = Folder() + "/many", to = Folder() + "/keptC";
    for (int n = 1; n <= 98; ++n) std::ofstream(n == 1 ? to : to + "-" + std::to_string(n)) << n;
    std::ofstream(from) << "state";
    EXPECT_EQ(RenameToFreeName(from, to), to + "-99");
    std::ofstream(from) << "state";
    TRenameFailure failure = TRenameFailure::None;
    EXPECT_EQ(RenameToFreeName(from, to, &failure), "");
    EXPECT_EQ(failure, TRenameFailure::NoFreeName);
    EXPECT_EQ(Read(from) + Read(to + "-99"), "statestate");
}
