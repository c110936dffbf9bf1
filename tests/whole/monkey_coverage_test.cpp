// Every screen and dialog of the game is reached by the monkey's CI seeds: the union of the
// lists the seed cases write (ctest runs this after them) holds every class a player can
// reach, and the level ends as a player sees them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "tests/whole/monkey_seeds.h"

namespace {

// Every screen and dialog the game builds, as ReachedClasses names them. Not listed, since
// play cannot reach them:
//   PlaceholderScreen: a factory's answer while its screen does not exist; the whole game
//     defines every factory, so none answers it.
//   PlayScreen, GameScreen, Dialog, PagedDialog, StoryNoticeDialog, DifficultyDoneDialog:
//     the bases of the screens and dialogs below; the game never builds them on their own.
constexpr const char* kRequired[] = {
    // shell and gui
    "LogoScreen",
    "MainMenuScreen",
    "CreateProfileDialog",
    "ManageProfilesDialog",
    "RenameProfileDialog",
    "DeleteProfileDialog",
    "OptionsDialog",
    "CreditsDialog",
    "TrophyAwardDialog",
    // board: the play screens' menu, rules and leave dialogs
    "InGameMenuDialog",
    "RulesDialog",
    "LeaveLevelDialog",
    // story
    "CutsceneScreen",
    "QuickTutorialScreen",
    "JourneyMapScreen",
    "JourneyMapScreen (study view)",
    "WelcomeTourDialog",
    "StudyTourDialog",
    "FirstDifficultyDoneDialog",
    "SecondDifficultyDoneDialog",
    "AllDifficultiesDoneDialog",
    "FreePlayUnlockedDialog",
    "HelperMuteDialog",
    "SongsReplayDialog",
    "FreePlaySetupDialog",
    "StoryLevelScreen",
    "StoryLevelScreen (level won)",
    "StoryLevelScreen (level lost)",
    "StoryLevelScreen (free play)",
    "GuardianChallengeDialog",
    // modes
    "DuelSetupScreen",
    "DuelIntroDialog",
    "DuelRulesDialog",
    "DuelStatisticsDialog",
    "DuoCursorInfoDialog",
    "DuelScreen",
    "LeaveDuelDialog",
    "DuelCompleteDialog",
    "BonusMazeScreen",
};

TEST(MonkeyCoverage, TheCiSeedsReachEveryScreenAndDialog) {
    std::set<std::string> reached;
    std::string missingFiles;
    for (uint32_t seed = kFirstCiSeed; seed < kFirstCiSeed + kCiSeedCount; ++seed) {
        std::ifstream in(ReachedFile(seed));
        if (!in) {
            (missingFiles += ' ') += std::to_string(seed);
            continue;
        }
        for (std::string line; std::getline(in, line);)
            if (!line.empty()) reached.insert(line);
    }
    if (!missingFiles.empty())
        ADD_FAILURE() << "no list of what they reached from seeds" << missingFiles
                      << " (the seed failed, or did not run before this check)";
    std::string missing;
    for (const char* name : kRequired)
        if (!reached.count(name)) missing += std::string("\n  ") + name;
    if (!missing.empty()) ADD_FAILURE() << "no CI seed reached:" << missing;
}

}  // namespace
