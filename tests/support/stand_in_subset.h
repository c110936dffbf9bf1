#pragma once
// A part of the stand-in data set for screen tests: the manifest's files whose path holds
// any of the wanted pieces, built by makedata and converted as on a first start. Built once
// per manifest and wanted list into the build folder and shared by every test process (a
// process that loses the race to put it in place uses the winner's). The key also holds the
// makedata library's build time, so a changed painter makes a fresh part. Needs the makedata
// library, which every screen test links.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <system_error>

#include "platform/firstrun/art_conversion.h"
#include "platform/host/clock.h"
#include "tests/support/temp_dir.h"
#include "tools/makedata/data_set_builder.h"
#include "tools/makedata/manifest.h"

inline std::filesystem::path StandInSubsetFolder(const std::string& name,
                                                 std::initializer_list<const char*> wanted) {
    namespace fs = std::filesystem;
    const std::string_view text = BuiltInManifestText();
    std::string key(text);
    for (const char* w : wanted) key += std::string("\n") + w;
#ifdef QUILLORA_MAKEDATA_LIBRARY
    std::error_code timeError;
    const auto built = fs::last_write_time(QUILLORA_MAKEDATA_LIBRARY, timeError);
    if (!timeError) {
        key += '\n';
        key += std::to_string(built.time_since_epoch().count());
    }
#endif
    const fs::path root = fs::path(QUILLORA_BINARY_DIR) / "test-data";
    const fs::path folder = root / (name + "-" + std::to_string(std::hash<std::string>{}(key)));
    if (fs::exists(folder)) return folder;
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
    const fs::path building = root / ("building-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(building);
    fs::create_directories(building);
    const BuildReport report = BuildDataSet(some, building, 4);
    EXPECT_TRUE(report.errors.empty()) << report.errors[0];
    {
        ScopedWorkingDirectory cwd(building);
        // Names whose source is not in this part of the set are simply not converted.
        for (int i = 0; i < kArtConversionCount; ++i) (void)UnpackArtFile(i);
    }
    std::error_code error;
    fs::rename(building, folder, error);
    if (error) fs::remove_all(building);
    return folder;
}

// Time that leaps a quarter second at every look, so that the blocking screen fades of the
// application's start and end take a few frames instead of a thousand.
class LeapingClock final : public Clock {
  public:
    uint32_t Ticks() override { return now_ += 250; }
    void Sleep(uint32_t ms) override { now_ += ms; }

  private:
    uint32_t now_ = 0;
};
