#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "board/hud/hud_element.h"
#include "board/rules/cell_order.h"
#include "platform/audio/sound_bank.h"
#include "platform/graphics/rect.h"
#include "shell/factories.h"
#include "shell/screen.h"

class BitmapFont;
class CollectButton;
class Image;
class SpellBook;

enum ResultPanelState : int32_t {
    PanelBeforeTransition = 1,
    PanelTransition = 2,
    PanelNormal = 3,
    PanelButtonsFading = 4,
    PanelButtonsShown = 5,
};

enum ResultButtonsType : int32_t {
    ResultContinue = 1,
    ResultPromote = 2,
    ResultBonus = 3,
    ResultYesNo = 4,
};

// Where leaving goes when no cut-scene is asked for.
enum NextScreen : int32_t { NextJourneyMap = 0, NextGuardianDuel = 1, NextDuelSetup = 2 };

// The duel a lost level leads to, at the normal or the high stake.
DuelScreenSetup GuardianDuelSetup(bool highStake);

// The screen every play screen derives from. It owns the 800 x 600 back image that holds
// the scene and each frame copies only the recorded dirty rectangles to the screen surface
// and presents those; it hosts the HUD, wipes the board at the end of a level, shows the
// result buttons, handles the pause, menu and leave keys, and builds the next screen when
// its leaving flag is set. The virtual operations after the Screen ones are the hooks of
// the derived screens, in this order.
class PlayScreen : public Screen {
  public:
    explicit PlayScreen(Application* app);
    ~PlayScreen() override;

    void Render() override;
    void Update(float dt) override;
    bool HandleInput(const InputEvent& event) override;
    void Present() override;

    // Help topic of what lies under the pointer (0 none).
    virtual int HoveredCellTopic() { return 0; }
    // Into the back image, recording dirty rectangles, before the copy.
    virtual void RenderUnder() {}
    // Onto the screen surface after the copy and the HUD overlays.
    virtual void RenderOver() {}
    // The mode's update, first in each update.
    virtual void UpdatePlay(float /*dt*/) {}
    // which 0 or 1; true consumes the release.
    virtual bool OnResultButton(int which);
    virtual void CastSpell(int /*spell*/) {}
    virtual void OnCollectButton();
    virtual bool HandleBoardInput(const InputEvent& /*event*/) { return true; }
    // Before the next screen is built.
    virtual void OnLeave() {}
    // The spiral wipe of the board; only from PanelBeforeTransition.
    virtual void StartBoardTransition();
    virtual void OnBoardTransitionDone() {}
    virtual SpellBook* GetSpellBook() { return nullptr; }
    virtual void OnHelperGreeted() {}
    virtual void TutorialCommand(int /*command*/) {}
    virtual bool IsDuel() { return false; }

    // Appends to this frame's list; the list grows as needed.
    void AddDirtyRect(int x, int y, int w, int h);
    // Only from PanelNormal.
    void ShowResultButtons(int type);
    // Only while the promote buttons are shown.
    void RelabelPromoteAsContinue();
    void BuildCellOrder(int pattern);
    void SetSparkles(bool on);
    // Keyed magenta with the tile template drawn over it: only the tile diamond shows.
    // Null when the file is missing.
    Image* LoadTileShapedImage(const char* path);
    void HoldTransition();
    void ReleaseTransition();
    void OpenGameMenu();
    void OpenRules();

    CollectButton* GetCollectButton() const;

    std::unique_ptr<Image> backImage;  // 800 x 600, screen format
    int32_t lastCursorX = 0;
    int32_t lastCursorY = 0;
    std::vector<Rect> dirtyRects;         // emptied at the start of every update
    HudElement* hud[kHudSlotCount] = {};  // owned
    uint8_t hudInputEnabled[kHudSlotCount] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
    int32_t panelState = PanelBeforeTransition;
    int32_t resultType = ResultContinue;
    uint8_t button1State = 0;  // bit 0 pressed, bit 1 redraw, bit 2 present the pressed size
    uint8_t button2State = 0;
    std::unique_ptr<Image> button1Normal;   // 172 x 38
    std::unique_ptr<Image> button1Pressed;  // 174 x 40
    std::unique_ptr<Image> button2Normal;   // 100 x 53
    std::unique_ptr<Image> button2Pressed;  // 102 x 55, only with ResultYesNo
    Image* endBackground = nullptr;         // borrowed shared game-screen picture
    int32_t backgroundUsers = 0;
    std::unique_ptr<Image> tileTemplate;  // colour key black
    std::unique_ptr<Image> tileCut;       // only while the transition runs
    std::unique_ptr<Image> tileGradient;  // only while the transition runs
    int32_t transitionStep = 0;
    float transitionTimer = 0;
    CellOrder cellOrder{};
    std::unique_ptr<BitmapFont> scoreFont;
    float sparkleTimer = -1;
    uint8_t restoreWandCursor = 0;
    SoundId leaveSound = 0;
    uint8_t goToCutscene = 0;
    int32_t cutsceneNumber = 0;
    int32_t nextScreen = NextJourneyMap;

  protected:
    // Puts a replaced cursor back and swaps the wand away before a dialog opens.
    void RestoreCursorsForDialog();
    void ClearHud();

  private:
    void LeaveToNextScreen();
    void RenderTransition();
    void RenderResultButtons();
    bool HandleResultButtons(const InputEvent& event);
    void BuildResultButton1();
};
