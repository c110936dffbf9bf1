#pragma once
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>

#include "tests/support/stand_in_subset.h"

// The whole stand-in data set, converted as on a first start, built once into the build
// folder. Test programs that start together take turns: the first builds it, the others
// wait for it instead of building their own copies.
inline std::filesystem::path WholeGameData() {
    const std::filesystem::path root = std::filesystem::path(QUILLORA_BINARY_DIR) / "test-data";
    std::filesystem::create_directories(root);
    const int lock = ::open((root / "whole.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (lock >= 0) ::flock(lock, LOCK_EX);
    const std::filesystem::path folder = StandInSubsetFolder("whole", {""});
    if (lock >= 0) ::close(lock);
    return folder;
}
