// Writing files so that a failure or a kill never leaves half of one: the file written beside the
// one it replaces, flushed to the disk and renamed over it, or given a free name beside it.
#include "core/layer/ReplacingFiles.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include "core/layer/Paths.h"

namespace {

// The file being written beside the one it replaces, for an end that cannot wait for the writing.
// A signal handler on any thread may read the name while the game changes it: the sequence number
// is odd while the name changes, and a name read between two equal even numbers is whole.
std::atomic<unsigned> unfinishedSequence{0};
std::atomic<char> unfinishedName[PATH_MAX];
// Holds the lock on that file, which tells the clean-up of another game's start that a save is
// writing it; -1 when none is held.
int unfinishedHold = -1;

void NoteUnfinishedFile(const std::string& name, int hold = -1) {
    if (unfinishedHold >= 0) close(unfinishedHold);
    unfinishedHold = hold;
    const unsigned sequence = unfinishedSequence.load(std::memory_order_relaxed);
    unfinishedSequence.store(sequence + 1, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_release);
    const size_t length = name.size() < PATH_MAX ? name.size() : 0;
    for (size_t k = 0; k < length; ++k) unfinishedName[k].store(name[k], std::memory_order_relaxed);
    unfinishedName[length].store(0, std::memory_order_relaxed);
    unfinishedSequence.store(sequence + 2, std::memory_order_release);
}

// Why a system error while creating (a file in a folder) or writing failed a save.
TSaveOutcome SaveError(int error, bool creating) {
    switch (error) {
        case ENOSPC: case EDQUOT: case EFBIG: return TSaveProblem::NoRoom;
        case EROFS: return TSaveProblem::ReadOnlyDisk;
        case EACCES: case EPERM: return creating ? TSaveProblem::FolderReadOnly : TSaveProblem::FileReadOnly;
        case ENOENT: case ENOTDIR: return TSaveProblem::NoFolder;
        default: return TSaveOutcome(TSaveProblem::Other, error);
    }
}

// A system error while the file written (beside the one it replaces, or to be given a name) takes
// its place: a file that is gone from a folder that is there was removed by someone else.
TSaveOutcome FinishError(int error, const std::string& written, bool creating) {
    struct stat st;
    const std::string folder = FolderOf(written);
    if (error == ENOENT && lstat(written.c_str(), &st) != 0 && stat(folder.empty() ? "." : folder.c_str(), &st) == 0)
        return TSaveProblem::NewFileRemoved;
    return SaveError(error, creating);
}

// A rename lives in the folder: sync it too (best effort; some file systems refuse fsync on a
// folder, and the rename has happened either way).
void SyncFolderOf(const std::string& path) {
    const std::string folder = FolderOf(path);
    int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Renames without ever replacing what is at to; errno tells why not (EEXIST: something is).
bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
    if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system that cannot rename so: a second link fails as well when the name is taken.
    if (link(from.c_str(), to.c_str()) != 0) return false;
    unlink(from.c_str());
    return true;
}

const char kTemporaryPrefix[] = ".PlarnPuzzle-", kTemporarySuffix[] = ".tmp";

std::string TemporaryName(unsigned n) {
    char number[16];
    snprintf(number, sizeof number, "%02u", n);
    return kTemporaryPrefix + std::string(number) + kTemporarySuffix;
}

// Creates an empty file of a name nobody uses in folder (with its trailing slash), with the
// permission bits mode within the umask: an exclusive create never opens a player's file or
// follows a link. The names count up without end, so leftovers of saves killed mid-way never use
// them all up. Empty, and error set, when none can be made.
std::string CreateTemporaryIn(const std::string& folder, mode_t mode, int& error) {
    for (unsigned n = 0; n < 1000000; ++n) {
        const std::string beside = folder + TemporaryName(n);
        const int fd = open(beside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        error = errno;
        if (fd >= 0) {
            // Held locked until it takes its name or is removed (where the file system has no
            // locks, the clean-up goes by the file's age alone).
            flock(fd, LOCK_EX | LOCK_NB);
            NoteUnfinishedFile(beside, fd);
            return beside;
        }
        if (error != EEXIST) break;
    }
    return std::string();
}

}  // namespace

std::string TSaveOutcome::SystemText() const { return systemError != 0 ? strerror(systemError) : ""; }

int FlushStreamToDisk(const TStreamPtr& stream) {
    if (!stream || !stream->file || !stream->writable || stream->error) return 0;
    // EINTR is retried; any other failure means the data may not be on the disk.
    int result = fflush(stream->file);
    if (result == 0) {
        do result = fsync(fileno(stream->file));
        while (result != 0 && errno == EINTR);
    }
    if (result != 0) {
        stream->error = true;
        if (stream->writeError == 0) stream->writeError = errno;
        return 0;
    }
    return 1;
}

TSaveOutcome WhyWritingFailed(const TStreamPtr& stream) {
    return stream && stream->writeError != 0 ? SaveError(stream->writeError, false) : TSaveProblem::Other;
}

int RenamePath(const std::string& from, const std::string& to) {
    if (from.empty() || to.empty() || rename(from.c_str(), to.c_str()) != 0) return 0;
    SyncFolderOf(to);
    return 1;
}

std::string RenameToFreeName(const std::string& from, const std::string& to, TRenameFailure* failure) {
    TRenameFailure why = TRenameFailure::Other;
    for (int n = 1; !from.empty() && !to.empty() && n <= kMaxFreeNames; ++n) {
        const std::string name = n == 1 ? to : to + "-" + std::to_string(n);
        if (RenameWithoutReplacing(from, name)) {
            SyncFolderOf(name);
            if (failure) *failure = TRenameFailure::None;
            return name;
        }
        why = errno == EEXIST || errno == ENOTEMPTY || errno == EISDIR ? TRenameFailure::NoFreeName
              : errno == EACCES || errno == EPERM || errno == EROFS     ? TRenameFailure::FolderLocked
                                                                         : TRenameFailure::Other;
        if (why != TRenameFailure::NoFreeName) break;
    }
    if (failure) *failure = why;
    return std::string();
}

TSaveTarget CheckSaveTarget(const std::string& path) {
    if (path.empty() || IsEmbeddedPath(path)) return TSaveTarget::NotAFile;
    struct stat st;
    // Links that go round in a loop lead to no file that could be written.
    if (stat(path.c_str(), &st) != 0) return errno == ELOOP ? TSaveTarget::NotAFile : TSaveTarget::Nothing;
    // A folder, a device, a pipe or a socket is never replaced by a file.
    if (!S_ISREG(st.st_mode)) return TSaveTarget::NotAFile;
    // Opening for writing without truncating changes nothing and asks exactly whether the player
    // may write the file (a read-only disk first); a pipe put there meanwhile does not block it.
    const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return errno == EROFS ? TSaveTarget::ReadOnlyDisk : TSaveTarget::ReadOnlyFile;
    close(fd);
    return TSaveTarget::WritableFile;
}

bool IsTemporaryName(const std::string& name) {
    // The prefix, a number as it is written, the suffix.
    const size_t prefix = sizeof kTemporaryPrefix - 1, suffix = sizeof kTemporarySuffix - 1;
    const std::string digits = name.size() > prefix + suffix ? name.substr(prefix, name.size() - prefix - suffix) : "";
    return !digits.empty() && digits.size() < 10 && digits.find_first_not_of("0123456789") == std::string::npos &&
           TemporaryName(unsigned(std::stoul(digits))) == name;
}

TSaveFile BeginReplacingFile(const std::string& path) {
    const std::string target = FollowSymbolicLinks(path);
    const TSaveTarget found = CheckSaveTarget(target);
    if (found == TSaveTarget::NotAFile) return {"", TSaveProblem::NotAFile};
    if (found == TSaveTarget::ReadOnlyFile) return {"", TSaveProblem::FileReadOnly};
    if (found == TSaveTarget::ReadOnlyDisk) return {"", TSaveProblem::ReadOnlyDisk};
    // In the same folder: a rename works only within one file system.
    int error = 0;
    const std::string beside = CreateTemporaryIn(FolderOf(target), 0666, error);
    if (!beside.empty()) return {beside, {}};
    // Nothing may be created beside it (a folder the player may not write): into the file
    // itself, as writing it always did. Any other failure (a full disk) leaves it whole.
    if (found == TSaveTarget::WritableFile && (error == EACCES || error == EPERM)) return {target, {}};
    if (target != path && (error == ENOENT || error == ENOTDIR)) return {"", TSaveProblem::LinkIntoNowhere};
    return {"", SaveError(error, true)};
}

TSaveFile BeginNewFileBeside(const std::string& path) {
    struct stat st;
    const mode_t mode = stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_mode & 0666 : 0666;
    int error = 0;
    const std::string beside = CreateTemporaryIn(FolderOf(path), mode, error);
    return {beside, beside.empty() ? SaveError(error, true) : TSaveOutcome()};
}

TSaveOutcome FinishReplacingFile(const std::string& path, const std::string& written, const TSaveOutcome& writing) {
    const std::string target = FollowSymbolicLinks(path);
    if (written.empty()) return writing.Failed() ? writing : TSaveProblem::Other;
    // Written in place: nothing to move, and nothing to undo.
    if (written == target) return writing;
    TSaveOutcome outcome = writing;
    struct stat st;
    if (!outcome.Failed() && stat(target.c_str(), &st) == 0) {
        // The owner stays where the system allows it (root may give a file away, others not);
        // where it may not, the player's own new file is as good.
        [[maybe_unused]] const int owned = chown(written.c_str(), st.st_uid, st.st_gid);
        if (chmod(written.c_str(), st.st_mode & 0777) != 0) outcome = FinishError(errno, written, false);
    }
    if (!outcome.Failed() && !RenamePath(written, target)) outcome = FinishError(errno, written, true);
    if (outcome.Failed()) RemoveFile(written);
    NoteUnfinishedFile("");
    return outcome;
}

TSaveFile FinishNewFileAs(const std::string& written, const std::string& name, const TSaveOutcome& writing) {
    if (written.empty()) return {"", writing.Failed() ? writing : TSaveProblem::Other};
    TSaveFile given = {"", writing};
    if (!writing.Failed()) {
        TRenameFailure failure = TRenameFailure::None;
        given.path = RenameToFreeName(written, name, &failure);
        const int error = errno;
        if (failure == TRenameFailure::NoFreeName) given.outcome = TSaveProblem::NoFreeName;
        else if (failure != TRenameFailure::None) given.outcome = FinishError(error, written, true);
    }
    if (given.path.empty()) RemoveFile(written);
    NoteUnfinishedFile("");
    return given;
}

void RemoveUnfinishedFile() {
    const unsigned before = unfinishedSequence.load(std::memory_order_acquire);
    char name[PATH_MAX];
    size_t length = 0;
    while (length < PATH_MAX && (name[length] = unfinishedName[length].load(std::memory_order_relaxed)))
        ++length;
    std::atomic_thread_fence(std::memory_order_acquire);
    const bool whole = before % 2 == 0 && unfinishedSequence.load(std::memory_order_relaxed) == before;
    if (whole && length > 0 && length < PATH_MAX) unlink(name);
}
