/*
 * Writes files through a temporary neighbour and a rename, and clears away leftover temporaries.
 * WriteFileAtomically writes and flushes the temporary before renaming it, because a rename ahead
 * of the data could expose an incomplete file after a power cut. Creation and cleaning share the
 * suffix, length and character set, so a change to the name pattern affects both.
 */
#include "platform/host/atomic_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

namespace {

constexpr char kTemporarySuffix[] = ".tmp-";
constexpr size_t kTemporaryNameLength = 6;
constexpr char kNameCharacters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

// A bare name such as save.dat has an empty parent path, which open cannot use, so the current
// folder stands in.
std::filesystem::path FolderOf(const std::filesystem::path& file) {
    std::filesystem::path folder = file.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// write may take fewer bytes than offered, so the loop advances by the count it reports; a call
// interrupted by a signal is repeated.
bool WriteAll(int fd, const unsigned char* bytes, size_t size) {
    while (size > 0) {
        ssize_t written = ::write(fd, bytes, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// Makes a rename or a new name in the folder survive a power cut.
bool SyncFolder(const std::filesystem::path& folder) {
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return false;
    bool synced = ::fsync(fd) == 0;
    // close stands first in the expression so that the descriptor is released even when fsync
    // failed.
    return ::close(fd) == 0 && synced;
}

bool IsTemporaryFileOf(const std::string& name, const std::string& file) {
    const std::string prefix = file + kTemporarySuffix;
    // For save.dat the prefix has 8 + 5 = 13 characters, so only names of 19 characters, such as
    // save.dat.tmp-aB3x9Z, go on to the character check.
    if (name.size() != prefix.size() + kTemporaryNameLength ||
        name.compare(0, prefix.size(), prefix))
        return false;
    // strchr also finds the terminating zero of the set, hence the separate test for it.
    return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                       [](char c) { return std::strchr(kNameCharacters, c) && c != '\0'; });
}

// A new file under a unique name, so that two running copies of the game never write into
// one file. Unlike mkstemp it gets the mode any new file gets (0666 less the umask).
int CreateTemporaryFile(const std::filesystem::path& file, std::string* temporary) {
    // Staying in the target's folder keeps the later rename within one directory.
    const std::string base = (FolderOf(file) / file.filename()).string() + kTemporarySuffix;
    for (int attempt = 0; attempt < 100; ++attempt) {
        unsigned char random[kTemporaryNameLength];
        if (::getrandom(random, sizeof random, 0) != static_cast<ssize_t>(sizeof random)) return -1;
        *temporary = base;
        for (unsigned char r : random)
            *temporary += kNameCharacters[r % (sizeof kNameCharacters - 1)];
        int fd = ::open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL makes open fail on a taken name; only that failure is retried with new random
        // characters, up to 100 times.
        if (fd >= 0 || errno != EEXIST) return fd;
    }
    return -1;
}

}  // namespace

bool WriteFileAtomically(const std::filesystem::path& file, const void* bytes, size_t size) {
    const std::filesystem::path folder = FolderOf(file);
    std::string temporary;
    int fd = CreateTemporaryFile(file, &temporary);
    if (fd < 0) return false;

    bool written = WriteAll(fd, static_cast<const unsigned char*>(bytes), size);
    written = written && ::fsync(fd) == 0;
    // The descriptor is closed whatever came before, and a failing close counts as a failed write.
    written = ::close(fd) == 0 && written;
    if (!written || ::rename(temporary.c_str(), file.c_str()) != 0) {
        ::unlink(temporary.c_str());
        return false;
    }
    return SyncFolder(folder);
}

bool RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        SyncFolder(FolderOf(to));
        return true;
    }
    // These two errors can mean that the kernel or file system lacks the flag; any other is final,
    // and its errno is left for the caller.
    if (errno != EINVAL && errno != ENOSYS) return false;
    // File systems without the no-replace rename: a hard link cannot replace a file either.
    if (::link(from.c_str(), to.c_str()) == 0) {
        ::unlink(from.c_str());
    } else {
        if (errno == EEXIST) return false;
        std::error_code error;
        if (std::filesystem::exists(to, error) || error) {
            errno = EEXIST;
            return false;
        }
        if (::rename(from.c_str(), to.c_str()) != 0) return false;
    }
    SyncFolder(FolderOf(to));
    return true;
}

int RemoveLeftoverTemporaryFiles(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    std::error_code error;
    std::filesystem::directory_iterator entries(FolderOf(file), error);
    if (error) return 0;
    int removed = 0;
    for (const auto& entry : entries) {
        const std::string entryName = entry.path().filename().string();
        // A folder or other special entry with a matching name is left alone.
        if (!IsTemporaryFileOf(entryName, name) || !entry.is_regular_file(error)) continue;
        if (std::filesystem::remove(entry.path(), error)) ++removed;
    }
    return removed;
}
