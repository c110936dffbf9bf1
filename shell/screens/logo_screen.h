#pragma once
#include <cstdint>

#include "shell/screen.h"

// The first screen of every run: the developer's and publisher's logos on a rough
// black-and-white diagonal with the reward music, optionally a partner logo from a file,
// then the main menu. It draws its picture once and ignores all input; while it is up the
// shared game art is loaded.
class LogoScreen : public Screen {
  public:
    explicit LogoScreen(Application* app);
    // Fades out over 1000 ms.
    ~LogoScreen() override;

    void Render() override {}
    void Update(float dt) override;
    bool HandleInput(const InputEvent&) override { return true; }

    float timer = 0;  // seconds since the picture last finished fading in
};

// Process-wide: the logo screen is built once per run.
extern uint8_t partnerLogoFound;
extern uint8_t partnerFadeDone;
extern uint8_t partnerLogoShown;

inline constexpr const char* kPartnerLogoPath = "data\\partner_logo.png";
