#pragma once
// What the HUD element tests run on: the headless display, silent sound, a working folder
// with art written by the test (one colour per picture, so a probe pixel tells which look
// is where) and a game screen as owner with a known back image.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "board/game_screen.h"
#include "board/hud/game_top_bar.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/input/mouse_position.h"
#include "tests/shell/save_folder_fixture.h"
#include "tests/support/display_fixture.h"
#include "tests/support/image_fixtures.h"
#include "tests/support/null_audio.h"
#include "tests/support/temp_dir.h"

// One solid picture of the given 0xRRGGBB colour, written scrambled as the game's data.
inline void WriteSolidArt(const TempDir& dir, const std::string& path, int w, int h, uint32_t rgb) {
    FixtureImage image(w, h, 3);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            unsigned char* p = image.At(x, y);
            p[0] = static_cast<unsigned char>(rgb >> 16);
            p[1] = static_cast<unsigned char>(rgb >> 8);
            p[2] = static_cast<unsigned char>(rgb);
        }
    std::filesystem::create_directories((dir / path).parent_path());
    WriteScrambledFile(dir / path, EncodePng(image));
}

// The owner's back image colour and the screen's before the owner is made.
inline constexpr uint32_t kBackColour = 0x204060;

// A game screen without an application, recording the spells cast.
class HudOwner : public GameScreen {
  public:
    explicit HudOwner(bool duel) : GameScreen(nullptr, duel), duel(duel) {}
    bool IsDuel() override { return duel; }
    void CastSpell(int spell) override { cast.push_back(spell); }
    void OnCollectButton() override { ++collectClicks; }
    bool duel;
    int collectClicks = 0;
    std::vector<int> cast;
};

class HudTest : public SaveFolderTest {
  protected:
    void SetUp() override {
        SaveFolderTest::SetUp();
        WriteArt();
        cwd_ = std::make_unique<ScopedWorkingDirectory>(dir_.path());
        FillScreen(kBackColour);
    }
    void TearDown() override {
        owner_.reset();
        cwd_.reset();
        SaveFolderTest::TearDown();
    }
    virtual void WriteArt() {}

    HudOwner& MakeOwner(bool duel = false) {
        owner_ = std::make_unique<HudOwner>(duel);
        Rect all{0, 0, 800, 600};
        FillRect(owner_->backImage->GetSurface(), &all, kBackColour);
        FillScreen(kBackColour);
        // The top bar captures what lies under it: give it the known background.
        delete owner_->hud[HudTopBar];
        owner_->hud[HudTopBar] = nullptr;
        owner_->hud[HudTopBar] = new GameTopBar(owner_.get());
        return *owner_;
    }
    static void FillScreen(uint32_t rgb) {
        Rect all{0, 0, 800, 600};
        FillRect(GetScreenSurface(), &all, rgb | 0xff000000u);
    }
    static uint32_t ScreenAt(int x, int y) {
        return GetSurfacePixel(GetScreenSurface(), x, y) & 0xffffff;
    }
    uint32_t BackAt(int x, int y) const {
        return GetSurfacePixel(owner_->backImage->GetSurface(), x, y) & 0xffffff;
    }
    // The owner's frame as the play screen renders it: the elements' back-image drawing,
    // the copy of the dirty rectangles, then their overlays.
    void Frame(float dt) {
        owner_->dirtyRects.clear();
        for (HudElement* e : owner_->hud)
            if (e) e->Update(dt);
        for (HudElement* e : owner_->hud)
            if (e) e->Draw();
        for (const Rect& r : std::vector<Rect>(owner_->dirtyRects)) {
            Rect to = r;
            Rect from = r;
            BlitSurface(owner_->backImage->GetSurface(), &from, GetScreenSurface(), &to);
        }
        for (HudElement* e : owner_->hud)
            if (e) e->DrawOverlay();
    }
    static InputEvent Press(int x, int y, uint8_t button = 1) {
        mouseX = x;
        mouseY = y;
        InputEvent e{};
        e.kind = EventMouseButtonDown;
        e.button.button = button;
        e.button.state = ButtonPressed;
        return e;
    }
    static InputEvent Release(int x, int y) {
        InputEvent e = Press(x, y);
        e.kind = EventMouseButtonUp;
        e.button.state = ButtonReleased;
        return e;
    }
    static InputEvent Motion(int x, int y) {
        mouseX = x;
        mouseY = y;
        InputEvent e{};
        e.kind = EventMouseMotion;
        e.motion.x = static_cast<int16_t>(x);
        e.motion.y = static_cast<int16_t>(y);
        return e;
    }
    static InputEvent Key(uint8_t key) {
        InputEvent e{};
        e.kind = EventKeyDown;
        e.key.key = key;
        return e;
    }

    HeadlessDisplay display_;
    ScopedNullAudio audio_;
    TempDir dir_;
    std::unique_ptr<ScopedWorkingDirectory> cwd_;
    std::unique_ptr<HudOwner> owner_;
};
