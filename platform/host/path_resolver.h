#pragma once
#include <string>
#include <string_view>

// The game spells its files the Windows way: "data\\Images\\Logo.png", sometimes with "//"
// and in any case. ResolveGamePath turns such a path into a real one: separators become
// "/", empty components vanish, and a component that does not exist in its exact spelling
// is matched without regard to ASCII case against its folder's entries. Components that
// match nothing are kept as spelled, so the result also names files and folders to create.
// Relative paths stay relative to the working directory.
std::string ResolveGamePath(std::string_view gamePath);

// Creates every missing folder of a game path (the path itself is a folder), matching
// existing folders as ResolveGamePath does. Returns false when a folder could not be made.
bool CreateGameDirectories(std::string_view gameFolder);

// Creates the folder that will hold a game file. Returns false when it could not be made.
[[nodiscard]] bool CreateParentDirectories(std::string_view gameFile);
