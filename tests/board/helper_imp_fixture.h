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
#include "tests/support/stand_in_subset.h"
#include "tests/support/temp_dir.h"
#include "tools/makedata/data_set_builder.h"
#include "tools/makedata/manifest.h"

inline std::filesystem::path HelperImpDataFolder() {
    return StandInSubsetFolder(
        "imp", {"vuvazev", "\\fonts\\", "\\sounds\\", "scroll\\skiptut", "gamescreen", "\\frame\\",
                "\\buttons\\", "\\tiles\\tile_templ", "cursor"});
}
