// The duel setup in the built game on a real X server (asked for by QUILLORA_TEST_DISPLAY),
// reached through the main menu over a fresh stand-in data set: the welcome comes once, the
// choices made with the pointer reach the duel and the settings file, and the dialogs show
// in the window exactly what the same screen renders on the null host.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gui/dialog.h"
#include "gui/widgets/widget.h"
#include "modes/duel/duel_setup_screen.h"
#include "platform/art/image.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/display/window_proc.h"
#include "platform/graphics/pixel_format.h"
#include "platform/host/app_data_folder.h"
#include "platform/host/clock.h"
#include "platform/host/random.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/profile/profile_store.h"
#include "tests/support/display_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/null_audio.h"
#include "tests/support/stand_in_data_folder.h"
#include "tests/support/stand_in_subset.h"
// Last, and with Xlib's screen record renamed: the game has a Screen of its own.
#define Screen XlibScreen
#include "tests/support/real_run.h"
#undef Screen

namespace {

namespace fs = std::filesystem;

struct Box {
    int x, y, w, h;
};

// What the null host shows of the duel setup built for a copy of profile over the same data,
// the pointer resting at (pointerX, pointerY), after the fades; act may press on the screen
// first (through the application, as the window's events would). Random numbers start from
// seed. The dialog open at the end, if any, gives its frame's box.
struct HeadlessShot {
    std::vector<uint32_t> pixels;  // 800 x 600, 0xRRGGBB
    Box dialog{0, 0, 0, 0};
    int okX = 0, okY = 0;  // the centre of the dialog's last added widget (its OK)
    uint32_t At(int x, int y) const { return pixels[size_t(y * 800 + x)]; }
};

HeadlessShot RenderHeadless(const PlayerProfile& profile, unsigned seed, int pointerX, int pointerY,
                            const std::vector<std::pair<int, int>>& clicks = {}) {
    HeadlessShot shot;
    ScopedWorkingDirectory cwd(StandInDataFolder());
    TempDir appData;
    SetAppDataFolderOverride(appData.path());
    FreeProfiles();
    currentProfile = -1;
    {
        HeadlessDisplay display;
        ScopedNullAudio audio;
        InitEventQueue();
        SetMotionBounds(800, 600);
        LeapingClock leaping;
        SetClock(&leaping);
        auto app = std::make_unique<Application>(&display.display());
        EXPECT_TRUE(CreateProfile("headless", true));
        *CurrentProfile() = profile;
        delete app->currentScreen;
        app->currentScreen = nullptr;
        if (app->wandCursorActive) app->SwapCursor();  // the setup keeps the arrow
        mouseX = pointerX;
        mouseY = pointerY;
        SeedRandom(seed);
        app->currentScreen = new DuelSetupScreen(app.get());
        SetClock(&display.clock());
        auto feed = [&] {
            InputEvent e;
            while (PollEvent(&e)) app->HandleInput(e);
        };
        auto frames = [&](int n) {
            for (int i = 0; i < n; ++i) {
                app->Update(0.02f);
                app->Render();
            }
        };
        frames(30);
        for (auto [x, y] : clicks) {
            display.host().PushMove(x, y);
            feed();
            display.host().PushButton(1, true, x, y);
            feed();
            display.host().PushButton(1, false, x, y);
            feed();
            frames(30);
        }
        display.host().PushMove(pointerX, pointerY);
        feed();
        frames(30);
        if (auto* d = dynamic_cast<Dialog*>(app->currentScreen->modalDialog)) {
            shot.dialog = {d->left + 26, d->top + 41, d->width, d->height};
            if (const Widget* w = d->widgets) {
                shot.okX = w->x + w->w / 2;
                shot.okY = w->y + w->h / 2;
            }
        }
        shot.pixels.resize(800 * 600);
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 800; ++x)
                shot.pixels[size_t(y * 800 + x)] = display.host().Shown(x, y) & 0xffffff;
        app.reset();
        SetClock(nullptr);
    }
    FreeProfiles();
    currentProfile = -1;
    SetAppDataFolderOverride({});
    return shot;
}

std::string Describe(const DuelSettings& s) {
    std::string out = "white";
    for (int c : s.whiteCounts) (out += ' ') += std::to_string(c);
    out += ", black";
    for (int c : s.blackCounts) (out += ' ') += std::to_string(c);
    out += ", rows";
    for (int c : s.rowComponents) (out += ' ') += std::to_string(c);
    out += ", speed " + std::to_string(s.computerSpeed) + ", duo " + std::to_string(s.duoCursor) +
           ", computers " + std::to_string(s.whiteIsComputer) + " " +
           std::to_string(s.blackIsComputer) + ", levels " + std::to_string(s.whiteAiLevel) + " " +
           std::to_string(s.blackAiLevel) + ", magic " + std::to_string(s.whiteMagic) + " " +
           std::to_string(s.blackMagic);
    return out;
}

// Where the pointer rests while the window is compared: off every group and dialog.
constexpr int kRestX = 795, kRestY = 5;

// The magic and count boxes of both sides: filled boxes whose digits do not depend on the
// random background.
std::vector<Box> ValueBoxes() {
    std::vector<Box> boxes;
    for (int x : {85, 255}) {
        boxes.push_back({x, 287, 76, 21});
        for (int i = 0; i < 5; ++i) boxes.push_back({x, 346 + 35 * i, 76, 18});
    }
    return boxes;
}

class DuelSetupRealRun : public RealRunTest {
  protected:
    void SetUp() override {
        StartServer(std::getenv("QUILLORA_TEST_DISPLAY"));
        if (IsSkipped() || HasFatalFailure()) return;
        StandInDataFolder();
        font_ = LoadGameFont(StandInDataFolder());
        ASSERT_NE(font_, nullptr);
    }
    void TearDown() override {
        font_.reset();
        continueLabel_.reset();
        RealRunTest::TearDown();
    }

    // Whether the window shows, in every box, exactly the pixels of the headless shot.
    bool WindowShows(const HeadlessShot& shot, const std::vector<Box>& boxes) {
        for (const Box& b : boxes) {
            const std::vector<uint32_t> shown = Area(b.x, b.y, b.w, b.h);
            if (shown.size() != size_t(b.w * b.h)) return false;
            for (int j = 0; j < b.h; ++j)
                for (int i = 0; i < b.w; ++i)
                    if (shown[size_t(j * b.w + i)] != shot.At(b.x + i, b.y + j)) return false;
        }
        return true;
    }
    // The inside of a dialog's frame, its title band included: its box less the border
    // and the lower part of the button row, checked to be the same over two different
    // random backgrounds.
    static Box DialogInside(const HeadlessShot& a, const HeadlessShot& b) {
        const Box d = a.dialog;
        const Box inside{d.x + 30, d.y + 8, d.w - 60, d.h - 68};
        int differing = 0;
        for (int y = inside.y; y < inside.y + inside.h; ++y)
            for (int x = inside.x; x < inside.x + inside.w; ++x)
                differing += a.At(x, y) != b.At(x, y);
        EXPECT_EQ(differing, 0) << "pixels of the inside that show the background";
        return inside;
    }

    void ClickDuel() { ClickAt(171, 284); }

    // Whether the duel's Continue button stands at full strength: the opaque pixels of its
    // label, drawn centred on the button at (314, 467), show unblended.
    bool ShowsContinue() {
        if (!continueLabel_) {
            ScopedWorkingDirectory cwd(StandInDataFolder());
            continueLabel_.reset(Image::LoadWithAlpha("data//buttons//stat_cont.bmp",
                                                      "data//buttons//stat_cont_a.bmp"));
        }
        const Surface* s = continueLabel_ ? continueLabel_->GetSurface() : nullptr;
        if (!s || !s->format->aMask) return false;
        const int x0 = 314 + 86 - s->w / 2, y0 = 467 + 19 - s->h / 2;
        const std::vector<uint32_t> shown = Area(x0, y0, s->w, s->h);
        if (shown.size() != size_t(s->w * s->h)) return false;
        int opaque = 0, matching = 0;
        for (int j = 0; j < s->h; ++j) {
            for (int i = 0; i < s->w; ++i) {
                const uint32_t p = GetSurfacePixel(s, i, j);
                if ((p & s->format->aMask) != s->format->aMask) continue;
                ++opaque;
                const PixelFormat* f = s->format;
                const uint32_t r = ((p & f->rMask) >> f->rShift) << f->rLoss;
                const uint32_t g = ((p & f->gMask) >> f->gShift) << f->gLoss;
                const uint32_t b = ((p & f->bMask) >> f->bShift) << f->bLoss;
                matching += (r << 16 | g << 8 | b) == shown[size_t(j * s->w + i)];
            }
        }
        return opaque > 50 && matching == opaque;
    }
    // What the window shows now, kept as test-output/modes/<name>.png for a look after a
    // failure.
    void KeepWindow(const std::string& name) { KeepWindowPicture("modes", name); }
    // Expects done() within seconds; keeps the window as name when it does not come.
    void ExpectWithin(double seconds, const std::string& name, const std::function<bool()>& done) {
        if (WaitFor(seconds, done)) return;
        KeepWindow(name);
        std::stringstream errors;
        errors << std::ifstream(log_).rdbuf();
        ADD_FAILURE() << name << " did not come; the window is kept as " << name
                      << ".png; the game wrote: " << errors.str();
    }

    std::unique_ptr<BitmapFont> font_;
    std::unique_ptr<Image> continueLabel_;
};

TEST_F(DuelSetupRealRun, WelcomeOnceChoicesReachTheDuelAndTheSettingsFile) {
    StartGame(StandInDataFolder());
    // The first start asks for a profile.
    if (!CreateFirstProfile("duelist")) KeepWindow("profile_created");
    ASSERT_EQ(SavedProfiles().size(), 1u) << "the window is kept as profile_created.png";
    ASSERT_FALSE(HasFailure());
    Pause(1.0);
    const PlayerProfile created = SavedProfiles()[0];
    ASSERT_EQ(created.duelWelcomeShown & 1, 0);
    MoveTo(kRestX, kRestY);
    Pause(1.0);
    const std::vector<uint32_t> menuButtons = Area(50, 190, 240, 260);  // Play .. Exit

    // The welcome, as the null host renders it over the same data.
    const HeadlessShot welcome = RenderHeadless(created, 3, kRestX, kRestY);
    const HeadlessShot welcome2 = RenderHeadless(created, 11, kRestX, kRestY);
    ASSERT_GT(welcome.dialog.w, 0) << "the welcome opens";
    const Box inside = DialogInside(welcome, welcome2);

    MoveTo(kRestX, kRestY);
    ClickDuel();
    MoveTo(kRestX, kRestY);
    // "Welocme to the Duel mode !"
    ExpectWithin(20, "welcome_shown", [&] { return WindowShows(welcome, {inside}); });
    ExpectWithin(10, "welcome_remembered", [&] {
        const std::vector<PlayerProfile> saved = SavedProfiles();
        return saved.size() == 1 && (saved[0].duelWelcomeShown & 1);
    });
    ClickAt(welcome.okX, welcome.okY);
    MoveTo(kRestX, kRestY);
    PlayerProfile welcomed = created;
    welcomed.duelWelcomeShown |= 1;
    const HeadlessShot plain = RenderHeadless(welcomed, 3, kRestX, kRestY);
    ExpectWithin(10, "welcome_closed", [&] { return WindowShows(plain, ValueBoxes()); });

    // White becomes the computer, the knob goes to Fastest, every count down to 5.
    PlayerProfile chosen = welcomed;
    ClickAt(120, 163);
    Xdotool("mousemove 586 412 mousedown 1 mousemove 640 412 mousemove 720 412 mouseup 1");
    Pause(0.5);
    for (int i = 0; i < 5; ++i) {
        for (int x : {82, 253}) {
            Xdotool("mousemove " + std::to_string(x) + " " + std::to_string(355 + 35 * i) +
                    " click --repeat 7 --delay 120 1");
        }
    }
    MoveTo(kRestX, kRestY);
    Pause(1.0);
    DuelSettings& s = chosen.duelSettings;
    s.whiteIsComputer = 1;
    s.computerSpeed = 4;
    for (int i = 0; i < 5; ++i) s.whiteCounts[i] = s.blackCounts[i] = 5;
    const HeadlessShot edited = RenderHeadless(chosen, 3, kRestX, kRestY);
    ExpectWithin(5, "counts_at_5", [&] { return WindowShows(edited, ValueBoxes()); });
    // The groove is opaque: the knob on it does not depend on the background.
    ExpectWithin(5, "knob_at_fastest", [&] { return WindowShows(edited, {{470, 400, 222, 30}}); });

    // Play: the setup writes its choices back as it goes, and the two computers play.
    ClickAt(590, 537);
    MoveTo(kRestX, kRestY);
    ExpectWithin(10, "choices_written_back", [&] {
        const std::vector<PlayerProfile> saved = SavedProfiles();
        return saved.size() == 1 &&
               std::memcmp(&saved[0].duelSettings, &s, sizeof(DuelSettings)) == 0;
    });
    ExpectWithin(20, "duel_started", [&] { return !WindowShows(edited, ValueBoxes()); });
    // Nothing is pressed until the duel has played to its tally and shows Continue.
    const auto started = std::chrono::steady_clock::now();
    ExpectWithin(540, "continue_shown", [&] { return ShowsContinue(); });
    RecordProperty(
        "duel_seconds",
        int(std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count()));
    ClickAt(400, 486);
    MoveTo(kRestX, kRestY);
    ExpectWithin(20, "setup_after_the_duel", [&] { return WindowShows(edited, ValueBoxes()); });

    // Menu reaches the main menu, then the window's close box.
    ClickAt(707, 566);
    MoveTo(kRestX, kRestY);
    ExpectWithin(20, "main_menu", [&] { return Area(50, 190, 240, 260) == menuButtons; });
    CloseWindow();
    ExpectCleanEnd();
    const std::vector<PlayerProfile> saved = SavedProfiles();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(std::memcmp(&saved[0].duelSettings, &s, sizeof(DuelSettings)), 0)
        << Describe(saved[0].duelSettings) << " against " << Describe(s);
    EXPECT_EQ(saved[0].duelWelcomeShown & 1, 1);
    const int32_t none[6] = {};
    EXPECT_EQ(std::memcmp(saved[0].duelStats, none, sizeof none), 0)
        << "a duel of two computers leaves the record alone";
}

TEST_F(DuelSetupRealRun, StatsShowsTheDuelRecordAsTheNullHostRendersIt) {
    SetAppDataFolderOverride(appData_.path());
    FreeProfiles();
    ASSERT_TRUE(CreateProfile("Keeper", true));
    currentProfile = 0;
    PlayerProfile& p = *CurrentProfile();
    const int32_t stats[6] = {3, 1, 12, 7, 2, 9};
    std::copy(stats, stats + 6, p.duelStats);
    p.duelWelcomeShown = 1;
    const PlayerProfile prepared = p;
    ASSERT_EQ(SaveSettingsAndProfiles(), 1);
    FreeProfiles();
    currentProfile = -1;
    SetAppDataFolderOverride({});

    const HeadlessShot stats1 = RenderHeadless(prepared, 3, kRestX, kRestY, {{679, 466}});
    const HeadlessShot stats2 = RenderHeadless(prepared, 11, kRestX, kRestY, {{679, 466}});
    ASSERT_GT(stats1.dialog.w, 0) << "Stats opens its dialog";
    const Box inside = DialogInside(stats1, stats2);

    const HeadlessShot plain = RenderHeadless(prepared, 3, kRestX, kRestY);

    StartGame(StandInDataFolder());
    ClickDuel();
    MoveTo(kRestX, kRestY);
    ExpectWithin(20, "setup_shown", [&] { return WindowShows(plain, ValueBoxes()); });
    ClickAt(679, 466);
    MoveTo(kRestX, kRestY);
    ExpectWithin(20, "stats_shown", [&] { return WindowShows(stats1, {inside}); });
    Keys("Escape");
    ExpectWithin(10, "stats_closed", [&] { return WindowShows(plain, ValueBoxes()); });
    ClickAt(707, 566);
    Pause(2.0);
    CloseWindow();
    ExpectCleanEnd();
    const std::vector<PlayerProfile> saved = SavedProfiles();
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(std::memcmp(saved[0].duelStats, stats, sizeof stats), 0);
}

}  // namespace
