/*
 * Runs one level, story or free play, from its intro text to the won or lost result. One state
 * value, sequenceState, decides what an update advances and what a render draws, with
 * transitionTimer as the clock of the timed states. A level passes through intro, fade, book
 * opening, board build, goal presentation, potion fill and play. During play the board reports
 * collapses and settled moves, which raise the potion, add up the totals and test for a win or a
 * dead end, while an empty potion loses. Both endings count a few frames before the board
 * transition.
 */
#include "story/story_level_screen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "board/hud/hud_stand_ins.h"
#include "board/hud/potion_meter.h"
#include "board/imp/helper_imp.h"
#include "board/imp/helper_message_catalogue.h"
#include "gui/dialogs/guardian_challenge_dialog.h"
#include "gui/surface_ops.h"
#include "platform/art/bitmap_font.h"
#include "platform/art/image.h"
#include "platform/audio/audio_device.h"
#include "platform/display/display.h"
#include "platform/graphics/surface.h"
#include "shell/application.h"
#include "shell/play_flags.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "shell/rank_table.h"
#include "story/level_setup.h"

namespace {

constexpr float kIntroSeconds = 1.5f;
constexpr float kGuardianDelay = 1.5f;
// Same scale as the potion's level, where 0 loses the level and 0.5 ends the opening fill.
constexpr float kScaredLevel = 0.2f;
// Counted in RenderOver calls, not in seconds.
constexpr int kEndFrames = 4;

// The intro text's panel: what the fade blends the back image over.
constexpr int kIntroX = 200, kIntroY = 220, kIntroW = 400, kIntroH = 120;

// Profile bits of what was taught.
constexpr uint8_t kTutorialDone = 0x01;    // hintFlags
constexpr uint8_t kEntryHintDone = 0x02;   // hintFlags
// Has the same value as kEntryHintDone but lives in another byte, so each bit must be tested
// against the field named beside it.
constexpr uint8_t kOrbIntroDone = 0x02;    // hintFlags2
constexpr uint8_t kSixIntroDone = 0x04;    // hintFlags2
constexpr uint8_t kStarIntroDone = 0x10;   // hintFlags2

// The pattern must take exactly one int. Results over 127 characters are cut short.
std::string Format(const char* pattern, int a) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, a);
    return text;
}

// Draws into the back image as well as the screen, so restoring an area from the back image keeps
// the title. A picture that fails to load just leaves the title out.
void DrawTitle(Application* app, Surface* back, const std::string& path, int x, int y) {
    std::unique_ptr<Image> title(Image::Load(path));
    if (!title || !title->GetSurface()) return;
    DrawImage(title.get(), back, x, y);
    DrawImage(title.get(), GetScreenSurface(), x, y);
    (void)app;
}

// The screen position the imp's arrows point at for a cell.
void PointAtCell(GameScreen& screen, int i, int j) {
    // The board is drawn as a diamond: i moves right and down, j moves left and down. Cell (0, 0)
    // gives (409, 76) and cell (3, 1) gives (461, 180).
    screen.hintTargetX = (i - j) * 26 + 409;
    screen.hintTargetY = (i + j) * 26 + 76;
}

// Returns the first match, lowest i first, through i and j. After a failed search both stand at
// kBoardSize, so they may index the board only when the result is true.
bool FindCell(const BoardRules& board, uint8_t kind, int& i, int& j) {
    for (i = 0; i < kBoardSize; ++i) {
        for (j = 0; j < kBoardSize; ++j) {
            if (board.cells[i][j].kind == kind) return true;
        }
    }
    return false;
}

// The set-up's art side: the game screen's item kinds with their goal-scroll entries, the
// halos and the feature art.
class ScreenLevelArt : public LevelArt {
  public:
    explicit ScreenLevelArt(StoryLevelScreen& screen) : screen_(screen) {}
    void AddItemKind(const std::string& imageBase, const std::string& alphaBase,
                     int goalCount) override {
        // An empty alpha name is passed on as null. A negative entry means the kind has no place
        // on the goal scroll.
        const int entry =
            screen_.AddItemKind(imageBase.c_str(), alphaBase.empty() ? nullptr : alphaBase.c_str());
        // The scroll must exist before the set-up runs, or the goal counts are dropped here; the
        // constructor creates it first. Counts are held to 0..65535, so 70000 becomes 65535.
        if (entry >= 0 && screen_.GetGoalScroll())
            screen_.GetGoalScroll()->SetEntry(entry, std::clamp(goalCount, 0, 65535));
    }
    void BuildItemGlowImages() override { screen_.BuildItemGlowImages(); }
    void LoadFeatureImages(int32_t mask) override { screen_.LoadFeatureImages(mask); }

  private:
    // Not owned. The adapter lives on the stack of StoryLevelScreen::SetupLevel, so the screen
    // outlives it.
    StoryLevelScreen& screen_;
};

}  // namespace

// Level 0 is free play and must come with settings; levels 1 to 7 must come without them. So (0,
// 1, 1, null) is refused, and so is level 3 with settings. A current profile is needed in both
// cases.
bool StoryLevelScreen::IsBuildable(int level, int stage, int difficulty,
                                   const FreePlaySettings* freePlay) {
    return level >= 0 && level <= 7 && stage >= 1 && stage <= 6 && difficulty >= 1 &&
           difficulty <= 3 && (level == 0) == (freePlay != nullptr) && CurrentProfile();
}

StoryLevelScreen::StoryLevelScreen(Application* app, int level, int stage, int difficulty,
                                   const FreePlaySettings* freePlaySettings)
    : GameScreen(app, false) {
    if (app && app->uiSounds) {
        longFadeSound = app->uiSounds->Load("data\\sounds\\longfade.ogg");
        shortFadeSound = app->uiSounds->Load("data\\sounds\\shortfade.ogg");
        scoreTickSound = app->uiSounds->Load("data\\sounds\\score.ogg");
    }
    tickTimer = 0;
    shownCount = 0;
    stuckWithoutMagic = 0;
    hintTargetX = hintTargetY = -1;

    PlayerProfile* profile = CurrentProfile();
    if (level == 0 && freePlaySettings) {
        // Takes its own copy, so the caller's settings need not outlive this call. SetupLevel
        // later hands this copy to the set-up.
        freePlay = std::make_unique<FreePlaySettings>(*freePlaySettings);
        GetMagicStaff()->SetValues(freePlay->startMagic, -1);
        hud[HudScoreCounter] = new ScoreCounter(this, 0, -1);
    } else {
        GetMagicStaff()->SetValues(profile ? profile->magicPoints : 0, -1);
        hud[HudScoreCounter] = new ScoreCounter(this, profile ? profile->score : 0, -1);
    }
    // Starting anything but the very first level, free play included, counts as having had the
    // tutorial, so this profile is no longer offered it.
    if (profile && !(level == 1 && stage == 1 && difficulty == 1))
        profile->hintFlags |= kTutorialDone;

    allMagicSaid = over75Said = 0;
    hud[HudGoalScroll] = new GoalScroll(this);
    hud[HudPotionMeter] = new PotionMeter(this);

    Surface* back = backImage ? backImage->GetSurface() : nullptr;
    if (level == 0)
        DrawTitle(app, back, "data//scroll//fp.bmp", 36, 16);
    else
        DrawTitle(app, back, Format("data//scroll//lvl_%d.bmp", level), 37, 18);
    DrawTitle(app, back, Format("data//scroll//stg_%d.bmp", stage), 208, 17);

    // These fields must be set before DrawIntroText and SetupLevel, which read them and not the
    // parameters of the same names. The ranges IsBuildable allows fit a byte.
    this->level = uint8_t(level);
    this->stage = uint8_t(stage);
    this->difficulty = uint8_t(difficulty);
    // Goes to the screen only, not into the back image: that is what lets the fade remove the text
    // by blending the back image over it.
    DrawIntroText(GetScreenSurface());

    sequenceState = SequenceIntro;
    transitionTimer = -100;
    panelImage = nullptr;

    SetupLevel();

    PlayMusic(level == 7 ? "data//music//duel.ogg" : "data//music//game.ogg", 0);
    if (app) app->FadeScreen(false, 500);

    bestClusterScore = levelScore = 0;
    gatheredMagic = longestCluster = 0;
    SetSparkles(true);
    if (ScoreCounter* score = GetScoreCounter()) levelStartScore = score->values[0];
}

StoryLevelScreen::~StoryLevelScreen() {
    if (app && app->uiSounds) {
        // Zero ids are skipped, so a sound that gave no id is not released.
        for (SoundId id : {longFadeSound, shortFadeSound, scoreTickSound}) {
            if (id) app->uiSounds->Release(id);
        }
    }
}

// Collects the fields and the profile's progress into a request, lets the free function fill the
// board and the art, then keeps the parts of the result that play needs later. It relies on the
// goal scroll and the level fields being in place.
void StoryLevelScreen::SetupLevel() {
    const PlayerProfile* profile = CurrentProfile();
    LevelSetupRequest request;
    request.level = level;
    request.stage = stage;
    request.difficulty = difficulty;
    request.freePlay = freePlay.get();
    request.magicOrbs = profile ? profile->magicOrbs : 0;
    request.componentsGathered = profile ? profile->componentsGathered : nullptr;
    ScreenLevelArt art(*this);
    // The leading :: is needed: without it the name would find this member function, which takes
    // no arguments.
    const LevelSetupResult result = ::SetupLevel(board, art, request);
    goalEntryCount = result.entryCount;
    std::copy(result.componentIds, result.componentIds + kMaxGoalEntries, componentIds);
    orbsUnplaced = result.orbsUnplaced;
    kickFactor = result.kickFactor;
}

// Gives a title, a fixed middle line and the reward. Any level outside 1..7 gives an empty list,
// so free play shows no intro text.
std::vector<std::string> StoryLevelScreen::IntroText(int level, int stage, int difficulty) {
    if (level < 1 || level > 7) return {};
    std::string reward;
    switch (level) {
        case 1:
            // Stage 1 promises 20 points and stage 6 promises 70.
            reward = Format("gain %d magic points!", stage * 10 + 10);
            break;
        case 2:
            reward = difficulty == 1 ? "upgrade your Reshuffle spell!" : "progress with your quest!";
            break;
        case 3:
            reward = "discover a new component!";
            break;
        case 4:
            reward = "get to the exciting Bonus Round!";
            break;
        case 5:
            reward = "receive a powerful Magic Orb!";
            break;
        case 6:
            reward = difficulty == 1 ? "upgrade your Swap spell!" : "progress with your quest!";
            break;
        default:
            reward = difficulty == 3 ? "complete the whole game!" : "progress to the next Stage!";
            break;
    }
    char title[64];
    std::snprintf(title, sizeof title, "Stage %d, Level %d", stage, level);
    return {title, "Complete this level to", reward};
}

void StoryLevelScreen::DrawIntroText(Surface* target) {
    if (!scoreFont || !target) return;
    const std::vector<std::string> lines = IntroText(level, stage, difficulty);
    // The rows must stay inside the intro panel, y 220 to 340, because the fade restores and
    // blends only that area.
    static constexpr int kRows[3] = {220, 270, 295};
    for (size_t k = 0; k < lines.size() && k < 3; ++k)
        scoreFont->DrawCentered(target, kRows[k], lines[k].c_str());
}

// The cast is unchecked, so this slot may hold nothing but a PotionMeter.
PotionMeter* StoryLevelScreen::GetPotionMeter() const {
    return static_cast<PotionMeter*>(hud[HudPotionMeter]);
}

bool StoryLevelScreen::PlayerIsOnThisLevel() const {
    const PlayerProfile* p = CurrentProfile();
    return p && !IsFreePlay() && p->level == level && p->stage == stage &&
           p->difficulty == difficulty;
}

// True only when the points are below both costs; having exactly the cheaper cost is enough to
// make it false. A missing staff counts as 0 points.
bool StoryLevelScreen::CannotPayForSpell() const {
    const MagicStaff* staff = GetMagicStaff();
    const int32_t points = staff ? staff->CurrentPoints() : 0;
    return points < board.SpellCost(SpellSwap) && points < board.SpellCost(SpellReshuffle);
}

// A positive rate empties the potion and a negative one fills it. Level 1 of stage 1 drains at
// half speed on every difficulty; free play, being level 0, gets the full rate.
float StoryLevelScreen::BaseDrainRate() const {
    return stage == 1 && level == 1 ? 0.001f : 0.002f;
}

// Changes bit 0 alone and leaves the imp's other hover flags as they are.
void StoryLevelScreen::SetHoverHelp(bool on) {
    HelperImp* imp = GetHelperImp();
    if (!imp) return;
    if (on)
        imp->hoverFlags |= 1;
    else
        imp->hoverFlags &= uint8_t(~1);
}

// Overwrites an id that is still pending, so the latest message wins.
void StoryLevelScreen::ShowHelperMessage(int id) {
    HelperImp* imp = GetHelperImp();
    if (!imp) return;
    imp->pendingMessage = id;
    imp->eraseOwed = 1;
    imp->CalmDown();
}

// --- Frame ---------------------------------------------------------------------------------

namespace {

// How fast the sequence timer runs in the states without a rule of their own (4 and above).
float SequenceTimerPace(int state) {
    // At pace 2 a timer limit of 1 is reached after half a second, at pace 4 after a quarter.
    switch (state) {
        case SequenceRankTitle:
        case SequenceNextRank:
        case SequenceContinueShown:
        case SequenceFanfareToReward:
            return 2;
        case SequenceToReward:
        case SequenceToFanfare:
            return 4;
        default:
            return 1;
    }
}

}  // namespace

void StoryLevelScreen::UpdatePlay(float dt) {
    GameScreen::UpdatePlay(dt);
    float& timer = transitionTimer;
    HelperImp* imp = GetHelperImp();
    PotionMeter* potion = GetPotionMeter();
    switch (sequenceState) {
        case SequenceIntro:
            // The constructor leaves the timer at -100. The first update lifts it to 0, so the
            // intro's time is counted from that update.
            timer = std::max(timer, 0.0f) + dt;
            if (timer > kIntroSeconds) {
                timer = 0;
                sequenceState = SequenceIntroFade;
                if (imp) imp->Appear();
            }
            break;
        case SequenceIntroFade:
            // The fade takes 1 / 1.8, about 0.56 seconds.
            timer += 1.8f * dt;
            if (timer > 1) {
                timer = 1;
                // The last faded frame still shows a trace of the text: this frame restores
                // the plain picture.
                AddDirtyRect(kIntroX, kIntroY, kIntroW, kIntroH);
                sequenceState = SequenceBookOpening;
                if (SpellBook* book = GetSpellBook()) book->Open();
            }
            break;
        case SequenceBookOpening: {
            SpellBook* book = GetSpellBook();
            MagicStaff* staff = GetMagicStaff();
            // Waits for both the book and the staff, but a missing one does not hold the level up.
            if ((book && book->state != BookOpen) || (staff && staff->state != StaffIdle)) break;
            SetSparkles(false);
            const PlayerProfile* p = CurrentProfile();
            if (level == 1 && stage == 1 && difficulty == 1 && p && !(p->hintFlags & kTutorialDone)) {
                sequenceState = SequenceTutorialQuestion;
            } else {
                StartBoardBuild(CellOrderSpiral);
                // The state is already SequencePlay while the board is still being built.
                // OnGoalPresented moves it on to the potion fill, and the play state test below
                // keeps the potion from being judged too early.
                sequenceState = SequencePlay;
            }
            break;
        }
        case SequencePlay:
            // The potion is judged only while the board waits. If it runs out in another play
            // state, the loss comes when the board is waiting again, unless the level has been won
            // by then.
            if (board.playState != PlayWaiting || !potion) break;
            if (potion->level <= 0) {
                FailLevel(false);
            } else if (potion->level <= kScaredLevel) {
                // Only an idle imp is scared, so its other behaviours are not cut short.
                if (imp && imp->behaviour == HelperIdle) imp->BeScared();
            } else if (imp && imp->behaviour == HelperScared) {
                imp->behaviour = HelperIdle;
                imp->CalmDown();
            }
            break;
        default:
            timer += SequenceTimerPace(sequenceState) * dt;
            tickTimer += dt;
            if (sequenceState == SequencePotionFill) {
                // OnGoalPresented started the fill; half full is where play or the tutorial
                // begins.
                if (potion && potion->level >= 0.5f) StartPlayOrTutorial();
            } else if (sequenceState == SequenceLostText && GuardianChallengeFollows() &&
                       !modalDialog && timer > kGuardianDelay) {
                // Opening the dialog also changes the state, so this branch does not run again on
                // the next frame. Until the delay has passed, SequenceLostText is handled by the
                // branches below.
                OpenGuardianChallenge();
            } else if (sequenceState >= SequenceTutorialQuestion) {
                UpdateTutorial(dt);
            } else if (sequenceState != SequenceEndFrames) {
                // The end frames are left out here because RenderOver counts them.
                UpdateLevelEnd(dt);
            }
            break;
    }
}

void StoryLevelScreen::StartPlayOrTutorial() {
    // Without a profile, or with the tutorial bit set, play starts at once. Otherwise the potion
    // is held still at its present level while the tutorial runs.
    const PlayerProfile* p = CurrentProfile();
    if (!p || (p->hintFlags & kTutorialDone)) {
        EndTutorialAndStart();
        return;
    }
    // The first level's tutorial begins.
    if (PotionMeter* potion = GetPotionMeter()) potion->rate = 0;
    sequenceState = SequenceTutorialPage1;
    transitionTimer = 10;
    if (HelperImp* imp = GetHelperImp()) imp->ShowTutorialStep(79, -1);
    spotlight = 1;
    InvalidateBoard();
}

void StoryLevelScreen::RenderUnder() {
    GameScreen::RenderUnder();
    RenderPointerErase();
    // RenderOver draws the text and blends over it anew on each fade frame, so the panel is marked
    // for restoring; otherwise the previous frame's mix would stay underneath.
    if (sequenceState == SequenceIntroFade) AddDirtyRect(kIntroX, kIntroY, kIntroW, kIntroH);
    // These comparisons depend on the order of the enum: tutorial states from
    // SequenceTutorialQuestion up, level-end states between it and SequencePlay. A new state must
    // be placed to match, here and in RenderOver and UpdatePlay.
    if (sequenceState >= SequenceTutorialQuestion)
        RenderTutorialUnder();
    else if (sequenceState > SequencePlay && sequenceState != SequenceEndFrames &&
             sequenceState != SequencePotionFill)
        RenderLevelEndUnder();
}

void StoryLevelScreen::RenderOver() {
    GameScreen::RenderOver();
    Surface* screen = GetScreenSurface();
    switch (sequenceState) {
        case SequenceIntroFade: {
            DrawIntroText(screen);
            Surface* back = backImage ? backImage->GetSurface() : nullptr;
            if (back && screen) {
                // At timer 0 the text shows in full; at 0.5 the back image covers it with alpha
                // 127, and near 1 the text is almost gone.
                const int alpha = std::clamp(int(transitionTimer * 255), 0, 255);
                SetSurfaceAlpha(back, true, uint8_t(alpha));
                Rect from = MakeRect(kIntroX, kIntroY, kIntroW, kIntroH);
                Rect to = from;
                BlitSurface(back, &from, screen, &to);
                // The back image is shared with other drawing, so its blending must be switched
                // off again.
                SetSurfaceAlpha(back, false, 255);
            }
            return;
        }
        case SequenceEndFrames:
            // transitionStep starts at 0, so the fourth call starts the transition. Going back to
            // SequencePlay does not restart the potion test, as both endings have set the board to
            // PlayInactive.
            if (++transitionStep >= kEndFrames) {
                sequenceState = SequencePlay;
                StartBoardTransition();
            }
            return;
        default:
            break;
    }
    if (sequenceState >= SequenceTutorialQuestion)
        RenderTutorialOver();
    else if (sequenceState > SequencePlay && sequenceState != SequencePotionFill)
        RenderLevelEndOver();
}

bool StoryLevelScreen::HandleBoardInput(const InputEvent& event) {
    return GameScreen::HandleBoardInput(event);
}

void StoryLevelScreen::OnHelperGreeted() {
    HelperImp* imp = GetHelperImp();
    if (!imp) return;
    if (sequenceState == SequenceTutorialQuestion)
        ShowHelperMessage(78);  // the question, with Yes and No
    else
        imp->StandBy(true);
}

// --- Start of play -------------------------------------------------------------------------

void StoryLevelScreen::OnGoalPresented(int step) {
    // Steps count from 0: with four kinds, steps 0 to 2 return here and step 3 starts the fill.
    // UpdatePlay ends the fill at half full.
    if (step != board.kindCount - 1) return;
    PlaySound(BoardSound::kFill);
    if (PotionMeter* potion = GetPotionMeter()) potion->rate = -0.2f;
    sequenceState = SequencePotionFill;
}

void StoryLevelScreen::EndTutorialAndStart() {
    sequenceState = SequencePlay;
    HelperImp* imp = GetHelperImp();
    PotionMeter* potion = GetPotionMeter();
    PlayerProfile* p = CurrentProfile();
    // The bit is still clear only when the tutorial has just been played through. It is saved at
    // once so the tutorial is not repeated.
    if (p && !(p->hintFlags & kTutorialDone)) {
        ResumePlay();
        p->hintFlags |= kTutorialDone;
        SaveSettingsAndProfiles();
        if (imp) imp->AnnounceStartAfterTutorial();
        StartPotionDrain();
        return;
    }
    // The first orb, the first star and the first six-component level are introduced
    // before play starts; the introduction's end comes back as tutorial command 9.
    int message = 0;
    int i = 0, j = 0;
    if (p) {
        // At most one introduction is given per start, the orb before the star. The bit of the
        // other stays clear, so it is left for a later start. FindCell comes first in each test
        // because it also fills i and j for the arrow.
        if (FindCell(board, CellMagicOrb, i, j) && !(p->hintFlags2 & kOrbIntroDone)) {
            message = 110;
        } else if (FindCell(board, CellPowerStar, i, j) && !(p->hintFlags2 & kStarIntroDone)) {
            message = 116;
        } else if (stage == 4 && level == 1 && difficulty == 1 && !(p->hintFlags2 & kSixIntroDone)) {
            message = 114;
            if (potion) potion->running = 1;
        }
    }
    if (message) {
        if (potion) potion->rate = 0;
        hintTargetX = hintTargetY = -1;
        // Message 114 is about no particular cell, and after the failed searches i and j may lie
        // off the board.
        if (message != 114) PointAtCell(*this, i, j);
        board.arrowClock = 2.5f;
        board.playState = PlayHelperPause;
        sequenceState = SequenceHelperWaits;
        spotlight = 1;
        InvalidateBoard();
        if (imp) imp->PushMessage(message);
        return;
    }
    ResumePlay();
    if (imp) imp->AnnounceStart();
    StartPotionDrain();
}

// Each path into play ends here. Setting the rate also replaces the negative fill rate or the 0 of
// a pause.
void StoryLevelScreen::StartPotionDrain() {
    SetHoverHelp(true);
    if (PotionMeter* potion = GetPotionMeter()) {
        potion->rate = BaseDrainRate();
        potion->running = 1;
    }
}

// Works out which introduction has ended from the board and the profile bits, in the same order
// EndTutorialAndStart picks them. One bit is set per call; false means none was owed and nothing
// changed.
bool StoryLevelScreen::EndIntroduction() {
    PlayerProfile* p = CurrentProfile();
    if (!p) return false;
    if (board.featureSeen[6] && !(p->hintFlags2 & kOrbIntroDone))
        p->hintFlags2 |= kOrbIntroDone;
    else if (board.featureSeen[10] && !(p->hintFlags2 & kStarIntroDone))
        p->hintFlags2 |= kStarIntroDone;
    else if (stage == 4 && level == 1 && difficulty == 1 && !(p->hintFlags2 & kSixIntroDone))
        p->hintFlags2 |= kSixIntroDone;
    else
        return false;
    sequenceState = SequencePlay;
    hintTargetX = hintTargetY = -1;
    ResumePlay();
    if (HelperImp* imp = GetHelperImp()) imp->AnnounceStartAfterTutorial();
    // Every start switches the potion's warning on, the introductions' end as well: else
    // such a level never warns, and a run with low potions would keep its clean record.
    StartPotionDrain();
    return true;
}

void StoryLevelScreen::RefuseTutorial() {
    if (PlayerProfile* p = CurrentProfile()) {
        // With the bit set, the later StartPlayOrTutorial goes straight to play once the potion
        // has filled.
        p->hintFlags |= kTutorialDone;
        SaveSettingsAndProfiles();
    }
    sequenceState = SequencePlay;
    StartBoardBuild(CellOrderSpiral);
    if (HelperImp* imp = GetHelperImp()) imp->StandBy(true);
    transitionTimer = 0;
}

// --- Play ----------------------------------------------------------------------------------

void StoryLevelScreen::OnChainCollapsed(bool boost, bool freeze, bool /*purge*/, int goalDone) {
    const bool entryDone = (goalDone & 0xff) != 0;
    if (entryDone) PlaySound(BoardSound::kDone);
    if (sequenceState == SequenceTutorialDemo) return;
    PotionMeter* potion = GetPotionMeter();
    HelperImp* imp = GetHelperImp();
    GoalScroll* scroll = GetGoalScroll();
    const PlayerProfile* p = CurrentProfile();
    // Must be read before the kick overwrites it below; OnBoardSettled puts it back.
    if (potion) savedPotionRate = potion->rate;
    const int n = board.lastChainCells;

    bool spoke = false;
    if (entryDone && p && !(p->hintFlags & kEntryHintDone)) {
        if (imp) imp->PushMessage(99);
        SetHoverHelp(false);
        board.featureSeen[0] = 1;
        spoke = true;
    } else if (!allMagicSaid) {
        bool tileLeft = false;
        for (const auto& column : board.cells) {
            for (const BoardCell& c : column) tileLeft = tileLeft || (c.flags & CellManaTile);
        }
        if (!tileLeft) {
            if (imp) imp->Say(26, 3);
            allMagicSaid = 1;
            spoke = true;
        }
    }
    if (scroll && scroll->IsComplete()) {
        // No remark here: OnBoardSettled goes on to CompleteLevel, where the imp cheers.
        StopMusic();
    } else if (!spoke) {
        if (entryDone) {
            ShowHelperMessage(24);
        } else if (scroll && scroll->PercentDone() >= 75 && !over75Said) {
            ShowHelperMessage(25);
            over75Said = 1;
        } else if (imp) {
            // Five cells get React, six to eight Celebrate, nine or more CelebrateBig.
            if (n < 6)
                imp->React();
            else if (n < 9)
                imp->Celebrate();
            else
                imp->CelebrateBig();
        }
    }

    if (potion) {
        // The negative rate fills the potion until the board settles. Ten cells give about -5.01
        // times kickFactor; with boost that is multiplied by 1 + 0.2 * 10 = 3, about -15.04.
        float kick = -std::pow(float(n), 0.7f) * kickFactor;
        if (boost) kick *= 1 + 0.2f * float(n);
        potion->rate = kick;
        // Five cells freeze for 0.8 * 5 + 6 = 10 seconds.
        if (freeze) potion->freezeSeconds = 0.8f * float(n) + 6;
    }
}

void StoryLevelScreen::OnBoardSettled() {
    PotionMeter* potion = GetPotionMeter();
    if (sequenceState == SequenceTutorialDemo) {
        // The tutorial's demo move stops here: the board is held, and nothing is added to the
        // level's totals.
        board.playState = PlayHelperPause;
        if (potion) potion->rate = 0;
        return;
    }
    longestCluster = std::max<uint8_t>(longestCluster, board.lastChainCells);
    bestClusterScore = std::max(bestClusterScore, board.chainScore);
    levelScore += board.chainScore;
    // Capped before narrowing: 250 + 10 stays at 255, where a plain byte would wrap to 4.
    gatheredMagic = uint8_t(std::min(gatheredMagic + board.lastChainMana, 255));
    // Restored before the increase below, so that the 1.6 applies to the drain and not to the
    // kick.
    if (potion) potion->rate = savedPotionRate;
    GoalScroll* scroll = GetGoalScroll();
    if (scroll && scroll->lastCompleted >= 0) {
        // Cleared so one completion counts once. The increases build up: a drain of 0.002 becomes
        // 0.0032, then 0.00512, while later kicks grow by 1.3 each time.
        scroll->lastCompleted = -1;
        if (potion) potion->rate *= 1.6f;
        kickFactor *= 1.3f;
    }
    // Must come last, since CompleteLevel sets the rate to 0 and the restore above would start the
    // drain again.
    if (scroll && scroll->IsComplete()) CompleteLevel();
}

void StoryLevelScreen::OnMoveFinished(bool /*keepTurn*/) {
    RunStuckTest(true);
}

void StoryLevelScreen::CheckStuck() {
    RunStuckTest(false);
}

// Looks for a dead end after a move, or on request without hints. The level is lost only if no
// move exists, neither spell can be paid for and the orb has no move either; otherwise the imp
// points out the way on.
void StoryLevelScreen::RunStuckTest(bool withHints) {
    HelperImp* imp = GetHelperImp();
    if (board.CheckNoMoves()) {
        const bool cannotPay = CannotPayForSpell();
        const bool orbHelps = board.OrbHasMove();
        if (cannotPay && !orbHelps) {
            // Only a finished move sets this, and GuardianChallengeFollows needs it.
            if (withHints) stuckWithoutMagic = 1;
            FailLevel(true);
            return;
        }
        if (withHints && ShowFirstTimeHint()) return;
        SetHoverHelp(false);
        orbCanHelp = cannotPay && orbHelps ? 1 : 0;
        ShowHelperMessage(23);
        // Remembers that the stuck message is up, so the first test that finds a move again can
        // reset the imp and turn hover help back on.
        board.helperBusy = 1;
        return;
    }
    if (board.helperBusy) {
        if (imp) imp->ResetToIdle();
        board.helperBusy = 0;
        SetHoverHelp(true);
        return;
    }
    if (withHints) ShowFirstTimeHint();
}

// --- The end of play -----------------------------------------------------------------------

void StoryLevelScreen::CompleteLevel() {
    SetHoverHelp(false);
    if (PotionMeter* potion = GetPotionMeter()) {
        potion->rate = 0;
        potion->running = 0;
        // Ends a freeze that is still running.
        potion->freezeSeconds = -1;
    }
    if (HelperImp* imp = GetHelperImp()) imp->CheerLevelWon();
    if (SpellBook* book = GetSpellBook()) book->castingEnabled = 0;
    board.playState = PlayInactive;
    sequenceState = SequenceEndFrames;
    won = 1;
    transitionStep = 0;
    CompleteLevelBookkeeping();
}

// An empty potion calls this with false, a dead end with true; the flag only selects how the imp
// consoles. Any chain being picked is dropped first.
void StoryLevelScreen::FailLevel(bool stuck) {
    board.CancelChain(false);
    board.SetChainLength(0);
    PotionMeter* potion = GetPotionMeter();
    if (potion) potion->rate = 0;
    if (SpellBook* book = GetSpellBook()) book->castingEnabled = 0;
    if (HelperImp* imp = GetHelperImp()) imp->ConsoleLevelLost(stuck);
    SetHoverHelp(false);
    if (potion) potion->running = 0;
    board.playState = PlayInactive;
    transitionStep = 0;
    sequenceState = SequenceEndFrames;
    won = 0;
}

// Only a story level lost through a dead end leads to the challenge; running out of potion does
// not.
bool StoryLevelScreen::GuardianChallengeFollows() const {
    return !IsFreePlay() && !won && stuckWithoutMagic;
}

void StoryLevelScreen::OpenGuardianChallenge() {
    if (modalDialog || !app) return;
    RestoreCursorsForDialog();
    auto* dialog = new GuardianChallengeDialog(app, -1, -1);
    modalDialog = dialog;
    dialog->AttachToScreen(this);
    // Leaves SequenceLostText, the only state in which UpdatePlay opens this dialog.
    sequenceState = SequenceRetryQuestion;
}

void StoryLevelScreen::OnDialogClosed(const char* title) {
    // Other dialogs closing on this screen are told apart by title and ignored here.
    if (!title || std::strcmp(title, GuardianChallengeDialog::kTitle) != 0) return;
    if (guardianAccepted) {
        leaving = 1;
        nextScreen = NextGuardianDuel;
        return;
    }
    // Declining the duel saves the profile and offers the yes and no buttons instead.
    SaveSettingsAndProfiles();
    transitionTimer = 0;
    sequenceState = SequenceRetryQuestion;
    ShowResultButtons(ResultYesNo);
}
