#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

// The seeds CI plays, one ctest case each, and where a seed's run writes the class names
// it reached (one a line).
inline constexpr uint32_t kFirstCiSeed = 1;
inline constexpr uint32_t kCiSeedCount = 8;

inline std::filesystem::path ReachedFile(uint32_t seed) {
    return std::filesystem::path(QUILLORA_BINARY_DIR) / "test-output" / "monkey" /
           ("reached-" + std::to_string(seed) + ".txt");
}
