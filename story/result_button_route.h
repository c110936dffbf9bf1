#pragma once

// Where a result button of the level-end display leads, decided from the level's plain
// facts so the screen can read everything it needs before it acts.
enum class ResultAction {
    kNothing,       // the click does nothing in this state
    kSkipFanfare,   // the promotion fanfare jumps to its end (state 41)
    kStartFanfare,  // the promote button: state 81
    kStartReward,   // the reward display: state 80, or 82 after a fanfare
    kBonusMaze,     // level 4's bonus button: the bonus maze of the stage
    kCutscene,      // level 7 on difficulty 1: the stage's cut-scene
    kLeaveToMap,    // the leaving flag: the journey map follows
    kRetry,         // a lost level starts again
};

struct ResultButtonFacts {
    bool won = false;
    int level = 1;  // 0 free play
    int difficulty = 1;
    bool promoted = false;  // as decided when the drain bonus ended
    int state = 0;          // the sequence state when the button was released
    int which = 0;          // 0 the first button, 1 the second
    bool wasOnLevel = false;    // the player was on this level when it was won
    bool stillOnLevel = false;  // and the profile has not moved on yet
};

struct ResultRoute {
    ResultAction action = ResultAction::kNothing;
    int nextState = -1;  // for the actions that stay on the screen
    bool advance = false;  // the profile moves on (and is saved) first
};

ResultRoute RouteResultButton(const ResultButtonFacts& facts);
