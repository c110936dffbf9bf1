#pragma once
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tools/makedata/manifest.h"

// The plain (unscrambled) bytes of one file of the data set; empty with a reason when an
// encoder failed.
std::vector<uint8_t> MakeFileBytes(const ManifestEntry& entry, std::string* error);

struct BuildReport {
    int filesWritten = 0;
    std::vector<std::string> errors;
};

// Writes every entry below `folder` (data/ and input/ as the game reads them), scrambled
// with the shared key. Each file goes to a temporary name first and is renamed, so an
// interrupted build leaves no half-written file. threads 0 uses every core.
BuildReport BuildDataSet(const Manifest& manifest, const std::filesystem::path& folder,
                         int threads = 0);
