#pragma once
// The part of the stand-in data set the helper imp reads (its art, the bubble font, sounds,
// the skip label, the shared game-screen picture), built once per manifest into the build
// folder and converted as on a first start. Include in one source of a test program.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "platform/firstrun/art_conversion.h"
#include "tests/support/temp_dir.h"
#include "tools/makedata/data_set_builder.h"
#include "tools/makedata/manifest.h"

inline std::filesystem::path HelperImpDataFolder() {
    namespace fs = std::filesystem;
    const std::string_view text = BuiltInManifestText();
    const fs::path root = fs::path(QUILLORA_BINARY_DIR) / "test-data";
    const fs::path folder = root / ("imp-" + std::to_string(std::hash<std::string_view>{}(text)));
    if (fs::exists(folder)) return folder;

    const char* wanted[] = {"vuvazev",         "\\fonts\\",           "\\sounds\\",
                            "scroll\\skiptut", "gamescreen",          "\\frame\\",
                            "\\buttons\\",     "\\tiles\\tile_templ", "cursor"};
    Manifest all = ParseManifest(text);
    Manifest some;
    for (const ManifestEntry& e : all.entries) {
        for (const char* w : wanted) {
            if (e.path.find(w) != std::string::npos) {
                some.entries.push_back(e);
                break;
            }
        }
    }
    const fs::path building = root / ("building-imp-" + std::to_string(getpid()));
    fs::remove_all(building);
    fs::create_directories(building);
    const BuildReport report = BuildDataSet(some, building, 4);
    EXPECT_TRUE(report.errors.empty()) << report.errors[0];
    {
        ScopedWorkingDirectory cwd(building);
        for (int i = 0; i < kArtConversionCount; ++i) (void)UnpackArtFile(i);
    }
    std::error_code error;
    fs::rename(building, folder, error);
    if (error) fs::remove_all(building);
    return folder;
}
