// Folders of one purpose under a parent folder, named by chance: a name no
// answer, download or archive item can know, so such a folder starts empty
// and nothing else of the updater ever writes there.
#pragma once

#include <string>

// Creates a new folder under parent and gives its path; false when none
// could be made (a name that exists already is never taken).
bool CreatePrivateFolder(const char* parent, std::string& folder);

// Deletes the folder with everything in it, as far as it can; a link inside
// is removed, never followed.
void RemoveFolderTree(const char* folder);
