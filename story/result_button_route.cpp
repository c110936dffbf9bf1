/*
 * Maps the facts of a released result button to an action, a next state and an advance flag by
 * testing the cases in order of priority, and changes nothing itself.
 */
#include "story/result_button_route.h"

#include "story/level_end_bookkeeping.h"

ResultRoute RouteResultButton(const ResultButtonFacts& f) {
    ResultRoute route;
    if (f.state >= 36 && f.state <= 40) {
        route.action = ResultAction::kSkipFanfare;
        route.nextState = 41;
        return route;
    }
    if (!f.won) {
        route.action = f.which == 1 ? ResultAction::kLeaveToMap : ResultAction::kRetry;
        return route;
    }
    // Only a result click moves the profile on; leaving a won level any other way keeps it
    // where it was.
    route.advance = f.stillOnLevel;
    if (f.state == 31) {
        route.action = ResultAction::kBonusMaze;
        return route;
    }
    if (f.promoted && f.state == 35) {
        route.action = ResultAction::kStartFanfare;
        route.nextState = 81;
        return route;
    }
    // Comes before the leaving case because state 41 fits both. After a promotion's fanfare the
    // state is 41, so the check above no longer matches and a due reward follows as state 82.
    if (LevelRewardDue(f.level, f.difficulty, f.promoted, f.state, f.wasOnLevel)) {
        route.action = ResultAction::kStartReward;
        route.nextState = f.state == 41 ? 82 : 80;
        return route;
    }
    if (f.state == 13 || f.state == 41 || f.state == 110) {
        route.action = f.level == 7 && f.difficulty == 1 ? ResultAction::kCutscene
                                                          : ResultAction::kLeaveToMap;
    }
    return route;
}
