/*
 * Collects the seed files of one fuzz target in the same order on every run.
 */
#pragma once
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

// The committed seed inputs of a fuzz target, fuzz/corpus/<target>/seed_*, in name order.
inline std::vector<std::filesystem::path> FuzzSeeds(const std::string& target) {
    std::vector<std::filesystem::path> seeds;
    const std::filesystem::path folder =
        std::filesystem::path(QUILLORA_SOURCE_DIR) / "fuzz" / "corpus" / target;
    // With the error code a missing folder gives an empty list instead of an exception.
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.path().filename().string().rfind("seed_", 0) == 0) seeds.push_back(entry.path());
    }
    // Directory order is unspecified, hence the sort.
    std::sort(seeds.begin(), seeds.end());
    return seeds;
}
