// practice --story: one story level of a fresh practice profile (tutorials off), played in
// the window as the journey map starts it.
//
//   practice --story STAGE LEVEL [--difficulty D] [--seed N]
//
// The log (standard output) names every step of the level ("story: state N"), the board as
// set up ("story: board" and ten rows "story: row J CCCCCCCCCC", column i = character: 0..5
// an item of that kind, w and m wooden and metal shields, t a chest, s a star, o an orb,
// . anything else), every collapse with the potion's kick, and the screen the level left for.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>

#include "board/hud/potion_meter.h"
#include "platform/firstrun/art_conversion.h"
#include "shell/application.h"
#include "shell/profile/profile_store.h"
#include "shell/run_game.h"
#include "story/story_level_screen.h"

int RunStoryPractice(int argc, char** argv);

namespace {

struct StoryOptions {
    int stage = 1;
    int level = 1;
    int difficulty = 1;
    bool seeded = false;
    uint32_t seed = 0;
};

char CellCode(const BoardCell& c) {
    switch (c.kind) {
        case CellItem:
            return char('0' + c.colour % 10);
        case CellShield:
        case CellFallingShield:
            return c.sub ? 'm' : 'w';
        case CellTreasure:
            return 't';
        case CellPowerStar:
            return 's';
        case CellMagicOrb:
            return 'o';
        default:
            return '.';
    }
}

// The level as the game plays it, with a log of what happens.
class LoggedStoryLevel : public StoryLevelScreen {
  public:
    LoggedStoryLevel(Application* app, const StoryOptions& o)
        : StoryLevelScreen(app, o.level, o.stage, o.difficulty, nullptr) {
        std::printf("story: stage %d level %d difficulty %d\nstory: board\n", o.stage, o.level,
                    o.difficulty);
        for (int j = 0; j < kBoardSize; ++j) {
            char row[kBoardSize + 1] = {};
            for (int i = 0; i < kBoardSize; ++i) row[i] = CellCode(board.cells[i][j]);
            std::printf("story: row %d %s\n", j, row);
        }
        LogState();
    }
    void UpdatePlay(float dt) override {
        StoryLevelScreen::UpdatePlay(dt);
        LogState();
    }
    void RenderOver() override {
        StoryLevelScreen::RenderOver();
        LogState();
    }
    void OnChainCollapsed(bool boost, bool freeze, bool purge, int goalDone) override {
        StoryLevelScreen::OnChainCollapsed(boost, freeze, purge, goalDone);
        std::printf("collapse %d scoring %d\nstory: kick %.4f\n", int(board.lastChainCells),
                    int(board.chainScore), double(GetPotionMeter()->rate));
        std::fflush(stdout);
    }

  private:
    void LogState() {
        if (sequenceState == logged_) return;
        logged_ = sequenceState;
        std::printf("story: state %d\n", int(logged_));
        std::fflush(stdout);
    }
    int logged_ = -1;
};

bool ParseStoryOptions(int argc, char** argv, StoryOptions* o) {
    if (argc < 4 || std::strcmp(argv[1], "--story") != 0) return false;
    o->stage = std::atoi(argv[2]);
    o->level = std::atoi(argv[3]);
    for (int k = 4; k < argc; k += 2) {
        if (k + 1 >= argc) return false;
        if (!std::strcmp(argv[k], "--difficulty")) {
            o->difficulty = std::atoi(argv[k + 1]);
        } else if (!std::strcmp(argv[k], "--seed")) {
            o->seeded = true;
            o->seed = uint32_t(std::strtoul(argv[k + 1], nullptr, 0));
        } else {
            return false;
        }
    }
    return o->level >= 1 && o->level <= 7 && o->stage >= 1 && o->stage <= 6 &&
           o->difficulty >= 1 && o->difficulty <= 3;
}

// A new practice profile (one left by an earlier run is replaced), tutorials off, standing
// on the level.
void UsePracticeProfile(const StoryOptions& o) {
    const int32_t found = FindProfile("practice");
    if (found >= 0) {
        currentProfile = found;
        DeleteCurrentProfile();
    }
    if (!CreateProfile("practice", false)) return;
    PlayerProfile* p = CurrentProfile();
    p->stage = uint8_t(o.stage);
    p->level = uint8_t(o.level);
    p->difficulty = uint8_t(o.difficulty);
}

}  // namespace

int RunStoryPractice(int argc, char** argv) {
    StoryOptions options;
    if (!ParseStoryOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: practice --story STAGE LEVEL [--difficulty D] [--seed N]\n"
                     "  (stage 1..6, level 1..7, difficulty 1..3)\n");
        return 2;
    }
    UnpackArtIfNeeded();
    GameLoop loop;
    if (!loop.Start()) {
        std::fprintf(stderr, "practice: the game window could not be opened\n");
        return 1;
    }
    UsePracticeProfile(options);
    if (!StoryLevelScreen::IsBuildable(options.level, options.stage, options.difficulty,
                                       nullptr)) {
        std::fprintf(stderr, "practice: no profile for the level\n");
        loop.Shutdown();
        return 1;
    }
    delete loop.app->currentScreen;
    loop.app->currentScreen = nullptr;
    if (options.seeded) FixNextBoardSeed(options.seed);
    loop.app->currentScreen = new LoggedStoryLevel(loop.app, options);
    Screen* shown = loop.app->currentScreen;
    while (loop.RunPass()) {
        if (loop.app->currentScreen == shown) continue;
        shown = loop.app->currentScreen;
        const std::string type = shown ? typeid(*shown).name() : "none";
        const char* name = type.find("JourneyMapScreen") != std::string::npos ? "journey map"
                           : type.find("MainMenuScreen") != std::string::npos ? "main menu"
                           : type.find("DuelScreen") != std::string::npos     ? "duel"
                                                                              : type.c_str();
        std::printf("practice: now %s\n", name);
        std::fflush(stdout);
    }
    loop.Shutdown();
    std::printf("practice: ended\n");
    return 0;
}
