// A bonus maze play frame against copying and presenting the whole 800 x 600 back image,
// on the null host: the imp walking, both ghosts wandering, a taken diamond's flash and the
// sparkles on the diamonds. The frame's ratio to the whole-screen copy measured first in the
// same run is printed (it should stay at 0.1 or below). Run it in a converted data folder
// (or set QUILLORA_BENCH_DATA to one) so that the maze's art is drawn.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "bench/maze_in_play.h"
#include "modes/maze/bonus_maze_screen.h"
#include "modes/maze/maze_ghost.h"
#include "platform/art/image.h"
#include "platform/audio/audio_device.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/display/window_proc.h"
#include "platform/graphics/surface.h"
#include "platform/host/null/manual_clock.h"
#include "platform/host/null/null_display_host.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/profile/profile_store.h"

namespace {

double fullCopySeconds = 0;

struct Bench {
    Bench() {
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
        FreeProfiles();
        (void)CreateProfile("bench", true);
        CurrentProfile()->hintFlags2 |= 0x40;
        SetFixedGhostSeed(true, 3);
        maze = new BonusMazeScreen(app.get(), 1);
        app->currentScreen = maze;
        // The music streams on a thread of its own, outside any frame.
        StopMusic();
        app->cursorModes[0] = Application::CursorHidden;
        // Start, and on to play.
        for (int k = 0; k < 300 && maze->roundState != MazeWaitStart; ++k) Frame(1.0f / 60);
        ClickMazeStart(maze);
        for (int k = 0; k < 3000 && maze->roundState != MazePlay; ++k) Frame(1.0f / 60);
    }
    ~Bench() {
        app.reset();
        FreeProfiles();
        SetOpenDisplay(nullptr);
        CloseDisplay();
    }
    void Frame(float dt) {
        clock.clock().Advance(uint32_t(dt * 1000));
        app->Update(dt);
        app->Render();
        host->presented.clear();
    }
    ScopedNullDisplayHost host;
    ScopedManualClock clock;
    AppDisplay display;
    std::unique_ptr<Application> app;
    BonusMazeScreen* maze = nullptr;
};

Bench& Shared() {
    static Bench bench;
    return bench;
}

void BM_FullCopyAndPresent(benchmark::State& state) {
    Bench& b = Shared();
    Surface* back = b.maze->backImage->GetSurface();
    Rect all = MakeRect(0, 0, 800, 600);
    double seconds = 0;
    for (auto _ : state) {
        auto t0 = std::chrono::steady_clock::now();
        BlitSurface(back, nullptr, GetScreenSurface(), nullptr);
        PresentRects(1, &all);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        b.host->presented.clear();
    }
    fullCopySeconds = seconds / double(state.iterations());
}
BENCHMARK(BM_FullCopyAndPresent);

void BM_MazePlayFrame(benchmark::State& state) {
    Bench& b = Shared();
    if (b.maze->roundState != MazePlay) {
        state.SkipWithError("the round did not reach play");
        return;
    }
    double seconds = 0;
    for (auto _ : state) {
        KeepMazeInPlay(b.maze);
        auto t0 = std::chrono::steady_clock::now();
        b.Frame(1.0f / 60);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        if (b.maze->roundState != MazePlay) {
            state.SkipWithError("the round ended");
            return;
        }
    }
    if (fullCopySeconds > 0)
        state.counters["ratio_to_full_copy"] =
            seconds / double(state.iterations()) / fullCopySeconds;
}
BENCHMARK(BM_MazePlayFrame);

}  // namespace

BENCHMARK_MAIN();
