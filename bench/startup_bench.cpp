// Start-up once the art is converted: from the game loop's start to the first frame of the
// main menu (the logo's fades leap by, so what is measured is loading and the frames), on
// the null host and the whole stand-in data set, against decoding the same pictures with
// the libraries' own command-line decoders, one process per picture: djpeg and
// opj_decompress for the pictures converted from JPEG and JPEG 2000 sources, pngfix (which
// inflates and checks every chunk) for the PNG files. A BMP with no source is its own
// decoded picture and is only read. Target: start-up within 2 of that floor.
//
// The pictures are the files the start-up itself opens, recorded on a first run through
// this program's own fopen. Runs on a data set built into a temporary folder (or on the
// converted data folder QUILLORA_BENCH_DATA names).
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "gui/main_menu_screen.h"
#include "platform/audio/audio_device.h"
#include "platform/data/scramble_key.h"
#include "platform/firstrun/art_conversion.h"
#include "platform/host/app_data_folder.h"
#include "platform/host/clock.h"
#include "platform/host/null/null_audio_output.h"
#include "platform/host/null/null_display_host.h"
#include "platform/host/path_resolver.h"
#include "shell/application.h"
#include "shell/run_game.h"
#include "tools/makedata/data_set_builder.h"
#include "tools/makedata/manifest.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::atomic<bool> recording{false};
std::set<std::string>* opened = nullptr;

}  // namespace

// Every file the game opens goes through here; while recording, its path is kept.
extern "C" FILE* fopen(const char* path, const char* mode) {
    using Real = FILE* (*)(const char*, const char*);
    static const Real real = reinterpret_cast<Real>(dlsym(RTLD_NEXT, "fopen"));
    if (recording && path && opened) opened->insert(fs::absolute(path).lexically_normal());
    return real(path, mode);
}

namespace {

// Time that leaps at every look, so that the logo's fades end at once; other threads
// (the music's) really sleep.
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
        fs::temp_directory_path() / ("quillora-startup-bench-" + std::to_string(getpid()));
    return f;
}

void EnterData() {
    if (const char* data = std::getenv("QUILLORA_BENCH_DATA")) {
        fs::current_path(data);
        return;
    }
    const BuildReport report =
        BuildDataSet(ParseManifest(BuiltInManifestText()), Folder() / "game", 4);
    if (!report.errors.empty()) std::fprintf(stderr, "%s\n", report.errors[0].c_str());
    fs::current_path(Folder() / "game");
    for (int i = 0; i < kArtConversionCount; ++i) (void)UnpackArtFile(i);
}

// One start: the loop starts, runs until the main menu has drawn its first frame, ends.
// False when the menu never came.
bool StartToMenu(benchmark::State* state) {
    GameLoop loop;
    if (!loop.Start()) return false;
    bool menu = false;
    for (int pass = 0; pass < 100000 && !menu; ++pass) {
        menu = dynamic_cast<MainMenuScreen*>(loop.app->currentScreen) != nullptr;
        loop.RunPass();  // draws the menu's first frame once it is the screen
    }
    if (state) state->PauseTiming();
    loop.Shutdown();
    if (state) state->ResumeTiming();
    return menu;
}

// A decoder run: the program and its arguments.
using Command = std::vector<std::string>;

bool Run(const Command& command) {
    std::vector<char*> argv;
    for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) return false;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A data file's plain bytes (the shipped files are scrambled), written under plain/.
fs::path PlainCopy(const fs::path& file, const fs::path& plainFolder, int n) {
    std::ifstream in(file, std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    ScrambleBytes(bytes.data(), bytes.size(), 0);
    const fs::path out = plainFolder / (std::to_string(n) + file.extension().string());
    std::ofstream(out, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return out;
}

struct Floor {
    std::vector<Command> decoders;
    std::vector<fs::path> plainReads;  // pictures already decoded: only read
    int jpeg = 0, jpeg2000 = 0, png = 0;
};

// The decoder runs for the pictures the start-up opened.
Floor PlanFloor(const std::set<std::string>& files, const fs::path& plainFolder) {
    std::map<std::string, std::string> sourceOf;
    for (int i = 0; i < kArtConversionCount; ++i) {
        const fs::path out = fs::absolute(ResolveGamePath(ArtOutputPath(i))).lexically_normal();
        sourceOf[out.string()] = fs::absolute(ResolveGamePath(ArtSourcePath(i))).lexically_normal();
    }
    fs::create_directories(plainFolder);
    Floor floor;
    int n = 0;
    for (const std::string& f : files) {
        std::string ext = fs::path(f).extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        if (ext != ".bmp" && ext != ".png" && ext != ".jpg" && ext != ".jp2") continue;
        if (!fs::is_regular_file(f)) continue;
        fs::path picture = f;
        const auto source = sourceOf.find(f);
        if (source != sourceOf.end() && fs::is_regular_file(source->second)) {
            picture = source->second;
            ext = picture.extension().string();
            std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
        }
        const fs::path plain = PlainCopy(picture, plainFolder, n++);
        if (ext == ".jpg") {
            floor.decoders.push_back({"djpeg", "-bmp", "-outfile", "/dev/null", plain});
            ++floor.jpeg;
        } else if (ext == ".jp2") {
            floor.decoders.push_back({"opj_decompress", "-quiet", "-i", plain, "-o",
                                      (plainFolder / "out.bmp").string()});
            ++floor.jpeg2000;
        } else if (ext == ".png") {
            floor.decoders.push_back({"pngfix", "--quiet", plain});
            ++floor.png;
        } else {
            floor.plainReads.push_back(plain);
        }
    }
    return floor;
}

Floor* plan = nullptr;

void StartUpToMenuFrame(benchmark::State& state) {
    for (auto _ : state) {
        if (!StartToMenu(&state)) {
            state.SkipWithError("the main menu was not reached");
            return;
        }
    }
}

void LibraryDecoders(benchmark::State& state) {
    for (auto _ : state) {
        int failed = 0;
        for (const Command& c : plan->decoders) failed += !Run(c);
        size_t bytes = 0;
        for (const fs::path& p : plan->plainReads) {
            std::ifstream in(p, std::ios::binary);
            std::vector<char> all((std::istreambuf_iterator<char>(in)), {});
            bytes += all.size();
        }
        benchmark::DoNotOptimize(bytes);
        if (failed) {
            state.SkipWithError(
                "a decoder failed (are djpeg, opj_decompress and pngfix installed?)");
            return;
        }
    }
    state.counters["jpeg"] = plan->jpeg;
    state.counters["jpeg2000"] = plan->jpeg2000;
    state.counters["png"] = plan->png;
    state.counters["bmp_read"] = double(plan->plainReads.size());
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // One time per benchmark: its last run, or the median of its repetitions.
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const std::string name = run.run_name.function_name;
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median")
                medians[name] = run.GetAdjustedRealTime();
            else if (run.run_type == Run::RT_Iteration)
                times[name] = run.GetAdjustedRealTime();
        }
        for (const auto& [name, time] : medians) times[name] = time;
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times, medians;
};

}  // namespace

int main(int argc, char** argv) {
    setenv("SDL_AUDIODRIVER", "dummy", 0);  // no device is wanted; the mixer is the null one
    const fs::path previous = fs::current_path();
    EnterData();
    fs::create_directories(Folder() / "save");
    SetAppDataFolderOverride(Folder() / "save");
    ScopedNullDisplayHost nullHost;
    SetAudioOutputFactory(&MakeNullAudioOutput);
    LeapingClock clock;
    SetClock(&clock);
    {
        std::set<std::string> files;
        opened = &files;
        recording = true;
        const bool reached = StartToMenu(nullptr);
        recording = false;
        opened = nullptr;
        if (!reached) std::fprintf(stderr, "startup_bench: the main menu was not reached\n");
        Floor floor = PlanFloor(files, Folder() / "plain");
        plan = &floor;

        benchmark::RegisterBenchmark("StartUpToMenuFrame", &StartUpToMenuFrame)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("LibraryDecoders", &LibraryDecoders)
            ->Unit(benchmark::kMillisecond);
        benchmark::Initialize(&argc, argv);
        RatioReporter reporter;
        benchmark::RunSpecifiedBenchmarks(&reporter);
        benchmark::Shutdown();
        const auto a = reporter.times.find("StartUpToMenuFrame");
        const auto b = reporter.times.find("LibraryDecoders");
        if (a != reporter.times.end() && b != reporter.times.end() && b->second > 0)
            std::printf(
                "\nStart-up to the menu's first frame / library decoders on its %zu "
                "pictures: %.3f   (target <= 2)\n",
                floor.decoders.size() + floor.plainReads.size(), a->second / b->second);
        plan = nullptr;
    }
    SetClock(nullptr);
    SetAudioOutputFactory(nullptr);
    DeleteAudioDevice(GetAudioDevice());
    SetAppDataFolderOverride({});
    fs::current_path(previous);
    std::error_code error;
    fs::remove_all(Folder(), error);
    return 0;
}
