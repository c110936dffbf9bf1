// One HUD frame with every element animating (staff flash, potion level, goal entries,
// glows, score, collect button, top bar, a draining sand glass), against one full-screen
// copy of the back image, in the same run. The "hud_per_copy" counter is the ratio; the
// frame should cost less than the copy.
#include <benchmark/benchmark.h>

#include <chrono>

#include "board/game_screen.h"
#include "board/hud/collect_button.h"
#include "board/hud/game_top_bar.h"
#include "board/hud/goal_scroll.h"
#include "board/hud/magic_staff.h"
#include "board/hud/potion_meter.h"
#include "board/hud/sand_glass.h"
#include "board/hud/score_counter.h"
#include "board/hud/spell_book.h"
#include "platform/display/display.h"
#include "platform/display/window_proc.h"
#include "platform/host/null/null_display_host.h"

namespace {

// Makes an opaque picture of one colour to take the place of loaded art. Callers pass plain RGB
// and the OR sets the top byte, so 0x806040 is filled as 0xff806040. The sides are cast to 16 bits
// for the Rect and must fit in them.
std::unique_ptr<Image> Solid(int w, int h, uint32_t rgb) {
    std::unique_ptr<Image> image(Image::CreateBlank(w, h, false));
    Rect all{0, 0, uint16_t(w), uint16_t(h)};
    FillRect(image->GetSurface(), &all, rgb | 0xff000000u);
    return image;
}

// Sets up one GameScreen without an Application on the null display host. host_ is a member, so it
// is already in place when the constructor body opens the window and the video mode.
class Panel {
  public:
    Panel() {
        ResetWindowProcState();
        CreateMainWindow("Quillora");
        display_.screen = SetVideoMode(800, 600, false);
        display_.w = 800;
        display_.h = 600;
        SetOpenDisplay(&display_);
        owner = std::make_unique<GameScreen>(nullptr, false);
        GameScreen& g = *owner;
        g.itemKinds.kindCount = 6;
        for (int k = 0; k < 6; ++k) g.itemKinds.itemKinds[k].image = Solid(44, 44, 0x405060 + k);
        // The staff, the spell book and the collect button are used as the new screen holds them
        // and only get pictures or state here. The potion meter, goal scroll, score counter and
        // sand glass are created here and put into their slots.
        auto* staff = static_cast<MagicStaff*>(g.hud[HudMagicStaff]);
        staff->staffImage = Solid(111, 113, 0x806040);
        staff->CutCorner();
        for (auto& d : staff->digits) d = Solid(25, 32, 0xffffff);
        auto* potion = new PotionMeter(&g);
        potion->columnImage = Solid(33, 200, 0x8000a0);
        potion->surfaceImage = Solid(33, 5, 0xffffff);
        potion->topOverlay = Solid(33, 10, 0x202020);
        potion->upperOrb = Solid(44, 44, 0xff0000);
        potion->lowerOrb = Solid(39, 39, 0xff0000);
        potion->running = 1;
        g.hud[HudPotionMeter] = potion;
        auto* scroll = new GoalScroll(&g);
        scroll->underline = Solid(86, 25, 0x303030);
        scroll->progressUnderline = Solid(86, 25, 0x00c000);
        for (auto& d : scroll->digits) d = Solid(13, 18, 0x101010);
        // Entries 0 to 5 match the six item kinds set above, and Frame later adds to these same
        // six.
        for (int k = 0; k < 6; ++k) scroll->SetEntry(k, 1000);
        g.hud[HudGoalScroll] = scroll;
        auto* book = g.GetSpellBook();
        book->glows[0] = Solid(84, 88, 0xffffc0);
        book->glows[1] = Solid(84, 88, 0xffffc0);
        book->state = BookOpen;
        book->castingEnabled = 1;
        g.hud[HudScoreCounter] = new ScoreCounter(&g, 0, -1);
        static_cast<CollectButton*>(g.hud[HudCollectButton])->activeImage = Solid(88, 87, 0xc0a000);
        static_cast<CollectButton*>(g.hud[HudCollectButton])->transitionImage =
            Solid(88, 87, 0xa08000);
        glass = new SandGlass(&g, false, false);
        g.hud[8] = glass;
        glass->state = GlassDraining;
        glass->SetRate(0.2f);
    }
    ~Panel() {
        // owner is declared before host_, so left to itself it would be destroyed after the host.
        // Resetting it here ends the screen while the display is still open.
        owner.reset();
        SetOpenDisplay(nullptr);
        CloseDisplay();
    }

    // One frame of the play screen's HUD work: updates, back-image drawing, the copy of
    // the rectangles they recorded, overlays.
    void Frame() {
        GameScreen& g = *owner;
        ++frame_;
        // Without this the rectangles of earlier frames would be copied again and the list would
        // grow with each iteration.
        g.dirtyRects.clear();
        static_cast<MagicStaff*>(g.hud[HudMagicStaff])->AddPoints(1);
        auto* potion = static_cast<PotionMeter*>(g.hud[HudPotionMeter]);
        // The level runs from 0 to 0.99 and starts over: frame 1 gives 0.01, frame 99 gives 0.99
        // and frame 100 gives 0. It therefore differs from the frame before each time.
        potion->level = (frame_ % 100) / 100.0f;
        auto* scroll = static_cast<GoalScroll*>(g.hud[HudGoalScroll]);
        for (int k = 0; k < 6; ++k) scroll->Add(k, 1);
        // Switches between 1 and 2 every 20 frames: frames 1 to 19 give 1, frames 20 to 39 give 2,
        // frames 40 to 59 give 1 again.
        g.GetSpellBook()->hovered = uint8_t(1 + (frame_ / 20) % 2);
        static_cast<ScoreCounter*>(g.hud[HudScoreCounter])->Add(5);
        static_cast<CollectButton*>(g.hud[HudCollectButton])->Toggle();
        static_cast<GameTopBar*>(g.hud[HudTopBar])->dirty = 1;
        // The library chooses how many iterations run, so a glass that has left the draining state
        // is put back to its start, with level and drainedRow reset together.
        if (glass->state != GlassDraining) {
            glass->state = GlassDraining;
            glass->level = 0;
            glass->drainedRow = SandGlass::kTopRow;
        }
        // Slots may be null, so each pass checks. All updates finish before any element draws, and
        // overlays wait until after the copy, which would overwrite anything put on the screen
        // earlier.
        for (HudElement* e : g.hud)
            if (e) e->Update(1.0f / 60);
        for (HudElement* e : g.hud)
            if (e) e->Draw();
        Surface* back = g.backImage->GetSurface();
        for (Rect r : g.dirtyRects) {
            // r and to are both local copies, so nothing written through these pointers can alter
            // dirtyRects. The rectangle has the same place on the back image and on the screen.
            Rect to = r;
            BlitSurface(back, &r, GetScreenSurface(), &to);
        }
        for (HudElement* e : g.hud)
            if (e) e->DrawOverlay();
    }
    void FullCopy() {
        BlitSurface(owner->backImage->GetSurface(), nullptr, GetScreenSurface(), nullptr);
    }

    std::unique_ptr<GameScreen> owner;
    // The glass that also sits in hud[8], kept so that Frame can restart it. Panel does not delete
    // it.
    SandGlass* glass = nullptr;

  private:
    ScopedNullDisplayHost host_;
    AppDisplay display_;
    int frame_ = 0;
};

void BM_HudFrameAgainstFullCopy(benchmark::State& state) {
    Panel panel;
    using Clock = std::chrono::steady_clock;
    // The braces matter: a duration left without an initialiser would start with an indeterminate
    // count.
    Clock::duration hud{}, copy{};
    for (auto _ : state) {
        // t1 ends the frame and starts the copy, so the two spans touch. Timing both in every
        // iteration lets a slow spell of the machine fall on both sides of the ratio. The
        // library's own time column covers the two together.
        const auto t0 = Clock::now();
        panel.Frame();
        const auto t1 = Clock::now();
        panel.FullCopy();
        const auto t2 = Clock::now();
        hud += t1 - t0;
        copy += t2 - t1;
        benchmark::ClobberMemory();
    }
    const double n = double(state.iterations());
    state.counters["hud_us"] = std::chrono::duration<double, std::micro>(hud).count() / n;
    state.counters["copy_us"] = std::chrono::duration<double, std::micro>(copy).count() / n;
    // Both sums use the same clock unit and iteration count, so these cancel: 40000 ticks of HUD
    // over 100000 of copying gives 0.4.
    state.counters["hud_per_copy"] = double(hud.count()) / double(copy.count());
}
BENCHMARK(BM_HudFrameAgainstFullCopy);

}  // namespace

BENCHMARK_MAIN();
