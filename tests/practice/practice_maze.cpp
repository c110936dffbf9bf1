// practice --maze N: the bonus maze N (1..7) played in the window, as a won fourth level
// opens it, with what happens logged on standard output for scripts.
//
//   practice --maze N [--seed S] [--profile NAME] [--tutorials on|off] [--rate R]
//
// --seed fixes the ghosts' random numbers, --profile plays for that player (made when
// missing; else the current one, else "Practice"), --tutorials off marks the bonus
// tutorial as seen and on as not, --rate sets the sand glass's rate (a test knob). The log
// has the round's states, the imp's cells, the pick-ups, the end and the tally; Continue
// leads to the journey map.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <typeinfo>

#include "board/hud/sand_glass.h"
#include "board/hud/score_counter.h"
#include "modes/maze/bonus_maze_screen.h"
#include "modes/maze/maze_ghost.h"
#include "platform/art/shared_images.h"
#include "platform/display/display.h"
#include "platform/firstrun/art_conversion.h"
#include "shell/application.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "shell/rank_table.h"
#include "shell/run_game.h"

namespace {

struct MazeOptions {
    int maze = 1;
    bool seeded = false;
    uint32_t seed = 0;
    std::string profile;
    int tutorials = -1;  // -1 as the profile has it, 0 off, 1 on
    float rate = -1;
};

bool mazeAlive = false;

class PracticeMaze : public BonusMazeScreen {
  public:
    PracticeMaze(Application* app, int number, float rate) : BonusMazeScreen(app, number) {
        if (rate >= 0) glassRate = rate;
        mazeAlive = true;
        Log();
    }
    ~PracticeMaze() override { mazeAlive = false; }

    void UpdatePlay(float dt) override {
        BonusMazeScreen::UpdatePlay(dt);
        Log();
    }
    void CollectDiamond(int row, int col) override {
        BonusMazeScreen::CollectDiamond(row, col);
        std::printf("maze: diamond %d %d score %d\n", row, col, int(ShownScore()));
        std::fflush(stdout);
    }
    void OnLeave() override {
        BonusMazeScreen::OnLeave();
        std::printf("maze: left with score %d\n", int(ShownScore()));
        std::fflush(stdout);
    }

  private:
    int32_t ShownScore() const {
        return Counter() ? Counter()->values[0] : 0;
    }
    void Log() {
        if (roundState != state_) {
            state_ = roundState;
            std::printf("maze: state %d\n", int(roundState));
            if (roundState == MazeEndFlash)
                std::printf("maze: end %d catcher %d glass %d\n", int(endKind), int(catcher),
                            Glass() ? int(Glass()->stoppedPercent) : -1);
            if (roundState == MazeContinue || roundState == MazePromote)
                std::printf("maze: tally diamonds %d level %d clear %d time %d score %d%s\n",
                            int(diamondsCollected - 1), int(levelScore), int(clearBonus),
                            int(timeBonusShown), int(ShownScore()),
                            roundState == MazePromote ? " promoted" : "");
        }
        if (imp && (imp->row != row_ || imp->col != col_)) {
            row_ = imp->row;
            col_ = imp->col;
            std::printf("maze: imp %d %d at %d %d\n", row_, col_, int(imp->x), int(imp->y));
        }
        std::fflush(stdout);
    }
    int state_ = -1, row_ = -1, col_ = -1;
};

bool ParseMazeOptions(int argc, char** argv, MazeOptions* options) {
    for (int k = 1; k + 1 < argc; k += 2) {
        const char* arg = argv[k];
        const char* value = argv[k + 1];
        if (!std::strcmp(arg, "--maze")) {
            options->maze = std::atoi(value);
        } else if (!std::strcmp(arg, "--seed")) {
            options->seeded = true;
            options->seed = uint32_t(std::strtoul(value, nullptr, 0));
        } else if (!std::strcmp(arg, "--profile")) {
            options->profile = value;
        } else if (!std::strcmp(arg, "--tutorials")) {
            if (!std::strcmp(value, "on"))
                options->tutorials = 1;
            else if (!std::strcmp(value, "off"))
                options->tutorials = 0;
            else
                return false;
        } else if (!std::strcmp(arg, "--rate")) {
            options->rate = float(std::atof(value));
        } else {
            return false;
        }
    }
    return argc % 2 == 1;
}

void ChooseProfile(const MazeOptions& options) {
    if (!options.profile.empty()) {
        const int32_t found = FindProfile(options.profile);
        if (found >= 0)
            currentProfile = found;
        else
            (void)CreateProfile(options.profile, true);
    } else if (!CurrentProfile()) {
        if (profileCount > 0)
            currentProfile = 0;
        else
            (void)CreateProfile("Practice", true);
    }
    PlayerProfile* profile = CurrentProfile();
    if (!profile) return;
    if (options.tutorials == 0) profile->hintFlags2 |= 0x40;
    if (options.tutorials == 1) profile->hintFlags2 &= uint8_t(~0x40);
    levelStartScore = profile->score;
}

}  // namespace

int PracticeMazeMain(int argc, char** argv) {
    MazeOptions options;
    if (!ParseMazeOptions(argc, argv, &options) || options.maze < 1 || options.maze > 7) {
        std::fprintf(stderr,
                     "usage: practice --maze N [--seed S] [--profile NAME] [--tutorials on|off] "
                     "[--rate R]\n");
        return 2;
    }
    UnpackArtIfNeeded();
    GameLoop loop;
    if (!loop.Start()) {
        std::fprintf(stderr, "practice: the game window could not be opened\n");
        return 1;
    }
    delete loop.app->currentScreen;
    loop.app->currentScreen = nullptr;
    ChooseProfile(options);
    if (options.seeded) SetFixedGhostSeed(true, options.seed);
    // The maze opens on the frame a won level leaves: the game screen's picture.
    Surface* screen = GetScreenSurface();
    if (SharedImages::gameScreen && SharedImages::gameScreen->GetSurface() && screen)
        BlitSurface(SharedImages::gameScreen->GetSurface(), nullptr, screen, nullptr);
    loop.app->currentScreen = new PracticeMaze(loop.app, options.maze, options.rate);
    Screen* shown = loop.app->currentScreen;
    bool wasAlive = true;
    while (loop.RunPass()) {
        if (mazeAlive || !wasAlive) continue;
        wasAlive = false;
        shown = loop.app->currentScreen;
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
