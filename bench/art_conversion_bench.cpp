// The first-run conversion of the whole stand-in set, headless (the progress as lines) and
// behind its progress window on an X server (DISPLAY, else QUILLORA_TEST_DISPLAY). The aim:
// the window costs at most half again the headless time.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "platform/firstrun/art_conversion.h"
#include "platform/host/null/stderr_progress_window.h"
#include "platform/host/progress_window.h"
#include "tools/makedata/data_set_builder.h"
#include "tools/makedata/manifest.h"

namespace {

namespace fs = std::filesystem;

// Opened by main before any benchmark runs, because QuietLines hands it to each window it makes.
FILE* nowhere = nullptr;

std::unique_ptr<ProgressWindow> QuietLines() {
    return std::make_unique<StderrProgressWindow>(nowhere);
}

// The stand-in set, built once for both runs.
const fs::path& DataSet() {
    // A function-local static, so the first call builds the set and later calls return the same
    // path. Convert makes that call before its timed loop, which keeps the build out of the
    // measurement. The process id in the name gives two simultaneous runs separate folders.
    static const fs::path folder = [] {
        const fs::path f =
            fs::temp_directory_path() / ("quillora-conversion-bench-" + std::to_string(getpid()));
        // Errors do not stop the run; the first one is printed and the folder is used as it is.
        const BuildReport report = BuildDataSet(ParseManifest(BuiltInManifestText()), f, 4);
        if (!report.errors.empty()) std::fprintf(stderr, "%s\n", report.errors[0].c_str());
        return f;
    }();
    return folder;
}

void Convert(benchmark::State& state, bool behindWindow) {
    if (behindWindow) {
        const char* display = std::getenv("DISPLAY");
        // An empty DISPLAY counts as unset, here and for the fallback. The early return comes
        // before the directory and the factory are changed, so it has nothing to restore.
        if (!display || !*display) display = std::getenv("QUILLORA_TEST_DISPLAY");
        if (!display || !*display) {
            state.SkipWithError("no X server: set DISPLAY or QUILLORA_TEST_DISPLAY");
            return;
        }
        setenv("DISPLAY", display, 1);
    }
    const fs::path previous = fs::current_path();
    // The clearing and unpacking calls below take no folder, so the data set has to be the current
    // directory while they run.
    fs::current_path(DataSet());
    SetProgressWindowFactory(behindWindow ? nullptr : QuietLines);
    for (auto _ : state) {
        // Both iterations start from cleared art, so the second converts as much as the first, and
        // the pause keeps the deletion out of the time.
        state.PauseTiming();
        ClearUnpackedArt();
        state.ResumeTiming();
        if (!UnpackArtIfNeeded()) state.SkipWithError("the conversion failed");
    }
    SetProgressWindowFactory(nullptr);
    fs::current_path(previous);
}

// Prints as the console reporter does, and also keeps the real time of each successful run under
// its full name. Real time includes waiting on the X server, which CPU time would leave out. A
// repeated name overwrites the earlier time.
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

}  // namespace

int main(int argc, char** argv) {
    nowhere = std::fopen("/dev/null", "w");
    benchmark::RegisterBenchmark("Conversion/headless", Convert, false)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    benchmark::RegisterBenchmark("Conversion/behind_window", Convert, true)
        ->Unit(benchmark::kMillisecond)
        ->Iterations(2);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // The library appends "/iterations:2" to the registered names because of Iterations(2) above;
    // changing that count means changing both of these strings.
    const auto headless = reporter.times.find("Conversion/headless/iterations:2");
    const auto window = reporter.times.find("Conversion/behind_window/iterations:2");
    // Either run may be absent, through a filter or for want of an X server, and then no ratio is
    // printed. For example, 200 ms headless and 290 ms behind the window give 1.45x, within the
    // target.
    if (headless != reporter.times.end() && window != reporter.times.end() && headless->second > 0)
        std::printf("\nRatio behind the window / headless: %.2fx   (target <= 1.5)\n",
                    window->second / headless->second);
    // With an error code, remove_all reports failure without throwing, so a failed cleanup does
    // not change the exit status.
    std::error_code error;
    fs::remove_all(DataSet(), error);
    return 0;
}
