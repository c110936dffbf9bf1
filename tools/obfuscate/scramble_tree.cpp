#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>
#include <vector>

#include "tools/obfuscate/console.h"
#include "tools/obfuscate/obfuscate.h"

namespace {

// Compared in this order against the lower-cased extension, dot included. Wider than what
// the game reads, on purpose.
constexpr std::string_view kDataExtensions[] = {".png", ".jpg", ".tga", ".bmp", ".txt",
                                                ".wav", ".ogg", ".mp3", ".gif", ".jp2"};

// Only A-Z: names in UTF-8 keep their other bytes as they are.
std::string LowerCaseAscii(std::string_view name) {
    std::string lower(name);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return lower;
}

bool IsDataExtension(std::string_view lowerName) {
    size_t dot = lowerName.rfind('.');
    if (dot == std::string_view::npos) return false;
    std::string_view extension = lowerName.substr(dot);
    for (std::string_view data : kDataExtensions)
        if (extension == data) return true;
    return false;
}

// The folder's names, taken whole before anything in it changes, so that a file written
// back under a new name is never met a second time.
bool ListFolder(std::vector<std::string>* names) {
    DIR* folder = opendir(".");
    if (!folder) return false;
    errno = 0;
    while (dirent* entry = readdir(folder)) {
        if (strcmp(entry->d_name, ".") != 0 && strcmp(entry->d_name, "..") != 0)
            names->push_back(entry->d_name);
        errno = 0;
    }
    int error = errno;
    closedir(folder);
    errno = error;
    return error == 0;
}

bool ScrambleFolder(const std::string& shownPrefix);

// Walks into a subfolder by moving the current folder there, and back through a handle
// on the parent, never by "..", so a folder moved meanwhile cannot lead the walk astray.
// Linked folders are never entered (O_NOFOLLOW). False when the walk cannot go on.
bool ScrambleSubfolder(const std::string& name, const std::string& shown) {
    int parent = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (parent < 0) {
        // Without a way back the walk must not go in.
        ReportError("Could not enter folder %s - %s", shown.c_str(), strerror(errno));
        ++filesFailed;
        return true;
    }
    int child = open(name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (child < 0 || fchdir(child) != 0) {
        ReportError("Could not enter folder %s - %s", shown.c_str(), strerror(errno));
        ++filesFailed;
        if (child >= 0) close(child);
        close(parent);
        return true;
    }
    close(child);
    bool ok = ScrambleFolder(shown + "/");
    if (fchdir(parent) != 0) {
        ReportError("Could not return from folder %s - %s; stopping", shown.c_str(),
                    strerror(errno));
        ++filesFailed;
        ok = false;
    }
    close(parent);
    return ok;
}

bool ScrambleFolder(const std::string& shownPrefix) {
    std::vector<std::string> names;
    if (!ListFolder(&names)) {
        ReportError("Could not list folder %s - %s",
                    shownPrefix.empty() ? "." : shownPrefix.c_str(), strerror(errno));
        ++filesFailed;
        return true;
    }
    for (const std::string& name : names) {
        std::string shown = shownPrefix + name;
        struct stat info;
        // A name gone since the listing is simply no longer there to scramble.
        if (lstat(name.c_str(), &info) != 0) continue;
        if (S_ISDIR(info.st_mode)) {
            if (!ScrambleSubfolder(name, shown)) return false;
            continue;
        }
        // Links, devices, pipes and sockets are never data files.
        if (!S_ISREG(info.st_mode)) continue;
        std::string lower = LowerCaseAscii(name);
        if (!IsDataExtension(lower)) continue;
        if (access(name.c_str(), W_OK) != 0) {
            ReportError("Skipping read only file - %s", shown.c_str());
            Beep();
            ++filesFailed;
            continue;
        }
        ScrambleFileAs(name.c_str(), lower.c_str(), shown.c_str());
    }
    return true;
}

}  // namespace

bool ScrambleTree() {
    return ScrambleFolder("");
}
