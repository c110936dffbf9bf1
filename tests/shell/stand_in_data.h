#pragma once
// A part of the stand-in data set, built into a folder and converted as the first run
// would convert it, so that tests run the shell on the art it really loads.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/firstrun/art_conversion.h"
#include "platform/host/path_resolver.h"
#include "tests/support/temp_dir.h"
#include "tools/makedata/data_set_builder.h"
#include "tools/makedata/manifest.h"

inline std::string LowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// Writes every manifest entry whose game path contains one of the pieces (any case; an
// empty list takes everything) below folder, as makedata would.
inline void BuildStandInFiles(const std::filesystem::path& folder,
                              const std::vector<std::string>& pieces) {
    const Manifest all = ParseManifest(BuiltInManifestText());
    ASSERT_TRUE(all.errors.empty());
    Manifest chosen;
    for (const ManifestEntry& entry : all.entries) {
        const std::string path = LowerCase(entry.path);
        const bool wanted =
            pieces.empty() || std::any_of(pieces.begin(), pieces.end(), [&](const std::string& p) {
                return path.find(LowerCase(p)) != std::string::npos;
            });
        if (wanted) chosen.entries.push_back(entry);
    }
    const BuildReport report = BuildDataSet(chosen, folder, 6);
    ASSERT_TRUE(report.errors.empty()) << report.errors[0];
}

// The same, with its first-run sources converted and the flag file written that marks the
// conversion done. Needs the working directory to be folder.
inline void BuildStandInData(const std::filesystem::path& folder,
                             const std::vector<std::string>& pieces) {
    BuildStandInFiles(folder, pieces);
    for (int i = 0; i < kArtConversionCount; ++i) {
        if (!std::filesystem::exists(ResolveGamePath(ArtSourcePath(i)))) continue;
        ASSERT_TRUE(CreateParentDirectories(ArtOutputPath(i)));
        ASSERT_TRUE(UnpackArtFile(i)) << ArtSourcePath(i);
    }
    std::ofstream(folder / kUnpackFlagFile) << "DONE";
}

// What the game opens from its start to the main menu (the partner logo left out), built
// once per test program.
inline const std::filesystem::path& StartUpData() {
    struct Folder {
        Folder() {
            ScopedWorkingDirectory cwd(dir.path());
            BuildStandInData(dir.path(),
                             {"cursor_anim", "wand_cursor", "fonts\\", "particles", "plus5",
                              "ice_chunks", "frame\\", "qd_", "qp_", "music\\reward",
                              "sounds\\click", "sounds\\fade", "sounds\\tick", "sounds\\error"});
        }
        TempDir dir;
    };
    static Folder folder;
    return folder.dir.path();
}
