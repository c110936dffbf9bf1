#pragma once
#include <cstdint>
#include <memory>

#include "board/hud/hud_element.h"
#include "board/imp/helper_figure.h"
#include "board/imp/helper_message_catalogue.h"
#include "platform/art/bitmap_font.h"
#include "platform/art/image.h"
#include "platform/audio/sound_bank.h"

class PlayScreen;
struct InputEvent;

enum HelperBehaviour : int32_t {
    HelperNotShown = 0,
    HelperAppearing = 1,
    HelperIdle = 4,
    HelperSlidOut = 5,
    HelperSlidingIn = 6,
    HelperSlidingOut = 7,
    HelperGreeting = 8,
    HelperSpeaking = 9,
    HelperJoy = 10,
    HelperCelebrating = 11,
    HelperScared = 13,
    HelperStandBy = 14,
};

enum HelperButtonKind : uint8_t {
    ButtonNone = 0,
    ButtonContinue = 1,
    ButtonResume = 2,
    ButtonStart = 3,
    ButtonYesNo = 4,
};

// Message ids waiting to be shown, newest on top; shared by every imp and outliving the
// screens.
namespace HelperMessageStack {
void Push(int id);
bool Empty();
int Top();
void Pop();
void Clear();
}  // namespace HelperMessageStack

// The helper imp in the lower-left corner of every play screen: its figure, the speech
// bubble with the tutorial buttons, hover help, quips and voice lines. It calls back into
// its owner only through OnHelperGreeted, TutorialCommand and HoveredCellTopic.
class HelperImp : public HudElement, private HelperFigureHost {
  public:
    static constexpr int kBubbleX = 37, kBubbleY = 438, kBubbleW = 262, kBubbleH = 156;

    explicit HelperImp(PlayScreen* owner);
    // Clears the tutorial flag and the stacked messages: a tutorial left by the menu must
    // not command the next screen.
    ~HelperImp() override;

    void Update(float dt) override;
    void Draw() override;
    bool HandleInput(const InputEvent& event) override;

    void ResetToIdle();
    void PushMessage(int id);
    void Say(int id, float seconds);
    void OpenBubble(float seconds);
    void SetTutorialStep(int id, int buttonKind);
    void ShowTutorialStep(int id, float seconds);
    void CheerLevelWon();
    void ConsoleLevelLost(bool stuckWithoutMagic);
    void React();
    void Celebrate();
    void CelebrateBig();
    void BeScared();
    void CalmDown();
    void Appear();
    void ShowNowWithGreeting();
    // The owner draws into the back image over r (the board's wipe at the level's end):
    // under an open bubble it draws beneath the bubble, which stays on top and keeps the
    // new pixels for when it closes.
    void BackWillChange(const Rect& r) { FigureWillDraw(r); }
    void BackChanged(const Rect& r) { FigureDrawn(r); }
    void SlideIn();
    void SlideOut();
    void AnnounceStart();
    void AnnounceStartAfterTutorial();
    void StandBy(bool tapFoot);
    void PraisePromotion();
    void PlaySuperbVoice();
    void Greet();
    void DrawMessage(int id);

    void OnYes();
    void OnNo();
    void OnSingleButton();
    void SendTutorialCommand(int command, bool keepBubble);

    // The figure and its animation state.
    HelperFigure figure;

    uint8_t introRunning = 0;
    uint8_t introDone = 1;
    uint8_t skipShown = 0;
    std::unique_ptr<Image> skipImage;
    std::unique_ptr<Image> skipBackground;
    float buttonBlinkTimer = 0;
    uint8_t stackReady = 1;
    uint8_t clickable = 1;
    uint8_t eraseOwed = 0;
    uint8_t scared = 0;
    uint8_t bigPraiseNext = 0;
    uint8_t waitingForButton = 0;
    uint8_t speakingEntered = 0, joyEntered = 0, celebratingEntered = 0, scaredEntered = 0,
            standByEntered = 0;
    int32_t currentMessage = kNoHelperPage;
    int32_t behaviour = HelperNotShown;
    PlayScreen* playOwner = nullptr;
    float bubbleTimer = 0;
    float bubbleSeconds = 0;
    uint8_t bubbleWanted = 0;
    uint8_t bubbleOpen = 0;
    std::unique_ptr<Image> bubbleImage;
    std::unique_ptr<Image> bubbleBackground;
    uint8_t showStartArt = 0;
    std::unique_ptr<Image> startImage;
    std::unique_ptr<BitmapFont> font;
    int32_t shownMessage = kNoHelperMessage;
    int32_t pendingMessage = kNoHelperMessage;
    uint8_t bubbleDirty = 0;
    uint8_t buttonKind = ButtonNone;
    std::unique_ptr<Image> yesPlain, yesLit, noPlain, noLit, resumePlain, resumeLit, startPlain,
        startLit, continuePlain, continueLit;
    uint8_t yesLitOn = 0, yesDirty = 0, noLitOn = 0, noDirty = 0, singleLitOn = 0, singleDirty = 0;
    std::unique_ptr<Image> yesBackground, noBackground, singleBackground;
    uint8_t hoverFlags = 0;
    uint8_t hoverArm = 1;
    float hoverTimers[8] = {};
    int32_t hoveredTopic = 0;
    uint8_t standByFlags = 0;

    // Sound ids, in load order.
    enum Voice : int {
        VoiceLook,
        VoiceListen,
        VoiceAgain,
        VoiceMagic,
        SoundButtonHover,
        SoundStack,
        SoundStartJingle,
        VoiceCount1,
        VoiceCount2,
        VoiceCount3,
        VoiceCount4,
        VoiceCount5,
        VoiceCantBelieve,
        VoiceGreatWyrms,
        VoiceFx2,
        VoiceHurray,
        VoiceOrgasmic,
        VoiceStuck,
        VoiceYoureDoing,
        VoiceHihi,
        VoiceGiggle,
        VoiceGreat,
        VoiceHello,
        VoiceHiThere,
        VoiceSuperb,
        VoiceOhOh,
        VoiceYupi,
        VoiceFx1,
        VoiceWow,
        VoiceDisperse,
        VoiceJodle,
        VoiceRugaguga,
        VoiceStart,
        SoundBubble,
        SoundBubbleClose,
        SoundAppear,
        kSoundCount
    };
    SoundId sounds[kSoundCount] = {};
    SoundId ohOhSound = 0;

  private:
    // The figure's host.
    void AddDirtyRect(int x, int y, int w, int h) override;
    void SpawnSparkle(int x, int y, int vx, int vy, float lifeRate) override;
    void FigureWillDraw(const Rect& r) override;
    void FigureDrawn(const Rect& r) override;
    void PoseEnded(int pose) override;
    void FaceRested() override;
    void IntroStepDone() override;
    void RiseDone() override;
    void SlideDone(bool up) override;

    void PlayVoice(int which);
    void PlaySound(int which);
    void PlayClick();
    void UpdateHover(float dt);
    void UpdateBehaviour(float dt);
    void UpdateSpeaking(float dt);
    void UpdateIdle(float dt);
    void HoverMotion();
    void DrawBubble();
    // Opening draws the shown text (else the page) and lights the button under the
    // pointer; a contents redraw draws the page with its button lit; again redraws what the
    // bubble showed, as it was.
    enum { kComposeOpening, kComposeContents, kComposeAgain };
    void ComposeBubble(int mode);
    void DrawButton(int mode);
    void DrawButtonRedraws();
    void CoverSkipLabel();
    bool PageHasNoButton() const;
    Surface* Back() const;
    HelperMessageNumbers Numbers() const;

    uint8_t startArtOnBubble_ = 0;
};
