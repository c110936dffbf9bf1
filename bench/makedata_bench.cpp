// How long makedata takes for the whole stand-in data set (the aim: well under a minute on
// all cores), and what one core manages.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "tools/makedata/data_set_builder.h"
#include "tools/makedata/manifest.h"

namespace {

void BuildWholeSet(benchmark::State& state) {
    const Manifest manifest = ParseManifest(BuiltInManifestText());
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("quillora-bench-" + std::to_string(getpid()));
    for (auto _ : state) {
        const BuildReport report = BuildDataSet(manifest, folder, static_cast<int>(state.range(0)));
        if (!report.errors.empty()) state.SkipWithError(report.errors[0].c_str());
        benchmark::DoNotOptimize(report.filesWritten);
    }
    std::filesystem::remove_all(folder);
}
// 0 = every core
BENCHMARK(BuildWholeSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
