// The move search after every settled move and in the set-ups' refill loops, and one frame
// of the hint probe. After the runs it prints each time against its budget.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "board/rules/board_rules.h"
#include "platform/host/random.h"

namespace {

BoardEffects quiet;

void FillOneKind(BoardRules& rules) {
    for (auto& column : rules.cells)
        for (BoardCell& c : column) c = BoardCell{CellItem, CellManaTile, -1, -1, 0, 0, 0};
}

void FillRandom(BoardRules& rules, std::mt19937& gen, int kinds) {
    rules.kindCount = uint8_t(kinds);
    for (auto& column : rules.cells)
        for (BoardCell& c : column)
            c = BoardCell{CellItem, CellManaTile, -1, -1, uint8_t(gen() % kinds), 0, 0};
}

// Stars required and none on the board: every start explores the whole board.
void CheckNoMovesWorstCase(benchmark::State& state) {
    BoardRules rules(quiet, false);
    FillOneKind(rules);
    rules.features = FeaturePowerStar;
    for (auto _ : state) benchmark::DoNotOptimize(rules.CheckNoMovesSilently());
}

void CheckNoMovesRandomSixKinds(benchmark::State& state) {
    std::mt19937 gen(6);
    std::vector<BoardRules> boards;
    boards.reserve(64);
    for (int k = 0; k < 64; ++k) {
        boards.emplace_back(quiet, false);
        FillRandom(boards.back(), gen, 6);
    }
    size_t next = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(boards[next].CheckNoMovesSilently());
        next = (next + 1) % boards.size();
    }
}

// A probe whose group holds no star with stars required: it searches the group and clears
// the marks, every frame.
void UpdateHintProbeFrame(benchmark::State& state) {
    std::mt19937 gen(3);
    BoardRules rules(quiet, false);
    FillRandom(rules, gen, 6);
    rules.features = FeaturePowerStar;
    rules.playState = PlayWaiting;
    rules.hintTimer = 5.0f;
    SeedRandom(1);
    for (auto _ : state) {
        rules.UpdateHint(0);
        benchmark::DoNotOptimize(rules.hintWave);
    }
}

class BudgetReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                // Seconds per iteration, whatever unit the run prints in.
                times[run.benchmark_name()] =
                    run.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

void PrintBudget(const BudgetReporter& r, const char* name, double budgetUs) {
    auto t = r.times.find(name);
    if (t == r.times.end()) return;
    const double us = t->second * 1e6;
    std::printf("  %-30s %9.3f us   budget <= %g us   %s\n", name, us, budgetUs,
                us <= budgetUs ? "met" : "MISSED");
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::RegisterBenchmark("CheckNoMovesWorstCase", CheckNoMovesWorstCase);
    benchmark::RegisterBenchmark("CheckNoMovesRandomSixKinds", CheckNoMovesRandomSixKinds);
    benchmark::RegisterBenchmark("UpdateHintProbeFrame", UpdateHintProbeFrame);
    benchmark::Initialize(&argc, argv);
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nBudgets:\n");
    PrintBudget(reporter, "CheckNoMovesWorstCase", 1000);
    PrintBudget(reporter, "CheckNoMovesRandomSixKinds", 10);
    PrintBudget(reporter, "UpdateHintProbeFrame", 5);
    return 0;
}
