/*
 * Exercises the host services a game runs on: random numbers, the tick clock, game-path lookup and
 * the per-user data folder. These keep process-wide state, so each test restores what it changes,
 * either through a scoped helper or by a closing call that resets the seed or the folder override.
 * The path tests build real files in a temporary directory, because lookup compares names with
 * what is on disk.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/host/app_data_folder.h"
#include "platform/host/clock.h"
#include "platform/host/null/manual_clock.h"
#include "platform/host/path_resolver.h"
#include "platform/host/random.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

namespace {

TEST(Random, FollowsTheClassicSequenceAndRange) {
    SeedRandom(1);
    // The classic runtime's first draws from seed 1.
    EXPECT_EQ(Random(), 41);
    EXPECT_EQ(Random(), 18467);
    EXPECT_EQ(Random(), 6334);
    SeedRandom(12345);
    int first = Random();
    SeedRandom(12345);
    EXPECT_EQ(Random(), first);
    for (int i = 0; i < 10000; ++i) {
        int r = Random();
        ASSERT_GE(r, 0);
        ASSERT_LE(r, kRandomMax);
    }
    SeedRandom(1);
}

TEST(Clock, ManualClockMovesOnlyWhenTold) {
    ScopedManualClock manual(100);
    EXPECT_EQ(GetTicks(), 100u);
    manual.clock().Advance(25);
    EXPECT_EQ(GetTicks(), 125u);
    SleepMs(10);  // sleeping moves the manual clock
    EXPECT_EQ(GetTicks(), 135u);
}

TEST(Clock, RealClockIsMonotonic) {
    uint32_t a = GetTicks();
    SleepMs(3);
    uint32_t b = GetTicks();
    // Unsigned subtraction gives the right difference even if the 32-bit counter wraps between the
    // two reads. Asking for 2 of the 3 ms slept leaves a tick for rounding.
    EXPECT_GE(b - a, 2u);
}

TEST(PathResolver, MatchesComponentsWithoutRegardToCase) {
    TempDir dir;
    ScopedWorkingDirectory cwd(dir.path());
    WriteFileBytes(dir / "data" / "Images" / "Logo.PNG", {1});
    WriteFileBytes(dir / "data" / "exact.png", {1});

    struct Case {
        const char* game;
        const char* real;
    };
    const Case cases[] = {
        {"data\\images\\logo.png", "data/Images/Logo.PNG"},
        {"DATA//IMAGES\\\\LOGO.png", "data/Images/Logo.PNG"},
        {"data/exact.png", "data/exact.png"},
        {"data\\Images\\new.bmp", "data/Images/new.bmp"},       // missing file kept as spelled
        {"data\\NewDir\\Sub\\x.bmp", "data/NewDir/Sub/x.bmp"},  // below a missing folder
        {".\\data\\exact.png", "./data/exact.png"},
    };
    for (const Case& c : cases) EXPECT_EQ(ResolveGamePath(c.game), c.real) << c.game;

    // The existing folders are matched first, so Fresh is made inside data/Images; a second
    // DATA/images tree would fail the next check.
    EXPECT_TRUE(CreateParentDirectories("DATA\\images\\Fresh\\pic.bmp"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data" / "Images" / "Fresh"));
    EXPECT_TRUE(CreateGameDirectories("data\\A\\B"));
    EXPECT_TRUE(std::filesystem::is_directory(dir / "data" / "A" / "B"));
}

TEST(PathResolver, AbsolutePathsStayAbsolute) {
    TempDir dir;
    WriteFileBytes(dir / "Mixed" / "File.txt", {1});
    std::string game = dir.path().string() + "\\mixed\\file.TXT";
    EXPECT_EQ(ResolveGamePath(game), (dir.path() / "Mixed" / "File.txt").string());
}

TEST(AppDataFolder, FollowsXdgThenHome) {
    ScopedEnv xdg("XDG_DATA_HOME", "/x/data");
    ScopedEnv home("HOME", "/home/p");
    EXPECT_EQ(GetAppDataFolder().value(), "/x/data");
    // A relative XDG value is passed over and HOME supplies the base; once neither is absolute,
    // there is no folder.
    xdg.Set("relative/data");
    EXPECT_EQ(GetAppDataFolder().value(), "/home/p/.local/share");
    xdg.Unset();
    home.Set("not-absolute");
    EXPECT_FALSE(GetAppDataFolder().has_value());
    // The override wins even when the environment yields nothing.
    SetAppDataFolderOverride("/tmp/chosen");
    EXPECT_EQ(GetAppDataFolder().value(), "/tmp/chosen");
    SetAppDataFolderOverride({});
}

}  // namespace
