#pragma once
// The whole stand-in data set, built once for the test program in a folder of its own: the
// data folder the real runs start the game or the practice driver in.
#include <filesystem>

#include "tests/shell/stand_in_data.h"
#include "tests/support/temp_dir.h"

inline const std::filesystem::path& StandInDataFolder() {
    struct Folder {
        Folder() {
            ScopedWorkingDirectory cwd(dir.path());
            BuildStandInData(dir.path(), {});
        }
        TempDir dir;
    };
    static Folder folder;
    return folder.dir.path();
}
