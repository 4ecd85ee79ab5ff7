// Stamps of files: whether a file is still the one this run saw.
#pragma once
#include <string>

// What the file system says of the file at a path, links followed: whether anything is there, and
// its device, inode, size, modification time and change time. An equal stamp later means the same
// file, unchanged: the change time cannot be put back, so it shows an edit in place even where the
// modification time was put back; within one tick of the file system's clock both times may stay
// as they were, and then the size shows an edit that changed the length.
struct TFileStamp {
    bool there = false;
    unsigned long long device = 0, inode = 0;
    long long size = 0, modifiedSeconds = 0, modifiedNanoseconds = 0, changedSeconds = 0, changedNanoseconds = 0;
    bool operator==(const TFileStamp& o) const;
    bool operator!=(const TFileStamp& o) const { return !(*this == o); }
};
TFileStamp StampOfFile(const std::string& path);
