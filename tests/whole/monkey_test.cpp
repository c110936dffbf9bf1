// The monkey: a seeded random player drives the whole game on the null display host with
// the manual clock and the headless mixer, from the logo through the menu to every screen
// and dialog it can reach, restarting the game whenever it ends. Each seed starts on its own
// save (monkey_start_saves.h): a first start, or a profile far in the story. It fails on a
// frame that uses more than a second of CPU, on a saved settings file that does not load
// back to the store in memory, and on live allocations that grow across returns to the main
// menu or across restarts of the game. A failure names its seed and frame; run
//   QUILLORA_MONKEY_SEED=<seed> QUILLORA_MONKEY_FRAMES=<frames> test_whole_monkey_test
//       --gtest_filter=MonkeyReplay.*
// to play exactly the same game again (QUILLORA_MONKEY_FRAMES alone changes the length of
// every seed's run; QUILLORA_MONKEY_TRACE_FROM=<frame> prints every pass from that frame).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "gui/main_menu_screen.h"
#include "platform/audio/audio_device.h"
#include "platform/host/app_data_folder.h"
#include "platform/host/null/null_display_host.h"
#include "platform/host/random.h"
#include "shell/application.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "shell/run_game.h"
#include "tests/support/null_audio.h"
#include "tests/support/temp_dir.h"
#include "tests/whole/frame_watchdog.h"
#include "tests/whole/live_allocations.h"
#include "tests/whole/monkey_clock.h"
#include "tests/whole/monkey_player.h"
#include "tests/whole/monkey_seeds.h"
#include "tests/whole/monkey_start_saves.h"
#include "tests/whole/monkey_targets.h"
#include "tests/whole/settings_round_trip.h"
#include "tests/whole/whole_game_data.h"

// The death callback lives in the sanitizers' runtime: only a sanitized build links it.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#include <sanitizer/common_interface_defs.h>
#define QUILLORA_HAS_SANITIZER_HOOKS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#include <sanitizer/common_interface_defs.h>
#define QUILLORA_HAS_SANITIZER_HOOKS 1
#endif
#endif

namespace {

constexpr int kDefaultFrames = 25000;
// Blocks that may stay alive beyond the first return to the menu with the same screens
// (sounds still sounding, tooltips still fading).
constexpr int64_t kGrowthAllowance = 64;

int EnvInt(const char* name, int fallback) {
    const char* text = std::getenv(name);
    return text && *text ? std::atoi(text) : fallback;
}

// What a failure that ends the program at once (a sanitizer report, an uncaught exception)
// prints last, so that the run can be replayed.
char lastWords[512] = "";
void SayLastWords() {
    std::fputs(lastWords, stderr);
    std::fflush(stderr);
}

struct MonkeyReport {
    std::set<std::string> reached;
    int menuReturns = 0;
    int restarts = 0;
    int saves = 0;
    uint64_t path = 14695981039346656037ull;
    double slowestFrame = 0;
    std::string slowestState;
};

class MonkeyRun {
  public:
    MonkeyRun(uint32_t seed, int frames) : seed_(seed), frames_(frames), player_(seed) {}

    void Play() {
        // QUILLORA_MONKEY_APPDATA keeps the save folder where a killed run can be looked at.
        const char* kept = std::getenv("QUILLORA_MONKEY_APPDATA");
        SetAppDataFolderOverride(kept && *kept ? std::filesystem::path(kept) : appData_.path());
        // A kept folder that already holds a save goes on from it.
        if (!std::filesystem::exists(GetSaveFolder() / kSettingsFileName)) {
            ASSERT_TRUE(WriteStartingSave(seed_)) << "the starting save of seed " << seed_;
            // That save is the monkey's, with values the loader may bring onto its steps.
            saves_.TakeDifference();
            saves_.savesSeen = 0;
        }
        ScopedWorkingDirectory cwd(WholeGameData());
        ScopedNullDisplayHost host;
        MonkeyClock clock;
        ScopedNullAudio audio;
        SeedRandom(seed_);
        FrameWatchdog watchdog(1.0);
#ifdef QUILLORA_HAS_SANITIZER_HOOKS
        __sanitizer_set_death_callback(&SayLastWords);
#endif
        std::set_terminate([] {
            SayLastWords();
            std::abort();
        });

        std::unique_ptr<GameLoop> loop;
        Screen* lastMenu = nullptr;
        for (frame_ = 0; frame_ < frames_ && !::testing::Test::HasFatalFailure(); ++frame_) {
            if (!loop) {
                loop = std::make_unique<GameLoop>();
                ASSERT_TRUE(loop->Start()) << Where();
                player_.Restart();
            }
            Application* app = loop->app;
            const uint32_t ms = player_.PlanPass(app, &loop->display, &host.host());
            clock.Advance(ms);
            const std::string state = DescribeScreens(app);
            std::snprintf(lastWords, sizeof lastWords,
                          "monkey: seed %u, frame %d (replay: QUILLORA_MONKEY_SEED=%u "
                          "QUILLORA_MONKEY_FRAMES=%d --gtest_filter=MonkeyReplay.*)\n  on %s\n"
                          "  this pass: %s, %u ms\n",
                          seed_, frame_, seed_, frame_ + 1, state.c_str(),
                          player_.LastActions().c_str(), ms);
            watchdog.FrameStarts(lastWords);
            if (frame_ >= traceFrom_) std::fputs(lastWords, stdout);
            const bool alive = loop->RunPass();
            const double cpu = watchdog.FrameEnds();
            if (cpu > report_.slowestFrame) {
                report_.slowestFrame = cpu;
                report_.slowestState = state + " (" + player_.LastActions() + ")";
            }
            host->presented.clear();
            host->warps.clear();
            // The headless mixer plays what a sound card would have played meanwhile.
            // (The game's end deletes the device; the next start makes a new one.)
            if (AudioDevice* device = GetAudioDevice(); device && device->mixer && ms > 0) {
                mixed_.resize(size_t(ms) * 22050 / 1000);
                device->mixer->Render(mixed_.data(), mixed_.size());
            }

            for (const std::string& name : ReachedClasses(loop->app)) report_.reached.insert(name);
            const std::string now = DescribeScreens(loop->app);
            if (now != lastState_) {
                // The path through the screens, as one number: a replay must give the same.
                for (char c : std::to_string(frame_) + now)
                    report_.path = (report_.path ^ uint8_t(c)) * 1099511628211ull;
                lastState_ = now;
            }
            const std::string saved = saves_.TakeDifference();
            ASSERT_EQ(saved, "") << "the settings file does not load back as saved\n" << Where();

            Screen* screen = loop->app->currentScreen;
            if (dynamic_cast<MainMenuScreen*>(screen) && screen != lastMenu) {
                ++report_.menuReturns;
                CheckGrowth(
                    &menuBaselines_.try_emplace(DescribeScreens(loop->app), -1).first->second,
                    "a return to the menu");
            }
            lastMenu = dynamic_cast<MainMenuScreen*>(screen) ? screen : lastMenu;

            if (!alive) {
                loop->Shutdown();
                loop.reset();
                lastMenu = nullptr;
                ++report_.restarts;
                CheckGrowth(&restartBaseline_, "the end of a game");
            }
        }
        if (loop) loop->Shutdown();
        report_.saves = saves_.savesSeen;
        SetAppDataFolderOverride({});
        FreeProfiles();
        currentProfile = -1;
    }
    const MonkeyReport& report() const {
        return report_;
    }

  private:
    std::string Where() const {
        return "seed " + std::to_string(seed_) + ", frame " + std::to_string(frame_) +
               " (replay: QUILLORA_MONKEY_SEED=" + std::to_string(seed_) +
               " QUILLORA_MONKEY_FRAMES=" + std::to_string(frame_ + 1) +
               " --gtest_filter=MonkeyReplay.*)\n  last pass: " + player_.LastActions();
    }

    // The first arrival sets the baseline; later arrivals in the same state may exceed it
    // only by the allowance.
    void CheckGrowth(int64_t* baseline, const char* when) {
        const int64_t blocks = CurrentLiveAllocations().blocks;
        if (*baseline < 0) {
            *baseline = blocks;
            return;
        }
        EXPECT_LE(blocks, *baseline + kGrowthAllowance)
            << "live allocations grew from " << *baseline << " to " << blocks << " blocks by "
            << when << "\n"
            << Where();
        *baseline = std::min(*baseline, blocks);
    }

    const uint32_t seed_;
    const int frames_;
    int frame_ = 0;
    TempDir appData_;
    MonkeyPlayer player_;
    SettingsRoundTrip saves_;
    MonkeyReport report_;
    std::vector<int16_t> mixed_;
    std::string lastState_;
    // QUILLORA_MONKEY_TRACE_FROM: print every pass from this frame on.
    const int traceFrom_ = EnvInt("QUILLORA_MONKEY_TRACE_FROM", 1 << 30);
    std::map<std::string, int64_t> menuBaselines_;
    int64_t restartBaseline_ = -1;
};

void PlayAndReport(uint32_t seed, int frames) {
    // What an earlier run of this seed reached must not count for this one, even when this
    // one ends before it writes its own list.
    const std::filesystem::path reachedFile = ReachedFile(seed);
    std::filesystem::remove(reachedFile);
    MonkeyRun run(seed, frames);
    run.Play();
    const MonkeyReport& report = run.report();
    std::printf(
        "monkey seed %u: %d frames from %s, %d returns to the menu, %d restarts, "
        "%d saves; path %016llx; slowest frame %.3f s CPU on %s\nreached:",
        seed, frames, StartingSaveName(seed).c_str(), report.menuReturns, report.restarts,
        report.saves, static_cast<unsigned long long>(report.path), report.slowestFrame,
        report.slowestState.c_str());
    for (const std::string& name : report.reached) std::printf(" %s", name.c_str());
    std::printf("\n");
    // What each seed reached, one name a line, for the check of every screen and the soak's
    // summary.
    std::filesystem::create_directories(reachedFile.parent_path());
    std::ofstream out(reachedFile);
    for (const std::string& name : report.reached) out << name << "\n";
    EXPECT_TRUE(report.reached.count("MainMenuScreen")) << "seed " << seed;
}

class Monkey : public ::testing::TestWithParam<uint32_t> {};

TEST_P(Monkey, PlaysWithoutAFault) {
    PlayAndReport(GetParam(), EnvInt("QUILLORA_MONKEY_FRAMES", kDefaultFrames));
}

// One ctest case per seed, so that the seeds run side by side.
INSTANTIATE_TEST_SUITE_P(Seeds, Monkey,
                         ::testing::Range(kFirstCiSeed, kFirstCiSeed + kCiSeedCount));

TEST(MonkeyReplay, TheSeedAndFramesOfTheEnvironment) {
    const int seed = EnvInt("QUILLORA_MONKEY_SEED", -1);
    if (seed < 0) GTEST_SKIP() << "QUILLORA_MONKEY_SEED names the seed to play again";
    PlayAndReport(uint32_t(seed), EnvInt("QUILLORA_MONKEY_FRAMES", kDefaultFrames));
}

// After a run killed at a random moment (scripts/soak.sh does that): the settings file in
// QUILLORA_MONKEY_APPDATA still loads, and the game starts on it without refusing it.
TEST(MonkeyReplay, TheSettingsFileOfAKilledRunLoads) {
    const char* kept = std::getenv("QUILLORA_MONKEY_APPDATA");
    if (!kept || !*kept) GTEST_SKIP() << "QUILLORA_MONKEY_APPDATA names the killed run's folder";
    SetAppDataFolderOverride(kept);
    const std::filesystem::path folder = GetSaveFolder();
    ASSERT_TRUE(std::filesystem::exists(folder / kSettingsFileName))
        << "no settings file in " << folder;
    RemoveLeftoverSaveFiles();
    LoadSettingsAndProfiles();
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        EXPECT_EQ(entry.path().filename().string().find(".rejected-"), std::string::npos)
            << "the game refused " << entry.path();
    std::printf("%d profiles, current %d\n", profileCount, currentProfile);
    FreeProfiles();
    SetAppDataFolderOverride({});
}

}  // namespace
