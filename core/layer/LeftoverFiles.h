// The clean-up at start of what saves killed mid-way left behind.
#pragma once
#include <string>

// How long a temporary file stays untouched before the clean-up takes it for a save's leftover: a
// save writes its file within moments.
constexpr int kLeftoverAgeSeconds = 60;

// Removes the files a save killed mid-way left in folder, and only what surely is one: a name of
// the temporary form BeginReplacingFile uses; a regular file (no link, no folder) with no second
// name, owned by this user; not the file keep names (the configuration a link leads to may bear
// such a name); unchanged for kLeftoverAgeSeconds, and not held by a save under way (each save
// holds a lock on its file from its creation to its rename), since a game of another home may
// save into a folder shared through links. How many it removed.
int RemoveLeftoverTemporaryFiles(const std::string& folder, const std::string& keep = std::string());
