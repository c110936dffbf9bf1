// The cut-scene and the quick tutorial on the null host, against copying and presenting the
// whole screen in the same run. After the runs it prints the ratios, each from the fastest
// repetition.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/display/window_proc.h"
#include "platform/firstrun/art_conversion.h"
#include "platform/host/clock.h"
#include "platform/host/null/manual_clock.h"
#include "platform/host/null/null_display_host.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/profile/profile_store.h"
#include "story/cutscene_screen.h"
#include "story/quick_tutorial_screen.h"
#include "tools/makedata/data_set_builder.h"
#include "tools/makedata/manifest.h"

namespace {

// Time jumps 250 ms at every reading, so code that polls until a moment has passed finishes
// without really waiting. A 1000 ms wait that starts at reading 250 is over at 1250, four readings
// later. Sleep returns at once and only moves the count.
class LeapingClock final : public Clock {
  public:
    uint32_t Ticks() override { return now_ += 250; }
    void Sleep(uint32_t ms) override { now_ += ms; }

  private:
    uint32_t now_ = 0;
};

// The converted stand-in set in a folder of its own, the null host and the application.
struct World {
    // The order matters: the art is converted before the application is built, and the host is in
    // place before the window and the video mode are asked for.
    World() {
        namespace fs = std::filesystem;
        folder =
            fs::temp_directory_path() / ("quillora-cutscene-bench-" + std::to_string(getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        (void)BuildDataSet(ParseManifest(BuiltInManifestText()), folder, 4);
        // UnpackArtFile gets only an index, so the folder must already be the current directory.
        fs::current_path(folder);
        for (int i = 0; i < kArtConversionCount; ++i) (void)UnpackArtFile(i);
        SetDisplayHost(&host);
        ResetWindowProcState();
        CreateMainWindow("Quillora");
        display.screen = SetVideoMode(800, 600, false);
        display.w = 800;
        display.h = 600;
        SetOpenDisplay(&display);
        InitEventQueue();
        // The leaping clock serves only while the application is constructed; the benchmarks run
        // on the manual clock set below.
        SetClock(&leaping);
        app = std::make_unique<Application>(&display);
        // Each screen benchmark installs a screen of its own, so the one the application may have
        // started with is freed and the pointer cleared.
        delete app->currentScreen;
        app->currentScreen = nullptr;
        // Nothing here advances this clock, so the frames' time steps come from the arguments to
        // Update.
        SetClock(&clock);
        (void)CreateProfile("Ada", true);
    }
    ~World() {
        SetClock(&leaping);
        // Released by hand because members are destroyed only after this body ends, when the
        // display would be closed and the host detached.
        app.reset();
        SetOpenDisplay(nullptr);
        CloseDisplay();
        SetDisplayHost(nullptr);
        // Step out of the folder before deleting it, so that the process is not left in a
        // directory that no longer exists.
        std::filesystem::current_path(std::filesystem::temp_directory_path());
        std::filesystem::remove_all(folder);
    }
    std::filesystem::path folder;
    NullDisplayHost host;
    ManualClock clock;
    LeapingClock leaping;
    AppDisplay display;
    std::unique_ptr<Application> app;
};

// Points at main's local World. The benchmark functions get only a State, so they reach the host
// and the application through it.
World* world = nullptr;

// The yardstick for the printed ratios: one copy of all the screen's rows, padding included, plus
// one full present.
void CopyAndPresentScreen(benchmark::State& state) {
    Surface* screen = GetScreenSurface();
    std::vector<uint8_t> copy(size_t(screen->pitch) * screen->h);
    for (auto _ : state) {
        std::memcpy(copy.data(), screen->pixels, copy.size());
        PresentRect(screen, 0, 0, 800, 600);
        // Emptied every iteration so that the host's record of presents does not grow with the
        // iteration count; the other benchmarks do the same inside their timed loops.
        world->host.presented.clear();
        benchmark::DoNotOptimize(copy.data());
    }
}

// A frame with the first picture fading in and the lyric band redrawn.
void CutsceneFrame(benchmark::State& state) {
    auto* scene = new CutsceneScreen(world->app.get(), 0);
    world->app->currentScreen = scene;
    scene->Update(0.01f);
    scene->clock = 3.2f;
    CutsceneActor& picture = *scene->actors[2].actor;
    for (auto _ : state) {
        // The clock, fade and redraw marks are put back before every update, so each iteration
        // times the same moment of the fade however many the library chooses to run.
        scene->clock = 3.2f;
        picture.mode = CutsceneActor::Mode::kFadingIn;
        picture.timer = 0.5f;
        picture.redraw = 1;
        scene->karaoke.redraw = 1;
        scene->Update(1.0f / 60);
        scene->Render();
        world->host.presented.clear();
    }
    // Detached before the delete, so the application is not left holding a freed screen.
    world->app->currentScreen = nullptr;
    delete scene;
    world->app->SwapCursor();
}

// Four frames: one of each panel.
void TutorialFourFrames(benchmark::State& state) {
    auto* page = new QuickTutorialScreen(world->app.get());
    world->app->currentScreen = page;
    for (auto _ : state) {
        // One iteration is four frames, so the reported time covers all four panels. The limit of
        // 3 printed by main therefore allows 0.75 of a screen copy and present per frame on
        // average.
        for (int k = 0; k < 4; ++k) {
            page->Update(1.0f / 60);
            page->Render();
        }
        world->host.presented.clear();
    }
    world->app->currentScreen = nullptr;
    delete page;
}

// Keeps the smallest real time per function name, as load from elsewhere can only slow a
// repetition: 5.2, 4.9 and 5.0 leave 4.9. Aggregates and failed runs are skipped.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const std::string name = run.run_name.function_name;
            const double t = run.GetAdjustedRealTime();
            auto known = times.find(name);
            if (known == times.end() || t < known->second) times[name] = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    // Built before the library starts, so the conversion and window set-up fall outside every
    // measurement.
    World w;
    world = &w;
    benchmark::RegisterBenchmark("CopyAndPresentScreen", CopyAndPresentScreen);
    benchmark::RegisterBenchmark("CutsceneFrame", CutsceneFrame);
    benchmark::RegisterBenchmark("TutorialFourFrames", TutorialFourFrames);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A name that never ran reads as 0 here, and without this base no ratios are printed. A base
    // of 600 us and a cut-scene frame of 690 us would print 1.15x.
    const double base = reporter.times["CopyAndPresentScreen"];
    if (base > 0) {
        std::printf("\nAgainst copying and presenting the whole screen:\n");
        std::printf("  %-48s %6.2fx   (at most 1.2)\n", "a cut-scene frame, picture fading in",
                    reporter.times["CutsceneFrame"] / base);
        std::printf("  %-48s %6.2fx   (at most 3)\n", "the tutorial's four frames",
                    reporter.times["TutorialFourFrames"] / base);
    }
    // Cleared while w is still alive; w's destructor runs on return and removes the folder.
    world = nullptr;
    return 0;
}
