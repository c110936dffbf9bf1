#pragma once
#include <cstdint>
#include <memory>

#include "modes/duel/duel_component_table.h"
#include "platform/art/bitmap_font.h"
#include "platform/art/image.h"
#include "shell/factories.h"
#include "shell/screen.h"

struct PlayerProfile;

// Where the two duel players are chosen before a duel: human or computer for White and
// Black, the computer's strength and speed, the starting magic, five or six components with
// each side's counts, and two-mouse play. The choices are the current profile's duel
// settings, read when the screen is built and written back when it goes. The layout is
// painted once; afterwards only the option groups that changed are drawn and presented.
class DuelSetupScreen : public Screen {
  public:
    explicit DuelSetupScreen(Application* app);
    ~DuelSetupScreen() override;

    void Render() override;
    void Update(float dt) override;
    bool HandleInput(const InputEvent& event) override;
    void Present() override;

    // The highest component index the profile has unlocked (4 without a profile).
    static int UnlockedLast(const PlayerProfile* profile);
    // The speed chosen by the pointer's x while the knob is held.
    static int SpeedAtX(int x);
    // "Computer Move Speed: ..."; any value outside 0..4 reads Slowest.
    static const char* SpeedCaption(int speed);

    // The rows counted by the free walk: six while the sixth row is on, else five.
    int RowsOn() const { return whiteCounts[5] != 0 ? 6 : 5; }
    // From current, stepping by +1 (or -1) with wrap over 0..unlockedLast, the first index
    // no counted row shows; current itself when the walk finds none.
    int NextFreeComponent(int current) const { return WalkFree(current, 1); }
    int PrevFreeComponent(int current) const { return WalkFree(current, -1); }
    // What the duel screen gets from Play.
    DuelScreenSetup MakeDuelSetup() const;

    int32_t lastCursorX = 0;
    int32_t lastCursorY = 0;
    std::unique_ptr<Image> bottomBackground;  // 378 x 70 at (405, 520)
    std::unique_ptr<Image> rulesButton, playButton, menuButton;
    std::unique_ptr<Image> humanIcon, computerIcon;
    std::unique_ptr<BitmapFont> greyFont, blackFont;
    int32_t whiteIsComputer = 0;
    int32_t blackIsComputer = 1;
    int32_t whiteAiLevel = 0;
    int32_t blackAiLevel = 0;
    int32_t whiteMagic = 50;
    int32_t blackMagic = 50;
    uint8_t duoCursor = 0;
    uint8_t rulesPressed = 0, playPressed = 0, menuPressed = 0, bottomDirty = 0;
    std::unique_ptr<Image> panelBackground;  // 305 x 430 at (54, 145)
    // White player, black player, white intelligence, black intelligence.
    uint8_t playerBoxPressed[4] = {};
    uint8_t playersDirty = 0;
    std::unique_ptr<Image> duoCursorAltLook;  // the box look the screen does not show
    std::unique_ptr<Image> arrow;
    std::unique_ptr<Image> sixthAltLook;
    uint8_t magicDirty = 0, duoCursorDirty = 0;
    int32_t whiteCounts[6] = {};
    int32_t blackCounts[6] = {};
    uint8_t rowDirty[6] = {};
    int32_t rowComponents[6] = {};
    struct ComponentEntry {
        std::unique_ptr<Image> picture;  // 0.65 of the size; null when it did not load
        int32_t drawOffsetX = 0;
        int32_t drawOffsetY = 0;
        const char* picturePath = nullptr;
        const char* alphaPath = nullptr;
    };
    ComponentEntry components[kDuelComponentCount];
    int32_t unlockedLast = 4;
    int32_t arrowHover[6] = {};  // -1 left arrow, 0 none, 1 right arrow
    int32_t computerSpeed = 2;
    std::unique_ptr<Image> sliderBackground;  // 333 x 70 at (427, 362)
    uint8_t sliderDirty = 0, sliderGrabbed = 0;
    std::unique_ptr<Image> knob, activeKnob;
    std::unique_ptr<Image> learnMoreBackground;  // 303 x 50 at (440, 147)
    uint8_t learnMoreDirty = 0, learnMorePressed = 0;
    std::unique_ptr<Image> randStatsBackground;  // 341 x 58 at (423, 439)
    uint8_t randStatsDirty = 0, randPressed = 0, statsPressed = 0;
    uint8_t totalsDirty = 0;
    int32_t boxW = 0, boxH = 0;  // the check box picture's size

  private:
    int WalkFree(int current, int step) const;
    // A row past the unlocked range or repeating an earlier one takes a free component.
    void RepairRows();
    void PaintStaticScreen();
    void PrepareComponents();
    void DrawBottomButtons();
    void DrawPlayers();
    void DrawMagic();
    void DrawRow(int i);
    void DrawTotals();
    void DrawSlider();
    void DrawLearnMore();
    void DrawRandStats();
    // Puts the saved look in place of what the screen shows there, and keeps the other.
    static void ExchangeLook(Image* alt, int x, int y);
    void PlaySound(int which) const;
    void HandlePress();
    // True when this screen is gone.
    bool HandleRelease();
    void HandleMotion();
    void StepRowCount(int32_t* count, bool up, int row);
    // Leaves for the main menu or the duel; this screen is deleted.
    void LeaveToMenu();
    void LeaveToDuel();
    bool haveProfile_ = false;
    bool twoMice_ = false;
};
