// Stamps of files: whether a file is still the one this run saw.
#include "core/layer/FileStamps.h"

#include <sys/stat.h>

// Two stamps are equal only when every field matches, so a file that vanished or came back differs
// from the stamp taken before.
bool TFileStamp::operator==(const TFileStamp& o) const {
    return there == o.there && device == o.device && inode == o.inode && size == o.size &&
           modifiedSeconds == o.modifiedSeconds && modifiedNanoseconds == o.modifiedNanoseconds &&
           changedSeconds == o.changedSeconds && changedNanoseconds == o.changedNanoseconds;
}

TFileStamp StampOfFile(const std::string& path) {
    TFileStamp stamp;
    struct stat st;
    // An empty path or a failed stat returns the default stamp: there is false and every number is
    // zero, so any two such stamps compare equal.
    if (path.empty() || stat(path.c_str(), &st) != 0) return stamp;
    stamp.there = true;
    stamp.device = st.st_dev;
    stamp.inode = st.st_ino;
    stamp.size = st.st_size;
    stamp.modifiedSeconds = st.st_mtim.tv_sec;
    stamp.modifiedNanoseconds = st.st_mtim.tv_nsec;
    stamp.changedSeconds = st.st_ctim.tv_sec;
    stamp.changedNanoseconds = st.st_ctim.tv_nsec;
    return stamp;
}
