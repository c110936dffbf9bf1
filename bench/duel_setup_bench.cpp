// The duel setup screen's frames on the null host, against presenting the whole 800 x 600
// screen in the same run: an idle frame (only the pointer box) and a frame after one value
// step (the pointer box and the magic group). The screen runs over the part of the
// stand-in set it reads, built into a temporary folder first.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "modes/duel/duel_setup_screen.h"
#include "platform/audio/audio_device.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/display/window_proc.h"
#include "platform/firstrun/art_conversion.h"
#include "platform/host/app_data_folder.h"
#include "platform/host/null/manual_clock.h"
#include "platform/host/null/null_audio_output.h"
#include "platform/host/null/null_display_host.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/profile/profile_store.h"
#include "tools/makedata/data_set_builder.h"
#include "tools/makedata/manifest.h"

namespace fs = std::filesystem;

namespace {

// The blocking fades of the application leap through in a few looks.
class LeapingClock final : public Clock {
  public:
    uint32_t Ticks() override { return now_ += 250; }
    void Sleep(uint32_t ms) override { now_ += ms; }

  private:
    uint32_t now_ = 0;
};

struct World {
    World() {
        folder = fs::temp_directory_path() / ("duel-setup-bench-" + std::to_string(getpid()));
        fs::create_directories(folder / "appdata");
        const char* wanted[] = {"\\frame\\",         "\\fonts\\font.png", "\\sounds\\",
                                "\\duel\\",          "\\comp\\",          "border_dn",
                                "\\navscreen\\but_", "cursor_anim"};
        Manifest all = ParseManifest(BuiltInManifestText());
        Manifest some;
        for (const ManifestEntry& e : all.entries) {
            for (const char* w : wanted) {
                if (e.path.find(w) != std::string::npos) {
                    some.entries.push_back(e);
                    break;
                }
            }
        }
        (void)BuildDataSet(some, folder, 4);
        fs::current_path(folder);
        for (int i = 0; i < kArtConversionCount; ++i) (void)UnpackArtFile(i);
        SetAppDataFolderOverride(folder / "appdata");

        SetAudioOutputFactory(&MakeNullAudioOutput);
        ResetWindowProcState();
        CreateMainWindow("Quillora");
        display.screen = SetVideoMode(800, 600, false);
        display.w = 800;
        display.h = 600;
        SetOpenDisplay(&display);
        InitEventQueue();
        SetClock(&leaping);
        app = std::make_unique<Application>(&display);
        (void)CreateProfile("Bench", true);
        CurrentProfile()->duelWelcomeShown = 1;
        delete app->currentScreen;
        screen = new DuelSetupScreen(app.get());
        app->currentScreen = screen;
        mouseX = mouseY = 300;
    }
    ~World() {
        app.reset();
        SetOpenDisplay(nullptr);
        CloseDisplay();
        DeleteAudioDevice(GetAudioDevice());
        SetAudioOutputFactory(nullptr);
        SetAppDataFolderOverride({});
        std::error_code error;
        fs::current_path(fs::temp_directory_path(), error);
        fs::remove_all(folder, error);
    }
    ScopedNullDisplayHost host;
    LeapingClock leaping;
    AppDisplay display;
    std::unique_ptr<Application> app;
    DuelSetupScreen* screen = nullptr;
    fs::path folder;
};

World& TheWorld() {
    static World world;
    return world;
}

void BM_PresentWholeScreen(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        PresentRect(GetScreenSurface(), 0, 0, 800, 600);
        w.host.host().presented.clear();
    }
}
BENCHMARK(BM_PresentWholeScreen);

void BM_IdleFrame(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        w.app->Update(0.02f);
        w.app->Render();
        w.host.host().presented.clear();
    }
}
BENCHMARK(BM_IdleFrame);

void BM_FrameAfterOneStep(benchmark::State& state) {
    World& w = TheWorld();
    for (auto _ : state) {
        // Magic up and down in turn, so it never sticks at a limit.
        InputEvent press{};
        press.kind = EventMouseButtonDown;
        press.button.button = 1;
        mouseX = (state.iterations() % 2) ? 80 : 160;
        mouseY = 296;
        w.screen->HandleInput(press);
        InputEvent release = press;
        release.kind = EventMouseButtonUp;
        w.screen->HandleInput(release);
        w.app->Update(0.02f);
        w.app->Render();
        w.host.host().presented.clear();
    }
}
BENCHMARK(BM_FrameAfterOneStep);

// Keeps each benchmark's time per iteration, for the ratios printed after the runs.
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            const double t = run.GetAdjustedRealTime();
            auto [it, fresh] = times.emplace(run.benchmark_name(), t);
            if (!fresh && t < it->second) it->second = t;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // What the screen is held to: an idle frame at most 0.05 and a step frame at most 0.2 of
    // presenting the whole screen.
    const double whole = reporter.times["BM_PresentWholeScreen"];
    if (whole > 0) {
        std::printf("\nAgainst presenting the whole screen:\n");
        std::printf("  idle frame            %6.3f   (target <= 0.05)\n",
                    reporter.times["BM_IdleFrame"] / whole);
        std::printf("  frame after one step  %6.3f   (target <= 0.2)\n",
                    reporter.times["BM_FrameAfterOneStep"] / whole);
    }
    benchmark::Shutdown();
    return 0;
}
