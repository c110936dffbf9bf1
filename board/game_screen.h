#pragma once
#include <cstdint>
#include <memory>

#include "board/item_kinds.h"
#include "board/play_screen.h"
#include "board/rules/board_effects.h"
#include "board/rules/board_rules.h"
#include "platform/audio/sound_bank.h"

class GoalScroll;
class HelperImp;
class Image;
class MagicStaff;
class ScoreCounter;

// One band box: left, top, right, bottom; empty is (801, 601, -1, -1).
struct BandBox {
    int32_t left = 801;
    int32_t top = 601;
    int32_t right = -1;
    int32_t bottom = -1;
};
inline constexpr int kBandCount = 22;

// The seed the next game screen takes instead of the clock's milliseconds when it reseeds
// the generator (the practice driver's --seed); used once.
void FixNextBoardSeed(uint32_t seed);

// The play screen that owns the item board. It loads the board's art and sounds, runs the
// build and the goal presentation, hands the rest of the play states to its BoardRules,
// draws the board cell by cell into the back image and the animations onto the screen
// surface, and feeds the mouse to the chain and to Swap picking. Level screens derive from
// it: they set the level up through `board` and `itemKinds`, call StartBoardBuild, wait for
// OnGoalPresented with the last step and then call ResumePlay; the level ends with
// StartBoardTransition.
class GameScreen : public PlayScreen, public BoardEffects {
  public:
    GameScreen(Application* app, bool duelRules);
    ~GameScreen() override;

    int HoveredCellTopic() override;
    void RenderUnder() override;
    void RenderOver() override;
    void UpdatePlay(float dt) override;
    // Sets the leaving flag; false.
    bool OnResultButton(int which) override;
    void CastSpell(int spell) override;
    void OnCollectButton() override;
    bool HandleBoardInput(const InputEvent& event) override;
    void StartBoardTransition() override;
    SpellBook* GetSpellBook() override;

    // The level screens' hooks; empty here.
    void OnChainCollapsed(bool boost, bool freeze, bool purge, int goalDone) override {
        (void)boost, (void)freeze, (void)purge, (void)goalDone;
    }
    void OnBoardSettled() override {}
    virtual void OnGoalPresented(int step) { (void)step; }
    // Never called by the game screen; the story level overrides it.
    virtual void CheckStuck() {}
    void OnMoveFinished(bool keepTurn) override { (void)keepTurn; }

    // pattern 1 spiral (story), 2 zig-zag (duel), else random.
    void StartBoardBuild(int pattern);
    void ResumePlay();
    void InvalidateBoard();
    void RedrawCell(int i, int j, bool withItem) override;
    void DrawCellItem(Surface* target, int i, int j, int x, int y);
    // Stores the mask in board.features and loads each group's art once.
    void LoadFeatureImages(int32_t mask);
    // An item kind and its goal-scroll entry (both sides under duel rules); -1 when six
    // kinds exist. BuildItemGlowImages follows the last.
    int AddItemKind(const char* imageBase, const char* alphaBase);
    void BuildItemGlowImages();
    void RecomputeBands();

    ScoreCounter* GetScoreCounter() const;
    MagicStaff* GetMagicStaff() const;
    GoalScroll* GetGoalScroll() const;
    HelperImp* GetHelperImp() const;

    // BoardEffects.
    void PlaySound(BoardSound sound) override;
    void SpawnParticle(float x, float y, float vx, float vy, float lifeRate) override;
    void SpawnScorePopup(int x, int y) override;
    void SpawnIceChunk(float x, float y) override;
    void AddScore(int32_t points) override;
    bool AddGoal(int entry, int count) override;
    void AddMagicPoints(int32_t points) override;
    void ActivateCollectButton() override;
    void DeactivateCollectButton() override;
    void RecordCellArea(int i, int j) override;
    void ResetBands() override;
    int32_t MagicPoints() override;
    void HighlightSpell(int spell, bool on) override;
    void ClearSpellHighlights() override;
    void ResetHelperToIdle() override;
    void SwapCursor() override;
    void CountSpellCast() override;
    void SetSelectImageLoaded(bool loaded) override;
    void DrawPickGradient(int i, int j) override;

    const bool duelRules;
    BoardRules board;
    ItemKinds itemKinds;
    int32_t hintTargetX = -1;
    int32_t hintTargetY = -1;
    uint8_t spotlight = 0;
    BandBox bands[kBandCount];
    int32_t componentIds[6] = {-1, -1, -1, -1, -1, -1};
    uint8_t potionWarned = 0;

    // Art; a missing file leaves its slot null and the drawing skips it.
    std::unique_ptr<Image> emptyTile, emptyTileHi, manaTile, manaTileHi;
    std::unique_ptr<Image> shadeImage;
    std::unique_ptr<Image> arrows[4];
    std::unique_ptr<Image> borders[2];
    std::unique_ptr<Image> sparkleFrames[34];
    std::unique_ptr<Image> puffFrames[24];
    std::unique_ptr<Image> flashFrames[17];
    std::unique_ptr<Image> highlightFrames[11];
    std::unique_ptr<Image> chestFrames[20];
    std::unique_ptr<Image> starFrames[15];
    std::unique_ptr<Image> woodenShieldFrames[5];
    std::unique_ptr<Image> metalShieldFrames[5];
    std::unique_ptr<Image> orbFrames[10];
    std::unique_ptr<Image> critterFrames[16];
    std::unique_ptr<Image> frozenTileFrames[7];
    std::unique_ptr<Image> towerFrames[10];
    std::unique_ptr<Image> powerIcons[3];  // boost, freeze, purge
    std::unique_ptr<Image> selectImage;    // only while Swap picks
    SoundId sounds[kBoardSoundCount] = {};

  private:
    void LoadBoardArt();
    void UpdateBuild();
    void RenderBuild();
    void RenderPresentation();
    void RenderPresentationUnder();
    void RenderSlide(bool critterPath);
    void RenderSwapPicking();
    void RenderSpellAndSweep();
    void RenderSwapAnimation();
    void RenderReshuffle();
    void RenderOrbPuff();
    void RenderOrbRefill();
    void RenderFreezing();
    void RedrawBreakingShields();
    void RedrawCellsOfKind(uint8_t kind);
    void DrawChainPath();
    void RecordChainBorders();
    void DrawHintGlow();
    void DrawAt(const Image* image, Surface* target, int x, int y);
    void DrawAdditive(const Image* image, int x, int y);
    void RecordCell(int i, int j);
    void RecordArea80(int i, int j);
    void EndPicking();
    std::optional<CellIndex> PointerCell(const InputEvent& event) const;

    uint32_t loadedFeatures_ = 0;
    int32_t dumpedState_ = PlayInactive;  // the play state the test board dump last saw
    uint8_t chainBoxShown_[kBoardSize][kBoardSize] = {};  // drawn over in the last frame
};
