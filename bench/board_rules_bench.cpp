// The board rules' work per move, against the frame: a short chain with every feature on
// through its slide and after-move sequence, the slide of a whole-board snake, and
// building and cutting back that snake under duel rules. The effects go to a sink that
// does nothing, so only the rules are measured.
#include <benchmark/benchmark.h>

#include <vector>

#include "board/rules/board_rules.h"
#include "platform/host/random.h"

namespace {

BoardEffects sink;

// The boustrophedon through all 100 cells.
std::vector<CellIndex> Snake() {
    std::vector<CellIndex> path;
    for (int j = 0; j < 10; ++j) {
        for (int k = 0; k < 10; ++k) path.push_back({j % 2 == 0 ? k : 9 - k, j});
    }
    return path;
}

void FillBoard(BoardRules& rules) {
    for (int i = 0; i < 10; ++i) {
        for (int j = 0; j < 10; ++j) {
            rules.cells[i][j].flags = CellManaTile;
            rules.FillCell(i, j);
        }
    }
}

// The state a move starts from (the rules hold a reference to their effects, so they are
// set up afresh rather than assigned).
void CopyBoard(const BoardRules& from, BoardRules& to) {
    for (int i = 0; i < 10; ++i)
        for (int j = 0; j < 10; ++j) to.cells[i][j] = from.cells[i][j];
    to.kindCount = from.kindCount;
    to.features = from.features;
    to.maxStars = from.maxStars;
    to.shieldChance = from.shieldChance;
    to.powerPoints = from.powerPoints;
    to.starsOnBoard = from.starsOnBoard;
    to.critterI = from.critterI;
    to.critterJ = from.critterJ;
    to.critterJustAppeared = from.critterJustAppeared;
    to.chain = from.chain;
    to.playState = from.playState;
}

// Runs the rules' frames until the board waits again, one slide step per frame.
int RunToWaiting(BoardRules& rules) {
    int frames = 0;
    while (rules.playState != PlayWaiting && frames < 100000) {
        rules.Update(0.2f);
        rules.UpdateDrawn();
        ++frames;
    }
    return frames;
}

void BM_ShortChainEveryFeature(benchmark::State& state) {
    SeedRandom(42);
    BoardRules model(sink, false);
    model.kindCount = 6;
    model.features = FeatureTreasure | FeatureMagicOrb | kPowerFeatures;
    FillBoard(model);
    model.features = FeatureTreasure | FeatureCritter | FeatureWoodenShields | FeatureMetalShields |
                     FeaturePowerStar | FeatureFrozenTiles | FeatureIceTowers | FeatureMagicOrb |
                     kPowerFeatures;
    model.maxStars = 4;
    model.shieldChance = 400;
    model.powerPoints = 18;
    model.cells[0][9].kind = CellPowerStar;
    model.starsOnBoard = 1;
    for (int i = 1; i < 5; ++i) {
        model.cells[i][9].kind = CellItem;
        model.cells[i][9].colour = 0;
    }
    model.cells[5][9].colour = 1;
    model.cells[4][4].kind = CellCritter;
    model.critterI = 4;
    model.critterJ = 4;
    model.critterJustAppeared = 0;
    int64_t frames = 0;
    model.playState = PlayWaiting;
    for (int i = 0; i < 5; ++i) model.AddToChain(i, 9, i > 0);
    for (auto _ : state) {
        BoardRules rules(sink, false);
        CopyBoard(model, rules);
        SeedRandom(7);
        rules.CommitChain();
        frames += RunToWaiting(rules);
        benchmark::DoNotOptimize(rules.cells);
    }
    state.counters["frames"] =
        benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ShortChainEveryFeature)->Unit(benchmark::kMicrosecond);

void BM_SnakeSlide(benchmark::State& state) {
    const std::vector<CellIndex> snake = Snake();
    BoardRules model(sink, false);
    model.kindCount = 1;
    SeedRandom(3);
    FillBoard(model);
    model.playState = PlayWaiting;
    for (size_t k = 0; k < snake.size(); ++k) model.AddToChain(snake[k].i, snake[k].j, k > 0);
    int64_t steps = 0;
    for (auto _ : state) {
        BoardRules rules(sink, false);
        CopyBoard(model, rules);
        SeedRandom(3);
        rules.CommitChain();
        steps += RunToWaiting(rules);
        benchmark::DoNotOptimize(rules.cells);
    }
    state.counters["steps"] = benchmark::Counter(double(steps), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_SnakeSlide)->Unit(benchmark::kMicrosecond);

void BM_SnakeBuildDuel(benchmark::State& state) {
    const std::vector<CellIndex> snake = Snake();
    BoardRules rules(sink, true);
    rules.kindCount = 1;
    SeedRandom(5);
    FillBoard(rules);
    rules.playState = PlayWaiting;
    for (auto _ : state) {
        for (size_t k = 0; k < snake.size(); ++k) rules.AddToChain(snake[k].i, snake[k].j, k > 0);
        benchmark::DoNotOptimize(rules.IsChainValid());
        rules.AddToChain(snake[0].i, snake[0].j, true);
        benchmark::DoNotOptimize(rules.chain);
        rules.CancelChain(false);
    }
}
BENCHMARK(BM_SnakeBuildDuel)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
