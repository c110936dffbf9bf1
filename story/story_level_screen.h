#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/game_screen.h"
#include "platform/audio/sound_bank.h"
#include "shell/factories.h"
#include "story/level_end_bookkeeping.h"

class BitmapFont;
class Image;
class PotionMeter;

// The steps of a story level, from the title to the screen that follows it. The numbers
// are the game's own: code compares them and the tests name them.
enum SequenceState : uint8_t {
    SequenceIntro = 0,            // the level title stays on screen
    SequenceIntroFade = 1,        // the title fades away
    SequenceBookOpening = 2,      // waiting for the spell book to open
    SequencePlay = 3,             // build, goals, play; also the closing board transition
    SequenceStamp = 4,            // the level-end stamp fades in
    SequenceCompleteText = 5,     // "The Level is Complete !"
    SequenceLongestCluster = 6,   // the four counters
    SequenceBestClusterScore = 7,
    SequenceGatheredMagic = 8,
    SequenceLevelScore = 9,
    SequenceRankTitle = 10,       // the rank panels
    SequenceNextRank = 11,
    SequenceDrainBonus = 12,      // the potion drains into the score
    SequenceContinueShown = 13,
    SequenceLostText = 20,
    SequenceRetryQuestion = 21,
    SequenceRetryShown = 22,
    SequenceBonusOffer = 30,
    SequenceBonusShown = 31,
    SequencePromoteShown = 35,
    SequenceFanfareArt = 36,      // the promotion fanfare, 36 to 41
    SequenceFanfareText = 37,
    SequenceFanfarePause = 38,
    SequenceFanfareTrumpets = 39,
    SequenceFanfareNextRank = 40,
    SequenceFanfareDone = 41,
    SequenceEndFrames = 50,       // four frames between the end of play and the wipe
    SequencePotionFill = 60,      // the potion fills before play starts
    SequenceToReward = 80,        // passages to the reward (80, 82) or the fanfare (81)
    SequenceToFanfare = 81,
    SequenceFanfareToReward = 82,
    SequenceReward = 101,
    SequenceRewardShown = 110,
    SequenceTutorialQuestion = 200,
    SequenceTutorialPage1 = 201,  // tutorial pages with pointing arrows, 201 to 206
    SequenceTutorialPage2 = 202,
    SequenceTutorialPage3 = 203,
    SequenceTutorialPage4 = 204,
    SequenceTutorialPage5 = 205,
    SequenceTutorialPage6 = 206,
    SequenceTutorialDemo = 207,   // the demonstration chain
    SequenceHelperWaits = 208,    // a tutorial step or first-time hint is shown; play waits
};

// The screen every story and free-play level is played on: the title, the rising imp, the
// board built from the level table, the potion that drains with time and rises with every
// chain, the imp's reactions, the test for a stuck board (with the Guardian's duel on offer
// in story levels), the level-end display, the first level's tutorial and the first-time
// hints. The sequence timer is the play screen's transitionTimer and the frame counter its
// transitionStep, outside the board transition.
//
// The level flow lives in story_level_screen.cpp, the level end in story_level_end.cpp, the
// tutorial and hints in story_level_tutorial.cpp.
class StoryLevelScreen : public GameScreen {
  public:
    // level 1..7 or 0 with a free-play record (copied), stage 1..6, difficulty 1..3, and a
    // current profile; IsBuildable tells whether these can be played.
    StoryLevelScreen(Application* app, int level, int stage, int difficulty,
                     const FreePlaySettings* freePlay);
    ~StoryLevelScreen() override;
    static bool IsBuildable(int level, int stage, int difficulty, const FreePlaySettings* freePlay);

    // --- Screen and PlayScreen ---
    // Only the Guardian's challenge is answered here.
    void OnDialogClosed(const char* title) override;
    // The game screen's pass, then the sequence panel's rectangles.
    void RenderUnder() override;
    // The game screen's pass, then the intro fade, the four end frames, the level-end panels
    // and the tutorial pointer.
    void RenderOver() override;
    // The game screen's update, then the sequence.
    void UpdatePlay(float dt) override;
    // The level end: see story_level_end.cpp.
    bool OnResultButton(int which) override;
    bool HandleBoardInput(const InputEvent& event) override;
    void OnBoardTransitionDone() override;
    void OnHelperGreeted() override;
    void TutorialCommand(int command) override;

    // --- GameScreen hooks ---
    void OnChainCollapsed(bool boost, bool freeze, bool purge, int goalDone) override;
    void OnBoardSettled() override;
    void OnGoalPresented(int step) override;
    // The stuck test without first-time hints and without marking stuckWithoutMagic.
    void CheckStuck() override;
    void OnMoveFinished(bool keepTurn) override;

    // --- The level flow (story_level_screen.cpp) ---
    // The set-up of the goals, pattern, limits, orbs, stars, features and first board; once,
    // from the constructor.
    void SetupLevel();
    // The potion has filled to one half: play starts, or the first level's tutorial.
    void StartPlayOrTutorial();
    // Play starts: after the tutorial, or after the first due introduction, or at once.
    void EndTutorialAndStart();
    // The common start: hover help on, the level's drain rate, the potion's warning on.
    void StartPotionDrain();
    // The drain rate of this level without completed components: 0.001 or 0.002 per second.
    float BaseDrainRate() const;
    // The board has no move: lose (cannot pay, no orb), or a first-time hint, or message 23.
    // withHints false is the form without hints and without marking stuckWithoutMagic.
    void RunStuckTest(bool withHints);
    void CompleteLevel();
    void FailLevel(bool stuck);
    // A story level lost for lack of magic: the level-lost text leads to the Guardian.
    bool GuardianChallengeFollows() const;
    void OpenGuardianChallenge();
    // Tutorial command 5: the tutorial refused.
    void RefuseTutorial();
    // The first step of tutorial command 9: an introduction of the level's start has ended
    // (its bit is set and play starts); false when none was showing.
    bool EndIntroduction();
    // Message id shown by the imp: pending, erase owed, calmed down; the next update opens it.
    void ShowHelperMessage(int id);
    void SetHoverHelp(bool on);
    // The level's intro text, drawn centred at y 220, 270 and 295: "Stage %d, Level %d",
    // "Complete this level to" and the reward line; none for free play.
    static std::vector<std::string> IntroText(int level, int stage, int difficulty);
    void DrawIntroText(Surface* target);
    bool IsFreePlay() const { return level == 0; }
    // The current profile is on this level (never for free play).
    bool PlayerIsOnThisLevel() const;
    // Swap and Reshuffle are both beyond the staff's points.
    bool CannotPayForSpell() const;
    PotionMeter* GetPotionMeter() const;

    // --- The level end (story_level_end.cpp) ---
    // The won level's component totals, counters and trophies; called by CompleteLevel.
    void CompleteLevelBookkeeping();
    // The level-end states (4 to 41, 80 to 110) of UpdatePlay, RenderUnder and RenderOver.
    void UpdateLevelEnd(float dt);
    void RenderLevelEndUnder();
    void RenderLevelEndOver();
    // A click on the result button while the fanfare plays: straight to its end.
    void SkipFanfare();
    // The profile advances when the level is won and the player is on it.
    void AdvanceProfile();

    // --- The tutorial and the first-time hints (story_level_tutorial.cpp) ---
    // True when it showed one (or recorded one without showing).
    bool ShowFirstTimeHint();
    void LoadTutorialBoard();
    // States 200 to 208 of UpdatePlay, RenderUnder and RenderOver.
    void UpdateTutorial(float dt);
    void RenderTutorialUnder();
    void RenderTutorialOver();
    // Every way out of the demonstration takes the hand off the screen and frees its art.
    void ErasePointer();
    // The hand's last place is refreshed from the back image in the next frame, whatever
    // state it brings.
    void RenderPointerErase();

    // --- The record ---
    SoundId longFadeSound = 0;
    SoundId shortFadeSound = 0;
    SoundId scoreTickSound = 0;
    float tickTimer = 0;
    int32_t shownCount = 0;
    uint8_t allMagicSaid = 0;
    uint8_t over75Said = 0;
    uint8_t level = 1;  // 1..7; 0 = free play
    uint8_t stage = 1;
    uint8_t difficulty = 1;
    std::unique_ptr<FreePlaySettings> freePlay;  // own copy; null for story levels
    uint8_t sequenceState = SequenceIntro;
    uint8_t won = 0;
    Image* panelImage = nullptr;  // borrowed from the shared images
    uint8_t gatheredMagic = 0;
    uint8_t longestCluster = 0;
    int32_t bestClusterScore = 0;
    int32_t levelScore = 0;
    std::unique_ptr<BitmapFont> titleFont;  // golden, made at the level end
    float savedPotionRate = 0;
    float kickFactor = 0.015f;
    std::unique_ptr<Image> saveUnders[3];
    // old-rank mirror, left trumpet, left trumpet blowing, right trumpet, right trumpet
    // blowing, new-rank mirror
    std::unique_ptr<Image> fanfareImages[6];
    std::unique_ptr<Image> pointerImages[3];  // hand up, hand down, save-under
    int32_t pointerLastX = -100;
    int32_t pointerLastY = -100;
    uint8_t scriptStep = 0;
    float scriptProgress = 0;
    uint8_t stuckWithoutMagic = 0;

    // The profile's orbs the set-up found no room for (more than it ever places); the level
    // end gives them back with those left on the board.
    int32_t orbsUnplaced = 0;
    // Goal entries of the level (5 or 6).
    int32_t goalEntryCount = 0;
    // The trophy checks and notifications run once per won level.
    uint8_t bookkeepingDone = 0;
    // The fanfare's trumpet step (state 39) and its clock.
    int32_t fanfareStep = 0;
    float fanfareTimer = 0;

    // The player was on this level when it was won: its reward is due even after the
    // promote click has moved the profile on.
    uint8_t ownLevel = 0;
    // Decided once, when the drain bonus ends: a click that stores the score cannot undo it.
    uint8_t promoted = 0;
    DrainBonusCounter drainBonus;
    // What the level end draws over (x 159 to 643, y 87 to 454), taken when it starts: the
    // rank panels, the fanfare's place and the bonus's number are cleared from it.
    std::unique_ptr<Image> levelEndBackdrop;
    // The panel of the lost text (while the Guardian's offer comes) or the new-rank mirror
    // already lies in the back image.
    uint8_t panelKept = 0;
    // The trumpet step last drawn in the back image (-1 none).
    int32_t trumpetsShown = -1;
    // The skipped fanfare's end is drawn into the back image; the next frame shows it.
    uint8_t fanfareSkipped = 0;
    // The hand of the demonstration waits to be taken off the screen at this place.
    uint8_t pointerErasePending = 0;
    int32_t pointerEraseX = 0;
    int32_t pointerEraseY = 0;
    // Message 99 was read (its chain ended) before the move that brought it was over.
    uint8_t entryMessageRead = 0;
};
