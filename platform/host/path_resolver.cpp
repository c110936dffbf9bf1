/*
 * Turns a game path into a host path one component at a time, listing a folder only when the exact
 * spelling is missing. Both directory creators resolve the path first and then judge success by
 * whether the folder is there afterwards, not by the error from creating it.
 */
#include "platform/host/path_resolver.h"

#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace {

// lstat does not follow links, so a symbolic link counts as existing even when its target is gone.
bool Exists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        unsigned char x = static_cast<unsigned char>(a[i]);
        unsigned char y = static_cast<unsigned char>(b[i]);
        if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

// The entry of folder whose name equals name but for case; the smallest such name when
// several do, so the answer does not depend on the order of the listing.
bool FindIgnoringCase(const std::string& folder, std::string_view name, std::string* found) {
    // An empty folder stands for the working directory, which opendir needs spelled out.
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return false;
    bool any = false;
    while (dirent* entry = readdir(dir)) {
        std::string_view entryName(entry->d_name);
        if (!EqualsIgnoringCase(entryName, name)) continue;
        if (!any || entryName < *found) *found = std::string(entryName);
        any = true;
    }
    closedir(dir);
    return any;
}

std::vector<std::string_view> SplitComponents(std::string_view path) {
    std::vector<std::string_view> parts;
    size_t start = 0;
    // Runs one step past the end so the last component is stored without a trailing separator.
    for (size_t i = 0; i <= path.size(); ++i) {
        if (i == path.size() || path[i] == '\\' || path[i] == '/') {
            if (i > start) parts.push_back(path.substr(start, i - start));
            start = i + 1;
        }
    }
    return parts;
}

}  // namespace

std::string ResolveGamePath(std::string_view gamePath) {
    const bool absolute = !gamePath.empty() && (gamePath[0] == '/' || gamePath[0] == '\\');
    std::string result = absolute ? "/" : "";
    bool parentExists = true;
    for (std::string_view part : SplitComponents(gamePath)) {
        std::string candidate = result;
        if (!candidate.empty() && candidate.back() != '/') candidate += '/';
        std::string name(part);
        if (parentExists && part != "." && part != ".." && !Exists(candidate + name)) {
            std::string found;
            // With data/images/LOGO.PNG on disk, data/Images/Logo.png becomes
            // data/images/LOGO.PNG: each match is appended before the next component is looked up.
            if (FindIgnoringCase(result, part, &found)) {
                name = found;
            } else {
                // Nothing below a missing component can exist, so the remaining ones are appended
                // without looking at the disk.
                parentExists = false;
            }
        }
        candidate += name;
        result = std::move(candidate);
    }
    // A relative path without components means the working directory.
    if (result.empty()) result.assign(1, '.');
    return result;
}

bool CreateGameDirectories(std::string_view gameFolder) {
    std::string folder = ResolveGamePath(gameFolder);
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

bool CreateParentDirectories(std::string_view gameFile) {
    std::string file = ResolveGamePath(gameFile);
    std::filesystem::path parent = std::filesystem::path(file).parent_path();
    // A bare file name goes into the working directory, so there is nothing to create.
    if (parent.empty()) return true;
    std::error_code error;
    std::filesystem::create_directories(parent, error);
    return std::filesystem::is_directory(parent, error);
}
