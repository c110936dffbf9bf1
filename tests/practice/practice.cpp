// practice: a test driver, not part of the game. It starts the application as the game
// does and plays one board in a practice game screen, so the board can be tried and driven
// by scripts before the menu reaches it.
//
//   practice [--features MASK] [--seed N] [--board FILE] [--chains N]
//   practice --maze N ... (practice_maze.cpp)
//   practice --story STAGE LEVEL [--difficulty D] [--seed N]   (practice_story.cpp)
//
// FILE holds ten lines of ten characters, row j = line, column i = character: 0..4 an item
// of that kind, w a wooden shield, m a metal shield, t a chest, s a star, o an orb; anything
// else is filled at random. Each collapse is logged on standard output; when no move is
// left (or after N chains) the board is wiped, Continue leads to the journey map.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "board/game_screen.h"
#include "board/hud/hud_stand_ins.h"
#include "platform/firstrun/art_conversion.h"
#include "platform/host/random.h"
#include "shell/application.h"
#include "shell/run_game.h"

namespace {

struct Options {
    int32_t features = 0;
    bool seeded = false;
    uint32_t seed = 0;
    std::string boardFile;
    int chains = -1;
};

class PracticeScreen : public GameScreen {
  public:
    PracticeScreen(Application* app, const Options& options)
        : GameScreen(app, false), chainsLeft_(options.chains) {
        static const char* const kKinds[5] = {"data\\comp\\eye", "data\\comp\\feather",
                                              "data\\comp\\sulfur", "data\\comp\\jade",
                                              "data\\comp\\fiolka_blue"};
        for (const char* kind : kKinds) AddItemKind(kind, nullptr);
        BuildItemGlowImages();
        hud[HudScoreCounter] = new ScoreCounter(this, 0, -1);
        auto* scroll = new GoalScroll(this);
        for (int k = 0; k < 5; ++k) scroll->SetEntry(k, 999);
        hud[HudGoalScroll] = scroll;
        GetMagicStaff()->SetValues(100, -1);
        LoadFeatureImages(options.features);
        if (options.seeded) SeedRandom(options.seed);
        board.shieldChance = (options.features & FeatureWoodenShields) ? 100 : 0;
        if (!options.boardFile.empty()) {
            ReadBoard(options.boardFile);
        } else {
            do {
                for (int i = 0; i < 10; ++i)
                    for (int j = 0; j < 10; ++j) {
                        board.cells[i][j] = BoardCell{CellEmpty, CellManaTile, -1, -1, 0, 0, 0};
                        board.FillCell(i, j);
                    }
                board.SettleShields();
            } while (board.CheckNoMovesSilently());
        }
        StartBoardBuild(CellOrderSpiral);
    }

    void OnGoalPresented(int step) override {
        if (board.playState == PlayPresented) {
            std::printf("practice: presented %d\n", step);
            std::fflush(stdout);
            resume_ = true;
        }
    }
    void UpdatePlay(float dt) override {
        if (resume_) {
            resume_ = false;
            ResumePlay();
            if (SpellBook* book = GetSpellBook()) book->Open();
        }
        if (checkBoard_ && board.playState == PlayWaiting) {
            checkBoard_ = false;
            if (chainsLeft_ == 0 || board.CheckNoMoves()) {
                std::printf("practice: board over\n");
                std::fflush(stdout);
                StartBoardTransition();
            }
        }
        GameScreen::UpdatePlay(dt);
    }
    void OnChainCollapsed(bool, bool, bool, int) override {
        std::printf("collapse %d scoring %d\n", int(board.lastChainCells), int(board.chainScore));
        std::fflush(stdout);
        if (chainsLeft_ > 0) --chainsLeft_;
    }
    // The board is looked at on the next update, once the move has fully settled.
    void OnMoveFinished(bool) override { checkBoard_ = true; }
    void OnBoardTransitionDone() override { ShowResultButtons(ResultContinue); }

  private:
    void ReadBoard(const std::string& path) {
        std::ifstream in(path);
        std::string line;
        for (int j = 0; j < 10; ++j) {
            if (!std::getline(in, line)) line.clear();
            for (int i = 0; i < 10; ++i) {
                const char ch = i < int(line.size()) ? line[size_t(i)] : '?';
                BoardCell& c = board.cells[i][j];
                c = BoardCell{CellItem, CellManaTile, -1, -1, 0, 0, 0};
                if (ch >= '0' && ch <= '4') {
                    c.colour = uint8_t(ch - '0');
                } else if (ch == 'w' || ch == 'm') {
                    c.kind = CellShield;
                    c.sub = ch == 'm';
                    c.colour = uint8_t(Random() % 5);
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
    }

    int chainsLeft_;
    bool resume_ = false;
    bool checkBoard_ = false;
};

bool ParseOptions(int argc, char** argv, Options* options) {
    // Every option takes a value: the options go two words at a time.
    for (int k = 1; k < argc; k += 2) {
        const char* arg = argv[k];
        const char* value = k + 1 < argc ? argv[k + 1] : nullptr;
        if (!value) return false;
        if (!std::strcmp(arg, "--features")) {
            options->features = int32_t(std::strtol(value, nullptr, 0));
        } else if (!std::strcmp(arg, "--seed")) {
            options->seeded = true;
            options->seed = uint32_t(std::strtoul(value, nullptr, 0));
        } else if (!std::strcmp(arg, "--board")) {
            options->boardFile = value;
        } else if (!std::strcmp(arg, "--chains")) {
            options->chains = std::atoi(value);
        } else {
            return false;
        }
    }
    return true;
}

}  // namespace

int PracticeDuel(int argc, char** argv);
int PracticeMazeMain(int argc, char** argv);
int RunStoryPractice(int argc, char** argv);

int main(int argc, char** argv) {
    if (argc > 1 && !std::strcmp(argv[1], "--duel")) return PracticeDuel(argc, argv);
    if (argc > 1 && !std::strcmp(argv[1], "--maze")) return PracticeMazeMain(argc, argv);
    if (argc > 1 && !std::strcmp(argv[1], "--story")) return RunStoryPractice(argc, argv);
    Options options;
    if (!ParseOptions(argc, argv, &options)) {
        std::fprintf(stderr,
                     "usage: practice [--features MASK] [--seed N] [--board FILE] [--chains N]\n");
        return 2;
    }
    UnpackArtIfNeeded();
    GameLoop loop;
    if (!loop.Start()) {
        std::fprintf(stderr, "practice: the game window could not be opened\n");
        return 1;
    }
    // The logo screen has loaded the shared art; the practice board takes its place.
    delete loop.app->currentScreen;
    loop.app->currentScreen = new PracticeScreen(loop.app, options);
    loop.app->FadeScreen(false, 500);
    // Which screen the board left to, for scripts that follow the way out.
    Screen* shown = loop.app->currentScreen;
    while (loop.RunPass()) {
        if (loop.app->currentScreen == shown) continue;
        shown = loop.app->currentScreen;
        // The story's headers clash with the board's, so the screen is told by its type's name.
        const std::string type = shown ? typeid(*shown).name() : "none";
        const char* name = type.find("JourneyMapScreen") != std::string::npos ? "journey map"
                           : type.find("MainMenuScreen") != std::string::npos ? "main menu"
                                                                              : type.c_str();
        std::printf("practice: now %s\n", name);
        std::fflush(stdout);
    }
    loop.Shutdown();
    std::printf("practice: ended\n");
    return 0;
}
