// practice --story: one story level of a fresh practice profile (tutorials off), played in
// the window as the journey map starts it.
//
//   practice --story STAGE LEVEL [--difficulty D] [--seed N] [--free-play TOTAL]
//            [--profile NAME] [--tutorials on|off] [--goals N] [--board FILE]
//
// --free-play plays the stage's free-play level with that goal total; --profile plays as
// that player (made, standing on the level, when the settings file has none); --tutorials
// makes the fresh profile with the teaching on or off (off by default); --goals sets every
// goal entry's requirement to N (0: the first chain wins); --board FILE replaces the board
// after the set-up: ten lines of ten characters, row j = line, column i = character: 0..4 an
// item of that kind, w and m shields, t a chest, s a star, o an orb, anything else random.
//
// The log (standard output) names every step of the level ("story: state N"), the board as
// set up ("story: board" and ten rows "story: row J CCCCCCCCCC", column i = character: 0..5
// an item of that kind, w and m wooden and metal shields, t a chest, s a star, o an orb,
// . anything else), every collapse with the potion's kick, and the screen the level left for.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <typeinfo>

#include "board/hud/hud_stand_ins.h"
#include "board/hud/potion_meter.h"
#include "platform/host/random.h"
#include "platform/input/mouse_position.h"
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
    int freePlayTotal = -1;  // -1: the story level
    std::string profileName;
    bool tutorials = false;
    int goals = -1;  // -1: the level table's
    std::string boardFile;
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
    LoggedStoryLevel(Application* app, const StoryOptions& o, const FreePlaySettings* freePlay)
        : StoryLevelScreen(app, freePlay ? 0 : o.level, o.stage, o.difficulty, freePlay) {
        if (!o.boardFile.empty()) ReadBoard(o.boardFile);
        if (o.goals >= 0) {
            if (GoalScroll* scroll = GetGoalScroll()) {
                for (int e = 0; e < goalEntryCount; ++e) scroll->SetEntry(e, o.goals);
            }
        }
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
        const int step = scriptStep;
        StoryLevelScreen::UpdatePlay(dt);
        LogState();
        if (sequenceState == SequenceTutorialDemo && scriptStep != step) {
            std::printf("story: step %d at %d,%d\n", int(scriptStep), mouseX, mouseY);
            std::fflush(stdout);
        }
    }
    void RenderOver() override {
        StoryLevelScreen::RenderOver();
        LogState();
    }
    ~LoggedStoryLevel() override {
        const ScoreCounter* score = GetScoreCounter();
        std::printf("story: left with score %d\n", score ? int(score->values[0]) : 0);
        std::fflush(stdout);
    }
    void TutorialCommand(int command) override {
        StoryLevelScreen::TutorialCommand(command);
        const ScoreCounter* score = GetScoreCounter();
        std::printf("story: command %d in state %d, potion %.4f, score %d\n", command,
                    int(sequenceState), double(GetPotionMeter()->rate),
                    score ? int(score->values[0]) : 0);
        std::fflush(stdout);
    }
    void OnChainCollapsed(bool boost, bool freeze, bool purge, int goalDone) override {
        StoryLevelScreen::OnChainCollapsed(boost, freeze, purge, goalDone);
        std::printf("collapse %d scoring %d\nstory: kick %.4f\n", int(board.lastChainCells),
                    int(board.chainScore), double(GetPotionMeter()->rate));
        std::fflush(stdout);
    }

  private:
    void ReadBoard(const std::string& path) {
        std::ifstream in(path);
        std::string line;
        for (int j = 0; j < kBoardSize; ++j) {
            if (!std::getline(in, line)) line.clear();
            for (int i = 0; i < kBoardSize; ++i) {
                const char ch = i < int(line.size()) ? line[size_t(i)] : '?';
                BoardCell& c = board.cells[i][j];
                c = BoardCell{CellItem, CellManaTile, -1, -1, 0, 0, 0};
                if (ch >= '0' && ch <= '4' && ch - '0' < board.kindCount) {
                    c.colour = uint8_t(ch - '0');
                } else if (ch == 'w' || ch == 'm') {
                    c.kind = CellShield;
                    c.sub = ch == 'm';
                    c.colour = uint8_t(Random() % std::max<int>(board.kindCount, 1));
                } else if (ch == 't') {
                    c.kind = CellTreasure;
                    c.colour = uint8_t(Random() % 20);
                } else if (ch == 's') {
                    c.kind = CellPowerStar;
                    c.colour = uint8_t(Random() % 100);
                } else if (ch == 'o') {
                    c.kind = CellMagicOrb;
                } else {
                    c.kind = CellEmpty;
                    board.FillCell(i, j);
                }
            }
        }
        board.starsOnBoard = 0;
        for (const auto& column : board.cells)
            for (const BoardCell& c : column) board.starsOnBoard += c.kind == CellPowerStar;
    }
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
        } else if (!std::strcmp(argv[k], "--free-play")) {
            o->freePlayTotal = std::atoi(argv[k + 1]);
            if (o->freePlayTotal < 0) return false;
        } else if (!std::strcmp(argv[k], "--profile")) {
            o->profileName = argv[k + 1];
            if (o->profileName.empty() || o->profileName.size() >= 20) return false;
        } else if (!std::strcmp(argv[k], "--tutorials")) {
            if (std::strcmp(argv[k + 1], "on") && std::strcmp(argv[k + 1], "off")) return false;
            o->tutorials = !std::strcmp(argv[k + 1], "on");
        } else if (!std::strcmp(argv[k], "--goals")) {
            o->goals = std::atoi(argv[k + 1]);
            if (o->goals < 0 || o->goals > 65535) return false;
        } else if (!std::strcmp(argv[k], "--board")) {
            o->boardFile = argv[k + 1];
        } else {
            return false;
        }
    }
    return o->level >= 1 && o->level <= 7 && o->stage >= 1 && o->stage <= 6 &&
           o->difficulty >= 1 && o->difficulty <= 3;
}

// A new practice profile (one left by an earlier run is replaced), tutorials off unless
// asked for, standing on the level; or the named player as the settings file has it.
void UsePracticeProfile(const StoryOptions& o) {
    if (!o.profileName.empty()) {
        const int32_t named = FindProfile(o.profileName);
        if (named >= 0) {
            currentProfile = named;
            return;
        }
    }
    const std::string name = o.profileName.empty() ? "practice" : o.profileName;
    const int32_t found = FindProfile(name);
    if (found >= 0) {
        currentProfile = found;
        DeleteCurrentProfile();
    }
    if (!CreateProfile(name, o.tutorials)) return;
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
                     "         [--free-play TOTAL] [--profile NAME] [--tutorials on|off]\n"
                     "         [--goals N] [--board FILE]\n"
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
    FreePlaySettings freePlay;
    if (options.freePlayTotal >= 0) {
        freePlay.goalTotal = options.freePlayTotal;
        const PlayerProfile* p = CurrentProfile();
        freePlay.startMagic = p ? p->magicPoints : 0;
    }
    const FreePlaySettings* chosen = options.freePlayTotal >= 0 ? &freePlay : nullptr;
    if (!StoryLevelScreen::IsBuildable(chosen ? 0 : options.level, options.stage,
                                       options.difficulty, chosen)) {
        std::fprintf(stderr, "practice: no profile for the level\n");
        loop.Shutdown();
        return 1;
    }
    delete loop.app->currentScreen;
    loop.app->currentScreen = nullptr;
    if (options.seeded) FixNextBoardSeed(options.seed);
    loop.app->currentScreen = new LoggedStoryLevel(loop.app, options, chosen);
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
