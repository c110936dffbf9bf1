// The Master's think frames (the first call of a turn, then each trial slice) on seeded full
// boards with up to six chests and on a one-colour board, and one step choice while a chain
// is drawn. After the runs it prints the slowest frame of each against its budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <random>
#include <vector>

#include "modes/duel/computer_opponent.h"

namespace {

BoardEffects quiet;

// A mover with magic to spend and every kind still wanted on both sides.
class BenchSeat : public OpponentSeat {
  public:
    int32_t MoverMagic() override { return 50; }
    bool MoverNeeds(int) override { return true; }
    bool OtherNeeds(int) override { return true; }
    int32_t ComponentsRemaining() override { return 60; }
    bool SpellUsedThisTurn() override { return false; }
    ScreenPoint MoverCursor() override { return {400, 300}; }
    void PlaceMoverCursor(int, int) override {}
    void ClickMoverCursor() override {}
    void RequestSpell(int, ScreenPoint) override {}
    void FeedBoard(BoardMouseEvent, ScreenPoint) override {}
    void PassTurn() override {}
};

void FillBoard(BoardRules& rules, std::mt19937& gen, int kinds, int chests) {
    for (auto& column : rules.cells)
        for (BoardCell& c : column)
            c = BoardCell{CellItem, CellManaTile, -1, -1, uint8_t(gen() % kinds), 0, 0};
    for (int k = 0; k < chests; ++k) {
        BoardCell& c = rules.cells[gen() % 10][gen() % 10];
        c.kind = CellTreasure;
        c.colour = 0;
    }
}

struct Boards {
    std::vector<CellOrder> orders;
    std::vector<std::vector<BoardCell>> cells;
};

// 100 boards of 5 or 6 kinds with 0 to 6 chests, then one board of a single kind with chests
// (its same-colour pairs are skipped, the chest pairs are not).
const Boards& TestBoards() {
    static const Boards boards = [] {
        Boards b;
        std::mt19937 gen(26);
        BoardRules rules(quiet, true);
        for (int k = 0; k <= 100; ++k) {
            if (k < 100) {
                FillBoard(rules, gen, 5 + k % 2, k % 7);
            } else {
                FillBoard(rules, gen, 1, 6);
            }
            b.cells.emplace_back(&rules.cells[0][0], &rules.cells[0][0] + 100);
            CellOrder order;
            for (int v = 0; v < 100; ++v) order[v] = uint8_t(v);
            std::shuffle(order.begin(), order.end(), gen);
            b.orders.push_back(order);
        }
        return b;
    }();
    return boards;
}

std::vector<double> thinkTimes;
std::vector<double> stepTimes;

// The median, the 99th percentile and the slowest of the times, in ms.
void PrintTimes(const char* what, std::vector<double> times, double budget) {
    if (times.empty()) return;
    std::sort(times.begin(), times.end());
    std::printf("%s: median %.3f ms, 99%% %.3f ms, slowest %.3f ms (budget %.1f ms)\n", what,
                times[times.size() / 2], times[times.size() * 99 / 100], times.back(), budget);
}

// Every think frame of a Master's turn, board after board.
void MasterThinkFrames(benchmark::State& state) {
    const Boards& boards = TestBoards();
    BenchSeat seat;
    BoardRules rules(quiet, true);
    int32_t duelState = DuelIdle;
    ComputerOpponent opponent(rules, seat, duelState);
    opponent.level = AiMaster;
    size_t next = 0;
    for (auto _ : state) {
        std::copy(boards.cells[next].begin(), boards.cells[next].end(), &rules.cells[0][0]);
        opponent.cellOrder = boards.orders[next];
        opponent.trialFirst = opponent.trialSecond = 0;
        duelState = DuelThinking;
        int frames = 0;
        while (duelState == DuelThinking) {
            const auto start = std::chrono::steady_clock::now();
            opponent.Think();
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            thinkTimes.push_back(ms);
            ++frames;
        }
        benchmark::DoNotOptimize(frames);
        next = (next + 1) % boards.cells.size();
    }
}

// The step choice at the end of a held chain of three.
void ChooseStepDirection(benchmark::State& state) {
    const Boards& boards = TestBoards();
    BenchSeat seat;
    BoardRules rules(quiet, true);
    int32_t duelState = DuelIdle;
    ComputerOpponent opponent(rules, seat, duelState);
    opponent.level = AiMaster;
    size_t next = 0;
    for (auto _ : state) {
        state.PauseTiming();
        std::copy(boards.cells[next].begin(), boards.cells[next].end(), &rules.cells[0][0]);
        opponent.cellOrder = boards.orders[next];
        rules.CancelChain(false);
        rules.playState = PlayWaiting;
        const AiChainChoice best = opponent.AiFindBestChain();
        if (best.value > 0) rules.AddToChain(best.i, best.j, false);
        state.ResumeTiming();
        if (best.value > 0) {
            const auto start = std::chrono::steady_clock::now();
            benchmark::DoNotOptimize(
                opponent.AiChooseStepDirection(best.i, best.j, rules.chain.colour));
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count();
            stepTimes.push_back(ms);
        }
        next = (next + 1) % boards.cells.size();
    }
}

}  // namespace

BENCHMARK(MasterThinkFrames)->Iterations(202)->Unit(benchmark::kMillisecond);
BENCHMARK(ChooseStepDirection)->Iterations(1010)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // A loaded machine preempts single frames; the percentile shows the search's own cost.
    PrintTimes("Master think frame", thinkTimes, 2.0);
    PrintTimes("step choice", stepTimes, 0.2);
    return 0;
}
