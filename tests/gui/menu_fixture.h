#pragma once
// What the menu, profile, options and trophy tests share on top of the gui fixture: the
// interface sounds that sounded, the tooltip on show, a few profiles, and events through
// the whole application as the main loop hands them on.
#include <string>
#include <vector>

#include "platform/audio/audio_device.h"
#include "platform/audio/sound_bank.h"
#include "platform/host/null/manual_clock.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "tests/gui/gui_fixture.h"

class MenuTest : public GuiTest {
  protected:
    void SetUp() override {
        GuiTest::SetUp();
        SetClock(&still_);
        Hush();
    }

    // Lets every sounding voice run out.
    static void Hush() {
        AudioDevice* device = GetAudioDevice();
        if (!device || !device->mixer) return;
        std::vector<int16_t> out(22050);
        for (int i = 0; i < 10; ++i) device->mixer->Render(out.data(), out.size());
    }
    bool Sounding(SoundId id) const { return app->uiSounds->IsPlaying(id); }
    // The interface sounds now sounding, as letters: c(lick) f(ade) t(ick) e(rror).
    std::string Heard() const {
        std::string out;
        const char letters[] = "cfte";
        for (int i = 0; i < 4; ++i) {
            if (Sounding(app->uiSounds->defaultSounds[i])) out += letters[i];
        }
        return out;
    }
    // The newest tooltip still on show, "" when none.
    static std::string Tooltip() {
        for (FloatingText* t = FirstFloatingText(); t; t = t->next) {
            if (t->remaining > 0) return t->text ? t->text : "";
        }
        return "";
    }
    static void AddProfiles(int n, const char* prefix = "Player") {
        for (int i = 0; i < n; ++i) {
            const std::string name = prefix + std::to_string(i);
            ASSERT_TRUE(CreateProfile(name, true));
        }
    }

    // The host's waiting messages through the application, as the main loop passes them on;
    // false when one of them ended the game.
    bool FeedApp() {
        InputEvent e;
        bool alive = true;
        while (PollEvent(&e)) alive = app->HandleInput(e) && alive;
        return alive;
    }
    void AppFrame(float dt = 0.05f) {
        app->Update(dt);
        app->Render();
    }
    // The blocking screen fades run on a clock that leaps.
    template <class F>
    void WithLeapingClock(F work) {
        SetClock(&leaping_);
        work();
        SetClock(&still_);
    }

    ManualClock still_;
    LeapingClock leaping_;
};
