// Runs a step in a child process, as on a disk that runs out of room or as an ordinary user: true
// when the step's own check, made in the child, holds.
#pragma once
#include <grp.h>
#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

inline bool HoldsInChild(const std::function<bool()>& step) {
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) _exit(step() ? 0 : 1);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The child may write files of at most `bytes` bytes.
inline bool HoldsWithFileSizeLimit(rlim_t bytes, const std::function<bool()>& step) {
    return HoldsInChild([&] {
        signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails instead of ending the child
        struct rlimit limit = {bytes, bytes};
        return setrlimit(RLIMIT_FSIZE, &limit) == 0 && step();
    });
}

// Makes the process uid and gid 65534 when it runs as root (whom no permission stops).
inline bool DropToOrdinaryUser() {
    return geteuid() != 0 || (setgroups(0, nullptr) == 0 && setgid(65534) == 0 && setuid(65534) == 0);
}

// The step runs as an ordinary user.
inline bool HoldsAsUnprivilegedUser(const std::function<bool()>& step) {
    return HoldsInChild([&] { return DropToOrdinaryUser() && step(); });
}

// The step runs as an ordinary user and gets a fresh folder of that user's own.
inline bool HoldsAsOrdinaryUser(const std::function<bool(const std::string& folder)>& step) {
    return HoldsInChild([&] {
        char dir[] = "/tmp/plarn_user_XXXXXX";
        if (!DropToOrdinaryUser() || !mkdtemp(dir)) return false;
        const bool held = step(dir);
        chmod(dir, 0700);
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
        return held;
    });
}

// The step runs as an ordinary user who owns folder and what is in it, on a disk that may only be
// read: folder is mounted so in a mount namespace of the child's own, which no one else sees.
inline bool HoldsOnReadOnlyDisk(const std::string& folder, const std::function<bool()>& step) {
    if (geteuid() == 0) {
        if (lchown(folder.c_str(), 65534, 65534) != 0) return false;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(folder))
            if (lchown(entry.path().c_str(), 65534, 65534) != 0) return false;
    }
    return HoldsInChild([&] {
        const uid_t uid = geteuid();
        const gid_t gid = getegid();
        if (uid != 0) {
            // Not root: a user namespace of one's own gives the right to mount.
            if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
            std::ofstream("/proc/self/setgroups") << "deny";
            std::ofstream("/proc/self/uid_map") << uid << " " << uid << " 1";
            std::ofstream("/proc/self/gid_map") << gid << " " << gid << " 1";
        } else if (unshare(CLONE_NEWNS) != 0) {
            return false;
        }
        // The flags the folder's own mount has stay (a user namespace may not drop them).
        struct statvfs disk;
        const unsigned long kept = statvfs(folder.c_str(), &disk) == 0
                                       ? disk.f_flag & (MS_NOSUID | MS_NODEV | MS_NOEXEC | MS_NOATIME | MS_NODIRATIME | MS_RELATIME)
                                       : 0;
        return mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
               mount(folder.c_str(), folder.c_str(), nullptr, MS_BIND, nullptr) == 0 &&
               mount(nullptr, folder.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY | kept, nullptr) == 0 &&
               DropToOrdinaryUser() && step();
    });
}
