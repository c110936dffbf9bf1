#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/data/scramble_key.h"
#include "tools/obfuscate/console.h"
#include "tools/obfuscate/obfuscate.h"

int filesDone = 0;
int filesFailed = 0;

namespace {

// Moves `from` to `to` only while `to` is free: an existing file is never replaced.
bool RenameNoReplace(const char* from, const char* to) {
    if (renameat2(AT_FDCWD, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) return false;
    // File systems without the flag: a hard link also refuses an existing name.
    if (link(from, to) != 0) return false;
    if (unlink(from) == 0) return true;
    int error = errno;
    unlink(to);
    errno = error;
    return false;
}

bool WriteAll(int fd, const unsigned char* bytes, size_t count) {
    while (count > 0) {
        ssize_t written = write(fd, bytes, count);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        bytes += written;
        count -= size_t(written);
    }
    return true;
}

// Copies `in` to `out` through the scramble. On failure `step` says what failed and errno
// why.
bool CopyScrambled(int in, int out, const char** step) {
    std::vector<unsigned char> bytes(64 * 1024);
    unsigned char* buffer = bytes.data();
    unsigned long long position = 0;
    for (;;) {
        ssize_t got = read(in, buffer, bytes.size());
        if (got < 0) {
            if (errno == EINTR) continue;
            *step = "reading it failed";
            return false;
        }
        if (got == 0) break;
        ScrambleBytes(buffer, size_t(got), position);
        position += size_t(got);
        if (!WriteAll(out, buffer, size_t(got))) {
            *step = "writing it failed";
            return false;
        }
    }
    // The moved-aside copy is about to go: the new file must be on disk first.
    if (fsync(out) != 0) {
        *step = "writing it failed";
        return false;
    }
    return true;
}

bool Fail(const char* shown, const char* reason) {
    fputs("FAILED\n", stdout);
    ReportError("Could not obfuscate %s - %s", shown, reason);
    ++filesFailed;
    return false;
}

// After a failure once the file has been moved aside: drops the partly written file and
// gives the moved copy its name back. When that is not possible the copy stays under the
// temporary name, since it is the file's only full copy.
bool FailAndRestore(const char* source, const char* target, bool targetCreated, const char* shown,
                    const std::string& reason) {
    if (targetCreated) unlink(target);
    if (RenameNoReplace(kTemporaryFileName, source))
        return Fail(shown, (reason + "; the file is unchanged").c_str());
    return Fail(shown, (reason + "; its full copy is kept as " + kTemporaryFileName).c_str());
}

std::string Because(const std::string& step, int error) {
    return step + ": " + strerror(error);
}

}  // namespace

bool ScrambleFileAs(const char* source, const char* target, const char* shown) {
    printf("Obfuscating file: %s ... ", shown);
    fflush(stdout);

    struct stat info;
    if (lstat(source, &info) != 0) return Fail(shown, strerror(errno));
    if (!S_ISREG(info.st_mode)) return Fail(shown, "not a plain file");
    if (access(source, W_OK) != 0) return Fail(shown, "the file may not be written");
    if (strcmp(source, target) != 0) {
        struct stat other;
        if (lstat(target, &other) == 0 || errno != ENOENT) {
            std::string reason = std::string(target) + " already belongs to another file";
            return Fail(shown, reason.c_str());
        }
    }

    if (!RenameNoReplace(source, kTemporaryFileName)) {
        if (errno == EEXIST) {
            std::string reason = std::string(kTemporaryFileName) +
                                 " is left from an interrupted run and may be a file's only "
                                 "full copy; it was left alone";
            return Fail(shown, reason.c_str());
        }
        return Fail(shown, Because("moving it aside failed", errno).c_str());
    }

    int in = open(kTemporaryFileName, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (in < 0)
        return FailAndRestore(source, target, false, shown, Because("reading it failed", errno));
    int out =
        open(target, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, info.st_mode & 0777);
    if (out < 0) {
        int error = errno;
        close(in);
        return FailAndRestore(source, target, false, shown, Because("creating it failed", error));
    }

    const char* step = nullptr;
    bool copied = CopyScrambled(in, out, &step);
    int error = errno;
    if (close(out) != 0 && copied) {
        copied = false;
        step = "writing it failed";
        error = errno;
    }
    if (close(in) != 0 && copied) {
        copied = false;
        step = "reading it failed";
        error = errno;
    }
    if (!copied) return FailAndRestore(source, target, true, shown, Because(step, error));

    if (unlink(kTemporaryFileName) != 0) {
        std::string reason = Because("it was obfuscated, but removing its plain copy " +
                                         std::string(kTemporaryFileName) + " failed",
                                     errno);
        return Fail(shown, reason.c_str());
    }
    fputs("DONE\n", stdout);
    ++filesDone;
    return true;
}

bool ScrambleFile(const char* path) {
    return ScrambleFileAs(path, path, path);
}
