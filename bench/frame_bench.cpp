// The game's busiest frames on the null host, each against copying and presenting the whole
// 800 x 600 screen in the same run (target: at most 2 of it): the main menu with its
// sparkles, the journey map with the pointer moving over it, and a game screen in the
// middle of a slide with chests and stars animating. Runs on the whole stand-in data set,
// built into a temporary folder (or on the converted data folder QUILLORA_BENCH_DATA names).
//
// Still to come here, once their screens are built: the duel on the computer's think frame
// (its slowest frame included) and the bonus maze with its ghosts, each as one more
// Register call below with its ratio line at the end of main.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "board/game_screen.h"
#include "gui/main_menu_screen.h"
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
#include "platform/input/mouse_position.h"
#include "shell/application.h"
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

void PrintRatio(const RatioReporter& r, const char* what, const char* text) {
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
        benchmark::Initialize(&argc, argv);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        std::printf("\n");
        PrintRatio(reporter, "MainMenuFrame", "Main menu frame with sparkles");
        PrintRatio(reporter, "JourneyMapFrame", "Journey map frame");
        PrintRatio(reporter, "GameScreenMidSlideFrame", "Game screen mid-slide");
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
