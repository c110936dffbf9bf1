/*
 * Works the options dialog through clicks, drags and keys, and checks the setting globals, the
 * audio device, the display and the bytes written to the settings file. Open hangs the dialog on
 * the fixture's screen and runs it until it is open, which has to happen before its widgets are
 * used. The sliders and the chain highlight act at once, while mute and full screen wait until
 * APPLY or Escape confirms, so SavedByte is read only after that.
 */
#include "gui/dialogs/options_dialog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <vector>

#include "gui/dialogs/in_game_menu_dialog.h"
#include "gui/widgets/check_box.h"
#include "gui/widgets/cycle_button.h"
#include "gui/widgets/h_slider.h"
#include "tests/gui/menu_fixture.h"

namespace {

class Options : public MenuTest {
  protected:
    // The old pointer is overwritten, not freed: a test that opens a second dialog deletes the
    // first one beforehand.
    OptionsDialog* Open() {
        auto* d = new OptionsDialog(app.get(), -1, -1);
        screen->modalDialog = d;
        RunUntilOpen(d);
        return d;
    }
    // Gives null when the widget with that id is not a W.
    template <class W>
    W* Find(Dialog* d, int id) {
        return dynamic_cast<W*>(d->FindWidget(id));
    }
    void ClickWidget(Dialog* d, int id) {
        int cx, cy;
        CentreOf(d->FindWidget(id), &cx, &cy);
        Click(d, cx, cy);
    }
    // Grips the knob 15 pixels inside its corner and adds the same 15 to the target, so toX is
    // where the knob's left edge should go. A target beyond the track, such as 799 or 0, ends at
    // the nearer end.
    void Drag(Dialog* d, HSlider* s, int toX) {
        Move(d, s->x + 15, s->y + 15);
        Press(d);
        Move(d, toX + 15, s->y + 15);
        Release(d);
    }
    // The stored header byte at offset.
    int SavedByte(int offset) {
        // A missing or short file gives -1, which no stored byte can equal, as bytes come back as
        // 0 to 255.
        std::ifstream file(GetSaveFolder() / "data5.cnf", std::ios::binary);
        std::vector<char> bytes(19);
        if (!file.read(bytes.data(), 19)) return -1;
        return uint8_t(bytes[size_t(offset)]);
    }
};

TEST_F(Options, KnobPlacesAndVolumesMapBothWays) {
    // The dialog's left edge, a different quantity from the largest knob offset, which is 219 as
    // well.
    const int left = 219;
    int previous = -1;
    for (int v = 0; v <= 128; ++v) {
        const int offset = OptionsDialog::KnobOffsetOfVolume(v);
        ASSERT_GE(offset, 64) << v;
        ASSERT_LE(offset, 219) << v;
        ASSERT_GE(offset, previous) << v;
        previous = offset;
        // The knob put there reads back within one step below.
        const int back = OptionsDialog::VolumeOfKnob(left + 24 + offset, left);
        // Volume 128 goes to offset 219 and reads back as 127, so a full volume loses one step
        // once it has passed through the knob.
        EXPECT_TRUE(back == v || back == v - 1) << v << " reads back " << back;
    }
    EXPECT_EQ(OptionsDialog::KnobOffsetOfVolume(128), 219) << "the right end, left + 243";
    EXPECT_EQ(OptionsDialog::KnobOffsetOfVolume(127), 218);
    previous = -1;
    // The knob's whole travel: 24 + 64 = 88 to 24 + 219 = 243. Steps of at most 1 between the end
    // values 0 and 127 mean that every volume in between can be reached.
    for (int x = left + 88; x <= left + 243; ++x) {
        const int v = OptionsDialog::VolumeOfKnob(x, left);
        ASSERT_GE(v, previous) << x;
        ASSERT_LE(v - previous, 1) << x;
        previous = v;
    }
    EXPECT_EQ(OptionsDialog::VolumeOfKnob(left + 88, left), 0);
    EXPECT_EQ(OptionsDialog::VolumeOfKnob(left + 243, left), 127);
}

TEST_F(Options, SlidersAndTheHighlightActAtOnce) {
    GetAudioDevice()->ToggleMute();  // muted from the top bar
    OptionsDialog* d = Open();
    HSlider* music = Find<HSlider>(d, 3);
    HSlider* sound = Find<HSlider>(d, 4);
    ASSERT_EQ(music->x, d->left + 243) << "volume 128";
    Drag(d, music, 799);
    EXPECT_EQ(musicVolumeSetting, 127);
    // Each volume step is worth 40, so 127 gives -40, and 0 gives the -5120 expected of the
    // effects below.
    EXPECT_EQ(GetAudioDevice()->GetMusicVolume(), 127 * 40 - 5120);
    EXPECT_FALSE(GetAudioDevice()->IsMuted()) << "a slider unmutes";
    // Clears earlier sounds, so the test voice can only come from moving the sound slider.
    Hush();
    Drag(d, sound, 0);
    EXPECT_EQ(soundVolumeSetting, 0);
    EXPECT_EQ(GetAudioDevice()->effectsVolume, -5120);
    EXPECT_TRUE(Sounding(d->testSound)) << "the test voice";

    ClickWidget(d, 1112);
    EXPECT_EQ(chainHighlightSetting, 0) << "STRONG steps on to OFF";
    ClickWidget(d, 1112);
    EXPECT_EQ(chainHighlightSetting, 1);

    // Escape confirms: the file holds what was set, and a new dialog starts from it.
    Key(d, VkEscape);
    EXPECT_EQ(SavedByte(1), 127);
    EXPECT_EQ(SavedByte(9), 1);
    delete screen->modalDialog;
    screen->modalDialog = nullptr;
    OptionsDialog* again = Open();
    // The stored 127 maps to offset 218, where the first dialog's 128 stood at 219.
    EXPECT_EQ(Find<HSlider>(again, 3)->x, again->left + 24 + 218) << "one pixel short of the end";
    EXPECT_EQ(Find<CycleButton>(again, 1112)->value, 1);
}

TEST_F(Options, FullScreenSwitchesOnlyWhenTheChoiceDiffersAndKeepsTheStoredByte) {
    // A stored 7 shows as ticked like a 1 and must not be rewritten as 1 when nothing changes. Two
    // clicks bring the box back to the display's state, so that counts as no change. When the host
    // refuses the window, both the setting and the display stay as they were.
    struct Case {
        const char* name;
        uint8_t stored;
        int clicks;  // on the box
        bool escape;
        bool refuse;
        uint8_t after;
        bool switched;
    } cases[] = {
        {"untouched 7", 7, 0, false, false, 7, false},
        {"ticked twice", 7, 2, false, false, 7, false},
        {"unticked", 7, 1, false, false, 0, true},
        {"unticked, Escape", 1, 1, true, false, 0, true},
        {"refused", 1, 1, false, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case that switched leaves the display windowed, so full screen is restored first.
        if (!display().fullscreen) display().ToggleFullscreen();
        ASSERT_EQ(display().fullscreen, 1);
        fullscreenSetting = c.stored;
        host().failWindowed = c.refuse;
        OptionsDialog* d = Open();
        EXPECT_EQ(Find<CheckBox>(d, 1)->checked, 1);
        for (int i = 0; i < c.clicks; ++i) ClickWidget(d, 1);
        // Taken before confirming, to compare the picture on both sides of a possible switch.
        const uint32_t before = GetSurfacePixel(GetScreenSurface(), 400, 300);
        if (c.escape) {
            Key(d, VkEscape);
        } else {
            ClickWidget(d, 2);
        }
        EXPECT_EQ(fullscreenSetting, c.after);
        EXPECT_EQ(SavedByte(0), c.after);
        EXPECT_EQ(display().fullscreen, c.switched ? 0 : 1);
        EXPECT_EQ(GetSurfacePixel(GetScreenSurface(), 400, 300), before)
            << "the picture survives the switch";
        EXPECT_EQ(host().Shown(400, 300), before & 0xffffff);
        delete screen->modalDialog;
        screen->modalDialog = nullptr;
        // Left set, the refusal would carry over into the next case.
        host().failWindowed = false;
    }
}

TEST_F(Options, MuteActsOnConfirmation) {
    OptionsDialog* d = Open();
    ClickWidget(d, 92374);
    EXPECT_EQ(helperMutedSetting, 0) << "not before APPLY";
    ClickWidget(d, 2);
    EXPECT_EQ(helperMutedSetting, 1);
    EXPECT_EQ(SavedByte(10), 1);
}

TEST_F(Options, TheInGameMenuOpensThemAsItsChild) {
    auto* menu = new InGameMenuDialog(app.get(), -1, -1, false);
    screen->modalDialog = menu;
    RunUntilOpen(menu);
    ClickWidget(menu, 610);
    auto* options = dynamic_cast<OptionsDialog*>(menu->childDialog.get());
    ASSERT_NE(options, nullptr);
    RunUntilOpen(options);
    // The key goes to the menu, not to the options, because the menu's handing it on to its child
    // is what is being checked.
    Key(menu, VkEscape);
    Move(menu, 5, 5);
    EXPECT_EQ(options->state, DialogClosing) << "Escape closes only the options";
    EXPECT_EQ(menu->state, DialogOpen);
}

}  // namespace
