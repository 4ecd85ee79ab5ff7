// What the file system says of paths: kinds, sizes, links, folders, and the home folder.
#include "core/layer/Paths.h"

#include <dirent.h>
#include <pwd.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "core/layer/Streams.h"

std::string ResolvePathIgnoringCase(const std::string& path) {
    std::string resolved = path.size() > 0 && path[0] == '/' ? "/" : "";
    size_t pos = 0;
    while (pos <= path.size()) {
        size_t slash = path.find('/', pos);
        if (slash == std::string::npos) slash = path.size();
        std::string part = path.substr(pos, slash - pos);
        pos = slash + 1;
        if (part.empty()) continue;
        std::string exact = resolved + part;
        struct stat st;
        if (stat(exact.c_str(), &st) == 0) {
            resolved = exact;
        } else {
            DIR* dir = opendir(resolved.empty() ? "." : resolved.c_str());
            if (!dir) return std::string();
            std::string match;
            while (dirent* entry = readdir(dir)) {
                if (strcasecmp(entry->d_name, part.c_str()) == 0) {
                    match = entry->d_name;
                    break;
                }
            }
            closedir(dir);
            if (match.empty()) return std::string();
            resolved += match;
        }
        if (slash < path.size()) resolved += '/';
    }
    return resolved;
}

std::string ReadEnvironmentVariable(const std::string& name) {
    const char* value = getenv(name.c_str());
    return value ? std::string(value) : std::string();
}

std::string GetWorkingDirectory() {
    std::vector<char> buffer(256);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) return std::string(buffer.data());
        if (errno != ERANGE || buffer.size() > (size_t(1) << 20)) return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

namespace {

// The folder the system records for the account, or empty.
std::string AccountHomeFolder() {
    std::vector<char> buffer(1024);
    for (;;) {
        passwd entry{}, *found = nullptr;
        const int error = getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found);
        if (error == 0) return found && found->pw_dir ? std::string(found->pw_dir) : std::string();
        if (error != ERANGE || buffer.size() > (size_t(1) << 20)) return std::string();
        buffer.resize(buffer.size() * 2);
    }
}

}  // namespace

std::string GetHomeDirectory() {
    std::string home = ReadEnvironmentVariable("HOME");
    // Started without HOME (a service, a cleared environment): the account still has its folder.
    return home.empty() ? AccountHomeFolder() : home;
}

void SettleHomeVariable() {
    std::string home = ReadEnvironmentVariable("HOME");
    if (!home.empty() && home[0] == '/') return;
    const std::string start = GetWorkingDirectory();
    home = home.empty() || start.empty() ? AccountHomeFolder() : start + (start == "/" ? "" : "/") + home;
    if (!home.empty()) setenv("HOME", home.c_str(), 1);
}

int GetPathKind(const std::string& path) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0) return 0;
    if (S_ISDIR(st.st_mode)) return 2;
    // Devices, pipes and sockets are not files the game can load or overwrite.
    if (S_ISREG(st.st_mode)) return 1;
    return 0;
}

long long GetFileByteSize(const std::string& path) {
    struct stat st;
    if (path.empty() || stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return (long long)st.st_size;
}

int RemoveFile(const std::string& path) {
    struct stat st;
    if (!path.empty() && lstat(path.c_str(), &st) == 0) {
        if (S_ISDIR(st.st_mode)) return 0;
        unlink(path.c_str());
    }
    return path.empty() || (lstat(path.c_str(), &st) != 0 && errno == ENOENT) ? 1 : 0;
}

std::string FollowSymbolicLinks(const std::string& path) {
    // Each link read by hand, since the last one may lead to a file not made yet.
    std::string at = path;
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        char text[PATH_MAX];
        if (at.empty() || lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) break;
        const ssize_t length = readlink(at.c_str(), text, sizeof text);
        if (length <= 0 || size_t(length) >= sizeof text) return path;
        at = (text[0] == '/' ? std::string() : at.substr(0, at.rfind('/') + 1)) + std::string(text, size_t(length));
    }
    struct stat st;
    const bool exists = at != path && lstat(at.c_str(), &st) == 0;
    if (at == path || (exists && S_ISLNK(st.st_mode))) return path;
    // The canonical name, of the file or else of its folder, so that two links to one file agree.
    const size_t slash = at.rfind('/');
    const std::string folder = exists ? at : slash == std::string::npos ? "." : slash == 0 ? "/" : at.substr(0, slash);
    char* real = realpath(folder.c_str(), nullptr);
    if (!real) return at;
    std::string target(real);
    free(real);
    if (!exists) target += (target == "/" ? "" : "/") + at.substr(slash + 1);
    return target;
}

bool IsSameFile(const std::string& a, const std::string& b) {
    // Found as opening finds it: a path that names nothing may name a file spelled in other case.
    auto find = [](const std::string& path, struct stat& st) {
        return !path.empty() && !IsEmbeddedPath(path) &&
               (stat(path.c_str(), &st) == 0 || stat(ResolvePathIgnoringCase(path).c_str(), &st) == 0);
    };
    struct stat sa, sb;
    return find(a, sa) && find(b, sb) && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

std::string NormalisePathSeparators(const std::string& path, int stripTrailing) {
    std::string result = path;
    for (char& c : result)
        if (c == '\\') c = '/';
    if (stripTrailing && result.size() > 1 && result.back() == '/') result.pop_back();
    return result;
}

std::string FolderOf(const std::string& path) { return path.substr(0, path.rfind('/') + 1); }
