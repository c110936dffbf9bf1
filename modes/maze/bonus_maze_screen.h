#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/play_screen.h"
#include "modes/maze/maze_ghost.h"
#include "modes/maze/maze_grid.h"
#include "modes/maze/maze_imp.h"
#include "modes/maze/maze_owner.h"
#include "platform/art/image.h"
#include "platform/art/sprite_animation.h"
#include "platform/audio/sound_bank.h"

class BitmapFont;
class HelperImp;
class SandGlass;
class ScoreCounter;
struct MazeLayout;

// The round's states, in the order they follow each other; the tally and the promotion
// fanfare end it.
enum MazeRoundState : int32_t {
    MazeIntro = 666,       // the intro panel fades in
    MazeWaitStart = 1,     // the Start button
    MazeTileWipe = 2,      // the maze's tiles spiral in
    MazeDiamonds1 = 3,     // the diamonds appear in three looks
    MazeDiamonds2 = 4,
    MazeDiamonds3 = 5,
    MazePause = 6,
    MazePanelsFade = 7,    // the previous level's panels fade off the maze's scroll
    MazeGlassFill = 8,
    MazeGhostsPuff = 9,
    MazeHelperLeaves = 10,  // and the bonus tutorial, once per profile
    MazeReady = 11,
    MazePlay = 12,
    MazeEndFlash = 13,
    MazeEndPause = 14,
    MazeBoardWipe = 15,
    MazeTallyStamp = 16,
    MazeTallyTitle = 17,
    MazeTallyDiamonds = 18,
    MazeTallyLevelScore = 19,
    MazeTallyClearBonus = 20,
    MazeTallyTimeBonus = 21,
    MazeTallyRank = 22,
    MazeTallyNextRank = 23,
    MazeContinue = 25,
    MazePromote = 26,
    MazeFanfareArt = 27,
    MazeFanfareTitle = 28,
    MazeFanfareHold = 29,
    MazeFanfareTrumpets = 30,
    MazeFanfareNextRank = 31,
    MazeFanfareDone = 32,
    MazeFanfareClear = 33,
    MazeTallyTimeCount = 35,
};

enum MazeEndKind : int32_t { MazeNoEnd = 0, MazeCleared = 1, MazeTimeOut = 2, MazeCaught = 3 };

// Process-wide values the pause handling of the play screens honours: cursorReplaced and
// replacedCursor (shell/play_flags.h) are set while a direction cursor is shown.

// The bonus round after a won fourth level: the helper imp, steered with the mouse, walks a
// 10 x 10 maze on the board and picks up its diamonds before the sand glass runs out, while
// two ghosts wander the corridors. The tally adds diamonds, clear bonus and time bonus to
// the score, shows the rank (with the fanfare of a promotion) and leaves to the journey map.
class BonusMazeScreen : public PlayScreen, public MazeOwner {
  public:
    // bonusNumber 1..7 with a current profile (see MakeBonusMazeScreen). Builds on the
    // last frame of the level before and presents the whole screen; no fade-in.
    BonusMazeScreen(Application* app, int bonusNumber);
    ~BonusMazeScreen() override;

    void RenderUnder() override;
    void RenderOver() override;
    void UpdatePlay(float dt) override;
    bool OnResultButton(int which) override;
    bool HandleBoardInput(const InputEvent& event) override;
    void OnLeave() override;
    void OnBoardTransitionDone() override;
    void TutorialCommand(int command) override;

    // The pieces' owner.
    uint8_t CellAt(int row, int col) override;
    void CollectDiamond(int row, int col) override;
    void PlayDiamondSound() override;
    void SetDirectionCursor(int direction) override;

    // Marks the maze cleared in the profile (mazes 1..6 only); the sixth queues the trophy.
    void RecordBonusCleared();
    // The value in the count's digits, 14 px apart, from centreX - 7 x digits.
    void DrawNumber(int centreX, int value, int y, Surface* target);
    // An arrow of 29 sparkles whose head points at (x, y); its tail lies to the lower right
    // unless flipped.
    void EmitPointerArrow(int x, int y, bool flipX, bool flipY, bool withSound);

    // Where the diamond of count k goes on the left scroll.
    static void ScrollPlace(int k, int* x, int* y);
    // The flash frame shown t seconds into the end flash (0..16), the glint frame of a
    // tally row at t (0..9) and the puff frame (0..23, -1 once it is over).
    static int FlashFrameAt(float t);
    static int GlintFrameAt(float t);
    static int PuffFrameAt(float t);

    HelperImp* Helper() const;
    SandGlass* Glass() const;
    ScoreCounter* Counter() const;

    // Sound ids, in load order.
    enum Sound : int {
        SoundTing,
        SoundPuff,
        SoundDiamondsAppear,
        SoundArrow,
        SoundDiamond,
        SoundFlash,
        SoundLongFade,
        SoundShortFade,
        SoundScore,
        SoundTile,
        kSoundCount
    };

    std::unique_ptr<Image> blankPatch;  // 28 x 38, put at (141, 299) when the ghosts appear
    int32_t bonusNumber = 0;
    SoundId sounds[kSoundCount] = {};
    float tallyTick = 0;
    int32_t lastShownCount = -1;
    float arrowTimer = 0;
    int32_t impStartRow = 8, impStartCol = 8;
    int32_t clearBonusValue = 1000;
    int32_t clearBonus = 0;
    int32_t flashRow = 0, flashCol = 0;
    int32_t flashState = 4;  // 4 idle; 3, 2, 1 while a taken diamond flies to the scroll
    float flashTimer = 0;
    float glassRate = 0;
    float playSparkleTimer = 0;
    uint8_t firstFrame = 1;
    int32_t levelScore = 0;
    int32_t timeBonusTarget = 0;
    int32_t timeBonusShown = 0;
    uint8_t firstPlayFrame = 1;
    int32_t catcher = 0;  // 1 or 2 the ghost that caught the imp, 3 any other end
    int32_t diamondTotal = 0;
    int32_t diamondsCollected = 1;
    Image* stampImage = nullptr;  // shared
    std::unique_ptr<BitmapFont> tintedFont;
    std::unique_ptr<SpriteAnimation> directionCursors[4];
    SpriteAnimation* savedCursor = nullptr;  // the application's cursor at construction
    MazeGrid grid;
    std::unique_ptr<Image> toGoPatch;  // 41 x 30 under the count
    std::unique_ptr<Image> digitImages[10];
    std::unique_ptr<Image> puffFrames[24];
    std::unique_ptr<Image> emptyTile;
    std::unique_ptr<Image> blockTile;
    std::unique_ptr<Image> ghostImage;
    std::unique_ptr<Image> diamondImages[3];
    std::unique_ptr<Image> startRaised;   // 172 x 38
    std::unique_ptr<Image> startPressed;  // 174 x 40
    std::unique_ptr<Image> startUnder;    // the clean 174 x 40 under the button
    std::unique_ptr<Image> leftPanels[4];
    std::unique_ptr<Image> flashFrames[17];
    std::unique_ptr<Image> highlightFrames[10];
    std::unique_ptr<MazeGhost> ghosts[2];
    std::unique_ptr<MazeImp> imp;
    std::unique_ptr<Image> introBackground;  // 396 x 407 of the level before
    std::unique_ptr<Image> introUnder;       // the frame's picture under the intro panel
    std::unique_ptr<Image> startBackground;  // 81 x 93
    uint8_t startButtonState = 0;            // bit 0 pressed, bit 1 released inside
    int32_t roundState = MazeIntro;
    std::unique_ptr<Image> tallyBackgrounds[3];
    std::unique_ptr<Image> timeBonusPatch;
    std::unique_ptr<Image> promotionImages[6];
    int32_t endKind = MazeNoEnd;
    uint8_t tutorialPending = 0;

    float timer = 0;  // the round's clock, as each state uses it
    int32_t wipeStep = 0;
    uint8_t promoted = 0;  // decided once, when the rank row is shown
    int32_t trumpetStep = 0;
    float trumpetTimer = 0;
    uint8_t fanfareMusicStarted = 0;
    uint8_t newMirrorShown = 0;

    // From the stamp of the tally to the end (the intro's number lies above them all).
    bool InTally() const { return roundState >= MazeTallyStamp && roundState != MazeIntro; }

  protected:
    // Every effect of the round starts here.
    virtual void PlaySound(int which);

  private:
    void LoadArt();
    void SetUpLayout(const MazeLayout& layout);
    void DrawIntroPanel(Surface* back);
    void StartRound();
    void StartSandGlass();
    void EnterState(int state);
    void DrawDiamondLook(int look);
    void DrawCell(int row, int col);
    void WipeStep();
    void RedrawTakenCells();
    void UpdateRound(float dt);
    void UpdatePlayState(float dt);
    void UpdateTutorial(float dt);
    void ShowTutorialPage(int page);
    bool HandleStartButton(const InputEvent& event);
    void AddSpriteRects();
    void RestoreOwnCursor();
    bool IsDirectionCursor(const SpriteAnimation* cursor) const;

    // The tally and the fanfare.
    void UpdateTally(float dt);
    void RenderTallyRow();
    void FinishTallyRow();
    bool TallyRowRect(int state, Rect* out) const;
    void DrawTallyRowText(int state, float t, Surface* target);
    void PlayScoreTick(bool wanted);
    void StartFanfare();
    void UpdateFanfare(float dt);
    void RenderFanfare();
    void SkipFanfare();
    void DrawFanfareRankTexts(Surface* target, bool withNextRank);
    void DrawTrumpets(bool blowing, Surface* target);
    void DrawMirrorRank(Image* mirror, bool levelStart);
    void LeaveToMap();
    int32_t ShownScore() const;
};
