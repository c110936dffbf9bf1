/*
 * Runs the imp as a state machine whose current state is behaviour. Calls from the play screen and
 * the mouse set that state, a pending message or a stacked one; Update turns these into figure
 * motions and a wish for the bubble, and Draw makes the bubble match the wish. The figure reports
 * back through its host calls when a pose, rise or slide ends, and that moves the state on.
 * Tutorial pages run beside this: a button press turns the page or sends a numbered command to the
 * play screen. ResetToIdle has to come before a new state is set, because it overwrites behaviour
 * and the bubble wish.
 */
#include "board/imp/helper_imp.h"

#include <algorithm>
#include <list>

#include "board/hud/goal_scroll.h"
#include "board/hud/magic_staff.h"
#include "board/play_screen.h"
#include "platform/data/datastream.h"
#include "platform/display/display.h"
#include "platform/display/events.h"
#include "platform/graphics/surface.h"
#include "platform/host/random.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/play_flags.h"
#include "shell/profile/settings_file.h"

namespace {

constexpr uint32_t kMagenta = 0xff00ff;

// The one message stack of the program, built on first use. It outlives any single imp, so the
// imp's destructor empties it.
std::list<int>& Stack() {
    static std::list<int> stack;
    return stack;
}

// The order is a contract: a sound's position here is the index that PlaySound and PlayVoice use.
// UpdateSpeaking also computes an index, VoiceCount1 + left - 1, so the five count voices must
// stay next to each other and in rising order.
const char* const kSoundPaths[HelperImp::kSoundCount] = {
    "data\\vuvazev\\voice\\look.ogg",
    "data\\vuvazev\\voice\\listen.ogg",
    "data\\vuvazev\\voice\\again.ogg",
    "data\\vuvazev\\voice\\magic.ogg",
    "data\\sounds\\play.ogg",
    "data\\sounds\\tut.ogg",
    "data\\sounds\\start.ogg",
    "data\\vuvazev\\voice\\1.ogg",
    "data\\vuvazev\\voice\\2.ogg",
    "data\\vuvazev\\voice\\3.ogg",
    "data\\vuvazev\\voice\\4.ogg",
    "data\\vuvazev\\voice\\5.ogg",
    "data\\vuvazev\\voice\\cantbelieve.ogg",
    "data\\vuvazev\\voice\\greatwyrms.ogg",
    "data\\vuvazev\\voice\\fx2.ogg",
    "data\\vuvazev\\voice\\hurray.ogg",
    "data\\vuvazev\\voice\\orgasmic.ogg",
    "data\\vuvazev\\voice\\stuck.ogg",
    "data\\vuvazev\\voice\\youredoing.ogg",
    "data\\vuvazev\\voice\\hihi.ogg",
    "data\\vuvazev\\voice\\giggle.ogg",
    "data\\vuvazev\\voice\\great.ogg",
    "data\\vuvazev\\voice\\hello.ogg",
    "data\\vuvazev\\voice\\hi_there.ogg",
    "data\\vuvazev\\voice\\superb.ogg",
    "data\\vuvazev\\voice\\o-oh.ogg",
    "data\\vuvazev\\voice\\yupi.ogg",
    "data\\vuvazev\\voice\\fx1.ogg",
    "data\\vuvazev\\voice\\wow.ogg",
    "data\\vuvazev\\voice\\disperse.ogg",
    "data\\vuvazev\\voice\\jodle.ogg",
    "data\\vuvazev\\voice\\rugaguga.ogg",
    "data\\vuvazev\\voice\\start.ogg",
    "data\\sounds\\bubble.ogg",
    "data\\sounds\\bubble_close.ogg",
    "data\\sounds\\appear.ogg",
};

Image* LoadKeyed(const char* path) {
    return Image::LoadKeyed(path, kMagenta);
}

// Negative sizes become 0 before the cast, since the size fields are unsigned and 16 bits wide: a
// width of -1 would otherwise turn into 65535.
Rect R(int x, int y, int w, int h) {
    return {int16_t(x), int16_t(y), uint16_t(std::max(w, 0)), uint16_t(std::max(h, 0))};
}

int W(const std::unique_ptr<Image>& i) {
    return i && i->GetSurface() ? i->GetSurface()->w : 0;
}
int H(const std::unique_ptr<Image>& i) {
    return i && i->GetSurface() ? i->GetSurface()->h : 0;
}

void Blit(Surface* image, Surface* target, int x, int y, const Rect* from = nullptr) {
    if (!image || !target) return;
    Rect to = R(x, y, 0, 0);
    BlitSurface(image, from, target, &to);
}

// Replaces the image with a fresh copy of the given source rectangle. The new image is at least 1
// x 1 and is made even when the source is null, so the slot still holds an image after a failed
// copy.
void Cut(Surface* source, int x, int y, std::unique_ptr<Image>& into, int w, int h) {
    into.reset(Image::CreateBlank(std::max(w, 1), std::max(h, 1), false));
    if (!source || !into->GetSurface()) return;
    Rect from = R(x, y, w, h);
    BlitSurface(source, &from, into->GetSurface(), nullptr);
}

// With strict bounds 43 and 286 the accepted x values are 44 to 285. Within takes the same range
// as 44 and 285, so the two are equal when the bounds differ by one.
bool Inside(int x, int y, int x0, int x1, int y0, int y1) {  // strict
    return x > x0 && x < x1 && y > y0 && y < y1;
}
bool Within(int x, int y, int x0, int x1, int y0, int y1) {  // inclusive
    return x >= x0 && x <= x1 && y >= y0 && y <= y1;
}

// The HUD areas with hover help, in the order they are tested: bit, message, and the
// strict bounds that start the timer (a staircase for the collect button and the scroll).
struct HoverArea {
    // The area's bit in hoverFlags. Bit 0 of that field is not an area but the switch that turns
    // hover help on.
    uint8_t bit;
    // Index into hoverTimers, 0 to 6 for the areas; slot 7 belongs to the hovered board topic.
    int timer;
    int message;
};
constexpr HoverArea kAreas[] = {
    {0x80, 6, 76}, {0x20, 4, 75}, {0x08, 2, 73}, {0x10, 3, 74},
    {0x04, 1, 72}, {0x40, 5, 77}, {0x02, 0, 71},
};

bool InArea(uint8_t bit, int x, int y) {
    switch (bit) {
        case 0x80:
            return Inside(x, y, 506, 714, 63, 138);
        case 0x20:
            return Inside(x, y, 736, 782, 94, 556);
        case 0x08:
            return Inside(x, y, 513, 598, 458, 575);
        case 0x10:
            return Inside(x, y, 605, 689, 457, 574);
        case 0x04:
            return Inside(x, y, 630, 708, 352, 430);
        case 0x40:
            return Inside(x, y, 668, 716, 239, 266) || Inside(x, y, 631, 716, 202, 239) ||
                   Inside(x, y, 605, 716, 157, 202);
        case 0x02:
            // The steps meet at y 138, 175 and 223, and the strict tests leave those rows out. On
            // them the timer pauses but is not lost, because StillInArea counts the rows as
            // inside.
            return x > 17 && ((y > 15 && y < 138 && x < 295) || (y > 138 && y < 175 && x < 236) ||
                              (y > 175 && y < 223 && x < 175) || (y > 223 && y < 269 && x < 156));
        default:
            return false;
    }
}

// The leaving bounds: one pixel wider at some edges, inclusive.
bool StillInArea(uint8_t bit, int x, int y) {
    switch (bit) {
        case 0x80:
            return Within(x, y, 507, 713, 64, 137);
        case 0x20:
            return Within(x, y, 737, 781, 95, 555);
        case 0x08:
            return Within(x, y, 514, 597, 459, 574);
        case 0x10:
            return Within(x, y, 606, 688, 458, 573);
        case 0x04:
            return Within(x, y, 631, 707, 353, 429);
        case 0x40:
            // For the plain rectangles these bounds accept the same pixels as InArea. The
            // staircases really are wider: this step takes x 668 to 716 where InArea takes 669 to
            // 715, so crossing from one step to the next does not count as leaving.
            return Within(x, y, 668, 716, 239, 266) || Within(x, y, 631, 716, 202, 239) ||
                   Within(x, y, 605, 716, 157, 202);
        case 0x02:
            return x >= 17 &&
                   ((y >= 15 && y <= 138 && x <= 295) || (y >= 138 && y <= 175 && x <= 236) ||
                    (y >= 175 && y <= 223 && x <= 175) || (y >= 223 && y <= 269 && x <= 156));
        default:
            return false;
    }
}

// Indexed by hoveredTopic, 1 to 11. Entry 0 stands for no topic and is never shown, as UpdateHover
// checks the range first.
constexpr int kTopicMessages[12] = {0,    6664, 6665, 6666, 6667, 6668,
                                    6663, 6662, 6661, 6669, 6670, 6671};

// Pages whose single button ends the explanation with command 9. OnSingleButton asks this after
// its own switch, so a page handled there never gets this far.
bool IsResumePage(int page) {
    switch (page) {
        case 100:
        case 102:
        case 104:
        case 107:
        case 109:
        case 112:
        case 113:
        case 114:
        case 115:
        case 117:
        case 119:
        case 124:
        case 125:
            return true;
        default:
            return false;
    }
}

}  // namespace

namespace HelperMessageStack {
// Last in, first out: of two messages pushed together, the later one is shown first.
void Push(int id) {
    Stack().push_back(id);
}
bool Empty() {
    return Stack().empty();
}
// An empty stack answers with kNoHelperMessage, since back() on an empty list is undefined; Pop
// guards against the same case.
int Top() {
    return Stack().empty() ? kNoHelperMessage : Stack().back();
}
void Pop() {
    if (!Stack().empty()) Stack().pop_back();
}
void Clear() {
    Stack().clear();
}
}  // namespace HelperMessageStack

// --- construction -------------------------------------------------------------------------

HelperImp::HelperImp(PlayScreen* screen)
    : figure(this, screen && screen->backImage ? screen->backImage->GetSurface() : nullptr),
      playOwner(screen) {
    owner = screen;
    if (screen && screen->app && screen->app->uiSounds) {
        for (int i = 0; i < kSoundCount; ++i)
            sounds[i] = screen->app->uiSounds->Load(kSoundPaths[i]);
    }
    ohOhSound = sounds[VoiceOhOh];
    skipImage.reset(Image::Load("data\\scroll\\skiptut.bmp"));
    // Saves what the screen shows where the skip label will go, before the label is drawn.
    // CoverSkipLabel puts it back at the same rectangle, so the position and size here must match
    // the ones used for drawing.
    Cut(GetScreenSurface(), 26, 237, skipBackground, 103, 54);
    bubbleImage.reset(LoadKeyed("data\\vuvazev\\bubbles\\bubble.bmp"));
    bubbleBackground.reset(Image::CreateBlank(kBubbleW, kBubbleH, false));
    startImage.reset(LoadKeyed("data\\vuvazev\\bubbles\\start.bmp"));
    {
        DataStream stream = OpenDataStream("data\\fonts\\bubble_font.png", true);
        font.reset(BitmapFont::Load(&stream));
    }
    const char* base = "data\\vuvazev\\bubbles\\";
    auto load = [&](std::unique_ptr<Image>& slot, const char* name) {
        slot.reset(LoadKeyed((std::string(base) + name).c_str()));
    };
    load(yesPlain, "yes_n.png"), load(yesLit, "yes_h.png"), load(noPlain, "no_n.png"),
        load(noLit, "no_h.png"), load(resumePlain, "resume_n.png"), load(resumeLit, "resume_h.png"),
        load(startPlain, "start_n.png"), load(startLit, "start_h.png"),
        load(continuePlain, "continue_n.png"), load(continueLit, "continue_h.png");
    // The button backgrounds come from the bubble composed once over the back image, each
    // cut at its own button's rectangle.
    Surface* back = Back();
    if (back && bubbleImage->GetSurface()) {
        std::unique_ptr<Image> composed(Image::CreateBlank(800, 600, false));
        if (Surface* c = composed->GetSurface()) {
            BlitSurface(back, nullptr, c, nullptr);
            Blit(bubbleImage->GetSurface(), c, kBubbleX, kBubbleY);
            // The backgrounds take the size of the plain pictures. A lit picture must not be
            // larger, or its edge would stay behind when the button goes dark again.
            Cut(c, 194, 570, noBackground, std::max(W(noPlain), 1), std::max(H(noPlain), 1));
            Cut(c, 116, 570, yesBackground, std::max(W(yesPlain), 1), std::max(H(yesPlain), 1));
            // One strip serves all three single buttons, which start at x 78, 84 and 94.
            // DrawButtonRedraws restores exactly this 197 x 16 area.
            Cut(c, 69, 570, singleBackground, 197, 16);
        }
    }
}

HelperImp::~HelperImp() {
    tutorialRunning = 0;
    HelperMessageStack::Clear();
    if (playOwner && playOwner->app && playOwner->app->uiSounds) {
        for (SoundId id : sounds) playOwner->app->uiSounds->Release(id);
    }
}

Surface* HelperImp::Back() const {
    return playOwner && playOwner->backImage ? playOwner->backImage->GetSurface() : nullptr;
}

HelperMessageNumbers HelperImp::Numbers() const {
    HelperMessageNumbers n;
    // The defaults of HelperMessageNumbers stay in place for whatever cannot be read: with no play
    // screen, or when a HUD slot is empty or holds another type, in which case dynamic_cast gives
    // null.
    if (!playOwner) return n;
    if (auto* scroll = dynamic_cast<GoalScroll*>(playOwner->hud[HudGoalScroll])) {
        n.done = scroll->CountDone();
        n.notDone = scroll->CountNotDone();
        n.percentDone = scroll->PercentDone();
    }
    if (auto* staff = dynamic_cast<MagicStaff*>(playOwner->hud[HudMagicStaff])) {
        n.magicPoints = staff->CurrentPoints();
    }
    return n;
}

// --- sounds -------------------------------------------------------------------------------

void HelperImp::PlaySound(int which) {
    // A zero id counts as not loaded and stays silent. The index itself is not checked and must be
    // below kSoundCount.
    if (playOwner && playOwner->app && playOwner->app->uiSounds && sounds[which]) {
        playOwner->app->uiSounds->Play(sounds[which]);
    }
}

void HelperImp::PlayVoice(int which) {
    // The mute setting silences voices only; effects such as the bubble and the appear sound go
    // straight to PlaySound.
    if (!helperMutedSetting) PlaySound(which);
}

void HelperImp::PlayClick() {
    if (playOwner && playOwner->app && playOwner->app->uiSounds) {
        playOwner->app->uiSounds->Play(playOwner->app->uiSounds->defaultSounds[kClickSound]);
    }
}

// --- operations the screens call ---------------------------------------------------------

void HelperImp::ResetToIdle() {
    // Clearing bubbleWanted does not close the bubble at once; the next DrawBubble does. The
    // pending message, the stack and currentMessage survive, so a message queued before this call
    // still shows. Callers set their own behaviour afterwards.
    behaviour = HelperIdle;
    CalmDown();
    bubbleTimer = 0;
    bubbleSeconds = 0;
    bubbleWanted = 0;
    speakingEntered = 0;
    shownMessage = kNoHelperMessage;
}

void HelperImp::PushMessage(int id) {
    // The stand-by state does not look at messages, so the imp must be idle again before the
    // pushed one can be picked up.
    if (behaviour == HelperStandBy) {
        behaviour = HelperIdle;
        figure.PartsAtRest();
    }
    PlayVoice(VoiceFx2);
    PlaySound(SoundStack);
    // The button wait starts now, though the page appears only when UpdateSpeaking finds
    // stackReady set. That holds back a second page until the first is answered.
    waitingForButton = 1;
    buttonKind = ButtonContinue;
    HelperMessageStack::Push(id);
}

void HelperImp::Say(int id, float seconds) {
    OpenBubble(seconds);
    shownMessage = id;
    if (id >= 17 && id <= 22) PlayVoice(Random() % 2 ? VoiceFx1 : VoiceFx2);
    // PraisePromotion picks its id as 9 plus 0 to 7, which is exactly this range, so a promotion
    // gets one of these two voices without asking for it.
    if (id >= 9 && id <= 16) PlayVoice(Random() % 2 ? VoiceGreat : VoiceSuperb);
}

void HelperImp::OpenBubble(float seconds) {
    // Only records the wish; DrawBubble opens the bubble and plays its sound. A duration of -1
    // switches the timeout off, so the bubble stays until something resets the imp.
    behaviour = HelperSpeaking;
    introRunning = 0;
    bubbleWanted = 1;
    bubbleSeconds = seconds;
}

void HelperImp::SetTutorialStep(int id, int kind) {
    switch (id) {
        case 82:
            PlayVoice(VoiceLook);
            break;
        case 83:
            PlayVoice(VoiceFx1);
            break;
        case 84:
        case 85:
            PlayVoice(VoiceFx2);
            break;
        case 87:
            PlayVoice(VoiceAgain);
            break;
        case 89:
            PlayVoice(VoiceMagic);
            break;
        case 2666:
            PlayVoice(VoiceCantBelieve);
            break;
        default:
            break;
    }
    // Turns the page in place: bubbleDirty makes DrawBubble repaint the contents of an open
    // bubble. This neither opens a bubble nor changes its timeout, so callers do that themselves
    // where needed.
    currentMessage = id;
    bubbleDirty = 1;
    buttonKind = uint8_t(kind);
}

void HelperImp::ShowTutorialStep(int id, float seconds) {
    waitingForButton = 1;
    // Pages 78 and 87 are questions and get two buttons. HandleInput and OnYes and OnNo test for
    // the same two ids, so a new question page has to be added in all of these places.
    buttonKind = (id == 78 || id == 87) ? ButtonYesNo : ButtonContinue;
    OpenBubble(seconds);
    currentMessage = id;
    if (id == 79) {
        PlayVoice(VoiceListen);
        tutorialRunning = 1;
        skipShown = 1;
        if (skipImage->GetSurface()) {
            // The label goes onto the screen and the back image alike. With the screen alone it
            // would vanish as soon as that area was refreshed from the back image.
            Blit(skipImage->GetSurface(), GetScreenSurface(), 26, 237);
            Blit(skipImage->GetSurface(), Back(), 26, 237);
            AddDirtyRect(26, 237, 103, 54);
        }
    }
    if (id == 78) PlayVoice(VoiceFx2);
}

void HelperImp::CheerLevelWon() {
    PlayVoice(VoiceHurray);
    ResetToIdle();
    // Cleared only after ResetToIdle, whose CalmDown does nothing once scared is 0. The pose is
    // then set to normal here without CalmDown's check for a rise or slide.
    if (scared) {
        scared = 0;
        figure.pose = PoseNormal;
        figure.poseRedraw = 1;
    }
    behaviour = HelperIdle;
    // Gives 6, 7 or 8. UpdateSpeaking shows ids 3 to 8 and 201 without a timeout, so this comment
    // on the level, like the one for a lost level, stays up until something resets the imp.
    pendingMessage = 6 + Random() % 3;
}

void HelperImp::ConsoleLevelLost(bool stuckWithoutMagic) {
    PlayVoice(VoiceGreatWyrms);
    ResetToIdle();
    if (scared) {
        scared = 0;
        figure.pose = PoseNormal;
        figure.poseRedraw = 1;
    }
    behaviour = HelperIdle;
    pendingMessage = stuckWithoutMagic ? 201 : 3 + Random() % 3;
}

void HelperImp::React() {
    ResetToIdle();
    // In 30 of 100 cases the joy pose plays. Otherwise clearing introDone makes UpdateIdle run its
    // intro again, which is a dance or a short face motion.
    if (Random() % 100 < 30)
        behaviour = HelperJoy;
    else
        introDone = 0;
    switch (Random() % 4) {
        case 0:
            PlayVoice(VoiceHihi);
            break;
        case 1:
            PlayVoice(VoiceFx1);
            break;
        case 2:
            PlayVoice(VoiceFx2);
            break;
        default:
            break;
    }
}

void HelperImp::Celebrate() {
    ResetToIdle();
    behaviour = HelperCelebrating;
    // Read in PoseEnded once the grand joy pose runs out, where it chooses between the two groups
    // of praise. It has to be set before the pose starts.
    bigPraiseNext = 0;
    const int voices[] = {VoiceWow, VoiceSuperb, VoiceGreat, VoiceYupi};
    PlayVoice(voices[Random() % 4]);
}

void HelperImp::CelebrateBig() {
    ResetToIdle();
    behaviour = HelperCelebrating;
    bigPraiseNext = 1;
    const int voices[] = {VoiceOrgasmic, VoiceWow, VoiceCantBelieve};
    PlayVoice(voices[Random() % 3]);
}

void HelperImp::BeScared() {
    ResetToIdle();
    behaviour = HelperScared;
    // Set after ResetToIdle, which would otherwise calm the imp down again. eraseOwed notes that
    // the body sheet must be redrawn over the whole box when this pose is left.
    scared = 1;
    eraseOwed = 1;
}

void HelperImp::CalmDown() {
    if (!scared) return;
    // A figure still rising or sliding keeps its wipe.
    if (figure.presence == PresencePresent && figure.pose >= PoseNormal) {
        figure.pose = PoseNormal;
        figure.poseRedraw = 1;
    }
    figure.poseTimer = 0;
    behaviour = HelperIdle;
    // Lets the next scare start its pose event again. scared itself stays set, so the idle branch
    // of UpdateBehaviour can still carry out an erase that is owed.
    scaredEntered = 0;
}

void HelperImp::Appear() {
    PlaySound(SoundAppear);
    ResetToIdle();
    // Starts a chain: the end of the rise calls RiseDone, that calls Greet, and when the hello
    // pose runs out PoseEnded tells the play screen through OnHelperGreeted.
    figure.StartRise();
    behaviour = HelperAppearing;
}

void HelperImp::ShowNowWithGreeting() {
    // The bubble's background is what lies there before the bubble: it is put back, never
    // taken from a screen that already shows the bubble.
    Surface* back = Back();
    if (back && bubbleBackground->GetSurface()) {
        Rect from = R(kBubbleX, kBubbleY, kBubbleW, kBubbleH);
        BlitSurface(back, &from, bubbleBackground->GetSurface(), nullptr);
    }
    figure.ShowNow(GetScreenSurface());
    figure.presence = PresencePresent;
    figure.pose = PoseNormal;
    behaviour = HelperIdle;
    Say(20, -1);
}

void HelperImp::SlideIn() {
    PlaySound(SoundAppear);
    ResetToIdle();
    figure.StartSlide(true);
    behaviour = HelperSlidingIn;
}

void HelperImp::SlideOut() {
    PlaySound(SoundAppear);
    ResetToIdle();
    figure.StartSlide(false);
    behaviour = HelperSlidingOut;
}

void HelperImp::AnnounceStart() {
    // The button goes away first so that the start picture stands alone. showStartArt makes
    // DrawBubble choose the jingle and ComposeBubble the picture instead of text.
    buttonKind = ButtonNone;
    tutorialRunning = 0;
    PlayVoice(VoiceStart);
    OpenBubble(2);
    showStartArt = 1;
    figure.PartsAtRest();
}

void HelperImp::AnnounceStartAfterTutorial() {
    buttonKind = ButtonNone;
    tutorialRunning = 0;
    PlayVoice(VoiceStart);
    // Here the bubble may already be open, so the clock restarts and bubbleDirty asks for a
    // repaint. An open bubble then has its 2 seconds raised to 3 by DrawBubble; a closed one opens
    // with the 2 set here. Behaviour is left alone, and the clock runs only in the speaking state.
    bubbleSeconds = 2;
    bubbleTimer = 0;
    bubbleWanted = 1;
    bubbleDirty = 1;
    showStartArt = 1;
    figure.PartsAtRest();
}

void HelperImp::StandBy(bool tapFoot) {
    standByEntered = 0;
    // Bit 0 asks for continuous foot tapping and is handed to FootMotion each frame; the other
    // bits are kept.
    standByFlags = uint8_t((standByFlags & ~1) | (tapFoot ? 1 : 0));
    behaviour = HelperStandBy;
    figure.PartsAtRest();
}

void HelperImp::PraisePromotion() {
    ResetToIdle();
    Say(9 + Random() % 8, -1);
    figure.PartsAtRest();
}

void HelperImp::PlaySuperbVoice() {
    PlayVoice(VoiceSuperb);
}

void HelperImp::Greet() {
    ResetToIdle();
    // Presence and pose are set after ResetToIdle, because CalmDown may put the pose back to
    // normal. While the hello pose lasts, HandleInput ignores clicks.
    figure.presence = PresencePresent;
    figure.pose = PoseHello;
    behaviour = HelperGreeting;
    figure.StartEvent(17, 1.5f);
    PlayVoice(Random() % 2 ? VoiceHiThere : VoiceHello);
}

void HelperImp::DrawMessage(int id) {
    DrawHelperMessage(font.get(), Back(), id, Numbers());
}

// --- the figure's host -------------------------------------------------------------------

void HelperImp::AddDirtyRect(int x, int y, int w, int h) {
    if (playOwner) playOwner->AddDirtyRect(x, y, w, h);
}

void HelperImp::SpawnSparkle(int x, int y, int vx, int vy, float lifeRate) {
    if (playOwner && playOwner->app) playOwner->app->SpawnParticle(x, y, vx, vy, lifeRate);
}

void HelperImp::FigureWillDraw(const Rect& r) {
    // Under an open bubble the back image shows the bubble: the figure draws onto what lies
    // beneath it instead, and the bubble goes back on top afterwards.
    if (!bubbleOpen) return;
    Rect bubble = R(kBubbleX, kBubbleY, kBubbleW, kBubbleH), overlap;
    if (!IntersectRect(&r, &bubble, &overlap)) return;
    // The saved background has its origin at the bubble's corner, so the overlap is shifted by it:
    // an overlap starting 10 pixels right of kBubbleX is read from x 10.
    Rect from = R(overlap.x - kBubbleX, overlap.y - kBubbleY, overlap.w, overlap.h);
    Blit(bubbleBackground->GetSurface(), Back(), overlap.x, overlap.y, &from);
}

void HelperImp::FigureDrawn(const Rect& r) {
    if (!bubbleOpen) return;
    Rect bubble = R(kBubbleX, kBubbleY, kBubbleW, kBubbleH), overlap;
    if (!IntersectRect(&r, &bubble, &overlap)) return;
    Surface* back = Back();
    if (back && bubbleBackground->GetSurface()) {
        Rect from = overlap;
        Rect to = R(overlap.x - kBubbleX, overlap.y - kBubbleY, 0, 0);
        // The figure's new pixels must be saved before the bubble is composed, since ComposeBubble
        // begins by painting this background back. The copy is free of bubble pixels only because
        // FigureWillDraw uncovered the same rectangle beforehand.
        BlitSurface(back, &from, bubbleBackground->GetSurface(), &to);
    }
    ComposeBubble(kComposeAgain);
}

void HelperImp::PoseEnded(int pose) {
    // A pose that ends while the bubble is open (hover help, the level-won cheer) hands
    // over to the speaking state, which keeps the bubble and its clock.
    behaviour = bubbleOpen || bubbleWanted ? HelperSpeaking : HelperIdle;
    // Each state starts its pose event once and remembers that in an entered flag. Clearing the
    // flag here lets the pose play the next time.
    if (pose == PoseScared) scaredEntered = 0;
    if (pose == PoseJoy) joyEntered = 0;
    if (pose == PoseGrandJoy) {
        celebratingEntered = 0;
        if (behaviour == HelperIdle || behaviour == HelperSpeaking) {
            if (bigPraiseNext) {
                pendingMessage = 38 + Random() % 7;
            } else if (Random() % 100 > 40 && Random() % 100 < 20) {
                // Two separate rolls: 59 of 100 values pass the first and 20 of 100 the second, so
                // a small celebration is followed by praise in about 12 percent of cases. The ids
                // run from 27 to 37 and show for 3 seconds.
                pendingMessage = 27 + Random() % 11;
            }
        }
    }
    if (pose == PoseHello && playOwner) playOwner->OnHelperGreeted();
}

void HelperImp::FaceRested() {
    behaviour = HelperIdle;
}

void HelperImp::IntroStepDone() {
    // UpdateIdle holds back the ear, eye and body motions while this is set, so they can start
    // again from the next frame.
    introRunning = 0;
}

void HelperImp::RiseDone() {
    Greet();
}

void HelperImp::SlideDone(bool up) {
    // UpdateBehaviour has no case for HelperSlidOut: the imp stays out of sight and does nothing
    // until another call changes the state.
    behaviour = up ? HelperIdle : HelperSlidOut;
}

// --- per frame ---------------------------------------------------------------------------

bool HelperImp::PageHasNoButton() const {
    // Pages 82 to 85 are left by other means than a click here. kNoHelperPage holds between
    // sending a command and the arrival of the next page.
    return (currentMessage >= 82 && currentMessage <= 85) || currentMessage == kNoHelperPage;
}

void HelperImp::Update(float dt) {
    // The button blinks every 0.75 seconds only while the mouse is off the bubble's click area.
    // Over that area HandleInput lights it, and stopping the blink keeps it lit.
    if (!Inside(mouseX, mouseY, 43, 286, 481, 582) && !PageHasNoButton() &&
        (buttonKind == ButtonContinue || buttonKind == ButtonResume || buttonKind == ButtonStart)) {
        buttonBlinkTimer += dt;
        if (buttonBlinkTimer > 0.75f) {
            buttonBlinkTimer = 0;
            singleLitOn = !singleLitOn;
            singleDirty = 1;
        }
    }
    if (hoverFlags & 1) UpdateHover(dt);
    UpdateBehaviour(dt);
    figure.UpdateClocks(dt);
}

void HelperImp::UpdateHover(float dt) {
    if (hoveredTopic != 0) {
        // hoverArm has two bits: bit 0 allows one help message, bit 1 remembers that a topic was
        // under the mouse. Showing help uses up bit 0, and HandleInput sets it again once the
        // mouse leaves, so resting on one spot does not repeat the message.
        hoverArm |= 2;
        hoverTimers[7] += dt;
        if (hoverTimers[7] > 1.5f && (hoverArm & 1)) {
            hoverArm &= ~1;
            ResetToIdle();
            if (hoveredTopic >= 1 && hoveredTopic <= 11) {
                pendingMessage = kTopicMessages[hoveredTopic];
            }
        }
    }
    for (const HoverArea& a : kAreas) {
        if (!InArea(a.bit, mouseX, mouseY)) continue;
        hoverFlags |= a.bit;
        hoverTimers[a.timer] += dt;
        if (hoverTimers[a.timer] > 1.5f && (hoverArm & 1)) {
            hoverArm &= ~1;
            // Closes whatever bubble is up first. The help text is then picked up by way of the
            // idle state, as with every pending message.
            ResetToIdle();
            pendingMessage = a.message;
        }
    }
}

void HelperImp::UpdateBehaviour(float dt) {
    switch (behaviour) {
        case HelperSpeaking:
            UpdateSpeaking(dt);
            break;
        case HelperIdle:
            if (scared && eraseOwed) {
                figure.RequestErase();
                eraseOwed = 0;
            }
            // Only the state changes here. UpdateIdle still runs this frame, and UpdateSpeaking
            // takes the message in the next one.
            if (pendingMessage != kNoHelperMessage || !HelperMessageStack::Empty()) {
                behaviour = HelperSpeaking;
                introRunning = 0;
            }
            UpdateIdle(dt);
            break;
        case HelperScared:
            if (pendingMessage == kNoHelperMessage && HelperMessageStack::Empty()) {
                if (!scaredEntered) {
                    scaredEntered = 1;
                    figure.ResetFace();
                    figure.ResetLimbs();
                    // The long duration keeps the pose up until a message or a reset ends it,
                    // unlike the half second given to joy and celebration.
                    figure.StartEvent(14, 666);
                }
            } else {
                // A message interrupts the fright. CalmDown sets the idle state, so speaking has
                // to be set after it, and eraseOwed is cleared because the erase has just been
                // requested.
                CalmDown();
                figure.RequestErase();
                eraseOwed = 0;
                behaviour = HelperSpeaking;
                introRunning = 0;
            }
            break;
        case HelperStandBy:
            if (!standByEntered) {
                standByEntered = 1;
                figure.ResetFace();
                figure.ResetLimbs();
                figure.StartEvent(2, 666);
            }
            figure.FootMotion(dt, standByFlags & 1);
            figure.HandMotion(dt);
            break;
        case HelperGreeting:
            figure.waveTimer += dt;
            // Repeats the hand event every half second while the hello pose lasts, so the 1.5
            // second greeting shows several waves.
            if (figure.waveTimer > 0.5f) {
                figure.waveTimer = 0;
                figure.StartEvent(18, 0.2f);
            }
            break;
        case HelperJoy:
            if (!joyEntered) {
                joyEntered = 1;
                figure.ResetFace();
                figure.ResetLimbs();
                figure.StartEvent(15, 0.5f);
            }
            break;
        case HelperCelebrating:
            if (!celebratingEntered) {
                celebratingEntered = 1;
                figure.ResetFace();
                figure.ResetLimbs();
                figure.StartEvent(16, 0.5f);
            }
            break;
        default:
            break;
    }
}

void HelperImp::UpdateSpeaking(float dt) {
    if (!speakingEntered) {
        speakingEntered = 1;
        figure.ResetFace();
        figure.ResetLimbs();
    }
    // The stack goes before the pending message, which is dropped when both are waiting. An open
    // bubble just turns its page; the next branch opens a new one. Clearing stackReady limits this
    // to one page until command 9 sets it again.
    if (!HelperMessageStack::Empty() && stackReady && bubbleOpen) {
        stackReady = 0;
        SetTutorialStep(HelperMessageStack::Top(), ButtonContinue);
        bubbleSeconds = -1;
        pendingMessage = kNoHelperMessage;
        HelperMessageStack::Pop();
    } else if (!HelperMessageStack::Empty() && stackReady) {
        stackReady = 0;
        ShowTutorialStep(HelperMessageStack::Top(), -1);
        pendingMessage = kNoHelperMessage;
        HelperMessageStack::Pop();
    } else if (pendingMessage != kNoHelperMessage) {
        const int id = pendingMessage;
        // The id decides how long the text stays and whether it has a button. Ids 78 to 198 are
        // tutorial pages with buttons; hover help, level results and 23 stay without a timeout;
        // the rest last 3 seconds. For example, quip 45 uses Say when the bubble is closed and
        // replaces the text when it is open.
        if (id == 23 && bubbleOpen) {
            SetTutorialStep(23, ButtonNone);
            bubbleSeconds = -1;
        } else if (id >= 78 && id <= 198) {
            ShowTutorialStep(id, -1);
        } else if ((id >= 71 && id <= 77) || (id >= 6661 && id <= 6671) || id == 23 ||
                   (id >= 3 && id <= 8) || id == 201) {
            Say(id, -1);
        } else if (bubbleOpen) {
            SetTutorialStep(id, ButtonNone);
            bubbleSeconds = 3;
        } else {
            Say(id, 3);
        }
        if (id == 24 && playOwner) {
            const int left = Numbers().notDone;
            // With three goals left the index is VoiceCount1 + 2, the third count voice. There is
            // no voice for zero or for more than five.
            if (left >= 1 && left <= 5) PlayVoice(VoiceCount1 + left - 1);
        }
        if (id == 25) PlayVoice(VoiceYoureDoing);
        if (id == 23) PlayVoice(VoiceStuck);
        pendingMessage = kNoHelperMessage;
    }
    figure.TalkMotions(dt);
    // The value -1 means no timeout. Otherwise ResetToIdle takes back the wish when the time is
    // up, and DrawBubble closes the bubble.
    if (bubbleWanted && bubbleSeconds != -1) {
        bubbleTimer += dt;
        if (bubbleTimer > bubbleSeconds) {
            bubbleTimer = 0;
            ResetToIdle();
        }
    }
}

void HelperImp::UpdateIdle(float dt) {
    figure.bodyTimer += dt;
    figure.FootMotion(dt, false);
    figure.handTimer += dt;
    // Runs once until React clears the flag again. The dance ends the intro through DanceStep
    // below, the other motion through IntroStepDone.
    if (!introDone) {
        introDone = 1;
        introRunning = 1;
        figure.ResetFace();
        if (Random() % 100 < 30) {
            figure.StartDance();
        } else {
            figure.StartEvent(12, 0.4f);
            figure.StartEvent(6, 0.3f);
        }
    }
    const bool free = !figure.dancePhase && !introRunning;
    if (free && figure.bodyTimer > 10) {
        figure.ResetFace();
        // Between 0.4 and 0.895, as the roll gives 0 to 99 steps of 0.005.
        const float duration = 0.4f + float(Random() % 100) * 0.005f;
        // Each of the four motions has 20 chances in 100. A roll of 0 or of 81 to 99 does nothing,
        // and the next try still comes 10 seconds later.
        const int r = Random() % 100;
        if (r >= 1 && r <= 20)
            figure.StartEvent(2, duration);
        else if (r >= 21 && r <= 40)
            figure.StartEvent(3, duration);
        else if (r >= 41 && r <= 60)
            figure.StartEvent(4, duration);
        else if (r >= 61 && r <= 80)
            figure.StartDance();
        figure.bodyTimer = 0;
    }
    if (free) {
        figure.EarMotion(dt);
        figure.EyeMotion(dt, true);
    } else {
        // The ear and eye clocks keep counting during a dance or intro, so the waiting time is not
        // lost.
        figure.earTimer += dt;
        figure.eyeTimer += dt;
    }
    if (figure.DanceStep(dt)) introRunning = 0;
}

// --- input -------------------------------------------------------------------------------

bool HelperImp::HandleInput(const InputEvent& event) {
    if (playOwner) hoveredTopic = playOwner->HoveredCellTopic();
    const int x = mouseX, y = mouseY;
    if (event.kind == EventMouseMotion && (hoverFlags & 1)) {
        for (const HoverArea& a : kAreas) {
            // Leaving an area clears its time, takes the help bubble down and allows new help.
            // This is tested on mouse movement only, while Update does the counting.
            if ((hoverFlags & a.bit) && !StillInArea(a.bit, x, y)) {
                hoverFlags &= ~a.bit;
                hoverTimers[a.timer] = 0;
                ResetToIdle();
                hoverArm |= 1;
            }
        }
        if (hoveredTopic == 0 && (hoverArm & 2)) {
            hoverArm &= ~2;
            hoverTimers[7] = 0;
            ResetToIdle();
            hoverArm |= 1;
        }
    }
    // During a pose, rise or slide the imp takes no clicks or button hover. The hover bookkeeping
    // above runs regardless, so leaving an area is not missed. The event is reported as unhandled
    // on every path.
    if (figure.pose != PoseNormal) return false;
    if (event.kind == EventMouseButtonUp && event.button.button == 1) {
        if (waitingForButton) {
            if (currentMessage == 78 || currentMessage == 87) {
                if (Inside(x, y, 98, 155, 558, 588))
                    OnYes();
                else if (Inside(x, y, 184, 239, 558, 588))
                    OnNo();
            } else if (!(currentMessage >= 82 && currentMessage <= 85)) {
                if (x >= 44 && x < 286 && y > 481 && y < 582) OnSingleButton();
            }
        } else if ((Inside(x, y, 0, 130, 300, 600) || Inside(x, y, 37, 299, 467, 594)) &&
                   bubbleSeconds != -1 && clickable) {
            // A click on the imp or its bubble closes a timed bubble, or brings a quip from 45 to
            // 70 when none is wanted. A bubble without a timeout is not affected.
            if (bubbleWanted) {
                ResetToIdle();
            } else if (pendingMessage == kNoHelperMessage) {
                // A quip never takes the place of a message about to show: the level's
                // tutorial question, a hint or a page would be lost, and with the question
                // the first level would wait for an answer forever.
                pendingMessage = 45 + Random() % 26;
                if (behaviour == HelperIdle && !helperMutedSetting) {
                    const int voices[] = {VoiceRugaguga, VoiceYupi, VoiceJodle, VoiceFx1,
                                          VoiceDisperse, VoiceHihi, VoiceGiggle};
                    PlaySound(voices[Random() % 7]);
                }
            }
        }
    }
    // Tested again because the click above may have sent a command or reset the imp, and either
    // can change the pose.
    if (figure.pose != PoseNormal) return false;
    if (currentMessage == 78 || currentMessage == 87) {
        const bool yes = Within(x, y, 99, 154, 559, 587), no = Within(x, y, 185, 238, 559, 587);
        // Acting only on a change plays the hover sound once on entry instead of on every mouse
        // event.
        if (yes != bool(yesLitOn)) {
            if (yes) PlaySound(SoundButtonHover);
            yesLitOn = yes;
            yesDirty = 1;
        }
        if (no != bool(noLitOn)) {
            if (no) PlaySound(SoundButtonHover);
            noLitOn = no;
            noDirty = 1;
        }
    } else if (!PageHasNoButton()) {
        // Only switches the light on. Once the mouse has left, the blink in Update takes over and
        // turns it off.
        if (Within(x, y, 44, 285, 482, 581) && !singleLitOn) {
            singleLitOn = 1;
            PlaySound(SoundButtonHover);
            singleDirty = 1;
        }
    }
    return false;
}

void HelperImp::OnYes() {
    PlayClick();
    // Command 0 closes the bubble because the first question is settled; the answer to page 87
    // keeps it open for the page that follows. OnNo is built the same way.
    if (currentMessage == 78)
        SendTutorialCommand(0, false);
    else if (currentMessage == 87)
        SendTutorialCommand(2, true);
}

void HelperImp::OnNo() {
    PlayClick();
    if (currentMessage == 78)
        SendTutorialCommand(5, false);
    else if (currentMessage == 87)
        SendTutorialCommand(13, true);
}

void HelperImp::OnSingleButton() {
    PlayClick();
    // A button either turns to a fixed next page or sends a command. Page 105, for example, leads
    // to 106, then to 107, which is a resume page and sends command 9.
    const int page = currentMessage;
    switch (page) {
        case 79:
            PlayVoice(VoiceFx2);
            SendTutorialCommand(3, true);
            return;
        case 80:
            SendTutorialCommand(4, true);
            return;
        case 89:
            PlayVoice(VoiceGiggle);
            SendTutorialCommand(6, true);
            // Must follow the command, which clears both the page and the button kind; the other
            // way round page 91 would be wiped at once.
            SetTutorialStep(91, ButtonContinue);
            return;
        case 91:
            PlayVoice(VoiceDisperse);
            SendTutorialCommand(7, true);
            return;
        case 97:
            SendTutorialCommand(8, false);
            return;
        case 120:
            SendTutorialCommand(10, true);
            return;
        case 121:
            SendTutorialCommand(11, true);
            return;
        case 122:
            SendTutorialCommand(12, true);
            return;
        case 94:
            PlayVoice(VoiceGreat);
            SetTutorialStep(97, ButtonStart);
            return;
        case 99:
            SetTutorialStep(100, ButtonResume);
            return;
        case 101:
            SetTutorialStep(102, ButtonResume);
            return;
        case 103:
            SetTutorialStep(104, ButtonResume);
            return;
        case 106:
            SetTutorialStep(107, ButtonResume);
            return;
        case 108:
            SetTutorialStep(109, ButtonResume);
            return;
        case 111:
            SetTutorialStep(125, ButtonResume);
            return;
        case 116:
            SetTutorialStep(117, ButtonResume);
            return;
        case 118:
            SetTutorialStep(119, ButtonResume);
            return;
        case 123:
            SetTutorialStep(124, ButtonResume);
            return;
        case 105:
            SetTutorialStep(106, ButtonContinue);
            return;
        case 110:
            SetTutorialStep(111, ButtonContinue);
            return;
        default:
            break;
    }
    if (IsResumePage(page)) SendTutorialCommand(9, false);
}

void HelperImp::SendTutorialCommand(int command, bool keepBubble) {
    buttonKind = ButtonNone;
    const int page = currentMessage;
    // Pages 114, 117 and 125 keep their bubble even when the caller asks to close it. The page
    // number was copied above because currentMessage is cleared next.
    if (!keepBubble && page != 114 && page != 117 && page != 125) ResetToIdle();
    currentMessage = kNoHelperPage;
    if (command == 8) {
        behaviour = HelperSpeaking;
        introRunning = 0;
    }
    if (command == 9) {
        waitingForButton = 0;
        buttonKind = ButtonNone;
        // The explanation is over, so the next stacked message may show.
        stackReady = 1;
    }
    if (command == 0 || command == 5 || command == 8) waitingForButton = 0;
    // Comes last, after the page and button are cleared, so a page the play screen sets in
    // response is not overwritten here.
    if (playOwner) playOwner->TutorialCommand(command);
}

// --- drawing -----------------------------------------------------------------------------

void HelperImp::Draw() {
    // The figure's restores come first, so that a bubble opening in this frame saves a repaired
    // background. DrawFigure comes last and passes beneath an open bubble with the help of
    // FigureWillDraw and FigureDrawn.
    figure.Draw();
    DrawBubble();
    figure.DrawFigure();
}

void HelperImp::CoverSkipLabel() {
    if (!skipShown || !skipBackground->GetSurface()) return;
    Blit(skipBackground->GetSurface(), GetScreenSurface(), 26, 237);
    Blit(skipBackground->GetSurface(), Back(), 26, 237);
}

void HelperImp::ComposeBubble(int mode) {
    Surface* back = Back();
    // Starting from the clean background removes the old text and button; painting only the bubble
    // picture over them would let them show through its keyed parts.
    Blit(bubbleBackground->GetSurface(), back, kBubbleX, kBubbleY);
    Blit(bubbleImage->GetSurface(), back, kBubbleX, kBubbleY);
    AddDirtyRect(kBubbleX, kBubbleY, kBubbleW, kBubbleH);
    // showStartArt is cleared after the first drawing, but the figure may move under the bubble
    // later. startArtOnBubble_ keeps the picture there for such a recompose instead of bringing
    // text back.
    if (showStartArt || (mode == kComposeAgain && startArtOnBubble_)) {
        Blit(startImage->GetSurface(), back, 55, 508);
        startArtOnBubble_ = 1;
        return;
    }
    startArtOnBubble_ = 0;
    if (mode == kComposeContents) {
        // A page turn shows currentMessage alone, and no text at all between pages. Opening and
        // recomposing prefer shownMessage, the text given to Say, and fall back to the page.
        if (currentMessage != kNoHelperPage) DrawMessage(currentMessage);
    } else {
        DrawMessage(shownMessage != kNoHelperMessage ? shownMessage : currentMessage);
    }
    DrawButton(mode);
}

void HelperImp::DrawButton(int mode) {
    const bool opening = mode == kComposeOpening, contentsRedraw = mode == kComposeContents;
    if (currentMessage >= 82 && currentMessage <= 85) return;
    Surface* back = Back();
    if (buttonKind == ButtonYesNo) {
        Blit((yesLitOn ? yesLit : yesPlain)->GetSurface(), back, 116, 570);
        Blit((noLitOn ? noLit : noPlain)->GetSurface(), back, 194, 570);
        return;
    }
    std::unique_ptr<Image>*plain = nullptr, *lit = nullptr;
    int x = 0;
    if (buttonKind == ButtonContinue) plain = &continuePlain, lit = &continueLit, x = 78;
    if (buttonKind == ButtonResume) plain = &resumePlain, lit = &resumeLit, x = 84;
    if (buttonKind == ButtonStart) plain = &startPlain, lit = &startLit, x = 94;
    if (!plain) return;
    // A page turn normally follows a click, so the button starts lit; on opening, the mouse
    // position decides. A recompose keeps the light as it is, so that figure motion does not
    // disturb the blink.
    if (contentsRedraw)
        singleLitOn = 1;
    else if (opening)
        singleLitOn = Inside(mouseX, mouseY, 43, 286, 481, 582);
    Blit((singleLitOn ? *lit : *plain)->GetSurface(), back, x, 570);
}

void HelperImp::DrawButtonRedraws() {
    Surface* back = Back();
    // Repaints one button from its own saved background, which spares composing the whole bubble
    // for every blink.
    if (yesDirty) {
        Blit(yesBackground->GetSurface(), back, 116, 570);
        Blit((yesLitOn ? yesLit : yesPlain)->GetSurface(), back, 116, 570);
        AddDirtyRect(116, 570, W(yesBackground), H(yesBackground));
        yesDirty = 0;
    }
    if (noDirty) {
        Blit(noBackground->GetSurface(), back, 194, 570);
        Blit((noLitOn ? noLit : noPlain)->GetSurface(), back, 194, 570);
        AddDirtyRect(194, 570, W(noBackground), H(noBackground));
        noDirty = 0;
    }
    if (singleDirty) {
        std::unique_ptr<Image>*plain = nullptr, *lit = nullptr;
        int x = 0;
        if (buttonKind == ButtonContinue) plain = &continuePlain, lit = &continueLit, x = 78;
        if (buttonKind == ButtonResume) plain = &resumePlain, lit = &resumeLit, x = 84;
        if (buttonKind == ButtonStart) plain = &startPlain, lit = &startLit, x = 94;
        if (plain && !PageHasNoButton()) {
            Blit(singleBackground->GetSurface(), back, 69, 570);
            Blit((singleLitOn ? *lit : *plain)->GetSurface(), back, x, 570);
            AddDirtyRect(69, 570, 197, 16);
        }
        // Cleared even when the page has no button, so that an old blink is not drawn onto the
        // next page.
        singleDirty = 0;
    }
}

void HelperImp::DrawBubble() {
    Surface* back = Back();
    if (!back) return;
    // Compares the wish with what is on the back image: open, repaint or close. A bubble reset and
    // wanted again before this runs stays open without a closing sound.
    if (bubbleWanted && !bubbleOpen) {
        PlaySound(showStartArt ? SoundStartJingle : SoundBubble);
        if (skipShown) AddDirtyRect(26, 237, 103, 54);
        if (bubbleBackground->GetSurface()) {
            Rect from = R(kBubbleX, kBubbleY, kBubbleW, kBubbleH);
            BlitSurface(back, &from, bubbleBackground->GetSurface(), nullptr);
        }
        // Copied because ComposeBubble still needs the flag, which may be cleared only after it
        // has drawn.
        const bool start = showStartArt;
        ComposeBubble(kComposeOpening);
        if (start) {
            showStartArt = 0;
            CoverSkipLabel();
        }
        bubbleOpen = 1;
        // Everything was just composed in its current state, so older redraw requests are dropped.
        bubbleDirty = 0;
        yesDirty = noDirty = singleDirty = 0;
    } else if (bubbleOpen && bubbleDirty) {
        if (skipShown) AddDirtyRect(26, 237, 103, 54);
        const bool start = showStartArt;
        ComposeBubble(kComposeContents);
        if (start) {
            showStartArt = 0;
            bubbleSeconds = 3;
            PlaySound(SoundStartJingle);
            CoverSkipLabel();
        }
        bubbleDirty = 0;
        yesDirty = noDirty = singleDirty = 0;
    } else if (!bubbleWanted && bubbleOpen) {
        PlaySound(SoundBubbleClose);
        AddDirtyRect(kBubbleX, kBubbleY, kBubbleW, kBubbleH);
        // The saved background contains every figure change made while the bubble was open, so
        // putting it back does not return an old pose.
        Blit(bubbleBackground->GetSurface(), back, kBubbleX, kBubbleY);
        bubbleOpen = 0;
    }
    // Buttons blink and light only on an open bubble.
    if (bubbleOpen)
        DrawButtonRedraws();
    else
        yesDirty = noDirty = singleDirty = 0;
}
