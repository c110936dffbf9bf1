/*
 * Opening, mode switching, presenting, window placement and fading are run against a null host
 * that records what it was asked to do. AppDisplay opens the host window and publishes its surface
 * through GetScreenSurface; tests paint on that surface, and only presented areas reach the host,
 * where Shown reads them back. The screen, main window, audio device and clock are global state,
 * so scoped objects set them up and swapped parts are put back after use. A display needs both the
 * host and working sound in place before Open.
 */
#include "platform/display/display.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "platform/audio/audio_device.h"
#include "platform/audio/music_stream.h"
#include "platform/display/events.h"
#include "platform/graphics/surface.h"
#include "tests/support/display_fixture.h"
#include "tests/support/null_audio.h"
#include "tests/support/ogg_fixture.h"
#include "tests/support/temp_dir.h"

namespace {
// Pitch counts bytes, so the row is found through a byte pointer before indexing by 32-bit pixels.
// The result is a reference, letting tests paint with it too. Coordinates are not checked.
uint32_t& Pixel(Surface* s, int x, int y) {
    return reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(static_cast<void*>(s->pixels)) +
                                       y * s->pitch)[x];
}

bool SameRect(const HostRect& a, const HostRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// Comparing text instead of fields makes a failed check print both rectangles, as in "557,225
// 806x629".
std::string Str(const HostRect& r) {
    return std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
           std::to_string(r.h);
}

class DisplayOpen : public ::testing::Test {
  protected:
    ScopedNullDisplayHost host_;
    ScopedNullAudio audio_;
    AppDisplay display_;
    // Closes the display while the host and the audio are still alive, since members are destroyed
    // only after TearDown.
    void TearDown() override { display_.Close(); }
};

TEST_F(DisplayOpen, OpensAWindowedBlackScreenCentredOnTheMonitor) {
    EXPECT_EQ(GetMainWindow(), nullptr);
    ASSERT_TRUE(display_.Open(800, 600, false, "Quillora"));
    NullDisplayHost& h = host_.host();
    EXPECT_EQ(GetMainWindow(), &h);
    EXPECT_EQ(h.title, "Quillora");
    EXPECT_TRUE(h.shown);
    EXPECT_FALSE(h.fullscreen);
    EXPECT_EQ(h.iconW, kIconSize);
    ASSERT_EQ(h.icon.size(), size_t(kIconSize * kIconSize));
    // The index is the middle row times the width plus the middle column; a non-zero top byte
    // there shows the icon is not blank in its centre.
    EXPECT_NE(h.icon[kIconSize / 2 * kIconSize + kIconSize / 2] >> 24, 0u);

    Surface* s = display_.screen;
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s, GetScreenSurface());
    EXPECT_EQ(display_.w, 800);
    EXPECT_EQ(display_.fullscreen, 0);
    EXPECT_EQ(s->w, 800);
    EXPECT_EQ(s->h, 600);
    // 800 pixels of 4 bytes each. The masks below describe red, green and blue from the high byte
    // down, with no alpha bits.
    EXPECT_EQ(s->pitch, 3200);
    EXPECT_EQ(s->format->rMask, 0xff0000u);
    EXPECT_EQ(s->format->gMask, 0xff00u);
    EXPECT_EQ(s->format->bMask, 0xffu);
    EXPECT_EQ(s->format->aMask, 0u);
    EXPECT_EQ(s->clipRect.w, 800);
    EXPECT_EQ(s->clipRect.h, 600);
    EXPECT_EQ(Pixel(s, 799, 599), 0u);

    // 806 x 629 outer rectangle on a 1920 x 1080 monitor.
    EXPECT_EQ(Str(h.outer), Str(HostRect{557, 225, 806, 629}));
    EXPECT_EQ(eventQueue.repeatDelay, 490u);
    EXPECT_EQ(eventQueue.repeatInterval, 32u);
}

// Each case makes one requirement of Open fail. Whichever it is, no window may remain and the
// global screen and main window must be null again; the successful Open at the end shows that
// nothing left over blocks another try.
TEST_F(DisplayOpen, FailsAndClosesWhenWindowModeOrSoundCannotBeHad) {
    struct Case {
        const char* what;
        bool failCreate, failWindowed, noSound;
    };
    for (const Case& c : {Case{"window", true, false, false}, Case{"mode", false, true, false},
                          Case{"sound", false, false, true}}) {
        SCOPED_TRACE(c.what);
        NullDisplayHost& h = host_.host();
        h.failCreate = c.failCreate;
        h.failWindowed = c.failWindowed;
        if (c.noSound) {
            SetAudioOutputFactory([]() -> std::unique_ptr<AudioOutput> { return nullptr; });
            // A device made earlier could still hold a working output, so it is dropped once the
            // new factory is in place. The same two steps in the same order bring the null output
            // back afterwards.
            DeleteAudioDevice(GetAudioDevice());
        }
        AppDisplay d;
        EXPECT_FALSE(d.Open(800, 600, false, "Quillora"));
        EXPECT_FALSE(h.windowExists);
        EXPECT_EQ(GetScreenSurface(), nullptr);
        EXPECT_EQ(GetMainWindow(), nullptr);
        h.failCreate = h.failWindowed = false;
        if (c.noSound) {
            SetAudioOutputFactory(&MakeNullAudioOutput);
            DeleteAudioDevice(GetAudioDevice());
        }
    }
    EXPECT_TRUE(display_.Open(800, 600, false, "Quillora"));
}

TEST_F(DisplayOpen, FullScreenSwitchClearsToBlackAndARefusedOneKeepsEverything) {
    ASSERT_TRUE(display_.Open(800, 600, false, "Quillora"));
    NullDisplayHost& h = host_.host();
    Surface* s = display_.screen;
    // A painted pixel and a narrowed clip rectangle give the switch something to reset; on a fresh
    // screen the checks below would pass without any clearing.
    Pixel(s, 10, 10) = 0x123456;
    s->clipRect = Rect{5, 5, 10, 10};

    display_.ToggleFullscreen();
    EXPECT_EQ(display_.fullscreen, 1);
    EXPECT_TRUE(h.fullscreen);
    // The surface object stays the same across the switch, so pointers to it remain valid.
    EXPECT_EQ(display_.screen, s);
    EXPECT_EQ(Pixel(s, 10, 10), 0u);
    EXPECT_EQ(s->clipRect.w, 800);

    Pixel(s, 10, 10) = 0x654321;
    // The host now refuses windowed mode. The pixel painted just before must survive, which means
    // the screen may be cleared only once the new mode has been accepted.
    h.failWindowed = true;
    display_.ToggleFullscreen();
    EXPECT_EQ(display_.fullscreen, 1);
    EXPECT_TRUE(h.fullscreen);
    EXPECT_EQ(GetScreenSurface(), s);
    EXPECT_EQ(Pixel(s, 10, 10), 0x654321u);

    // Back to a window: centred again on the monitor.
    h.failWindowed = false;
    // Moving the window to the corner first proves that it is placed anew: (1920 - 806) / 2 = 557,
    // and (1080 - 629) / 2 = 225.5 is cut to 225.
    h.outer = HostRect{0, 0, 806, 629};
    display_.ToggleFullscreen();
    EXPECT_EQ(display_.fullscreen, 0);
    EXPECT_FALSE(h.fullscreen);
    EXPECT_EQ(Str(h.outer), Str(HostRect{557, 225, 806, 629}));
}

TEST(Present, RectanglesAreCutToTheScreen) {
    struct Case {
        const char* what;
        int x, y, w, h;
        bool viaRects;
        std::vector<HostRect> expected;
    };
    // PresentRect takes a zero size as the full 800 x 600 and drops a rectangle that passes the
    // right or bottom edge: 700 + 101 > 800 presents nothing. PresentRects cuts it instead, so 50
    // pixels from x 790 become 10. Both cut a negative origin: -10 with width 30 leaves 0 to 20.
    const Case cases[] = {
        {"whole screen", 0, 0, 0, 0, false, {{0, 0, 800, 600}}},
        {"default width does not fit from x 700", 700, 500, 0, 0, false, {}},
        {"fits exactly", 700, 500, 100, 100, false, {{700, 500, 100, 100}}},
        {"one pixel too wide", 700, 500, 101, 1, false, {}},
        {"negative origin through PresentRect", -10, -20, 30, 40, false, {{0, 0, 20, 20}}},
        {"negative origin", -10, -20, 30, 40, true, {{0, 0, 20, 20}}},
        {"past the right and bottom edges", 790, 590, 50, 50, true, {{790, 590, 10, 10}}},
        {"wholly outside", -100, 0, 50, 50, true, {}},
        {"empty", 10, 10, 0, 5, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new display per case starts with nothing presented or shown.
        HeadlessDisplay d;
        Surface* s = GetScreenSurface();
        // Painted on the surface only, so the host shows it just in the cases whose presented
        // rectangle covers it.
        Pixel(s, 795, 595) = 0xabcdef;
        if (c.viaRects) {
            const Rect r{int16_t(c.x), int16_t(c.y), uint16_t(c.w), uint16_t(c.h)};
            PresentRects(1, &r);
        } else {
            PresentRect(s, c.x, c.y, c.w, c.h);
        }
        const std::vector<HostRect>& got = d.host().presented;
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) EXPECT_EQ(Str(got[i]), Str(c.expected[i]));
        // The right and bottom edges are exclusive: the rectangle at 790, 590 with size 10 covers
        // 795, 595 but would not cover 800, 600.
        const bool shows = !got.empty() && got[0].x <= 795 && got[0].x + got[0].w > 795 &&
                           got[0].y <= 595 && got[0].y + got[0].h > 595;
        EXPECT_EQ(d.host().Shown(795, 595), shows ? 0xabcdefu : 0u);
    }
}

// The host exists but no display was opened, so both calls must cope with a missing screen.
TEST(Present, NothingWithoutAScreen) {
    ScopedNullDisplayHost host;
    const Rect r{0, 0, 10, 10};
    PresentRects(1, &r);
    PresentRect(nullptr, 0, 0, 0, 0);
    EXPECT_TRUE(host->presented.empty());
}

TEST(FitRect, PlacesTheRectangleInTheArea) {
    struct Case {
        const char* what;
        HostRect rect, area;
        int flags;
        int x, y;
    };
    // Centring adds half the spare room to the area's origin: 1920 + (1280 - 800) / 2 = 2160. An
    // area 2700 x 1080, 2.5 times as wide as high, counts as two monitors, so its left 1350 pixels
    // are used: (1350 - 800) / 2 = 275. Ratios of exactly 2 and 3 use the full width. Without the
    // flag a rectangle moves only as far as needed: 1920 - 800 = 1120. If it is too large, the
    // area's top left wins.
    const Case cases[] = {
        {"centred", {0, 0, 800, 600}, {0, 0, 1920, 1080}, FitCentered, 560, 240},
        {"centred on a second monitor",
         {0, 0, 800, 600},
         {1920, 0, 1280, 1024},
         FitCentered,
         2160,
         212},
        {"odd remainder rounds toward zero",
         {0, 0, 801, 601},
         {0, 0, 1024, 768},
         FitCentered,
         111,
         83},
        {"larger than the area, centred",
         {0, 0, 800, 600},
         {0, 0, 640, 480},
         FitCentered,
         -80,
         -60},
        {"two monitors reported as one: the left half",
         {0, 0, 800, 600},
         {0, 0, 2700, 1080},
         FitCentered,
         275,
         240},
        {"exactly twice as wide is one monitor",
         {0, 0, 800, 600},
         {0, 0, 2160, 1080},
         FitCentered,
         680,
         240},
        {"three times as wide is used whole",
         {0, 0, 800, 600},
         {0, 0, 3240, 1080},
         FitCentered,
         1220,
         240},
        {"inside already stays", {100, 50, 800, 600}, {0, 0, 1920, 1080}, 0, 100, 50},
        {"past the right and bottom moves back",
         {1500, 900, 800, 600},
         {0, 0, 1920, 1080},
         0,
         1120,
         480},
        {"above and left moves in", {-50, -70, 800, 600}, {0, 0, 1920, 1080}, 0, 0, 0},
        {"larger than the area sticks to its top left",
         {300, 300, 800, 600},
         {10, 20, 640, 480},
         0,
         10,
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const HostRect r = FitRectToArea(c.rect, c.area, c.flags);
        EXPECT_EQ(r.x, c.x);
        EXPECT_EQ(r.y, c.y);
        // Fitting moves a rectangle but never resizes it, even when it is larger than the area.
        EXPECT_EQ(r.w, c.rect.w);
        EXPECT_EQ(r.h, c.rect.h);
    }
}

TEST(FitRect, UsesTheNearestMonitorAndItsWorkArea) {
    ScopedNullDisplayHost host;
    // Each monitor lists its full area, then its work area; on the second one the work area starts
    // 30 pixels down.
    host->monitors = {{{0, 0, 1920, 1080}, {0, 0, 1920, 1040}},
                      {{1920, 0, 1280, 1024}, {1920, 30, 1280, 994}}};
    const HostRect onSecond{3000, 900, 806, 629};
    // Pushed back inside the second monitor's full area: 1920 + 1280 - 806 = 2394 and 1024 - 629 =
    // 395.
    EXPECT_TRUE(SameRect(FitRectToMonitor(onSecond, 0), HostRect{2394, 395, 806, 629}));
    // Centred in the work area: 1920 + (1280 - 806) / 2 = 2157, and 30 + (994 - 629) / 2 = 212
    // after rounding down.
    EXPECT_TRUE(SameRect(FitRectToMonitor(onSecond, FitWorkArea | FitCentered),
                         HostRect{2157, 212, 806, 629}));
}

// A clock that moves a fixed step each time it is read, and notes what the fade has done by
// then: the music volume and the brightness of one screen pixel.
class SteppingClock final : public Clock {
  public:
    explicit SteppingClock(uint32_t step) : step_(step) {}
    // Notes the state before handing out the time, so each entry shows what the fade had done up
    // to that read. The first call returns 1000 and later ones add the step.
    uint32_t Ticks() override {
        volumes.push_back(GetAudioDevice()->GetMusicVolume());
        if (Surface* s = GetScreenSurface()) blues.push_back(int(Pixel(s, 0, 0) & 0xff));
        const uint32_t t = now_;
        now_ += step_;
        return t;
    }
    // Waits in real time without touching now_, so the fade advances only by reading the clock.
    void Sleep(uint32_t ms) override { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
    std::vector<int> volumes;
    std::vector<int> blues;

  private:
    // A start other than 0 catches code that takes the tick value itself for the elapsed time.
    uint32_t now_ = 1000;
    uint32_t step_;
};

TEST(FadeScreen, FadingOutLowersTheMusicStopsItAndKeepsItsVolume) {
    struct Case {
        int volume;
        std::vector<int> curve;
    };
    // The volume drops by 10 for each level below 255: at level 204 that is 51 * 10 = 510, so
    // -1000 becomes -1510. From -9000 the second drop would reach -10020 and is held at the floor
    // of -10000.
    for (const Case& c : {Case{-1000, {-1000, -1000, -1510, -2020, -2530, -3040}},
                          Case{-9000, {-9000, -9000, -9510, -10000, -10000, -10000}}}) {
        SCOPED_TRACE(c.volume);
        HeadlessDisplay d;
        ScopedNullAudio audio;
        TempDir dir;
        WriteOggFile(dir.path() / "tune.ogg", TestMelody(22050));
        audio.device()->PlayMusic((dir.path() / "tune.ogg").string(), true);
        ASSERT_NE(audio.device()->music, nullptr);
        audio.device()->SetMusicVolume(c.volume);
        Surface* s = GetScreenSurface();
        FillRect(s, nullptr, 0xc8c8c8);

        SteppingClock clock(100);
        SetClock(&clock);
        FadeScreen(500, false);
        // The clock is local to this pass, so it has to be uninstalled before it goes out of
        // scope.
        SetClock(nullptr);

        // Read once at the start and once per step; levels 255, 204, 153, 102, 51, 0.
        EXPECT_EQ(clock.volumes, c.curve);
        // The first read sees the untouched 200, the next 200 * 255 >> 8 = 199, then 200 * 204 >>
        // 8 = 159. Each step scales the original colour; scaling the dimmed 159 by 153 would give
        // 95, not 119. Level 0 is drawn after the last read, so the pixel checks below cover it.
        EXPECT_EQ(clock.blues, (std::vector<int>{200, 199, 159, 119, 79, 39}));
        EXPECT_FALSE(audio.device()->music->run);
        // The volume returns to its old value once the music has stopped, so a tune played later
        // is not left silent.
        EXPECT_EQ(audio.device()->GetMusicVolume(), c.volume);
        EXPECT_EQ(Pixel(s, 400, 300), 0u);
        EXPECT_EQ(d.host().Shown(400, 300), 0u);
    }
}

TEST(FadeScreen, FadingInEndsOnTheFullPicture) {
    HeadlessDisplay d;
    ScopedNullAudio audio;
    Surface* s = GetScreenSurface();
    for (int y = 0; y < 600; ++y)
        for (int x = 0; x < 800; ++x) Pixel(s, x, y) = uint32_t(x * 7 + y * 13) & 0xffffff;
    // The fade draws on the screen surface itself, so the picture is copied beforehand, row by row
    // at 800 * 4 = 3200 bytes.
    std::vector<uint32_t> before(800 * 600);
    for (int y = 0; y < 600; ++y) std::memcpy(&before[y * 800], &Pixel(s, 0, y), 3200);

    SteppingClock clock(50);
    SetClock(&clock);
    FadeScreen(500, true);
    SetClock(nullptr);
    EXPECT_EQ(clock.blues.front(), int(before[0] & 0xff));  // untouched before the first step
    // 500 ticks in steps of 50 need at least ten reads, so a fade that jumped straight to the end
    // would fail here.
    EXPECT_GE(clock.blues.size(), 10u);
    // Sampling every 7th row and 11th column keeps the check short. Equality must be exact:
    // scaling by 255 / 256 would leave the picture slightly dark, so the fade has to end on the
    // original colours.
    for (int y = 0; y < 600; y += 7)
        for (int x = 0; x < 800; x += 11) ASSERT_EQ(Pixel(s, x, y), before[y * 800 + x]);
    // The last corner is checked on the host, showing that the final picture was also presented.
    EXPECT_EQ(d.host().Shown(799, 599), before[599 * 800 + 799]);
}

// With no duration there is no elapsed fraction to work out, so each call must go straight to its
// end state: the unchanged picture when fading in, black when fading out.
TEST(FadeScreen, AZeroDurationEndsAtOnce) {
    HeadlessDisplay d;
    ScopedNullAudio audio;
    FillRect(GetScreenSurface(), nullptr, 0xffffff);
    FadeScreen(0, true);
    EXPECT_EQ(Pixel(GetScreenSurface(), 0, 0), 0xffffffu);
    FadeScreen(0, false);
    EXPECT_EQ(Pixel(GetScreenSurface(), 0, 0), 0u);
    // The display's own clock still reads at most 10 after both fades, so neither of them waited.
    EXPECT_LE(d.clock().Ticks(), 10u);
}
}  // namespace
