#pragma once
#include <cstdint>
#include <memory>

#include "board/item_kinds.h"
#include "board/rules/board_rules.h"
#include "platform/art/image.h"
#include "platform/art/sprite_animation.h"
#include "shell/screen.h"

class BitmapFont;

// The one-page explanation before a story level: four framed panels that animate two
// private demonstration boards, a "don't show this" box and OK. OK or Escape starts the
// profile's current level.
class QuickTutorialScreen : public Screen {
  public:
    // The panel-1 script: three chains built and collapsed by a scripted pointer.
    struct ScriptStep {
        enum Kind : uint8_t { kPress, kDrag, kSettle, kReset } kind;
        int8_t i, j;
        bool lastOfChain;
    };
    static constexpr int kScriptSteps = 15;
    static const ScriptStep kScript[kScriptSteps];

    explicit QuickTutorialScreen(Application* app);
    ~QuickTutorialScreen() override;

    void Render() override;
    void Update(float dt) override;
    bool HandleInput(const InputEvent& event) override;
    void Present() override;

    // Puts a demonstration board back: items on blue tiles in the tutorial layout, no chain.
    static void ResetDemoBoard(BoardRules& board, bool second);
    // The tutorial layout's colour of cell (i, j).
    static int TutorialColour(int i, int j);

    // --- the animations (public for the screen's tests) ---
    BoardEffects silentEffects;
    BoardRules board1{silentEffects, false};
    BoardRules board2{silentEffects, false};

    // Panel 1: the script, the pointer and its press.
    int32_t scriptStep = 0;
    float scriptTimer = 0;
    int32_t chainNumber = 0;  // chains begun so far
    bool scriptActed = false;
    bool scriptCommitted = false;
    float pointerX = 350, pointerY = 180;
    float pointerFromX = 350, pointerFromY = 180;
    bool pressing = false;

    // Panel 2: the potion and the goal counts.
    float potionLevel = 200;
    float blinkPhase = 0;
    float fillAccumulator = 0;
    int32_t goalCounts[5] = {};

    // Panel 3: the magic steps and the staff's number.
    float magicTimer = 0;
    int32_t magicStep = 0;
    int32_t magicShown = 0;     // the number before the fade
    int32_t magicTarget = 0;    // the number fading in
    int32_t staffFadeMode = 0;  // 0 none, 1 new number, 2 settling
    float staffFade = 0;
    bool board2Changed = true;

    // Panel 4: the pointer over the spell book and the two glows.
    float spellTimer = 0;
    int32_t spellPhase = 0;
    int32_t spellPointerX = 649;
    float glow[2] = {0, 0};
    bool spellBookDrawnOnce = false;

    int32_t panelIndex = 0;
    uint8_t okPressed = 0;

  private:
    void BuildPage();
    void LoadArt();
    void UpdateScript(float dt);
    void UpdateMagic(float dt);
    void UpdateGoal(float dt);
    void UpdateSpells(float dt);
    void StartStaffFade(int target);

    void DrawPanel(int panel);
    void DrawChainsPanel(Surface* screen);
    void DrawGoalPanel(Surface* screen);
    void DrawMagicPanel(Surface* screen);
    void DrawSpellsPanel(Surface* screen);
    void DrawDemoBoard(Surface* screen, const BoardRules& board, int dx, int dy, bool outline);
    void DrawDemoChainOutline(Surface* screen, const BoardRules& board, int dx, int dy);
    void DrawReqFontNumber(Surface* screen, int n, int x, int y);
    void DrawManaFontNumber(Surface* screen, int n, int x, int y, int weight);
    void DrawCaption(const char* text, int x, int y);
    void DrawOkFace(bool pressed);
    void ToggleCheckBox();
    // Fades out and starts the level; the screen is gone on return.
    void StartLevel();

    BitmapFont* tintFont_ = nullptr;   // owned
    BitmapFont* blackFont_ = nullptr;  // owned
    std::unique_ptr<Image> okBackground_;
    std::unique_ptr<Image> tiles_[4];  // empty, empty_hi, mana, mana_hi
    std::unique_ptr<Image> arrows_[4];
    std::unique_ptr<Image> borders_[2];
    std::unique_ptr<Image> sparkles_[34];
    std::unique_ptr<SpriteAnimation> chainCursor_;
    std::unique_ptr<SpriteAnimation> spellCursor_;
    ItemKinds kinds_;
    std::unique_ptr<Image> hands_[2];
    std::unique_ptr<Image> compsToGo_, underline_, underlineAction_, done_, tick_;
    std::unique_ptr<Image> reqDigits_[10];
    std::unique_ptr<Image> potion_, potionTop_, potionLow_;
    std::unique_ptr<Image> staff_;
    std::unique_ptr<Image> manaDigits_[10];
    std::unique_ptr<Image> spellBook_, spellGlows_[2];
    std::unique_ptr<Image> gameBack_;
    std::unique_ptr<Image> checkSpare_;
    std::unique_ptr<Image> panelBacks_[4];
    int32_t lastMouseX_ = 0, lastMouseY_ = 0;
};

// Loads the picture with colour key 0xff00ff and draws the background into it: a tile
// template keyed black leaves the diamond and paints the outside with the key.
[[nodiscard]] Image* LoadKeyedImageOver(const char* path, const Image* background);
