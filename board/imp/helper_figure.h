#pragma once
#include <cstdint>
#include <memory>

#include "platform/art/image.h"
#include "platform/graphics/rect.h"

// What the imp's figure needs from the element that shows it: the dirty list, sparkles, and
// word of the moments that change the imp's behaviour.
class HelperFigureHost {
  public:
    virtual ~HelperFigureHost() = default;
    virtual void AddDirtyRect(int x, int y, int w, int h) = 0;
    virtual void SpawnSparkle(int x, int y, int vx, int vy, float lifeRate) = 0;
    // A figure drawing into the back image is about to cover r, or has just done so (an
    // open bubble over the figure takes the new pixels into its saved background).
    virtual void FigureWillDraw(const Rect& r) = 0;
    virtual void FigureDrawn(const Rect& r) = 0;
    // A pose (scared, joy, grand joy or hello) ran out; the figure is normal again.
    virtual void PoseEnded(int pose) = 0;
    // The face returned to rest: the imp is idle again.
    virtual void FaceRested() = 0;
    // The mouth, or both ears, returned to rest: an intro or dance step is over.
    virtual void IntroStepDone() = 0;
    // The rise ended.
    virtual void RiseDone() = 0;
    // A slide ended (up: true).
    virtual void SlideDone(bool up) = 0;
};

enum HelperPart : int {
    PartHand,
    PartFoot,
    PartBody,
    PartSwing,
    PartFace,
    PartEars,
    PartEyes,
    PartMouth,
    kHelperPartCount
};

enum HelperPose : int32_t {
    PoseNone = 0,
    PoseSlidingDown = 1,
    PoseSlidingUp = 2,
    PoseNormal = 3,
    PoseScared = 4,
    PoseJoy = 5,
    PoseGrandJoy = 6,
    PoseHello = 7,
};

enum HelperPresence : int32_t { PresenceNone = 0, PresenceRising = 1, PresencePresent = 3 };

// The imp's figure: the body sheet with eight animated parts, four whole-figure poses and
// the rise and slide wipes, drawn into the owner's back image.
class HelperFigure {
  public:
    // The figure's box, where the body sheet lies.
    static constexpr int kBoxX = 8, kBoxY = 292, kBoxW = 169, kBoxH = 300;
    // What any pose, the raised hand or a slide can cover: the background copy keeps it.
    static constexpr int kCoverX = 8, kCoverY = 286, kCoverW = 210, kCoverH = 306;

    // Borrows the shared imp frames; loads the body sheet, the glow and the quest picture;
    // copies what lies under the figure from the back image.
    HelperFigure(HelperFigureHost* host, Surface* back);
    ~HelperFigure();
    HelperFigure(const HelperFigure&) = delete;
    HelperFigure& operator=(const HelperFigure&) = delete;

    void StartEvent(int event, float duration);
    void ResetFace();
    void ResetLimbs();
    // Every slot back to rest at once (the body too), no redraw.
    void PartsAtRest();
    bool AtRest(int part) const;

    void StartRise();
    void StartSlide(bool up);
    // Draws the body sheet at once onto the back image and the screen; present and normal.
    void ShowNow(Surface* screen);
    // The right-hand strip of the screen the slide up uncovers (taken once).
    void KeepScreenStrip(Surface* screen);

    // The part and pose clocks and the wipes; runs after the behaviour step.
    void UpdateClocks(float dt);
    // The restores owed before the bubble is drawn (erase, head, limbs).
    void Draw();
    // After the bubble: the wipe step, or the pose and the parts that changed.
    void DrawFigure();
    // The body sheet over the whole box at the next draw (the scared pose ends badly).
    void RequestErase() { eraseRequested = 1; }

    static void KeyCorner(Surface* image, int n);

    // Idle, talking and stand-by motions (called by the behaviour step).
    void TalkMotions(float dt);
    void EarMotion(float dt);
    void EyeMotion(float dt, bool zez);
    void FootMotion(float dt, bool continuous);
    void HandMotion(float dt);
    void StartDance();
    // The dance clock; true when the dance ended this frame.
    bool DanceStep(float dt);

    HelperFigureHost* host;
    Surface* back;

    int32_t danceRepeat = 0;
    uint8_t danceRepeatAllowed = 1;
    float talkTimer = 0, footTimer = 0, earTimer = 0, eyeTimer = 0, handTimer = 0, bodyTimer = 0,
          waveTimer = 0;
    uint8_t headRedraw = 0, limbRedraw = 0;
    float danceTimer = 0;
    uint8_t dancePhase = 0;
    int32_t presence = PresenceNone;
    int32_t pose = PoseNone;
    float stepTimer = 0;
    uint8_t partFrame[kHelperPartCount] = {0, 2, 4, 6, 9, 18, 11, 16};
    uint8_t partDirty[kHelperPartCount] = {};
    float partDuration[kHelperPartCount] = {};
    float partTimer[kHelperPartCount] = {};
    uint8_t helloHandFrame = 23;
    float helloHandDuration = 0, helloHandTimer = 0;
    uint8_t helloHandRedraw = 0;
    float poseDuration = 0, poseTimer = 0;
    uint8_t poseRedraw = 0;
    uint8_t endedPose = 0;
    int32_t stepCounter = 0;
    uint8_t stepDirty = 0;
    uint8_t sparklesDone = 0;
    int32_t revealLine = 0;
    uint8_t secondTapOwed = 0;
    uint8_t eraseRequested = 0;

    std::unique_ptr<Image> bodySheet;
    std::unique_ptr<Image> backgroundCopy;  // kCover* of the back image before the imp
    std::unique_ptr<Image> screenStrip;     // 19 x 300 at (177, 292)
    std::unique_ptr<Image> slideComposite;  // 204 x 300
    std::unique_ptr<Image> quest;
    std::unique_ptr<Image> glowImage;
    std::unique_ptr<Image> glowStrip;

  private:
    Surface* Frame(int index) const;
    void DrawImageAt(Surface* image, int x, int y, const Rect* from = nullptr);
    void RestoreFromSheet(int x, int y, int w, int h);
    void RestoreFromBackground(int x, int y, int w, int h);
    void DrawSlot(int part);
    void DrawPose();
    void DrawRiseStep();
    void DrawSlideStep();
    void SaveGlowStrip(int y, int w);
    void RestoreGlowStrip(int w);
    void AddGlow(int y, int strength);
    // How wide the glow reaches from x 8: the strip under it keeps that much.
    int GlowWidth() const;
    void Sparkles();
    void PoseClock(float dt);
    void PartClocks(float dt);
    void WipeClock(float dt);
    void Dirty(int x, int y, int w, int h);

    int glowStripY_ = -1;
};
