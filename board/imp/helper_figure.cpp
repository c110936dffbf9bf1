/*
 * Animates a figure inside a back surface: a body sheet with slots for moving parts over it, whole
 * poses that replace it, and row-by-row wipes that bring it in or out. StartEvent and the other
 * Start methods change the state, UpdateClocks advances the clock that suits presence and pose,
 * and Draw and DrawFigure repaint what the redraw flags ask for. Old pixels are covered from a
 * background copy taken at construction, with the sheet over it where the figure stands. The host
 * is told through callbacks which areas change and when motions end.
 */
#include "board/imp/helper_figure.h"

#include <algorithm>

#include "platform/art/shared_images.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/graphics/surface.h"
#include "platform/host/random.h"

namespace {

constexpr uint32_t kMagenta = 0xff00ff;

enum ImpFrame : int {
    FrameHand,
    FrameTup,
    FrameTurn,
    FrameSwing1,
    FrameSwing2,
    FrameScaredFace,
    FrameEar1,
    FrameEar2,
    FrameBlink1,
    FrameBlink2,
    FrameTalk,
    FrameZez,
    FrameScared,
    FrameJoy,
    FrameGrandJoy,
    FrameHello,
    FrameHelloHand,
};

// One picture of a part's frame. Frame numbers are unique across the parts, so a lookup needs no
// part number; entries sharing a number are drawn together.
struct PartDraw {
    uint8_t frame;  // the part's frame number
    int image;      // index into the shared imp frames
    int x, y, w, h;
};

// Each active frame: what is drawn where. Frames 14 and 21 draw two images.
constexpr PartDraw kPartDraws[] = {
    {1, FrameHand, 122, 534, 36, 43},   {3, FrameTup, 32, 538, 50, 54},
    {5, FrameTurn, 8, 293, 149, 168},   {7, FrameSwing2, 8, 292, 149, 169},
    {8, FrameSwing1, 8, 292, 149, 169}, {10, FrameScaredFace, 43, 381, 75, 61},
    {19, FrameEar1, 21, 330, 52, 58},   {20, FrameEar2, 73, 330, 53, 58},
    {21, FrameEar1, 21, 330, 52, 58},   {21, FrameEar2, 73, 330, 53, 58},
    {12, FrameBlink1, 87, 393, 28, 21}, {13, FrameBlink2, 47, 393, 28, 20},
    {14, FrameBlink1, 87, 393, 28, 21}, {14, FrameBlink2, 47, 393, 28, 20},
    {15, FrameZez, 59, 400, 44, 10},    {17, FrameTalk, 58, 424, 47, 17},
};

// The rectangle a slot restores: everything any of its frames covers.
constexpr Rect kSlotRects[kHelperPartCount] = {
    {122, 534, 36, 43}, {32, 538, 50, 54},  {8, 293, 149, 168}, {8, 292, 149, 169},
    {43, 381, 75, 61},  {21, 330, 105, 58}, {47, 393, 68, 21},  {58, 424, 47, 17},
};

// None of these frames has an entry in kPartDraws, so drawing a slot at rest just puts the sheet
// back.
constexpr uint8_t kRestFrame[kHelperPartCount] = {0, 2, 4, 6, 9, 18, 11, 16};

struct PoseDraw {
    int image, x, y, w, h;
};
// Looked up by pose minus PoseScared, so the order must stay that of the poses and of events 14 to
// 17.
constexpr PoseDraw kPoses[] = {
    {FrameScared, 8, 292, 169, 300},
    {FrameJoy, 8, 286, 189, 294},
    {FrameGrandJoy, 8, 289, 186, 303},
    {FrameHello, 8, 297, 199, 281},
};
constexpr Rect kHelloHand = {133, 403, 84, 90};

float Jitter(float step) {
    return float(Random() % 100) * step;
}

// Negative sizes become 0, because in the unsigned fields they would wrap to huge ones.
Rect R(int x, int y, int w, int h) {
    return {int16_t(x), int16_t(y), uint16_t(std::max(w, 0)), uint16_t(std::max(h, 0))};
}

}  // namespace

// The background is copied here, so the back surface must not show the figure yet: this copy is
// what later removes it.
HelperFigure::HelperFigure(HelperFigureHost* h, Surface* backSurface) : host(h), back(backSurface) {
    bodySheet.reset(Image::Load("data\\vuvazev\\basic.bmp"));
    glowImage.reset(Image::Load("data\\vuvazev\\effect.bmp"));
    quest.reset(Image::Load("data\\vuvazev\\quest.bmp"));
    glowStrip.reset(Image::CreateBlank(204, 8, false));
    backgroundCopy.reset(Image::CreateBlank(kCoverW, kCoverH, false));
    if (back && backgroundCopy->GetSurface()) {
        Rect from = R(kCoverX, kCoverY, kCoverW, kCoverH);
        BlitSurface(back, &from, backgroundCopy->GetSurface(), nullptr);
    }
    // The cut corners are written into the shared frames and stay there; building another figure
    // writes the same pixels again.
    KeyCorner(Frame(FrameTurn), 25);
    KeyCorner(Frame(FrameSwing1), 26);
    KeyCorner(Frame(FrameSwing2), 26);
    KeyCorner(bodySheet->GetSurface(), 47);
    KeyCorner(Frame(FrameScared), 47);
    KeyCorner(Frame(FrameJoy), 76);
    KeyCorner(Frame(FrameGrandJoy), 66);
    KeyCorner(Frame(FrameHello), 72);
    for (int i = 0; i < kHelperPartCount; ++i) partFrame[i] = kRestFrame[i];
}

HelperFigure::~HelperFigure() = default;

Surface* HelperFigure::Frame(int index) const {
    Image* image = SharedImages::impFrames[index];
    return image ? image->GetSurface() : nullptr;
}

// Paints a triangle in the top right corner in the key colour, so it is left out when drawn. With
// width 149 and n = 25, row 0 loses columns 125 to 148, row 23 just column 148, and lower rows
// nothing.
void HelperFigure::KeyCorner(Surface* image, int n) {
    if (!image) return;
    for (int y = 0; y <= n && y < image->h; ++y) {
        for (int x = std::max(image->w - n + y + 1, 0); x < image->w; ++x) {
            PutSurfacePixel(image, kMagenta, x, y);
        }
    }
}

void HelperFigure::Dirty(int x, int y, int w, int h) {
    host->AddDirtyRect(x, y, w, h);
}

void HelperFigure::DrawImageAt(Surface* image, int x, int y, const Rect* from) {
    if (!image || !back) return;
    SetColorKey(image, true, kMagenta);
    Rect to = R(x, y, 0, 0);
    BlitSurface(image, from, back, &to);
}

void HelperFigure::RestoreFromBackground(int x, int y, int w, int h) {
    Surface* copy = backgroundCopy->GetSurface();
    if (!copy || !back) return;
    // Only what the copy holds; the rest of the rectangle never had any of the imp.
    const int x0 = std::max(x, kCoverX), y0 = std::max(y, kCoverY);
    const int x1 = std::min(x + w, kCoverX + kCoverW), y1 = std::min(y + h, kCoverY + kCoverH);
    if (x1 <= x0 || y1 <= y0) return;
    Rect from = R(x0 - kCoverX, y0 - kCoverY, x1 - x0, y1 - y0);
    Rect to = R(x0, y0, 0, 0);
    BlitSurface(copy, &from, back, &to);
}

// The background goes down first because the sheet is colour-keyed: where it is magenta, the
// previous picture would otherwise stay visible.
void HelperFigure::RestoreFromSheet(int x, int y, int w, int h) {
    RestoreFromBackground(x, y, w, h);
    const int x0 = std::max(x, kBoxX), y0 = std::max(y, kBoxY);
    const int x1 = std::min(x + w, kBoxX + kBoxW), y1 = std::min(y + h, kBoxY + kBoxH);
    if (x1 <= x0 || y1 <= y0) return;
    Rect from = R(x0 - kBoxX, y0 - kBoxY, x1 - x0, y1 - y0);
    DrawImageAt(bodySheet->GetSurface(), x0, y0, &from);
}

bool HelperFigure::AtRest(int part) const {
    return partFrame[part] == kRestFrame[part];
}

// Turns an event number into a change of picture: 0 to 13 move a part, 14 to 17 put on a whole
// pose, and 18 raises the hand of the hello pose. Events that do not fit the present state are
// dropped silently, so callers get no sign of a refusal.
void HelperFigure::StartEvent(int event, float duration) {
    if (presence != PresencePresent) return;
    if (event >= 14 && event <= 17) {
        pose = PoseScared + (event - 14);
        poseDuration = duration;
        poseRedraw = 1;
        return;
    }
    if (event == 18) {
        if (pose != PoseHello) return;
        helloHandFrame = 22;
        helloHandDuration = duration;
        helloHandRedraw = 1;
        return;
    }
    if (pose != PoseNormal || event < 0 || event > 13) return;
    // Slots overlap, so some events require other slots to be at rest. The mouth slot at (58, 424)
    // lies inside the face slot, for instance, and restoring it would put a piece of the plain
    // sheet into a scared face.
    const bool face = AtRest(PartFace), body = AtRest(PartBody), swing = AtRest(PartSwing);
    int part = -1, frame = 0;
    bool allowed = true;
    switch (event) {
        case 0:
            part = PartHand, frame = 1;
            break;
        case 1:
            part = PartFoot, frame = 3;
            break;
        case 2:
            part = PartBody, frame = 5;
            break;
        case 3:
            part = PartSwing, frame = 7, allowed = body;
            break;
        case 4:
            part = PartSwing, frame = 8, allowed = body;
            break;
        case 5:
            part = PartFace, frame = 10, allowed = swing;
            break;
        case 6:
            part = PartMouth, frame = 17, allowed = face;
            break;
        case 7:
            part = PartEyes, frame = 12, allowed = face && body && swing;
            break;
        case 8:
            part = PartEyes, frame = 13, allowed = face && body && swing;
            break;
        case 9:
            part = PartEyes, frame = 14, allowed = face && body && swing;
            break;
        case 13:
            part = PartEyes, frame = 15, allowed = face && body && swing;
            break;
        case 10:
            part = PartEars, frame = 19, allowed = body && swing;
            break;
        case 11:
            part = PartEars, frame = 20, allowed = body && swing;
            break;
        case 12:
            part = PartEars, frame = 21, allowed = body && swing;
            break;
        default:
            break;
    }
    if (part < 0 || !allowed) return;
    partFrame[part] = uint8_t(frame);
    partDuration[part] = duration;
    partDirty[part] = 1;
}

// Drops these motions without telling the host: PartClocks skips parts at rest, so their end is
// not reported. The dirty flags can be cleared because headRedraw makes Draw repaint the area.
void HelperFigure::ResetFace() {
    for (int part : {PartEars, PartEyes, PartMouth, PartSwing}) {
        partFrame[part] = kRestFrame[part];
        partDuration[part] = 0;
        partDirty[part] = 0;
    }
    dancePhase = 0;
    headRedraw = 1;
}

void HelperFigure::ResetLimbs() {
    for (int part : {PartHand, PartFoot}) {
        partFrame[part] = kRestFrame[part];
        partDuration[part] = 0;
        partDirty[part] = 0;
    }
    limbRedraw = 1;
}

// Unlike ResetFace and ResetLimbs, this marks a part that was moving as dirty, so DrawFigure
// repaints its slot.
void HelperFigure::PartsAtRest() {
    for (int part : {PartBody, PartSwing}) {
        if (!AtRest(part)) partDirty[part] = 1;
        partFrame[part] = kRestFrame[part];
        partDuration[part] = 0;
    }
}

void HelperFigure::StartRise() {
    presence = PresenceRising;
    stepCounter = 0;
    stepTimer = 0;
    sparklesDone = 0;
    // A value of -1 means no strip is saved, so the first step has nothing to put back.
    glowStripY_ = -1;
}

void HelperFigure::StartSlide(bool up) {
    pose = up ? PoseSlidingUp : PoseSlidingDown;
    revealLine = up ? 592 : 292;
    // The first step restores a strip before it saves one, so the pixels at the starting line must
    // already be stored, or leftovers of an earlier wipe would be drawn.
    SaveGlowStrip(revealLine, 204);
    stepCounter = 0;
    stepTimer = 0;
    sparklesDone = 0;
}

// Taken once, on the first call with a screen; later calls keep what is there. DrawSlideStep uses
// it for the columns right of the figure when sliding up.
void HelperFigure::KeepScreenStrip(Surface* screen) {
    if (screenStrip || !screen) return;
    screenStrip.reset(Image::CreateBlank(19, 300, false));
    if (!screenStrip->GetSurface()) return;
    Rect from = R(177, 292, 19, 300);
    BlitSurface(screen, &from, screenStrip->GetSurface(), nullptr);
}

// Puts the figure in place without a wipe. The strip is kept first, before the screen changes, and
// the box is also copied to the screen so that the figure shows at once.
void HelperFigure::ShowNow(Surface* screen) {
    KeepScreenStrip(screen);
    host->FigureWillDraw(R(kBoxX, kBoxY, kBoxW, kBoxH));
    RestoreFromSheet(kBoxX, kBoxY, kBoxW, kBoxH);
    host->FigureDrawn(R(kBoxX, kBoxY, kBoxW, kBoxH));
    if (screen && back) {
        Rect area = R(kBoxX, kBoxY, kBoxW, kBoxH);
        Rect to = area;
        BlitSurface(back, &area, screen, &to);
    }
    Dirty(kBoxX, kBoxY, kBoxW, kBoxH);
    presence = PresencePresent;
    pose = PoseNormal;
}

void HelperFigure::Sparkles() {
    if (sparklesDone) return;
    sparklesDone = 1;
    for (int i = 0; i < 30; ++i) {
        const int x = Random() % 169, y = 300 + Random() % 300;
        const int vx = Random() % 10, vy = Random() % 10;
        host->SpawnSparkle(x, y, vx, vy, 0.8f);
    }
}

// --- clocks ------------------------------------------------------------------------------

void HelperFigure::UpdateClocks(float dt) {
    if (presence == PresenceRising) {
        WipeClock(dt);
        return;
    }
    if (presence != PresencePresent) return;
    if (pose == PoseSlidingDown || pose == PoseSlidingUp) {
        WipeClock(dt);
    } else if (pose >= PoseScared && pose <= PoseHello) {
        PoseClock(dt);
    } else if (pose == PoseNormal) {
        PartClocks(dt);
    }
}

void HelperFigure::WipeClock(float dt) {
    Sparkles();
    stepTimer += dt;
    // At most one row advances per call and surplus time is discarded, so the length of a wipe
    // depends on how often this runs: at 60 calls a second it takes about 5 seconds.
    if (stepTimer <= 0.005f) return;
    stepTimer = 0;
    // Counts 1 to 301 are each a step, and the tick after them ends the wipe. The new state is set
    // before the host is told, so a motion started inside the callback is not overwritten.
    if (stepCounter >= 301) {
        stepCounter = 0;
        if (presence == PresenceRising) {
            presence = PresencePresent;
            pose = PoseNormal;
            host->RiseDone();
        } else if (pose == PoseSlidingUp) {
            pose = PoseNormal;
            host->SlideDone(true);
        } else {
            pose = PoseNone;
            // DrawFigure ignores PoseNone unless stepDirty is set, so this asks for one last step,
            // which puts the glow strip back.
            stepDirty = 1;
            host->SlideDone(false);
        }
        return;
    }
    ++stepCounter;
    revealLine = (presence == PresenceRising || pose == PoseSlidingUp) ? 592 - stepCounter
                                                                       : 292 + stepCounter;
    stepDirty = 1;
}

void HelperFigure::PoseClock(float dt) {
    poseTimer += dt;
    // Hand frame 22 is raised and 23 lowered; the hand has its own timer and can drop before the
    // pose ends.
    if (pose == PoseHello && helloHandFrame == 22) {
        helloHandTimer += dt;
        if (helloHandTimer > helloHandDuration) {
            helloHandTimer = 0;
            helloHandFrame = 23;
            helloHandRedraw = 1;
        }
    }
    if (poseTimer <= poseDuration) return;
    poseTimer = 0;
    const int ended = pose;
    pose = PoseNormal;
    poseRedraw = 1;
    endedPose = uint8_t(ended);
    host->PoseEnded(ended);
}

void HelperFigure::PartClocks(float dt) {
    for (int part = 0; part < kHelperPartCount; ++part) {
        if (AtRest(part)) continue;
        partTimer[part] += dt;
        if (partTimer[part] <= partDuration[part]) continue;
        // Remembered before the reset, because the ears report an intro step just after frame 21,
        // both ears together, while the mouth reports one whenever it comes to rest.
        const uint8_t was = partFrame[part];
        partFrame[part] = kRestFrame[part];
        partTimer[part] = 0;
        partDirty[part] = 1;
        if (part == PartFace) host->FaceRested();
        if (part == PartMouth || (part == PartEars && was == 21)) host->IntroStepDone();
    }
}

// --- motions -----------------------------------------------------------------------------

void HelperFigure::TalkMotions(float dt) {
    talkTimer += dt;
    if (talkTimer > 0.3f) {
        talkTimer = 0;
        StartEvent(6, 0.1f + Jitter(0.005f));
    }
    EarMotion(dt);
    EyeMotion(dt, false);
}

void HelperFigure::EarMotion(float dt) {
    earTimer += dt;
    if (earTimer <= 3.0f) return;
    earTimer = 0;
    const float duration = 0.3f + Jitter(0.005f);
    // Of 100 rolls, 25 pick one ear, 25 the other and 25 both; 0 and 76 to 99 do nothing.
    const int r = Random() % 100;
    if (r >= 1 && r <= 25)
        StartEvent(11, duration);
    else if (r >= 26 && r <= 50)
        StartEvent(10, duration);
    else if (r >= 51 && r <= 75)
        StartEvent(12, duration);
}

void HelperFigure::EyeMotion(float dt, bool zez) {
    eyeTimer += dt;
    if (eyeTimer <= 2.5f) return;
    eyeTimer = 0;
    const float duration = 0.05f + Jitter(0.002f);
    // Both eyes blink on 1 to 50, a single eye on 51 to 70, and frame 15 follows on 71 to 75 if
    // zez is set; other rolls leave the eyes alone.
    const int r = Random() % 100;
    if (r >= 1 && r <= 50)
        StartEvent(9, duration);
    else if (r >= 51 && r <= 60)
        StartEvent(7, duration);
    else if (r >= 61 && r <= 70)
        StartEvent(8, duration);
    else if (zez && r >= 71 && r <= 75)
        StartEvent(13, duration);
}

void HelperFigure::FootMotion(float dt, bool continuous) {
    footTimer += dt;
    if (continuous) {
        if (footTimer > 0.4f) {
            StartEvent(1, 0.2f);
            footTimer = 0;
        }
        return;
    }
    // After 7.5 seconds, 10 rolls in 100 give one tap and 30 give a short tap with a second owed,
    // which follows once another 0.4 seconds have passed. While a tap is owed, no new roll is
    // made.
    if (footTimer > 7.5f && !secondTapOwed) {
        const float duration = 0.3f + Jitter(0.005f);
        const int r = Random() % 100;
        if (r >= 1 && r <= 10) {
            StartEvent(1, duration);
        } else if (r >= 11 && r <= 40) {
            StartEvent(1, 0.2f);
            secondTapOwed = 1;
        }
        footTimer = 0;
    } else if (secondTapOwed && footTimer > 0.4f) {
        secondTapOwed = 0;
        StartEvent(1, 0.2f);
        footTimer = 0;
    }
}

void HelperFigure::HandMotion(float dt) {
    handTimer += dt;
    if (handTimer <= 10.3f) return;
    handTimer = 0;
    const float duration = 0.3f + Jitter(0.005f);
    const int r = Random() % 100;
    if (r >= 1 && r <= 50) StartEvent(0, duration);
}

// Starts the first half of the dance; DanceStep adds the other half after 0.5 seconds and finishes
// after another 0.5.
void HelperFigure::StartDance() {
    StartEvent(4, 0.25f);
    dancePhase = 2;
    danceTimer = 0;
}

bool HelperFigure::DanceStep(float dt) {
    if (!dancePhase) return false;
    danceTimer += dt;
    if (danceTimer <= 0.5f) return false;
    danceTimer = 0;
    if (dancePhase == 2) {
        StartEvent(3, 0.25f);
        dancePhase = 1;
        return false;
    }
    dancePhase = 0;
    // Rolls 71 to 99 repeat the dance, 29 in 100. Clearing danceRepeatAllowed limits this to one
    // repeat, and it is set again when the dance ends.
    if (danceRepeatAllowed && Random() % 100 > 70) {
        danceRepeat = 1;
        danceRepeatAllowed = 0;
        StartDance();
        return false;
    }
    danceRepeat = 0;
    danceRepeatAllowed = 1;
    // True comes once, on the step that ends the dance; false can also mean that no dance is
    // running.
    return true;
}

// --- drawing -----------------------------------------------------------------------------

void HelperFigure::SaveGlowStrip(int y, int w) {
    Surface* strip = glowStrip->GetSurface();
    if (!strip || !back) return;
    Rect from = R(8, y, w, 8);
    BlitSurface(back, &from, strip, nullptr);
    glowStripY_ = y;
}

void HelperFigure::RestoreGlowStrip(int w) {
    Surface* strip = glowStrip->GetSurface();
    if (!strip || !back || glowStripY_ < 0) return;
    Rect from = R(0, 0, w, 8);
    Rect to = R(8, glowStripY_, 0, 0);
    BlitSurface(strip, &from, back, &to);
}

int HelperFigure::GlowWidth() const {
    Surface* glow = glowImage->GetSurface();
    Surface* strip = glowStrip->GetSurface();
    const int w = glow ? glow->w : 0;
    return std::clamp(w, 169, strip ? strip->w : 204);
}

void HelperFigure::AddGlow(int y, int strength) {
    Surface* glow = glowImage->GetSurface();
    if (strength <= 0 || !glow || !back) return;
    // The additive blit does not clip: a glow larger than its strip, or reaching past the
    // back image, is left out rather than written beyond it.
    if (glow->w > GlowWidth() || glow->h > 8 || y < 0 || y + glow->h > back->h ||
        8 + glow->w > back->w)
        return;
    BlitAdditiveScaled(back, glow, 8, y, std::min(strength, 255));
}

namespace {
// Full up to step 200, then falling by 2.5 a step: step 250 gives 130, step 291 gives 27, and from
// 292 there is none.
int RiseGlowStrength(int step) {
    if (step >= 292) return 0;
    if (step <= 199) return 255;
    return int(255 - (step - 200) * 2.5);
}
}  // namespace

void HelperFigure::DrawRiseStep() {
    const int step = stepCounter;
    if (step <= 0) return;
    const int line = 592 - step;
    // The glow is wider than the figure: the strip under it is kept, put back and shown
    // whole, or the glow would pile up right of the figure row after row.
    const int w = GlowWidth();
    // Nine rows change: the strip of the previous step lies at line + 1 to line + 8, and the new
    // one starts at line.
    host->FigureWillDraw(R(8, line, w, 9));
    // The last glow is drawn at step 291 and taken off by the step after it, so from 294 on there
    // is nothing left to restore.
    if (step < 294) RestoreGlowStrip(w);
    const int row = 300 - step;
    if (row >= 0 && row < kBoxH) {
        Rect from = R(0, row, kBoxW, 1);
        DrawImageAt(bodySheet->GetSurface(), kBoxX, line, &from);
    }
    SaveGlowStrip(line, w);
    AddGlow(line, RiseGlowStrength(step));
    host->FigureDrawn(R(8, line, w, 9));
    Dirty(8, line, w, 9);
}

void HelperFigure::DrawSlideStep() {
    const int step = stepCounter;
    if (pose == PoseNone) {
        // the last redraw of a slide down: the glow goes, the background stays
        RestoreGlowStrip(204);
        Dirty(8, glowStripY_, 204, 9);
        return;
    }
    if (step <= 0) return;
    if (pose == PoseSlidingUp) {
        const int line = 592 - step;
        host->FigureWillDraw(R(8, line, 204, 9));
        if (step < 293) RestoreGlowStrip(204);
        const int row = 300 - step;
        if (row >= 0 && row < kBoxH) {
            // The sheet is keyed: under its row goes what lay there before the imp, not
            // the quest picture the slide down left.
            RestoreFromBackground(8, line, 204, 1);
            Rect from = R(0, row, kBoxW, 1);
            DrawImageAt(bodySheet->GetSurface(), kBoxX, line, &from);
            // Steps 1 to 139 cover rows 299 to 161, a stretch where the slide down paints 204
            // pixels wide. There the saved screen columns are put back beside the figure, starting
            // at x 177.
            if (step < 140 && screenStrip && screenStrip->GetSurface()) {
                Rect strip = R(0, row, 16, 1);
                Rect to = R(177, line, 0, 0);
                BlitSurface(screenStrip->GetSurface(), &strip, back, &to);
            }
        }
        SaveGlowStrip(line, 204);
        AddGlow(line, RiseGlowStrength(step));
        host->FigureDrawn(R(8, line, 204, 9));
        Dirty(8, line, 204, 9);
        return;
    }
    // Built on first use and then kept: the background with the quest picture laid over it from
    // row 168 down. Its keyed top right corner leaves whatever the back surface already shows
    // there.
    if (!slideComposite) {
        slideComposite.reset(Image::CreateBlank(204, 300, false));
        if (Surface* c = slideComposite->GetSurface()) {
            Rect from = R(0, kBoxY - kCoverY, 204, 300);
            BlitSurface(backgroundCopy->GetSurface(), &from, c, nullptr);
            if (Surface* q = quest->GetSurface()) {
                SetColorKey(q, true, kMagenta);
                Rect to = R(0, 168, 0, 0);
                BlitSurface(q, nullptr, c, &to);
            }
            KeyCorner(c, 80);
        }
    }
    const int line = 292 + step;
    const int w = step <= 140 ? 169 : 204;
    host->FigureWillDraw(R(8, line, w, 9));
    // The glow is 204 wide even while the composite's rows are narrower: the strip under it
    // is kept and put back whole, or the glow would pile up right of the figure.
    if (step < 294) RestoreGlowStrip(204);
    // The strip saved at the previous step begins at this very line, so it has to be restored
    // before the row is drawn, or it would cover the new row.
    if (step < 300) {
        Rect from = R(0, step, w, 1);
        DrawImageAt(slideComposite->GetSurface(), 8, line, &from);
    }
    SaveGlowStrip(line + 1, 204);
    AddGlow(line + 1, step >= 292 ? 0 : 255);
    host->FigureDrawn(R(8, line, w, 9));
    Dirty(8, line, 204, 9);
}

// Rebuilds one slot completely: background and sheet first, then the pictures listed for the
// current frame. Restoring the whole slot removes the previous frame, whichever part of the slot
// it covered.
void HelperFigure::DrawSlot(int part) {
    const Rect& r = kSlotRects[part];
    host->FigureWillDraw(r);
    RestoreFromSheet(r.x, r.y, r.w, r.h);
    for (const PartDraw& d : kPartDraws) {
        if (d.frame == partFrame[part]) DrawImageAt(Frame(d.image), d.x, d.y);
    }
    host->FigureDrawn(r);
    Dirty(r.x, r.y, r.w, r.h);
}

void HelperFigure::DrawPose() {
    const PoseDraw& p = kPoses[pose - PoseScared];
    const Rect cover = R(kCoverX, kCoverY, kCoverW, kCoverH);
    if (poseRedraw) {
        host->FigureWillDraw(cover);
        RestoreFromBackground(kCoverX, kCoverY, kCoverW, kCoverH);
        DrawImageAt(Frame(p.image), p.x, p.y);
        if (pose == PoseHello && helloHandFrame == 22) {
            DrawImageAt(Frame(FrameHelloHand), kHelloHand.x, kHelloHand.y);
        }
        host->FigureDrawn(cover);
        Dirty(cover.x, cover.y, cover.w, cover.h);
        poseRedraw = 0;
        // The full redraw has already shown the hand as it stands, so a pending hand redraw is
        // settled as well.
        helloHandRedraw = 0;
    }
    if (pose == PoseHello && helloHandRedraw) {
        host->FigureWillDraw(kHelloHand);
        if (helloHandFrame == 22) {
            DrawImageAt(Frame(FrameHelloHand), kHelloHand.x, kHelloHand.y);
        } else {
            // hand down: what lay there, then the hello picture's own pixels
            RestoreFromBackground(kHelloHand.x, kHelloHand.y, kHelloHand.w, kHelloHand.h);
            // The hand's place inside the hello picture: 133 - 8 = 125 across and 403 - 297 = 106
            // down.
            Rect from = R(kHelloHand.x - p.x, kHelloHand.y - p.y, kHelloHand.w, kHelloHand.h);
            DrawImageAt(Frame(p.image), kHelloHand.x, kHelloHand.y, &from);
        }
        host->FigureDrawn(kHelloHand);
        Dirty(kHelloHand.x, kHelloHand.y, kHelloHand.w, kHelloHand.h);
        helloHandRedraw = 0;
    }
}

// Carries out the repaints asked for through eraseRequested, headRedraw and limbRedraw. They put
// back the sheet alone; the pictures of moving parts come from DrawFigure.
void HelperFigure::Draw() {
    if (!(presence == PresencePresent && pose >= PoseNormal)) {
        // Rising, sliding or slid out: the wipe draws the whole figure row by row, and
        // restoring parts from the sheet now would show them before (or after) it.
        eraseRequested = headRedraw = limbRedraw = 0;
        return;
    }
    if (eraseRequested) {
        const Rect box = R(kBoxX, kBoxY, kBoxW, kBoxH);
        host->FigureWillDraw(box);
        RestoreFromSheet(kBoxX, kBoxY, kBoxW, kBoxH);
        host->FigureDrawn(box);
        Dirty(kBoxX, kBoxY, kBoxW, kBoxH);
        eraseRequested = 0;
    }
    if (headRedraw) {
        const Rect rects[] = {R(8, 328, 149, 132), R(8, 293, 122, 36), kSlotRects[PartEars],
                              kSlotRects[PartEyes], kSlotRects[PartMouth]};
        for (const Rect& r : rects) {
            host->FigureWillDraw(r);
            RestoreFromSheet(r.x, r.y, r.w, r.h);
            host->FigureDrawn(r);
            Dirty(r.x, r.y, r.w, r.h);
        }
        headRedraw = 0;
    }
    if (limbRedraw) {
        for (int part : {PartFoot, PartHand}) {
            const Rect& r = kSlotRects[part];
            host->FigureWillDraw(r);
            RestoreFromSheet(r.x, r.y, r.w, r.h);
            host->FigureDrawn(r);
            Dirty(r.x, r.y, r.w, r.h);
        }
        limbRedraw = 0;
    }
}

void HelperFigure::DrawFigure() {
    if (presence == PresenceRising) {
        if (stepDirty) DrawRiseStep();
        stepDirty = 0;
        return;
    }
    if (presence != PresencePresent) return;
    // With PoseNone a step is drawn just while stepDirty is set; after that the slid-out figure is
    // left alone.
    if (pose == PoseSlidingDown || pose == PoseSlidingUp || (pose == PoseNone && stepDirty)) {
        if (stepDirty) DrawSlideStep();
        stepDirty = 0;
        return;
    }
    if (pose == PoseNormal) {
        // After a pose the figure is restored from the sheet, which also wipes parts that are off
        // rest, so those are marked for the loop below to draw again.
        if (poseRedraw) {
            const Rect cover = R(kCoverX, kCoverY, kCoverW, kCoverH);
            host->FigureWillDraw(cover);
            RestoreFromSheet(kCoverX, kCoverY, kCoverW, kCoverH);
            host->FigureDrawn(cover);
            Dirty(cover.x, cover.y, cover.w, cover.h);
            poseRedraw = 0;
            endedPose = 0;
            for (int part = 0; part < kHelperPartCount; ++part) {
                if (!AtRest(part)) partDirty[part] = 1;
            }
        }
        for (int part = 0; part < kHelperPartCount; ++part) {
            if (!partDirty[part]) continue;
            DrawSlot(part);
            partDirty[part] = 0;
        }
        return;
    }
    if (pose >= PoseScared && pose <= PoseHello) DrawPose();
}
