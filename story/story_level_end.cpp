// The level end of a story level: the stamp, the counters, the drain bonus, the rank panels,
// the fanfare, the reward and the retry question, the won level's bookkeeping and the
// result buttons.
//
// For now the wipe shows Continue, which leaves to the journey map; a level lost for lack
// of magic shows the level-lost state, from which the level flow offers the Guardian's
// duel. The display itself is filled in next.
#include "story/story_level_screen.h"

void StoryLevelScreen::OnBoardTransitionDone() {
    transitionTimer = 0;
    if (!won && GuardianChallengeFollows()) {
        sequenceState = SequenceLostText;
        return;
    }
    sequenceState = SequenceContinueShown;
    ShowResultButtons(ResultContinue);
}

bool StoryLevelScreen::OnResultButton(int /*which*/) {
    leaving = 1;
    return false;
}

void StoryLevelScreen::CompleteLevelBookkeeping() {}

void StoryLevelScreen::UpdateLevelEnd(float /*dt*/) {}

void StoryLevelScreen::RenderLevelEndUnder() {}

void StoryLevelScreen::RenderLevelEndOver() {}

void StoryLevelScreen::SkipFanfare() {}

void StoryLevelScreen::AdvanceProfile() {}
