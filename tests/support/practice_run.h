#pragma once
// The test driver (tests/practice) on an X server of its own: it plays in the whole stand-in
// data set with its options from the test, its output going to files the test reads back.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/stand_in_data_folder.h"
#include "tests/support/real_run.h"

inline std::string ReadAll(const std::filesystem::path& path) {
    std::stringstream text;
    text << std::ifstream(path).rdbuf();
    return text.str();
}

class PracticeRunTest : public RealRunTest {
  protected:
    // wanted: the value of the variable that asks for the X tests.
    void StartDriverServer(const char* wanted) {
        if (!wanted || !*wanted) GTEST_SKIP() << "QUILLORA_TEST_DISPLAY names no X server";
        driver_ = std::string(QUILLORA_BINARY_DIR) + "/tests/practice";
        ASSERT_TRUE(std::filesystem::exists(driver_)) << driver_;
        ASSERT_FALSE(StandInDataFolder().empty());
        StartX();
    }

    // Runs the driver with args in the data folder; its standard output goes to out_, its
    // errors to log_.
    void StartDriver(const std::vector<std::string>& args) {
        out_ = appData_.path() / "stdout.txt";
        log_ = appData_.path() / "stderr.txt";
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>("practice"));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        player_.pid = fork();
        if (player_.pid == 0) {
            if (chdir(StandInDataFolder().c_str()) != 0) _exit(126);
            setenv("DISPLAY", display_.c_str(), 1);
            setenv("XDG_DATA_HOME", appData_.path().c_str(), 1);
            setenv("SDL_AUDIODRIVER", "dummy", 1);
            setenv("SDL_VIDEODRIVER", "x11", 1);
            setenv("LSAN_OPTIONS", QUILLORA_LEAK_SUPPRESSIONS, 1);
            const int out = open(out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            const int err = open(log_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(out, 1);
            dup2(err, 2);
            execv(driver_.c_str(), argv.data());
            _exit(127);
        }
        ASSERT_GT(player_.pid, 0);
    }
    // The driver's output so far, and whether it holds the line.
    std::string Log() const { return ReadAll(out_); }
    bool Logged(const std::string& line) const { return Log().find(line) != std::string::npos; }

    // Waits (bounded) until the area changes from before and then holds still.
    bool Settles(int x, int y, int w, int h, const std::vector<uint32_t>& before, double seconds) {
        std::vector<uint32_t> last;
        return WaitFor(seconds, [&] {
            std::vector<uint32_t> now = Area(x, y, w, h);
            const bool settled = !now.empty() && now != before && now == last;
            last = std::move(now);
            return settled;
        });
    }

    // Closes the window and expects the driver to end by itself, cleanly.
    void CloseAndExpectCleanEnd() {
        CloseWindow();
        ExpectCleanEnd();
        EXPECT_TRUE(Logged("practice: ended"));
    }

    std::string driver_;
    std::filesystem::path out_;
};
