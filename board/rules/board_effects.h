#pragma once
#include <cstdint>

// Everything the board rules cause outside the board leaves through BoardEffects: the game
// screen implements it (sounds, effect pools, HUD, drawing, its level hooks) and tests
// record it. Every method does nothing by default.

// The board's sounds, in the order the game screen loads them from "data\sounds\", then
// the two interface sounds of the application's bank.
enum class BoardSound : uint8_t {
    kMetal,
    kWooden,
    kFlash,
    kSelect,
    kTing,
    kDone,
    kFill,
    kCollapse,
    kFall,
    kLand,
    kArrow,
    kColbut,
    kPuff,
    kFreeze,
    kPowerTick,
    kPower,
    kNmm,
    kSpell,
    kShuffle,
    kHoover,
    kCritEat,
    kCritGo,
    kKumkum,
    kBrollIni,
    kIceCrack,
    kTick,   // interface sound
    kError,  // interface sound
};
inline constexpr int kBoardSoundCount = int(BoardSound::kIceCrack) + 1;

// "data\sounds\<name>.ogg" for the board sounds, "tick" or "error" for the interface ones.
const char* BoardSoundName(BoardSound sound);

class ParticleSink {
  public:
    virtual ~ParticleSink() = default;
    virtual void SpawnParticle(float /*x*/, float /*y*/, float /*vx*/, float /*vy*/,
                               float /*lifeRate*/) {}
};

class BoardEffects : public ParticleSink {
  public:
    virtual void PlaySound(BoardSound /*sound*/) {}
    virtual void SpawnScorePopup(int /*x*/, int /*y*/) {}
    // The application's ice chunk draws its own velocity from Random().
    virtual void SpawnIceChunk(float /*x*/, float /*y*/) {}

    // The HUD: score counter, goal scroll (true when the entry has just been completed),
    // magic staff and collect button.
    virtual void AddScore(int32_t /*points*/) {}
    virtual bool AddGoal(int /*entry*/, int /*count*/) { return false; }
    virtual void AddMagicPoints(int32_t /*points*/) {}
    virtual void ActivateCollectButton() {}
    virtual void DeactivateCollectButton() {}

    // Drawing: redraw a cell's tile (and its content) into the back image; record a
    // cell's area as changed on the screen (animations drawn outside the band pass, and a
    // reshuffled pair's last restore from the back image); empty the band boxes.
    virtual void RedrawCell(int /*i*/, int /*j*/, bool /*withItem*/) {}
    virtual void RecordCellArea(int /*i*/, int /*j*/) {}
    virtual void ResetBands() {}

    // A refill has put new content into the cell (called after the cell holds it).
    virtual void CellFilled(int /*i*/, int /*j*/) {}

    // Spells: the magic staff's current points (of the player to move in a duel), the spell
    // book's highlights, the helper imp, the picking cursor, the profile's count of spells
    // cast, the select image that lives while picking and the gradient on the first pick.
    virtual int32_t MagicPoints() { return 0; }
    virtual void HighlightSpell(int /*spell*/, bool /*on*/) {}
    virtual void ClearSpellHighlights() {}
    virtual void ResetHelperToIdle() {}
    virtual void SwapCursor() {}
    virtual void CountSpellCast() {}
    virtual void SetSelectImageLoaded(bool /*loaded*/) {}
    virtual void DrawPickGradient(int /*i*/, int /*j*/) {}

    // The level screens' hooks.
    virtual void OnChainCollapsed(bool /*boost*/, bool /*freeze*/, bool /*purge*/,
                                  int /*goalDone*/) {}
    virtual void OnBoardSettled() {}
    virtual void OnMoveFinished(bool /*keepTurn*/) {}
};

// A ring of 20 sparkles around (x + 10, y + 17).
void EmitSparkleRing(ParticleSink& sink, float x, float y, float lifeRate);
