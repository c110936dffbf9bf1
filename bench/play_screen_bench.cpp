// The play screen's frames against copying and presenting the whole 800 x 600 back image,
// on the null host: an idle waiting frame with chests and stars animating, a frame in the
// middle of a 10-cell slide, and a frame of the spiral wipe. Each prints its ratio to the
// whole-screen copy measured first in the same run. Run it in a converted data folder (or
// set QUILLORA_BENCH_DATA to one) so that the board's art is drawn.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "board/game_screen.h"
#include "board/hud/hud_stand_ins.h"
#include "platform/art/image.h"
#include "platform/display/display.h"
#include "platform/display/window_proc.h"
#include "platform/graphics/surface.h"
#include "platform/host/null/manual_clock.h"
#include "platform/host/null/null_display_host.h"
#include "shell/application.h"

namespace {

// Seconds for one whole-screen copy and present. It stays 0 until BM_FullCopyAndPresent has run,
// so that benchmark must be registered first.
double fullCopySeconds = 0;

// Holds the one window, application and game screen that all the benchmarks here share. Each of
// the frame benchmarks calls Reset first, because the one before may have left the board in the
// middle of a slide or a wipe.
struct Bench {
    Bench() {
        // Must come before any art is loaded, as the data paths below are relative. A failed
        // change is only printed and the run goes on in the current folder.
        if (const char* data = std::getenv("QUILLORA_BENCH_DATA")) {
            if (chdir(data) != 0) std::perror("QUILLORA_BENCH_DATA");
        }
        ResetWindowProcState();
        CreateMainWindow("Quillora");
        display.screen = SetVideoMode(800, 600, false);
        display.w = 800;
        display.h = 600;
        SetOpenDisplay(&display);
        app = std::make_unique<Application>(&display);
        delete app->currentScreen;
        game = new GameScreen(app.get(), false);
        app->currentScreen = game;
        static const char* const kinds[5] = {"data\\comp\\eye", "data\\comp\\feather",
                                             "data\\comp\\sulfur", "data\\comp\\jade",
                                             "data\\comp\\fiolka_blue"};
        for (const char* k : kinds) game->AddItemKind(k, nullptr);
        game->BuildItemGlowImages();
        game->LoadFeatureImages(FeatureTreasure | FeaturePowerStar);
        app->cursorModes[0] = Application::CursorHidden;
        Reset();
    }
    ~Bench() {
        app.reset();
        SetOpenDisplay(nullptr);
        CloseDisplay();
    }
    void Reset() {
        // The colour (i + 2j) % 5 differs from that of all eight neighbours: (0,0) is 0, (1,0) is
        // 1, (0,1) is 2 and (1,1) is 3. The field therefore starts with no two equal items side by
        // side.
        for (int i = 0; i < 10; ++i) {
            for (int j = 0; j < 10; ++j) {
                game->board.cells[i][j] =
                    BoardCell{CellItem, CellManaTile, -1, -1, uint8_t((i + 2 * j) % 5), 0, 0};
            }
        }
        // Puts four chests at j = 3 and four stars at j = 7, in i = 1, 3, 5 and 7. The chests'
        // colour values are 0, 5, 10 and 15, so they go beyond the five item kinds.
        for (int k = 0; k < 4; ++k) {
            game->board.cells[2 * k + 1][3].kind = CellTreasure;
            game->board.cells[2 * k + 1][3].colour = uint8_t(5 * k);
            game->board.cells[2 * k + 1][7].kind = CellPowerStar;
        }
        game->panelState = PanelBeforeTransition;
        game->ResumePlay();
        // One frame outside the timing, so that work caused by the reset does not land in the
        // first measured frame.
        Frame(1.0f / 60);
    }
    void Frame(float dt) {
        // The cast drops the fraction: 1/60 s moves the clock by 16 ms, while Update gets the full
        // 0.0167 s.
        clock.clock().Advance(uint32_t(dt * 1000));
        app->Update(dt);
        app->Render();
        // The null host records what is presented. Clearing it keeps the record from growing over
        // many thousands of frames.
        host->presented.clear();
    }

    // host and clock are declared before app, so they exist before it and outlive it.
    ScopedNullDisplayHost host;
    ScopedManualClock clock;
    AppDisplay display;
    std::unique_ptr<Application> app;
    GameScreen* game = nullptr;
};

// Built on the first call and kept until the program ends. The library may call a benchmark
// function several times while it looks for an iteration count, and the loading is not repeated.
Bench& Shared() {
    static Bench bench;
    return bench;
}

void Report(benchmark::State& state, double seconds, int64_t frames) {
    const double perFrame = seconds / double(frames);
    // With 0.02 s over 1000 frames, one frame takes 0.00002 s; against a copy of 0.0004 s the
    // ratio is 0.05. No counter appears when the copy was filtered out and there is nothing to
    // divide by.
    if (fullCopySeconds > 0) state.counters["ratio_to_full_copy"] = perFrame / fullCopySeconds;
}

void BM_FullCopyAndPresent(benchmark::State& state) {
    Bench& b = Shared();
    Surface* back = b.game->backImage->GetSurface();
    Rect all = MakeRect(0, 0, 800, 600);
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        BlitSurface(back, nullptr, GetScreenSurface(), nullptr);
        PresentRects(1, &all);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        b.host->presented.clear();
    }
    // Each call overwrites the value, so the figure of the last call is the one the frame
    // benchmarks divide by.
    fullCopySeconds = seconds / double(state.iterations());
}
BENCHMARK(BM_FullCopyAndPresent);

void BM_IdleWaitingFrame(benchmark::State& state) {
    Bench& b = Shared();
    b.Reset();
    b.game->board.hintTimer = -1e9f;  // no hint probe
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        b.Frame(1.0f / 60);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    Report(state, seconds, state.iterations());
}
BENCHMARK(BM_IdleWaitingFrame);

void BM_MidSlideFrame(benchmark::State& state) {
    Bench& b = Shared();
    b.Reset();
    BoardRules& r = b.game->board;
    // A path down one column: ten cells, each sliding toward its successor.
    for (int j = 0; j < 10; ++j) {
        // Cell (4,0) leads to (4,1) and so on up to (4,9), whose -1 pair ends the path.
        r.cells[4][j].nextI = j < 9 ? 4 : -1;
        r.cells[4][j].nextJ = j < 9 ? int16_t(j + 1) : -1;
        r.cells[4][j].flags |= CellAnimated;
    }
    r.pathStartI = 4;
    r.pathStartJ = 0;
    // The slide is set up by hand and the loop calls only Render, never Update. No time passes for
    // the board, so each iteration starts from a half-done slide.
    r.playState = PlaySlide;
    r.slideProgress = 0.5f;
    r.puffProgress = 1;
    r.boardChanged = true;
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        b.game->dirtyRects.clear();  // as every update does
        b.app->Render();
        b.host->presented.clear();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    Report(state, seconds, state.iterations());
}
BENCHMARK(BM_MidSlideFrame);

void BM_SpiralWipeFrame(benchmark::State& state) {
    Bench& b = Shared();
    b.Reset();
    b.game->StartBoardTransition();
    double seconds = 0;
    for (auto _ : state) {
        // Steps back to 20 on reaching 100, so the wipe does not run out however many iterations
        // there are. This and the timer are set before t0 and are not measured.
        if (b.game->transitionStep >= 100) b.game->transitionStep = 20;
        b.game->transitionTimer = 0.02f;
        auto t0 = std::chrono::steady_clock::now();
        b.game->dirtyRects.clear();  // as every update does
        b.app->Render();
        b.host->presented.clear();
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    Report(state, seconds, state.iterations());
}
BENCHMARK(BM_SpiralWipeFrame);

}  // namespace

BENCHMARK_MAIN();
