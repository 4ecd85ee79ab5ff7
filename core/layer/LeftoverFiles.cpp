// The clean-up at start of what saves killed mid-way left behind.
#include "core/layer/LeftoverFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <vector>

#include "core/layer/ReplacingFiles.h"

int RemoveLeftoverTemporaryFiles(const std::string& folder, const std::string& keep) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    std::vector<std::string> names;
    while (const dirent* entry = readdir(dir))
        if (IsTemporaryName(entry->d_name)) names.push_back(entry->d_name);
    struct stat kept;
    const bool keeping = !keep.empty() && stat(keep.c_str(), &kept) == 0;
    // One untouched for so long was left by a save that ended, unless its lock says a save still
    // holds it.
    const time_t settled = time(nullptr) - kLeftoverAgeSeconds;
    int removed = 0;
    for (const std::string& name : names) {
        struct stat st, held;
        if (fstatat(dirfd(dir), name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode) ||
            st.st_nlink != 1 || st.st_uid != geteuid() || st.st_mtim.tv_sec > settled ||
            (keeping && st.st_dev == kept.st_dev && st.st_ino == kept.st_ino))
            continue;
        const int fd = openat(dirfd(dir), name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        if (fd < 0) continue;
        if (fstat(fd, &held) == 0 && held.st_dev == st.st_dev && held.st_ino == st.st_ino &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 && unlinkat(dirfd(dir), name.c_str(), 0) == 0)
            ++removed;
        close(fd);
    }
    closedir(dir);
    return removed;
}
