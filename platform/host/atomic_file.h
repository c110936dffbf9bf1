#pragma once
#include <cstddef>
#include <filesystem>

// Replaces a file so that a crash, a kill or a full disk at any moment leaves either the
// old content or the new one on disk, never a mixture: the bytes go to a fresh temporary
// file in the same folder, which is flushed to the disk and renamed over the old file, and
// the folder itself is flushed after the rename. False when any step failed; the old file
// is then untouched and the temporary file is gone. The new file gets the mode any new
// file gets (0666 less the umask).
[[nodiscard]] bool WriteFileAtomically(const std::filesystem::path& file, const void* bytes,
                                       size_t size);

// Removes what writes of `file` killed half-way left behind: the regular files in its folder
// named exactly "<name>.tmp-" and six letters or digits. Answers how many were removed.
int RemoveLeftoverTemporaryFiles(const std::filesystem::path& file);

// Renames a file to a name that does not exist yet, never replacing another file. False
// when the rename failed; errno is then EEXIST when the new name is taken.
[[nodiscard]] bool RenameWithoutReplacing(const std::filesystem::path& from,
                                          const std::filesystem::path& to);
