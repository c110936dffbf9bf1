// The game's busiest frames on the null host, each against copying and presenting the whole
// 800 x 600 screen in the same run (target: at most 2 of it): the main menu with its
// sparkles, the journey map with the pointer moving over it, a game screen in the middle of
// a slide with chests and stars animating, the duel on the frames where the computer
// thinks, and the bonus maze with its ghosts on the move. Runs on the whole stand-in data
// set, built into a temporary folder (or on the converted data folder QUILLORA_BENCH_DATA
// names).
//
// The duel cases play whole duels between two computer players of one level, duel after
// duel, and time only the frames whose render runs the opponent's search (the first look
// at the board and the trial swaps after it), whole; the frames in between, where the
// pointer plays the move or the search waits out the board's heavy frames, are not
// measured. DuelThinkFrame gives the mean of those frames
// (and their 99th percentile as a counter); DuelSlowestThinkFrame plays a fixed run of
// them five times and gives the slowest frame, each frame timed by the least of its five
// times so that a frame the machine's other work held up does not pass for a slow one.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "bench/maze_in_play.h"
#include "board/game_screen.h"
#include "board/hud/sand_glass.h"
#include "gui/main_menu_screen.h"
#include "modes/duel/duel_screen.h"
#include "modes/maze/bonus_maze_screen.h"
#include "modes/maze/maze_ghost.h"
#include "platform/art/image.h"
#include "platform/audio/audio_device.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/display/window_proc.h"
#include "platform/firstrun/art_conversion.h"
#include "platform/graphics/surface.h"
#include "platform/host/app_data_folder.h"
#include "platform/host/clock.h"
#include "platform/host/null/null_audio_output.h"
#include "platform/host/null/null_display_host.h"
#include "platform/host/random.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/profile/player_profile.h"
#include "shell/profile/profile_store.h"
#include "story/journey_map_screen.h"
#include "tools/makedata/data_set_builder.h"
#include "tools/makedata/manifest.h"

namespace {

namespace fs = std::filesystem;

// Time that leaps at every look, so that the blocking fades end at once. The music thread,
// which polls every millisecond, really sleeps, as it does in the game, instead of spinning
// against the frames being measured.
class LeapingClock final : public Clock {
  public:
    uint32_t Ticks() override { return now_ += 250; }
    void Sleep(uint32_t ms) override {
        if (std::this_thread::get_id() != owner_) {
            std::this_thread::sleep_for(std::chrono::milliseconds(ms));
            return;
        }
        now_ += ms;
    }

    // Back to the first tick, for a run to be played again.
    void Restart() { now_ = 0; }

  private:
    std::atomic<uint32_t> now_{0};
    std::thread::id owner_ = std::this_thread::get_id();
};

const fs::path& Folder() {
    static const fs::path f =
        fs::temp_directory_path() / ("quillora-frame-bench-" + std::to_string(getpid()));
    return f;
}

void EnterData() {
    if (const char* data = std::getenv("QUILLORA_BENCH_DATA")) {
        fs::current_path(data);
        return;
    }
    const BuildReport report = BuildDataSet(ParseManifest(BuiltInManifestText()), Folder() / "game", 4);
    if (!report.errors.empty()) std::fprintf(stderr, "%s\n", report.errors[0].c_str());
    fs::current_path(Folder() / "game");
    for (int i = 0; i < kArtConversionCount; ++i) (void)UnpackArtFile(i);
}

Application* app = nullptr;
ScopedNullDisplayHost* host = nullptr;
LeapingClock* leapingClock = nullptr;

// The screen the next Show makes current is built after the old one has gone, as the game
// does: a screen takes over the cursors and art its predecessor leaves.
void Leave() {
    delete app->currentScreen;
    app->currentScreen = nullptr;
}

void Show(Screen* screen) {
    delete app->currentScreen;
    app->currentScreen = screen;
    app->Update(0);
    app->Render();
}

// A pointer that wanders over the screen, one step a frame.
void Wander(int frame) {
    mouseX = 40 + (frame * 7) % 720;
    mouseY = 150 + (frame * 3) % 320;
}

void Frame() {
    app->Update(1.0f / 60);
    app->Render();
    (*host)->presented.clear();
}

void WholeScreenCopyAndPresent(benchmark::State& state) {
    Surface* screen = GetScreenSurface();
    std::unique_ptr<Image> copy(Image::CreateBlank(800, 600, false));
    for (auto _ : state) {
        BlitSurface(copy->GetSurface(), nullptr, screen, nullptr);
        PresentRect(screen, 0, 0, 0, 0);
        (*host)->presented.clear();
    }
}

void MainMenuFrame(benchmark::State& state) {
    Show(new MainMenuScreen(app));
    int frame = 0;
    for (auto _ : state) {
        Wander(frame++);
        Frame();
    }
    state.counters["particles"] = app->particleCount;
}

void JourneyMapFrame(benchmark::State& state) {
    Show(new JourneyMapScreen(app));
    int frame = 0;
    for (auto _ : state) {
        Wander(frame++);
        Frame();
    }
}

// A ten-cell slide down one column, half way, over a board of items with four chests and
// four stars whose animations step every frame.
void GameScreenMidSlideFrame(benchmark::State& state) {
    auto* game = new GameScreen(app, false);
    static const char* const kinds[5] = {"data\\comp\\eye", "data\\comp\\feather",
                                         "data\\comp\\sulfur", "data\\comp\\jade",
                                         "data\\comp\\fiolka_blue"};
    for (const char* k : kinds) game->AddItemKind(k, nullptr);
    game->BuildItemGlowImages();
    game->LoadFeatureImages(FeatureTreasure | FeaturePowerStar);
    Show(game);
    BoardRules& r = game->board;
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j)
            r.cells[i][j] = BoardCell{CellItem, CellManaTile, -1, -1, uint8_t((i + 2 * j) % 5), 0, 0};
    for (int k = 0; k < 4; ++k) {
        r.cells[2 * k + 1][3] = BoardCell{CellTreasure, CellManaTile | CellAnimated, -1, -1, 0, 0, 0};
        r.cells[2 * k + 1][7] = BoardCell{CellPowerStar, CellManaTile | CellAnimated, -1, -1, 0, 0, 0};
    }
    game->panelState = PanelBeforeTransition;
    game->ResumePlay();
    Frame();
    for (int j = 0; j < 10; ++j) {
        r.cells[4][j].nextI = j < 9 ? 4 : -1;
        r.cells[4][j].nextJ = j < 9 ? int16_t(j + 1) : -1;
        r.cells[4][j].flags |= CellAnimated;
    }
    r.pathStartI = 4;
    r.pathStartJ = 0;
    r.playState = PlaySlide;
    r.puffProgress = 1;
    int frame = 0;
    for (auto _ : state) {
        ++frame;
        r.slideProgress = 0.3f + 0.4f * float(frame % 10) / 10;
        for (int k = 0; k < 4; ++k) {
            r.cells[2 * k + 1][3].colour = uint8_t(frame % 20);
            r.cells[2 * k + 1][7].colour = uint8_t(frame % 100);
        }
        r.boardChanged = true;
        game->dirtyRects.clear();  // as every update does
        app->Render();
        (*host)->presented.clear();
    }
}

// Duels between two computer players of one level, one after another, each on a board of
// its own.
class ComputerDuels {
  public:
    explicit ComputerDuels(int32_t level) : level_(level) {}

    // Plays on until a frame whose render runs the opponent's search, and gives that
    // frame's time in seconds (its update included); the frames before it are not counted.
    // Negative when the duels stopped reaching one.
    double PlayToThinkFrame() {
        for (int n = 0; n < 20000; ++n) {
            if (!duel_ || duel_->duelEnded || app->currentScreen != duel_) StartDuel();
            const int32_t steps = duel_->opponent.thinkSteps;
            const auto start = std::chrono::steady_clock::now();
            app->Update(1.0f / 60);
            app->Render();
            (*host)->presented.clear();
            const auto end = std::chrono::steady_clock::now();
            if (duel_->opponent.thinkSteps == steps) {
                thinking_ = false;
                continue;
            }
            if (!thinking_) ++thinkRuns;
            thinking_ = true;
            return std::chrono::duration<double>(end - start).count();
        }
        return -1;
    }

    // Where the duel's search stands after the last frame, to see that a replay plays the
    // same frames.
    uint32_t SearchState() const {
        if (!duel_) return 0;
        return uint32_t(duel_->duelState) << 16 | uint32_t(duel_->opponent.trialFirst) << 8 |
               uint32_t(duel_->opponent.trialSecond);
    }

    // Times the computer started to think (a turn, or the chain after a spell).
    int thinkRuns = 0;

  private:
    void StartDuel() {
        static const char* const kImages[5] = {"data\\comp\\eye.bmp", "data\\comp\\feather.bmp",
                                               "data\\comp\\sulfur.bmp", "data\\comp\\jade.bmp",
                                               "data\\comp\\fiolka_blue.bmp"};
        static const char* const kAlphas[5] = {"data\\comp\\eye_a.bmp", "data\\comp\\feather_a.bmp",
                                               "data\\comp\\sulfur_a.bmp", "data\\comp\\jade_a.bmp",
                                               "data\\comp\\fiolka_blue_a.bmp"};
        DuelScreenSetup setup;
        setup.speedType = 4;
        setup.whiteIsComputer = setup.blackIsComputer = 1;
        setup.whiteAiLevel = setup.blackAiLevel = level_;
        setup.whiteMagic = setup.blackMagic = 50;
        for (int k = 0; k < 5; ++k) setup.components[k] = {kImages[k], kAlphas[k], 30, 30};
        CurrentProfile()->duelWelcomeShown |= 1;
        Leave();
        duel_ = new DuelScreen(app, setup);
        Show(duel_);
    }

    int32_t level_;
    DuelScreen* duel_ = nullptr;
    bool thinking_ = false;
};

// Every think frame of the duels at one computer level, timed alone.
void DuelThinkFrame(benchmark::State& state, int32_t level) {
    ComputerDuels duels(level);
    std::vector<double> times;
    for (auto _ : state) {
        const double seconds = duels.PlayToThinkFrame();
        if (seconds < 0) {
            state.SkipWithError("the duels stopped thinking");
            return;
        }
        state.SetIterationTime(seconds);
        times.push_back(seconds * 1e6);
    }
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    state.counters["p99_us"] = times[times.size() * 99 / 100];
    if (duels.thinkRuns > 0)
        state.counters["frames_per_think"] = double(times.size()) / duels.thinkRuns;
}

// The slowest think frame of a fixed run of duels at one level. The run is played five
// times from the same clock and seed; each frame's time is the least of its five, so that
// what the machine's other work added to a frame is gone, and the case's time is the
// greatest of those.
void DuelSlowestThinkFrame(benchmark::State& state, int32_t level) {
    constexpr int kFrames = 3000;
    constexpr int kReplays = 5;
    std::vector<double> least(kFrames, 1e9);
    std::vector<uint32_t> trace;
    for (auto _ : state) {
        int thinkRuns = 0;
        for (int r = 0; r < kReplays; ++r) {
            // Nothing of the last run is left to draw random numbers in this one.
            Leave();
            app->FlushParticles();
            leapingClock->Restart();
            SeedRandom(1);
            ComputerDuels duels(level);
            for (int n = 0; n < kFrames; ++n) {
                const double seconds = duels.PlayToThinkFrame();
                if (seconds < 0) {
                    state.SkipWithError("the duels stopped thinking");
                    return;
                }
                if (r == 0) {
                    trace.push_back(duels.SearchState());
                } else if (trace[n] != duels.SearchState()) {
                    state.SkipWithError("a replay played other frames");
                    return;
                }
                least[n] = std::min(least[n], seconds);
            }
            thinkRuns = duels.thinkRuns;
        }
        const auto slowest = std::max_element(least.begin(), least.end());
        state.SetIterationTime(*slowest);
        state.counters["frame"] = double(slowest - least.begin());
        std::vector<double> sorted = least;
        std::sort(sorted.begin(), sorted.end());
        state.counters["p99_us"] = sorted[kFrames * 99 / 100] * 1e6;
        state.counters["frames_per_think"] = double(kFrames) / std::max(thinkRuns, 1);
    }
}

// The bonus maze in play: the imp walking from cell to cell, both ghosts wandering, a taken
// diamond flying to the scroll and the sparkles on the diamonds.
void MazeGhostsFrame(benchmark::State& state) {
    SetFixedGhostSeed(true, 3);
    CurrentProfile()->hintFlags2 |= 0x40;
    Leave();
    auto* maze = new BonusMazeScreen(app, 1);
    Show(maze);
    for (int k = 0; k < 300 && maze->roundState != MazeWaitStart; ++k) Frame();
    ClickMazeStart(maze);
    for (int k = 0; k < 3000 && maze->roundState != MazePlay; ++k) Frame();
    SetFixedGhostSeed(false, 0);
    if (maze->roundState != MazePlay) {
        state.SkipWithError("the round did not reach play");
        return;
    }
    int ghostSteps = 0;
    for (auto _ : state) {
        KeepMazeInPlay(maze, &ghostSteps);
        Frame();
        if (maze->roundState != MazePlay) {
            state.SkipWithError("the round ended");
            return;
        }
    }
    state.counters["ghosts_moving"] =
        benchmark::Counter(ghostSteps / 2.0, benchmark::Counter::kAvgIterations);
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

void PrintRatio(const RatioReporter& r, const std::string& what, const char* text) {
    const auto a = r.times.find(what), b = r.times.find("WholeScreenCopyAndPresent");
    if (a == r.times.end() || b == r.times.end() || b->second <= 0) return;
    std::printf("%s / whole screen copied and presented: %.3f   (target <= 2)\n", text,
                a->second / b->second);
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path previous = fs::current_path();
    EnterData();
    fs::create_directories(Folder() / "save");
    SetAppDataFolderOverride(Folder() / "save");
    ScopedNullDisplayHost nullHost;
    host = &nullHost;
    ResetWindowProcState();
    CreateMainWindow("Quillora");
    AppDisplay display;
    display.screen = SetVideoMode(800, 600, false);
    display.w = 800;
    display.h = 600;
    SetOpenDisplay(&display);
    SetAudioOutputFactory(&MakeNullAudioOutput);
    LeapingClock clock;
    SetClock(&clock);
    leapingClock = &clock;
    {
        auto application = std::make_unique<Application>(&display);
        app = application.get();
        (void)CreateProfile("Bench", false);
        PlayerProfile& p = *CurrentProfile();
        p.stage = 4, p.level = 5;
        for (int n : {0, 1, 4, 5, 6, 8}) p.notices[n] = 1;
        p.helperQuestionAsked = 1;

        for (auto [name, run] : {std::pair{"WholeScreenCopyAndPresent", &WholeScreenCopyAndPresent},
                                 {"MainMenuFrame", &MainMenuFrame},
                                 {"JourneyMapFrame", &JourneyMapFrame},
                                 {"GameScreenMidSlideFrame", &GameScreenMidSlideFrame}})
            benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMicrosecond);
        for (auto [name, level] :
             {std::pair{"DuelThinkFrameAdept", AiAdept}, {"DuelThinkFrameMaster", AiMaster}})
            benchmark::RegisterBenchmark(name, &DuelThinkFrame, level)
                ->UseManualTime()
                ->Unit(benchmark::kMicrosecond);
        for (auto [name, level] : {std::pair{"DuelSlowestThinkFrameAdept", AiAdept},
                                   {"DuelSlowestThinkFrameMaster", AiMaster}})
            benchmark::RegisterBenchmark(name, &DuelSlowestThinkFrame, level)
                ->UseManualTime()
                ->Iterations(1)
                ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("MazeGhostsFrame", &MazeGhostsFrame)
            ->Unit(benchmark::kMicrosecond);
        benchmark::Initialize(&argc, argv);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        std::printf("\n");
        PrintRatio(reporter, "MainMenuFrame", "Main menu frame with sparkles");
        PrintRatio(reporter, "JourneyMapFrame", "Journey map frame");
        PrintRatio(reporter, "GameScreenMidSlideFrame", "Game screen mid-slide");
        PrintRatio(reporter, "DuelThinkFrameAdept/manual_time", "Duel think frame, Adept, mean");
        PrintRatio(reporter, "DuelSlowestThinkFrameAdept/iterations:1/manual_time",
                   "Duel think frame, Adept, slowest");
        PrintRatio(reporter, "DuelThinkFrameMaster/manual_time", "Duel think frame, Master, mean");
        PrintRatio(reporter, "DuelSlowestThinkFrameMaster/iterations:1/manual_time",
                   "Duel think frame, Master, slowest");
        PrintRatio(reporter, "MazeGhostsFrame", "Bonus maze frame with ghosts");
    }
    SetClock(nullptr);
    SetAudioOutputFactory(nullptr);
    DeleteAudioDevice(GetAudioDevice());
    SetOpenDisplay(nullptr);
    CloseDisplay();
    SetAppDataFolderOverride({});
    fs::current_path(previous);
    std::error_code error;
    fs::remove_all(Folder(), error);
    return 0;
}
