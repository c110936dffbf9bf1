/*
 * Checks the collect button and the top bar by feeding them presses, releases and frames and then
 * reading pixels. The pictures are replaced by solid colours, so a single pixel of the back image
 * (BackAt) or of the screen (ScreenAt) tells which one was drawn there. Each test needs MakeOwner
 * before it uses Button or Bar, because both look the element up in the owner's hud slots.
 * Frame(0) redraws without letting time pass, which separates a change of look from the running of
 * a transition.
 */
#include "board/hud/game_top_bar.h"

#include "board/hud/collect_button.h"
#include "tests/board/hud_fixture.h"

namespace {
constexpr uint32_t kTrans = 0x00ff00;
constexpr uint32_t kAct = 0xff0000;
constexpr uint32_t kMute = 0xffff00;
constexpr uint32_t kMenu = 0x0000ff;
constexpr uint32_t kRules = 0xff00ff;

class TopBarTest : public HudTest {
  protected:
    void WriteArt() override {
        WriteSolidArt(dir_, "data/gamescreen/col_but_trans.bmp", 88, 87, kTrans);
        WriteSolidArt(dir_, "data/gamescreen/col_but_act.bmp", 88, 87, kAct);
        WriteSolidArt(dir_, "data/buttons/mute.bmp", 34, 34, kMute);
        WriteSolidArt(dir_, "data/buttons/menu.bmp", 76, 26, kMenu);
        // The two _a pictures are white, a colour no test expects, so a caption drawn from one of
        // them fails the checks for kMenu and kRules.
        WriteSolidArt(dir_, "data/buttons/menu_a.bmp", 76, 26, 0xffffff);
        WriteSolidArt(dir_, "data/buttons/rules.bmp", 76, 26, kRules);
        WriteSolidArt(dir_, "data/buttons/rules_a.bmp", 76, 26, 0xffffff);
    }
    // The cast is unchecked and relies on this slot holding a CollectButton.
    CollectButton& Button() { return *static_cast<CollectButton*>(owner_->hud[HudCollectButton]); }
    GameTopBar& Bar() { return *static_cast<GameTopBar*>(owner_->hud[HudTopBar]); }
    uint32_t ButtonLook() { return BackAt(660, 210); }
};

TEST_F(TopBarTest, CollectButtonShowsOneLookPerStateWhateverTheFrameLength) {
    MakeOwner();
    // The second pass starts from the inactive state in which the first one ends.
    for (float dt : {0.05f, 0.3f}) {
        SCOPED_TRACE(dt);
        CollectButton& b = Button();
        Frame(dt);
        EXPECT_EQ(ButtonLook(), kBackColour);
        b.Activate();
        Frame(0);
        EXPECT_EQ(b.state, CollectActivating);
        EXPECT_EQ(ButtonLook(), kTrans);
        EXPECT_EQ(ScreenAt(660, 210), kTrans);
        // At 0.05 s the three frames add up to 0.15 s, which must be enough to finish the
        // transition; at 0.3 s a single frame already exceeds that.
        for (int k = 0; k < 3; ++k) Frame(dt);
        EXPECT_EQ(b.state, CollectActive);
        EXPECT_EQ(ButtonLook(), kAct);
        EXPECT_EQ(ScreenAt(660, 210), kAct);
        b.Deactivate();
        Frame(0);
        EXPECT_EQ(ButtonLook(), kTrans);
        for (int k = 0; k < 3; ++k) Frame(dt);
        EXPECT_EQ(b.state, CollectInactive);
        EXPECT_EQ(ButtonLook(), kBackColour);
        EXPECT_EQ(ScreenAt(660, 210), kBackColour);
    }
}

TEST_F(TopBarTest, CollectButtonCarriesOutACallMadeDuringATransition) {
    MakeOwner();
    CollectButton& b = Button();
    b.Activate();
    Frame(0.05f);
    b.Deactivate();  // the chain turned invalid while the button lit up
    // Six frames are 0.3 s, room for the rest of the first transition and for the whole of the one
    // that the held call starts.
    for (int k = 0; k < 6; ++k) Frame(0.05f);
    EXPECT_EQ(b.state, CollectInactive);
    EXPECT_EQ(ButtonLook(), kBackColour);
    // Of several calls before the next frame the last one decides, so the button ends up active.
    b.Activate();
    b.Deactivate();
    b.Activate();
    for (int k = 0; k < 6; ++k) Frame(0.05f);
    EXPECT_EQ(b.state, CollectActive);
    b.Toggle();
    EXPECT_EQ(b.state, CollectDeactivating);
    b.Toggle();  // nothing in a transition
    EXPECT_EQ(b.state, CollectDeactivating);
}

TEST_F(TopBarTest, CollectButtonClicksInsideItsTriangleOnlyAndNeverConsumes) {
    MakeOwner();
    // The points fit a triangle whose slanted edge is y = x - 430: (650, 220) and (714, 284) lie
    // on it and are inside, (650, 221) is one past it. Column 715 is beyond the right side and row
    // 153 above the top.
    struct Case {
        int x, y;
        bool reaches;
    } cases[] = {{700, 200, true},  {714, 284, true},  {715, 200, false}, {620, 250, false},
                 {700, 153, false}, {650, 221, false}, {650, 220, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        const int before = owner_->collectClicks;
        // The result is false even for a click that reaches the owner, so the count is what tells
        // a hit.
        EXPECT_FALSE(Button().HandleInput(Press(c.x, c.y)));
        EXPECT_EQ(owner_->collectClicks - before, c.reaches ? 1 : 0);
    }
    const int before = owner_->collectClicks;
    EXPECT_FALSE(Button().HandleInput(Press(700, 200, 3)));
    EXPECT_EQ(owner_->collectClicks, before);
}

TEST_F(TopBarTest, TopBarPressedAndReleasedOutsideLeavesNoEdge) {
    MakeOwner();
    GameTopBar& bar = Bar();
    // The Menu caption covers (482, 14) to (557, 39), pressed (484, 16) to (559, 41).
    EXPECT_EQ(ScreenAt(482, 14), kMenu);
    // Each of these two corners belongs to one look alone, so the pair shows both what is drawn
    // and whether the other look was erased.
    EXPECT_EQ(ScreenAt(559, 41), kBackColour);
    EXPECT_TRUE(bar.HandleInput(Press(500, 30)));
    Frame(0);
    EXPECT_EQ(ScreenAt(482, 14), kBackColour);
    EXPECT_EQ(ScreenAt(559, 41), kMenu);
    EXPECT_EQ(ScreenAt(610, 21), kRules) << "Rules stays up";
    // The release is consumed because Menu is held, but outside the caption it opens no dialog.
    EXPECT_TRUE(bar.HandleInput(Release(500, 300)));
    EXPECT_EQ(owner_->modalDialog, nullptr);
    Frame(0);
    EXPECT_EQ(ScreenAt(482, 14), kMenu);
    EXPECT_EQ(ScreenAt(559, 41), kBackColour) << "an edge of the pressed look stayed";
    EXPECT_EQ(BackAt(559, 41), kBackColour);
    // Rules held: its caption moves, Menu stays up.
    EXPECT_TRUE(bar.HandleInput(Press(650, 30)));
    Frame(0);
    EXPECT_EQ(ScreenAt(687, 41), kRules);
    EXPECT_EQ(ScreenAt(482, 14), kMenu);
    EXPECT_TRUE(bar.HandleInput(Release(10, 10)));
    Frame(0);
    EXPECT_EQ(ScreenAt(687, 41), kBackColour);
    EXPECT_FALSE(bar.HandleInput(Release(500, 30))) << "nothing held";
    EXPECT_FALSE(bar.HandleInput(Press(300, 30)));
}

TEST_F(TopBarTest, TheIconMutesAndTurnsBackWhenAVolumeUnmutes) {
    MakeOwner();
    GameTopBar& bar = Bar();
    EXPECT_FALSE(GetAudioDevice()->IsMuted());
    EXPECT_TRUE(bar.HandleInput(Press(740, 30)));
    EXPECT_TRUE(GetAudioDevice()->IsMuted());
    Frame(0);
    EXPECT_EQ(ScreenAt(740, 30), kMute);
    // A press on Menu and its release keep the muted icon.
    bar.HandleInput(Press(500, 30));
    Frame(0);
    bar.HandleInput(Release(500, 300));
    Frame(0);
    EXPECT_EQ(ScreenAt(740, 30), kMute);
    // Setting a volume ends the mute without going through the bar, which must pick up the change
    // by the next frame.
    SetEffectsVolume(100);
    Frame(0);
    EXPECT_EQ(bar.iconMuted, 0);
    EXPECT_NE(ScreenAt(740, 30), kMute);
    // The Rules area wins over the icon's left edge.
    EXPECT_TRUE(bar.HandleInput(Press(720, 30)));
    EXPECT_EQ(bar.rulesPressed, 1);
    EXPECT_FALSE(GetAudioDevice()->IsMuted());
}

TEST_F(TopBarTest, ANewBarShowsTheMutedIconWhenTheSoundIsMuted) {
    // The mute has to be set before MakeOwner, so that the bar meets it when it is built.
    GetAudioDevice()->ToggleMute();
    HudOwner& owner = MakeOwner();
    (void)owner;
    EXPECT_EQ(Bar().iconMuted, 1);
    EXPECT_EQ(BackAt(740, 30), kMute);
    GetAudioDevice()->ToggleMute();
}
}  // namespace
