// Blitter and per-frame effect speed on the 800 x 600 screen and on a 51 x 52 sprite,
// against memcpy of the same rows and against SDL2's blitter on the same pixels. After
// the runs it prints the ratios the game's frame budget depends on, each with the data it
// was measured on.
//
// Two kinds of data: random pixels (uniform alpha, a quarter keyed: the blend's worst
// case), and art-like sprites as the game draws them (a diamond with an opaque interior,
// a soft alpha edge and a clear or keyed surround). Random alpha-0 and keyed pixels
// flatter a kernel without branches against one that skips such pixels, so the targets
// for sprites are read on art.
//
// Each ratio against SDL2 is measured in paired rounds: a batch of the game's blits and a
// batch of SDL2's on the same pixels, one straight after the other (which goes first
// alternates), and the median of the rounds' ratios is printed with its quartiles. A burst
// of load from a neighbour then slows both sides of a round, or spoils one round among
// hundreds, instead of one side's whole run. The other ratios take each benchmark's median
// repetition; on a shared machine run it as
//   blit_bench --benchmark_repetitions=5 --benchmark_enable_random_interleaving=true
// --benchmark_filter also picks the pairs: a pair runs when either of its benchmarks would.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/graphics/blit.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/graphics/surface.h"

namespace {

constexpr uint32_t kKey = 0x00ff00ff;
constexpr int kScreenW = 800, kScreenH = 600;

struct Size {
    const char* name;
    int w, h;
};
constexpr Size kSizes[] = {{"screen", kScreenW, kScreenH}, {"sprite", 51, 52}};

enum class Data { kRandom, kArt };
constexpr Data kData[] = {Data::kRandom, Data::kArt};

const char* DataName(Data data) {
    return data == Data::kRandom ? "random" : "art";
}

void FillRandom(Surface* s, unsigned seed) {
    std::mt19937 random(seed);
    for (int y = 0; y < s->h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(s->pixels + size_t(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) row[x] = random() % 4 == 0 ? kKey : random();
    }
}

// 51 x 52 diamonds side by side, as the board's tiles are: colour gradients with a little
// grain inside, alpha falling from 255 to 0 over the outer fifth, then clear (alpha 0) or,
// for keyed art, the key.
void FillArt(Surface* s, bool keyed, unsigned seed) {
    std::mt19937 random(seed);
    for (int y = 0; y < s->h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(s->pixels + size_t(y) * s->pitch);
        for (int x = 0; x < s->w; ++x) {
            const double dx = std::fabs((x % 51) - 25.0) / 25.5;
            const double dy = std::fabs((y % 52) - 25.5) / 26.0;
            const double r = dx + dy;
            const uint32_t grain = random() % 16;
            const uint32_t color = (uint32_t(80 + 150 * dy + grain) << 16) |
                                   (uint32_t(60 + 120 * dx + grain) << 8) | (140 + grain);
            uint32_t alpha = 255;
            if (r >= 1) {
                alpha = 0;
            } else if (r > 0.8) {
                alpha = uint32_t(255 * (1 - r) / 0.2);
            }
            if (keyed) {
                row[x] = r >= 1 ? kKey : color;
            } else {
                row[x] = (alpha << 24) | (alpha ? color : 0);
            }
        }
    }
}

// Sources: ARGB art, RGBA art (the font strips' layout), or screen-format art.
enum class Layout { kArgb, kRgba, kScreen };

Surface* MakeArt(Size size, Layout layout, Data data, bool keyed) {
    Surface* s = layout == Layout::kRgba
                     ? CreateSurface(size.w, size.h, 32, 0xff, 0xff00, 0xff0000, 0xff000000)
                     : CreateSurface(size.w, size.h, 32, 0xff0000, 0xff00, 0xff,
                                     layout == Layout::kArgb ? 0xff000000 : 0);
    if (data == Data::kRandom) {
        FillRandom(s, 1);
    } else {
        FillArt(s, keyed, 1);
    }
    return s;
}

Surface* MakeScreen() {
    Surface* s = CreateSurface(kScreenW, kScreenH, 32, 0xff0000, 0xff00, 0xff, 0);
    FillRandom(s, 2);
    return s;
}

SDL_Surface* SdlCopy(const Surface* like, bool alpha) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
        0, like->w, like->h, 32, alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
    for (int y = 0; y < like->h; ++y) {
        std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch,
                    like->pixels + size_t(y) * like->pitch, size_t(like->w) * 4);
    }
    return s;
}

enum class Kind { kCopyRows, kArgb, kRgba, kKeyed, kKeyedConstantAlpha, kConstantAlpha };

// Blits run as often as asked, each the same, onto a target of their own: the benchmarks
// and the paired rounds use the same set-ups, so both measure the same work.
class Work {
  public:
    virtual ~Work() = default;
    virtual void Run(int64_t times) = 0;
};

class OurWork : public Work {
  public:
    OurWork(Size size, Kind kind, Data data) {
        const Layout layout = kind == Kind::kArgb   ? Layout::kArgb
                              : kind == Kind::kRgba ? Layout::kRgba
                                                    : Layout::kScreen;
        const bool keyed = kind == Kind::kKeyed || kind == Kind::kKeyedConstantAlpha;
        src_ = MakeArt(size, layout, data, keyed);
        if (keyed) SetColorKey(src_, true, kKey);
        if (kind == Kind::kConstantAlpha || kind == Kind::kKeyedConstantAlpha) {
            SetSurfaceAlpha(src_, true, 100);
        }
        dst_ = MakeScreen();
    }
    ~OurWork() override {
        FreeSurface(src_);
        FreeSurface(dst_);
    }
    void Run(int64_t times) override {
        for (int64_t i = 0; i < times; ++i) {
            Rect at{0, 0, 0, 0};
            BlitSurface(src_, nullptr, dst_, &at);
            benchmark::DoNotOptimize(dst_->pixels);
            benchmark::ClobberMemory();
        }
    }

  private:
    Surface* src_;
    Surface* dst_;
};

class SdlWork : public Work {
  public:
    SdlWork(Size size, bool keyed, Data data) {
        Surface* art = MakeArt(size, keyed ? Layout::kScreen : Layout::kArgb, data, keyed);
        Surface* screen = MakeScreen();
        src_ = SdlCopy(art, !keyed);
        dst_ = SdlCopy(screen, false);
        FreeSurface(art);
        FreeSurface(screen);
        if (keyed) {
            SDL_SetColorKey(src_, SDL_TRUE, kKey);
        } else {
            SDL_SetSurfaceBlendMode(src_, SDL_BLENDMODE_BLEND);
        }
    }
    ~SdlWork() override {
        SDL_FreeSurface(src_);
        SDL_FreeSurface(dst_);
    }
    void Run(int64_t times) override {
        for (int64_t i = 0; i < times; ++i) {
            SDL_Rect at{0, 0, 0, 0};
            SDL_BlitSurface(src_, nullptr, dst_, &at);
            benchmark::DoNotOptimize(dst_->pixels);
            benchmark::ClobberMemory();
        }
    }

  private:
    SDL_Surface* src_;
    SDL_Surface* dst_;
};

void RunWork(benchmark::State& state, Work& work, Size size) {
    for (auto _ : state) work.Run(1);
    state.SetBytesProcessed(int64_t(state.iterations()) * size.w * size.h * 4);
}

void OurBlit(benchmark::State& state, Size size, Kind kind, Data data) {
    OurWork work(size, kind, data);
    RunWork(state, work, size);
}

void SdlBlit(benchmark::State& state, Size size, bool keyed, Data data) {
    SdlWork work(size, keyed, data);
    RunWork(state, work, size);
}

// The floor: the same rows copied into an 800-wide target, as every blit onto the screen
// writes them; the screen's own rows follow each other, so for it that is one block, as
// the row copy does it.
void Memcpy(benchmark::State& state, Size size) {
    Surface* from = MakeArt(size, Layout::kScreen, Data::kRandom, false);
    Surface* to = MakeScreen();
    const size_t rowBytes = size_t(size.w) * 4;
    const bool oneBlock = from->pitch == to->pitch && rowBytes == to->pitch;
    for (auto _ : state) {
        if (oneBlock) {
            std::memcpy(to->pixels, from->pixels, rowBytes * size.h);
        } else {
            for (int y = 0; y < size.h; ++y) {
                std::memcpy(to->pixels + size_t(y) * to->pitch,
                            from->pixels + size_t(y) * from->pitch, rowBytes);
            }
        }
        benchmark::DoNotOptimize(to->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(rowBytes) * size.h);
    FreeSurface(from);
    FreeSurface(to);
}

enum class Effect { kBrightness, kAlphaScaled, kAdditive };

void OurEffect(benchmark::State& state, Size size, Effect effect, Data data) {
    Surface* image = MakeArt(size, Layout::kArgb, data, false);
    Surface* dst = MakeScreen();
    for (auto _ : state) {
        switch (effect) {
            case Effect::kBrightness:
                CopyWithBrightness(image, dst, 180);
                break;
            case Effect::kAlphaScaled:
                BlitAlphaScaled(dst, image, 0, 0, 180);
                break;
            case Effect::kAdditive:
                BlitAdditive(dst, image, 0, 0);
                break;
        }
        benchmark::DoNotOptimize(dst->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size.w * size.h * 4);
    FreeSurface(image);
    FreeSurface(dst);
}

void Scale(benchmark::State& state, Size size) {
    Surface* art = MakeArt(size, Layout::kArgb, Data::kRandom, false);
    for (auto _ : state) {
        Surface* scaled = ScaleSurface(art, 0.65, 0.65);
        benchmark::DoNotOptimize(scaled->pixels);
        FreeSurface(scaled);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size.w * size.h * 4);
    FreeSurface(art);
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
            times_[run.run_name.function_name].push_back(run.GetAdjustedRealTime());
        }
        ConsoleReporter::ReportRuns(runs);
    }
    // The median repetition, or 0 for a benchmark that did not run.
    double Time(const std::string& name) const {
        auto known = times_.find(name);
        if (known == times_.end()) return 0;
        return Median(known->second);
    }

  private:
    std::map<std::string, std::vector<double>> times_;
};

// The game's blitter against SDL2's on the same pixels.
struct Pair {
    const char* what;
    bool sdlKeyed;
    Kind ours;
    const char* oursName;
    const char* screenTarget;
    const char* spriteTarget;
};

constexpr Pair kPairs[] = {
    {"SDL2 blend / per-pixel alpha (ARGB onto screen)", false, Kind::kArgb, "BlitArgbFast",
     "target >= 3", "target >= 4 on art"},
    {"SDL2 blend / general per-pixel alpha (RGBA)", false, Kind::kRgba, "BlitPerPixelAlpha",
     "no target", "no target"},
    {"SDL2 keyed / keyed copy", true, Kind::kKeyed, "BlitConvertKeyed", "target >= 4",
     "target >= 4 on art"},
};

struct PairResult {
    double median, low, high;  // the ratio's median and quartiles over the rounds
    int rounds;
    double slowNs, fastNs;  // each side's median time for one blit
};


// Seconds for one batch.
double TimeBatch(Work& work, int64_t times) {
    const auto start = std::chrono::steady_clock::now();
    work.Run(times);
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Batches of the same number of blits, long enough that the clock's cost and a stray
// interruption are small beside them; the slow side's time over the fast side's, per round.
PairResult MeasurePair(Work& slow, Work& fast) {
    constexpr int kRounds = 301;
    constexpr double kBatchSeconds = 150e-6;
    int64_t batch = 1;
    while (TimeBatch(slow, batch) < kBatchSeconds && batch < (int64_t(1) << 24)) batch *= 2;
    TimeBatch(fast, batch);
    std::vector<double> ratios, slowTimes, fastTimes;
    for (int round = 0; round < kRounds; ++round) {
        double s, f;
        if (round % 2) {
            s = TimeBatch(slow, batch);
            f = TimeBatch(fast, batch);
        } else {
            f = TimeBatch(fast, batch);
            s = TimeBatch(slow, batch);
        }
        if (f <= 0) continue;
        ratios.push_back(s / f);
        slowTimes.push_back(s * 1e9 / double(batch));
        fastTimes.push_back(f * 1e9 / double(batch));
    }
    const double median = Median(ratios);
    std::sort(ratios.begin(), ratios.end());
    const size_t n = ratios.size();
    if (n == 0) return {0, 0, 0, 0, 0, 0};
    return {median, ratios[n / 4], ratios[(3 * n) / 4], int(n), Median(slowTimes),
            Median(fastTimes)};
}

// Whether --benchmark_filter would run a benchmark of this name, as the library reads it.
bool Selected(const std::string& name) {
    std::string filter = benchmark::GetBenchmarkFilter();
    if (filter.empty() || filter == "." || filter == "all") return true;
    const bool negated = filter[0] == '-';
    if (negated) filter.erase(0, 1);
    try {
        return std::regex_search(name, std::regex(filter)) != negated;
    } catch (const std::regex_error&) {
        return false;
    }
}

struct Ratio {
    const char* what;
    const char* slow;  // benchmark names without the size; "@" stands for the data
    const char* fast;
    const char* screenTarget;
    const char* spriteTarget;
};

constexpr Ratio kRatios[] = {
    {"per-pixel alpha (ARGB onto screen) / memcpy", "BlitArgbFast/@", "memcpy", "target <= 6",
     "target <= 6"},
    {"keyed copy / memcpy", "BlitConvertKeyed/@", "memcpy", "no target", "no target"},
    {"CopyWithBrightness / memcpy", "CopyWithBrightness/@", "memcpy", "target <= 4", "no target"},
    {"BlitAlphaScaled / memcpy", "BlitAlphaScaled/@", "memcpy", "target <= 4", "no target"},
    {"BlitAdditive / memcpy", "BlitAdditive/@", "memcpy", "no target", "no target"},
    {"row copy / memcpy", "BlitCopyRows/@", "memcpy", "floor", "floor"},
};

std::string Name(const char* pattern, const std::string& size, Data data) {
    std::string name = pattern;
    const size_t at = name.find('@');
    if (at != std::string::npos) name.replace(at, 1, DataName(data));
    const size_t slash = name.find('/');
    return slash == std::string::npos ? name + "/" + size
                                      : name.substr(0, slash) + "/" + size + name.substr(slash);
}

void PrintRatios(const RatioReporter& r) {
    std::printf("\nRatios (time of the left one over time of the right one), with the data:\n");
    for (const Size& size : kSizes) {
        std::printf(" %s (%d x %d, memcpy = the same rows into an 800-wide target):\n", size.name,
                    size.w, size.h);
        for (const Pair& pair : kPairs) {
            for (Data data : kData) {
                const std::string sdlName =
                    Name(pair.sdlKeyed ? "SDL_BlitSurface_keyed/@" : "SDL_BlitSurface_blend/@",
                         size.name, data);
                const std::string ourName =
                    Name((std::string(pair.oursName) + "/@").c_str(), size.name, data);
                if (!Selected(sdlName) && !Selected(ourName)) continue;
                SdlWork sdl(size, pair.sdlKeyed, data);
                OurWork ours(size, pair.ours, data);
                const PairResult m = MeasurePair(sdl, ours);
                std::printf("  %-50s %-7s %6.2fx   (%s; quartiles %.2f-%.2f over %d paired "
                            "rounds; %.0f ns / %.0f ns)\n",
                            pair.what, DataName(data), m.median,
                            size.w == kScreenW ? pair.screenTarget : pair.spriteTarget, m.low,
                            m.high, m.rounds, m.slowNs, m.fastNs);
                std::fflush(stdout);
            }
        }
        for (const Ratio& ratio : kRatios) {
            const bool dataMatters = std::strchr(ratio.slow, '@') != nullptr;
            for (Data data : kData) {
                const double s = r.Time(Name(ratio.slow, size.name, data));
                const double f = r.Time(Name(ratio.fast, size.name, data));
                if (s <= 0 || f <= 0) continue;
                std::printf("  %-50s %-7s %6.2fx   (%s)\n", ratio.what,
                            dataMatters ? DataName(data) : "any", s / f,
                            size.w == kScreenW ? ratio.screenTarget : ratio.spriteTarget);
            }
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    for (const Size& size : kSizes) {
        const std::string n = size.name;
        benchmark::RegisterBenchmark(("memcpy/" + n).c_str(), Memcpy, size);
        for (Data data : kData) {
            const std::string d = n + "/" + DataName(data);
            auto ours = [&](const char* name, Kind kind) {
                benchmark::RegisterBenchmark((name + ("/" + d)).c_str(), OurBlit, size, kind, data);
            };
            auto effect = [&](const char* name, Effect e) {
                benchmark::RegisterBenchmark((name + ("/" + d)).c_str(), OurEffect, size, e, data);
            };
            ours("BlitCopyRows", Kind::kCopyRows);
            ours("BlitArgbFast", Kind::kArgb);
            ours("BlitPerPixelAlpha", Kind::kRgba);
            benchmark::RegisterBenchmark(("SDL_BlitSurface_blend/" + d).c_str(), SdlBlit, size,
                                         false, data);
            ours("BlitConvertKeyed", Kind::kKeyed);
            benchmark::RegisterBenchmark(("SDL_BlitSurface_keyed/" + d).c_str(), SdlBlit, size,
                                         true, data);
            ours("BlitKeyedConstantAlpha", Kind::kKeyedConstantAlpha);
            ours("BlitConstantAlpha", Kind::kConstantAlpha);
            effect("CopyWithBrightness", Effect::kBrightness);
            effect("BlitAlphaScaled", Effect::kAlphaScaled);
            effect("BlitAdditive", Effect::kAdditive);
        }
        benchmark::RegisterBenchmark(("ScaleSurface_0.65/" + n).c_str(), Scale, size);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    PrintRatios(reporter);
    return 0;
}
