// Writing files so that a failure or a kill never leaves half of one: the file written beside the
// one it replaces, flushed to the disk and renamed over it, or given a free name beside it. Every
// step returns why it failed with its result.
#pragma once
#include <string>

#include "core/layer/Streams.h"

// Why a save failed, as the player can act on it: its folder is missing or may not be written, the
// file may not be written or is no regular file, the disk is full or read-only, a link leads into a
// folder that is missing, every name is taken, the new file was removed by someone else before it
// took its place, or something else (for which the system's own words are given).
enum class TSaveProblem {
    None, NoFolder, FolderReadOnly, FileReadOnly, NotAFile, NoRoom, ReadOnlyDisk, LinkIntoNowhere, NoFreeName,
    NewFileRemoved, Other
};
// How a save or a step of it went: None, or the problem and, for Other, the system's error.
struct TSaveOutcome {
    TSaveProblem problem = TSaveProblem::None;
    int systemError = 0;
    TSaveOutcome(TSaveProblem why = TSaveProblem::None, int error = 0) : problem(why), systemError(error) {}
    bool Failed() const { return problem != TSaveProblem::None; }
    // The system's own words for its error; empty when there is none.
    std::string SystemText() const;
};
// A file a save began or named: its path, or empty and why.
struct TSaveFile {
    std::string path;
    TSaveOutcome outcome;
};

// Pushes everything written to a file stream through to the disk (flush and fsync): 1 when the
// bytes are safely stored, 0 on any failure (a full disk, an I/O error, not a file stream).
int FlushStreamToDisk(const TStreamPtr& stream);
// Why what was written to a stream (after FlushStreamToDisk) is not whole on the disk, for a stream
// whose writing failed: the first failure the system named, or Other.
TSaveOutcome WhyWritingFailed(const TStreamPtr& stream);
// Renames a file, replacing what is at the destination in one step, and then syncs the
// destination's folder so the new name survives a crash: 1 when the rename took place.
int RenamePath(const std::string& from, const std::string& to);
// Why a file could not be given a free name.
enum class TRenameFailure { None, NoFreeName, FolderLocked, Other };
// The most names RenameToFreeName tries.
constexpr int kMaxFreeNames = 99;
// Renames a file to `to`, or, when that name is taken (by a file, a folder, anything), to the
// first free one of to-2, to-3 ... to-99, never replacing what is there, even when another
// program takes a name meanwhile; then syncs the folder. The name it now has, or empty (and
// why in failure) when it keeps its own.
std::string RenameToFreeName(const std::string& from, const std::string& to, TRenameFailure* failure = nullptr);
// What saving at a path finds there, links followed: nothing, a regular file the player may write,
// something that is not a regular file (a folder, a device, a pipe, a socket, a built-in file), a
// file the player may not write, or a file on a disk that may only be read.
enum class TSaveTarget { Nothing, WritableFile, NotAFile, ReadOnlyFile, ReadOnlyDisk };
TSaveTarget CheckSaveTarget(const std::string& path);
// Whether name (without a folder) is one BeginReplacingFile and BeginNewFileBeside give their files.
bool IsTemporaryName(const std::string& name);
// Saving over a file keeps what writing into it would keep. The path to write the new content of
// the file at path to: a new file beside it (links followed), which FinishReplacingFile puts in
// its place once whole; or, when nothing can be created beside it, the file itself. Empty, and
// why, when it may not be replaced: no regular file, a file the player may not write, or a new
// file in a folder the player may not write. The file beside has a short name of its own, so that
// any name the folder allows can be replaced, and it is removed however the game ends, short of a
// kill.
TSaveFile BeginReplacingFile(const std::string& path);
// A new empty file in path's own folder (links not followed) under such a short name, for content
// that FinishNewFileAs gives a free name; empty, and why, when none can be made. It takes the
// permission bits of the file at path, if any, within the umask.
TSaveFile BeginNewFileBeside(const std::string& path);
// After the content at written (from BeginNewFileBeside) is on the disk and closed, as writing
// tells: gives it the name `name`, or the first free one of name-2 ... as RenameToFreeName does,
// never replacing anything. The name it has, or empty and why (the file removed): writing's
// failure, or none being free.
TSaveFile FinishNewFileAs(const std::string& written, const std::string& name, const TSaveOutcome& writing);
// After the content at written (from BeginReplacingFile) is on the disk and closed, as writing
// tells: puts it in path's place with the old file's owner and permission bits. None when path
// holds it; otherwise why not (writing's failure first), the file beside removed and path as it was.
TSaveOutcome FinishReplacingFile(const std::string& path, const std::string& written, const TSaveOutcome& writing);
// Removes the file that BeginReplacingFile made beside another and that is not finished yet, if
// any: for an end of the program that cannot wait for the writing (safe in a signal handler).
void RemoveUnfinishedFile();
