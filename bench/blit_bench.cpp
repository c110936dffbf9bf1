// Blitter speed on the 800 x 600 screen and on a 51 x 52 sprite, against memcpy of the
// same bytes and against SDL2's blitter on the same pixels. After the runs it prints the
// ratios the game's frame budget depends on.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "platform/graphics/blit.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/graphics/surface.h"

namespace {

constexpr uint32_t Key = 0x00ff00ff;

struct Size {
    const char* name;
    int w, h;
};
constexpr Size Sizes[] = {{"screen", 800, 600}, {"sprite", 51, 52}};

// Random art: uniform alpha (the blend's worst case), with some keyed pixels.
void FillArt(uint8_t* pixels, int pitch, int w, int h, unsigned seed) {
    std::mt19937 random(seed);
    for (int y = 0; y < h; ++y) {
        uint32_t* row = reinterpret_cast<uint32_t*>(pixels + size_t(y) * pitch);
        for (int x = 0; x < w; ++x) row[x] = random() % 4 == 0 ? Key : random();
    }
}

Surface* Ours(int w, int h, bool alpha, unsigned seed) {
    Surface* s = CreateSurface(w, h, 32, 0xff0000, 0xff00, 0xff, alpha ? 0xff000000 : 0);
    FillArt(s->pixels, s->pitch, w, h, seed);
    return s;
}

SDL_Surface* Theirs(const Surface* like, bool alpha) {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(
        0, like->w, like->h, 32, alpha ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888);
    for (int y = 0; y < like->h; ++y) {
        std::memcpy(static_cast<uint8_t*>(s->pixels) + size_t(y) * s->pitch,
                    like->pixels + size_t(y) * like->pitch, size_t(like->w) * 4);
    }
    return s;
}

enum class Kind {
    CopyRows,
    ArgbOntoScreen,
    RgbaOntoScreen,
    Keyed,
    KeyedConstantAlpha,
    ConstantAlpha
};

void OurBlit(benchmark::State& state, Size size, Kind kind) {
    const bool alpha = kind == Kind::ArgbOntoScreen;
    Surface* src = kind == Kind::RgbaOntoScreen
                       ? CreateSurface(size.w, size.h, 32, 0xff, 0xff00, 0xff0000, 0xff000000)
                       : Ours(size.w, size.h, alpha, 1);
    if (kind == Kind::RgbaOntoScreen) FillArt(src->pixels, src->pitch, size.w, size.h, 1);
    if (kind == Kind::Keyed || kind == Kind::KeyedConstantAlpha) SetColorKey(src, true, Key);
    if (kind == Kind::ConstantAlpha || kind == Kind::KeyedConstantAlpha) {
        SetSurfaceAlpha(src, true, 100);
    }
    Surface* dst = Ours(800, 600, false, 2);
    for (auto _ : state) {
        Rect at{0, 0, 0, 0};
        BlitSurface(src, nullptr, dst, &at);
        benchmark::DoNotOptimize(dst->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size.w * size.h * 4);
    FreeSurface(src);
    FreeSurface(dst);
}

void SdlBlit(benchmark::State& state, Size size, bool keyed) {
    Surface* art = Ours(size.w, size.h, !keyed, 1);
    Surface* screen = Ours(800, 600, false, 2);
    SDL_Surface* src = Theirs(art, !keyed);
    SDL_Surface* dst = Theirs(screen, false);
    if (keyed) {
        SDL_SetColorKey(src, SDL_TRUE, Key);
    } else {
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
    }
    for (auto _ : state) {
        SDL_Rect at{0, 0, 0, 0};
        SDL_BlitSurface(src, nullptr, dst, &at);
        benchmark::DoNotOptimize(dst->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size.w * size.h * 4);
    SDL_FreeSurface(src);
    SDL_FreeSurface(dst);
    FreeSurface(art);
    FreeSurface(screen);
}

void Memcpy(benchmark::State& state, Size size) {
    std::vector<uint8_t> from(size_t(size.w) * size.h * 4, 1), to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(from.size()));
}

void Additive(benchmark::State& state, Size size) {
    Surface* glow = Ours(size.w, size.h, true, 1);
    Surface* dst = Ours(800, 600, false, 2);
    for (auto _ : state) {
        BlitAdditive(dst, glow, 0, 0);
        benchmark::DoNotOptimize(dst->pixels);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size.w * size.h * 4);
    FreeSurface(glow);
    FreeSurface(dst);
}

void Scale(benchmark::State& state, Size size) {
    Surface* art = Ours(size.w, size.h, true, 1);
    for (auto _ : state) {
        Surface* scaled = ScaleSurface(art, 0.65, 0.65);
        benchmark::DoNotOptimize(scaled->pixels);
        FreeSurface(scaled);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * size.w * size.h * 4);
    FreeSurface(art);
}

class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.run_type == Run::RT_Iteration && !run.error_occurred) {
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;
};

void PrintRatio(const RatioReporter& r, const char* what, const std::string& slow,
                const std::string& fast, const char* target) {
    auto s = r.times.find(slow), f = r.times.find(fast);
    if (s == r.times.end() || f == r.times.end() || f->second <= 0) return;
    std::printf("  %-52s %6.2fx   (%s)\n", what, s->second / f->second, target);
}

}  // namespace

int main(int argc, char** argv) {
    for (const Size& size : Sizes) {
        const std::string n = size.name;
        benchmark::RegisterBenchmark(("memcpy/" + n).c_str(), Memcpy, size);
        benchmark::RegisterBenchmark(("BlitCopyRows/" + n).c_str(), OurBlit, size, Kind::CopyRows);
        benchmark::RegisterBenchmark(("BlitArgbFast/" + n).c_str(), OurBlit, size,
                                     Kind::ArgbOntoScreen);
        benchmark::RegisterBenchmark(("BlitPerPixelAlpha/" + n).c_str(), OurBlit, size,
                                     Kind::RgbaOntoScreen);
        benchmark::RegisterBenchmark(("SDL_BlitSurface_blend/" + n).c_str(), SdlBlit, size, false);
        benchmark::RegisterBenchmark(("BlitConvertKeyed/" + n).c_str(), OurBlit, size, Kind::Keyed);
        benchmark::RegisterBenchmark(("SDL_BlitSurface_keyed/" + n).c_str(), SdlBlit, size, true);
        benchmark::RegisterBenchmark(("BlitKeyedConstantAlpha/" + n).c_str(), OurBlit, size,
                                     Kind::KeyedConstantAlpha);
        benchmark::RegisterBenchmark(("BlitConstantAlpha/" + n).c_str(), OurBlit, size,
                                     Kind::ConstantAlpha);
        benchmark::RegisterBenchmark(("BlitAdditive/" + n).c_str(), Additive, size);
        benchmark::RegisterBenchmark(("ScaleSurface_0.65/" + n).c_str(), Scale, size);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nRatios (time of the left one over time of the right one):\n");
    for (const Size& size : Sizes) {
        const std::string n = std::string("/") + size.name;
        std::printf(" %s:\n", size.name);
        PrintRatio(reporter, "SDL2 blend / per-pixel alpha (ARGB onto screen)",
                   "SDL_BlitSurface_blend" + n, "BlitArgbFast" + n, "target >= 3");
        PrintRatio(reporter, "per-pixel alpha (ARGB onto screen) / memcpy", "BlitArgbFast" + n,
                   "memcpy" + n, "target <= 6");
        PrintRatio(reporter, "SDL2 blend / general per-pixel alpha (RGBA)",
                   "SDL_BlitSurface_blend" + n, "BlitPerPixelAlpha" + n, "no target");
        PrintRatio(reporter, "SDL2 keyed / keyed copy", "SDL_BlitSurface_keyed" + n,
                   "BlitConvertKeyed" + n, "target >= 4");
        PrintRatio(reporter, "row copy / memcpy", "BlitCopyRows" + n, "memcpy" + n, "floor");
    }
    return 0;
}
