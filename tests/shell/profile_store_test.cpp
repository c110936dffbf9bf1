/*
 * Exercises the profile store through the globals it shares with its callers: the profiles array,
 * profileCount and currentProfile. A typical test adds records, sets currentProfile by hand to
 * pick a case, calls one store function, then checks the array's order and the index together. The
 * fixture empties those globals around each test, so none depends on another's profiles. The last
 * two tests cover where the save folder is found and made.
 */
#include "shell/profile/profile_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/host/app_data_folder.h"
#include "tests/shell/save_folder_fixture.h"
#include "tests/support/scoped_env.h"
#include "tests/support/temp_dir.h"

using ::testing::Each;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

using ProfileStoreTest = SaveFolderTest;

// Copies the names out in array order, so the list after a delete or sort can be compared whole.
// The loop is bounded by profileCount, so an empty store with a null array gives an empty list.
std::vector<std::string> Names() {
    std::vector<std::string> names;
    for (int32_t i = 0; i < profileCount; ++i) names.emplace_back(profiles[i].name);
    return names;
}

// Relies on CreateProfile making the new record current, which is why currentProfile can index it
// for the score. A failed ASSERT leaves only this helper: no score is written, but the calling
// test goes on.
void AddProfile(const char* name, int32_t score) {
    ASSERT_TRUE(CreateProfile(name, true));
    profiles[currentProfile].score = score;
}

TEST_F(ProfileStoreTest, NewProfileFollowsTheTutorialChoice) {
    struct Case {
        bool showTutorials;
        std::vector<uint8_t> notices;
        uint8_t hintFlags, hintFlags2, duelWelcomeShown, tutorialsOff;
    };
    // Turning tutorials off sets notices 0 to 3 and 8 but leaves 4 to 7 at zero; the 0x80 bit of
    // hintFlags2 is set either way.
    const Case cases[] = {
        {true, {0, 0, 0, 0, 0, 0, 0, 0, 0}, 0x00, 0x80, 0, 0},
        {false, {1, 1, 1, 1, 0, 0, 0, 0, 1}, 0xFF, 0xFF, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.showTutorials);
        const PlayerProfile p = MakeNewProfile("Mira", c.showTutorials);
        EXPECT_THAT(p.notices, ElementsAreArray(c.notices));
        EXPECT_EQ(p.hintFlags, c.hintFlags);
        EXPECT_EQ(p.hintFlags2, c.hintFlags2);
        EXPECT_EQ(p.duelWelcomeShown, c.duelWelcomeShown);
        EXPECT_EQ(p.tutorialsOff, c.tutorialsOff);

        EXPECT_STREQ(p.name, "Mira");
        EXPECT_EQ(p.nameLength, 4);
        EXPECT_EQ(p.score, 0);
        EXPECT_EQ(p.stage, 1);
        EXPECT_EQ(p.level, 1);
        EXPECT_EQ(p.difficulty, 1);
        EXPECT_EQ(p.lastCutscene, -1);
        EXPECT_EQ(p.noPotionWarning, 1);
        EXPECT_EQ(p.helperQuestionAsked, 0);
        EXPECT_EQ(p.reserved78, 0);
        EXPECT_THAT(p.componentsGathered, Each(0));
        EXPECT_THAT(p.duelStats, Each(0));

        const DuelSettings& d = p.duelSettings;
        EXPECT_THAT(d.whiteCounts, ElementsAre(30, 30, 30, 30, 30, 0));
        EXPECT_THAT(d.blackCounts, ElementsAre(30, 30, 30, 30, 30, 0));
        EXPECT_THAT(d.rowComponents, ElementsAre(0, 1, 2, 3, 4, 5));
        EXPECT_EQ(d.computerSpeed, 2);
        EXPECT_EQ(d.duoCursor, 0);  // no second mouse in a test run
        EXPECT_EQ(d.whiteIsComputer, 0);
        EXPECT_EQ(d.blackIsComputer, 1);
        EXPECT_EQ(d.whiteAiLevel, 0);
        EXPECT_EQ(d.blackAiLevel, 0);
        EXPECT_EQ(d.whiteMagic, 50);
        EXPECT_EQ(d.blackMagic, 50);

        // Padding is part of the file and starts as zero.
        const auto* bytes = reinterpret_cast<const unsigned char*>(&p);
        // These are absolute byte offsets into PlayerProfile, so moving or resizing a field means
        // working them out again.
        for (size_t offset : {11, 37, 38, 39, 70, 71, 79, 253, 254, 255, 345, 346, 347})
            EXPECT_EQ(bytes[offset], 0) << "offset " << offset;
        // "Mira" and its terminator take 5 bytes counted from offset 16, so bytes 21 to 35 must be
        // zero. The string comparison above stops at the terminator and would not notice leftovers
        // there.
        for (size_t offset = 16 + 5; offset < 36; ++offset) EXPECT_EQ(bytes[offset], 0);
    }
}

TEST_F(ProfileStoreTest, OnlyTheExactUnlockNameUnlocksEverything) {
    const PlayerProfile unlocked = MakeNewProfile("7lotus845", true);
    EXPECT_EQ(unlocked.score, 200000);
    EXPECT_EQ(unlocked.magicPoints, 500);
    EXPECT_EQ(unlocked.stage, 6);
    EXPECT_EQ(unlocked.level, 8);
    EXPECT_EQ(unlocked.difficulty, 3);
    EXPECT_EQ(unlocked.lastCutscene, 6);
    EXPECT_EQ(unlocked.swapSpellLevel, 3);
    EXPECT_EQ(unlocked.reshuffleSpellSpeed, 3);
    EXPECT_EQ(unlocked.magicOrbs, 2);
    EXPECT_EQ(unlocked.reserved78, 6);
    EXPECT_THAT(unlocked.notices, Each(1));
    EXPECT_THAT(unlocked.componentsGathered, Each(1001));
    EXPECT_THAT(unlocked.trophies, Each(1));
    EXPECT_THAT(unlocked.bonusRoundsPerfect, Each(1));
    EXPECT_EQ(unlocked.hintFlags, 0xFF);
    EXPECT_EQ(unlocked.hintFlags2, 0xFF);
    EXPECT_EQ(unlocked.duelWelcomeShown, 1);
    EXPECT_EQ(unlocked.tutorialsOff, 0);  // even when tutorials were not asked for
    EXPECT_EQ(MakeNewProfile("7lotus845", false).tutorialsOff, 0);
    EXPECT_EQ(unlocked.noPotionWarning, 1);
    EXPECT_EQ(unlocked.helperQuestionAsked, 0);
    EXPECT_EQ(unlocked.duelSettings.whiteMagic, 50);
    EXPECT_THAT(unlocked.duelStats, Each(0));

    // Near misses: one capital, all capitals, one character short, one too many, and a leading
    // space. The match must therefore be case-sensitive, cover the full length and trim nothing.
    for (const char* name : {"7Lotus845", "7LOTUS845", "7lotus84", "7lotus8450", " 7lotus845"}) {
        SCOPED_TRACE(name);
        const PlayerProfile normal = MakeNewProfile(name, true);
        EXPECT_EQ(normal.score, 0);
        EXPECT_EQ(normal.stage, 1);
        EXPECT_EQ(normal.level, 1);
        EXPECT_EQ(normal.difficulty, 1);
    }
}

TEST_F(ProfileStoreTest, CreateAppendsAndMakesTheNewProfileCurrent) {
    ASSERT_TRUE(CreateProfile("Ann", true));
    ASSERT_TRUE(CreateProfile("Bo", false));
    EXPECT_EQ(profileCount, 2);
    EXPECT_EQ(currentProfile, 1);
    EXPECT_THAT(Names(), ElementsAre("Ann", "Bo"));
    EXPECT_EQ(CurrentProfile(), &profiles[1]);
    EXPECT_EQ(profiles[1].tutorialsOff, 1);
}

TEST_F(ProfileStoreTest, DeletingTheCurrentProfileKeepsOrderAndSelectsTheFirst) {
    for (const char* name : {"A", "B", "C", "D", "E"}) AddProfile(name, 0);
    // Removing index 2 of five moves D and E down one place. The selection goes to index 0, not to
    // the record that filled the gap.
    currentProfile = 2;
    DeleteCurrentProfile();
    EXPECT_THAT(Names(), ElementsAre("A", "B", "D", "E"));
    EXPECT_EQ(currentProfile, 0);

    currentProfile = 3;
    DeleteCurrentProfile();
    EXPECT_THAT(Names(), ElementsAre("A", "B", "D"));
}

TEST_F(ProfileStoreTest, DeletingWithoutACurrentProfileChangesNothing) {
    for (const char* name : {"A", "B"}) AddProfile(name, 0);
    // -1 means no selection, 2 equals profileCount and so is the first index past the end, and 40
    // and -7 lie further out. Each must be left as it is, not reset to -1 or 0.
    for (int32_t current : {-1, 2, 40, -7}) {
        currentProfile = current;
        DeleteCurrentProfile();
        EXPECT_EQ(profileCount, 2);
        EXPECT_EQ(currentProfile, current);
        EXPECT_THAT(Names(), ElementsAre("A", "B"));
    }
}

TEST_F(ProfileStoreTest, DeletingTheLastProfileEmptiesTheStore) {
    AddProfile("Solo", 5);
    DeleteCurrentProfile();
    EXPECT_EQ(profileCount, 0);
    EXPECT_EQ(currentProfile, -1);
    EXPECT_EQ(profiles, nullptr);
    EXPECT_EQ(CurrentProfile(), nullptr);
    // The store grows again from empty.
    AddProfile("Next", 0);
    EXPECT_THAT(Names(), ElementsAre("Next"));
}

TEST_F(ProfileStoreTest, SortingByScoreKeepsTheSamePlayerCurrent) {
    AddProfile("Ten", 10);
    AddProfile("Thirty", 30);
    AddProfile("Twenty", 20);
    currentProfile = 0;
    SortProfilesByScore();
    EXPECT_THAT(Names(), ElementsAre("Thirty", "Twenty", "Ten"));
    EXPECT_EQ(currentProfile, 2);

    currentProfile = -1;
    SortProfilesByScore();
    EXPECT_EQ(currentProfile, -1);
}

TEST_F(ProfileStoreTest, SortingFollowsTheRecordWhenAFileBroughtTwinNames) {
    AddProfile("Twin", 5);
    AddProfile("Twin", 50);
    AddProfile("Other", 20);
    currentProfile = 0;  // the low-scoring twin
    // The sorted scores are 50, 20, 5. Looking the player up again by name would stop at the other
    // twin at index 0; the right record is at index 2.
    SortProfilesByScore();
    EXPECT_EQ(currentProfile, 2);
    EXPECT_EQ(profiles[currentProfile].score, 5);
}

TEST_F(ProfileStoreTest, FindProfileMatchesWholeNamesByteForByte) {
    EXPECT_EQ(FindProfile("Ann"), -1);  // empty store
    AddProfile("Ann", 0);
    AddProfile("Annabel", 0);
    EXPECT_EQ(FindProfile("Ann"), 0);
    EXPECT_EQ(FindProfile("Annabel"), 1);
    EXPECT_EQ(FindProfile("ann"), -1);
    EXPECT_EQ(FindProfile("An"), -1);
    EXPECT_EQ(FindProfile(""), -1);
}

TEST_F(ProfileStoreTest, FreeProfilesEmptiesTheArrayButKeepsTheIndex) {
    AddProfile("A", 0);
    AddProfile("B", 0);
    FreeProfiles();
    EXPECT_EQ(profileCount, 0);
    EXPECT_EQ(profiles, nullptr);
    // The index now lies outside the empty array, so CurrentProfile has to check it against
    // profileCount before using it. Code that wants no selection must set -1 itself.
    EXPECT_EQ(currentProfile, 1);
    EXPECT_EQ(CurrentProfile(), nullptr);
}

TEST_F(ProfileStoreTest, SaveFolderIsMadeInsideTheApplicationDataFolder) {
    const std::filesystem::path folder = GetSaveFolder();
    EXPECT_EQ(folder, appData.path() / "Brightfen" / "Quillora");
    EXPECT_TRUE(std::filesystem::is_directory(folder));

    // Removed while the game runs: made again by the next call.
    std::filesystem::remove_all(appData.path() / "Brightfen");
    EXPECT_EQ(GetSaveFolder(), folder);
    EXPECT_TRUE(std::filesystem::is_directory(folder));
}

TEST_F(ProfileStoreTest, SaveFolderIsTheWorkingDirectoryWithoutAnApplicationDataFolder) {
    SetAppDataFolderOverride({});
    // Either variable could still supply a folder once the override is empty, so both are cleared.
    ScopedEnv xdg("XDG_DATA_HOME"), home("HOME");
    xdg.Unset();
    home.Unset();
    TempDir work;
    ScopedWorkingDirectory cwd(work.path());
    // Paths compare as text; canonical lets a relative path or one through a symlink match the
    // temporary folder.
    EXPECT_EQ(std::filesystem::canonical(GetSaveFolder()), std::filesystem::canonical(work.path()));

    ASSERT_TRUE(CreateProfile("Here", true));
    EXPECT_EQ(SaveSettingsAndProfiles(), 1);
    EXPECT_TRUE(std::filesystem::exists(work.path() / "data5.cnf"));
}

}  // namespace
