// The journey map on the null host: an idle frame against copying and presenting the whole
// screen (aim: at most 0.1 of it), and opening the study view against loading the map's
// picture (aim: at most 2.5 loads).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/art/image.h"
#include "platform/audio/audio_device.h"
#include "platform/display/display.h"
#include "platform/display/window_proc.h"
#include "platform/firstrun/art_conversion.h"
#include "platform/graphics/surface.h"
#include "platform/host/app_data_folder.h"
#include "platform/host/clock.h"
#include "platform/host/null/null_audio_output.h"
#include "platform/host/null/null_display_host.h"
#include "shell/application.h"
#include "shell/profile/profile_store.h"
#include "story/journey_map_screen.h"
#include "tools/makedata/data_set_builder.h"
#include "tools/makedata/manifest.h"

namespace {

namespace fs = std::filesystem;

// Time that leaps at every look, so that the blocking fades end at once.
class LeapingClock final : public Clock {
  public:
    // The step is added before the value is returned, so looks give 250, 500, 750 and so on. A
    // loop that waits for 1000 ms to pass ends after a few looks.
    uint32_t Ticks() override { return now_ += 250; }
    // Returns at once and only moves the time on, so a sleeping caller still sees its wait as
    // passed.
    void Sleep(uint32_t ms) override { now_ += ms; }

  private:
    uint32_t now_ = 0;
};

// The name is made on the first call and then kept. The process id keeps two runs at the same time
// out of each other's files.
const fs::path& Folder() {
    static const fs::path f =
        fs::temp_directory_path() / ("quillora-journey-bench-" + std::to_string(getpid()));
    return f;
}

// Builds only the manifest entries whose path contains one of the wanted fragments, enters the
// resulting folder and unpacks the art there. The current folder stays changed for the whole
// process until main puts it back.
void BuildData() {
    const char* wanted[] = {"\\frame\\",   "\\fonts\\font.png", "\\sounds\\", "cursor_anim",
                            "wand_cursor", "particles",         "navscreen",  "flag_anim",
                            "\\comp\\",    "\\ranks\\",         "music\\nav"};
    Manifest all = ParseManifest(BuiltInManifestText());
    Manifest some;
    for (const ManifestEntry& e : all.entries)
        for (const char* w : wanted)
            if (e.path.find(w) != std::string::npos) {
                some.entries.push_back(e);
                // One match is enough: a path that contains two of the fragments is still added
                // once.
                break;
            }
    const BuildReport report = BuildDataSet(some, Folder() / "game", 4);
    if (!report.errors.empty()) std::fprintf(stderr, "%s\n", report.errors[0].c_str());
    fs::current_path(Folder() / "game");
    // Runs after the folder change. The results are ignored because the data set is only a part of
    // the manifest, so a conversion may find no source.
    for (int i = 0; i < kArtConversionCount; ++i) (void)UnpackArtFile(i);
}

// The benchmark functions receive nothing but their State, so main hands them the objects through
// these two pointers. They are good only inside main's inner block.
Application* app = nullptr;
JourneyMapScreen* map = nullptr;

void IdleMapFrame(benchmark::State& state) {
    for (auto _ : state) {
        app->Update(1.0f / 60);
        app->Render();
    }
}

void WholeScreenCopyAndPresent(benchmark::State& state) {
    Surface* screen = GetScreenSurface();
    // Made before the loop, so only the copy and the present are timed.
    std::unique_ptr<Image> copy(Image::CreateBlank(800, 600, false));
    for (auto _ : state) {
        BlitSurface(copy->GetSurface(), nullptr, screen, nullptr);
        PresentRect(screen, 0, 0, 0, 0);
    }
}

void ShowStudyView(benchmark::State& state) {
    for (auto _ : state) map->ShowStudyView();
    // Runs after the last timed iteration, so going back to the map is not counted and a later
    // benchmark finds the map view again.
    map->ShowMapView();
}

void LoadNavscreen(benchmark::State& state) {
    for (auto _ : state) {
        // The picture is freed at the end of each iteration, so the time covers both loading and
        // freeing it.
        std::unique_ptr<Image> picture(Image::Load("data\\navscreen.bmp"));
        benchmark::DoNotOptimize(picture->GetSurface());
    }
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // Keeps plain measurements and leaves out aggregates such as means. With repetitions the
        // last one wins, since each overwrites the entry of the same name.
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration && !run.error_occurred)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

void PrintRatio(const RatioReporter& r, const char* what, const char* over, const char* text,
                double target) {
    const auto a = r.times.find(what), b = r.times.find(over);
    // A benchmark left out by a command-line filter has no entry, and then no ratio is printed.
    // Both times of a pair must have the same unit: 50 over 1000 microseconds prints 0.050.
    if (a == r.times.end() || b == r.times.end() || b->second <= 0) return;
    std::printf("%s: %.3f   (target <= %.2f)\n", text, a->second / b->second, target);
}

}  // namespace

int main(int argc, char** argv) {
    const fs::path previous = fs::current_path();
    BuildData();
    fs::create_directories(Folder() / "save");
    // Set before the profile is created below, so that saved data goes to the temporary folder.
    SetAppDataFolderOverride(Folder() / "save");
    ScopedNullDisplayHost host;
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
    {
        // The inner block ends the application before the clock, the audio output and the display
        // it was using are taken away.
        auto application = std::make_unique<Application>(&display);
        app = application.get();
        // currentScreen points at freed memory from here until the map is assigned, so the
        // application must not be updated or rendered in between.
        delete app->currentScreen;
        (void)CreateProfile("Bench", false);
        PlayerProfile& p = *CurrentProfile();
        p.stage = 4, p.level = 5;
        for (int n : {0, 1, 4, 5, 6, 8}) p.notices[n] = 1;
        p.helperQuestionAsked = 1;
        map = new JourneyMapScreen(app);
        app->currentScreen = map;
        app->Update(0);

        // Registered at run time, once app and map exist. The names must match the strings given
        // to PrintRatio, which looks the times up by them.
        benchmark::RegisterBenchmark("IdleMapFrame", IdleMapFrame)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("WholeScreenCopyAndPresent", WholeScreenCopyAndPresent)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("ShowStudyView", ShowStudyView)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("LoadNavscreen", LoadNavscreen)->Unit(benchmark::kMillisecond);
        benchmark::Initialize(&argc, argv);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        std::printf("\n");
        PrintRatio(reporter, "IdleMapFrame", "WholeScreenCopyAndPresent",
                   "Idle map frame / whole screen copied and presented", 0.1);
        PrintRatio(reporter, "ShowStudyView", "LoadNavscreen",
                   "Study view / loads of the map picture", 2.5);
    }
    // The clock is a local of main, so it has to be detached before main returns.
    SetClock(nullptr);
    SetAudioOutputFactory(nullptr);
    DeleteAudioDevice(GetAudioDevice());
    SetOpenDisplay(nullptr);
    CloseDisplay();
    SetAppDataFolderOverride({});
    // Leaves the temporary folder before deleting it. The error_code form of remove_all does not
    // throw, so files left behind do not fail the run.
    fs::current_path(previous);
    std::error_code error;
    fs::remove_all(Folder(), error);
    return 0;
}
