#pragma once
#include <cstdint>
#include <memory>

#include "board/game_screen.h"
#include "modes/duel/computer_opponent.h"
#include "modes/duel/duel_state.h"
#include "platform/audio/sound_bank.h"
#include "shell/factories.h"

class Image;
struct InputEvent;
struct Surface;

// The play screen of a duel: White and Black take turns on one board, each a person or the
// computer opponent. Each player has a side of the goal scroll, a number on the magic staff
// and a score; the HUD's current indices always name the player to move, so the board
// credits the mover. The duel ends when the mover has completed their side, or when nobody
// can move or pay a spell; a tally then names the winner. A Guardian duel (stake 1 or more)
// ends in its result dialog and leaves to the journey map; an ordinary duel raises the
// current profile's duel record and leaves to the duel setup.
class DuelScreen : public GameScreen, private OpponentSeat {
  public:
    static constexpr int32_t kSpellPrice = 25;
    // The four places of the turn dots.
    static constexpr ScreenPoint kDotPlaces[4] = {{381, 0}, {666, 283}, {381, 566}, {96, 283}};

    DuelScreen(Application* app, const DuelScreenSetup& setup);
    ~DuelScreen() override;

    void OnDialogOpened() override;
    void OnDialogClosed(const char* title) override;
    void RenderUnder() override;
    void RenderOver() override;
    void UpdatePlay(float dt) override;
    bool OnResultButton(int which) override;
    void CastSpell(int spell) override;
    bool HandleBoardInput(const InputEvent& event) override;
    void OnBoardTransitionDone() override;
    bool IsDuel() override { return true; }
    void OnChainCollapsed(bool boost, bool freeze, bool purge, int goalDone) override;
    void OnGoalPresented(int step) override;
    void OnMoveFinished(bool keepTurn) override;

    // Draws the player's dots at the four places, putting the saved background back first
    // (and recording the places as dirty) when asked.
    void DrawTurnDots(Surface* target, int player, bool restoreFirst);
    void ShowDuelBanner();
    void SwitchTurn();
    void UpdatePlayerCursors();
    void EndDuel();
    void StartComputerTurn();
    // The item kind of a component with its count on each side; -1 when it cannot be added.
    int AddItemKindDuel(const char* imageBase, const char* alphaBase, int whiteCount,
                        int blackCount);

    // The six duel counters as an ordinary duel with these totals raises them.
    static void RaiseDuelStats(int32_t stats[6], const uint8_t isComputer[2],
                               const int32_t aiLevel[2], int32_t whiteTotal, int32_t blackTotal);

    uint8_t isComputer[2] = {0, 0};
    std::unique_ptr<Image> dotImages[2];
    std::unique_ptr<Image> dotSaveUnders[4];
    double pointerSpeedFactor = 1.0;
    int32_t duelState = DuelOpeningPause;
    int32_t currentPlayer = 0;
    uint8_t duoCursor = 0;
    int32_t gatheredMagic[2] = {0, 0};
    int32_t totals[2] = {0, 0};
    Image* medalImage = nullptr;  // the shared well-done stamp, not owned
    std::unique_ptr<Image> whiteHeader;
    std::unique_ptr<Image> blackHeader;
    SoundId longFadeSound = 0;
    SoundId shortFadeSound = 0;
    SoundId scoreSound = 0;
    float timer = 0;
    float tallyTick = 0;
    int32_t endFrames = 0;
    uint8_t spellUsedThisTurn = 0;
    int32_t aiLevel[2] = {AiAdept, AiAdept};
    int32_t stake = 0;
    // EndDuel has run: dialogs no longer give the two mice back.
    bool duelEnded = false;
    // Turns given away in a row without a move between them.
    int32_t passesInARow = 0;
    // Holds the pointer and search state of the computer's turns.
    ComputerOpponent opponent;
    // A frame that restores this much of the screen or more is a busy one (a quarter of it:
    // the whole board's repaint after the goals are presented is about 263,000 pixels).
    static constexpr int32_t kBusyFrameArea = 120000;

  private:
    // OpponentSeat: the mover's side of the HUD and its cursor.
    int32_t MoverMagic() override;
    bool MoverNeeds(int colour) override;
    bool OtherNeeds(int colour) override;
    int32_t ComponentsRemaining() override;
    bool SpellUsedThisTurn() override { return spellUsedThisTurn != 0; }
    ScreenPoint MoverCursor() override;
    void PlaceMoverCursor(int x, int y) override;
    void ClickMoverCursor() override;
    void RequestSpell(int spell, ScreenPoint pointer) override;
    void FeedBoard(BoardMouseEvent event, ScreenPoint pointer) override;
    void PassTurn() override;

    void PrepareBackground();
    void FillFirstBoard();
    void FollowMouse();
    // After each turn change or spell: a mover without a move passes when they cannot or
    // may no longer cast; a computer mover starts thinking.
    void BeginTurn();
    void Pass();
    void UpdateTally(float dt);
    void RenderTally();
    // Draws the tally step of the state onto the target, at progress t of its count-up.
    void DrawTallyStep(int state, Surface* target, float t);
    void FinishTallyStep();
    void ShowVerdict();
    Rect TallyRect(int state) const;
    int32_t RowValue(int state, int player) const;
    void PlayOwnSound(SoundId id);
    // Whether this frame's render takes the computer's think step.
    bool ThinksThisFrame();
    int32_t RestoredArea() const;

    // The render began with the computer thinking (noted in RenderUnder).
    bool thinkingAtRenderStart_ = false;
    // The last rendered frame left its think step to this one.
    bool thinkStepWaited_ = false;
};
