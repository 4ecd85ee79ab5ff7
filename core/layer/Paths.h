// What the file system says of paths: kinds, sizes, links, folders, and the home folder.
#pragma once
#include <string>

std::string ReadEnvironmentVariable(const std::string& name);
std::string GetWorkingDirectory();
// The account's home folder: HOME, or when that is unset or empty the folder the system records
// for the account; empty when neither is known.
std::string GetHomeDirectory();
// Makes HOME, once at start and before anything reads it, the absolute path of the home folder:
// the account's when it is unset or empty, and one taken from the working folder when it is
// relative. So the configuration and everything a library keeps under HOME (the file chooser's
// preferences) share one folder, never the root of the disk, the system's folders or the game's.
void SettleHomeVariable();
int GetPathKind(const std::string& path);
long long GetFileByteSize(const std::string& path);
int RemoveFile(const std::string& path);
// The file that path names once symbolic links are followed, also when a link leads to a file not
// made yet (a dotfile manager's); path itself when it is no link, or its links go round in a loop.
std::string FollowSymbolicLinks(const std::string& path);
// The folder part of a path with its trailing slash; empty for a name alone.
std::string FolderOf(const std::string& path);
// Whether two paths name one file once links are followed (hard links to it included, and a
// path found only in other letter case as opening finds it); false when either names nothing or
// a built-in file.
bool IsSameFile(const std::string& a, const std::string& b);
// Finds an existing path whose components match the given ones without regard to (ASCII) case,
// preferring exact matches; empty when there is none. Pictures named in an old configuration
// or puzzle file often differ from the files on disk only in case.
std::string ResolvePathIgnoringCase(const std::string& path);
std::string NormalisePathSeparators(const std::string& path, int stripTrailing);
