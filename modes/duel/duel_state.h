#pragma once
#include <cstdint>

// The duel screen's own state machine. States 4 to 9 are the computer opponent's: while one
// of them runs, the opponent drives the board.
enum DuelState : int32_t {
    DuelIdle = 0,  // a human moves, or the computer waits for the board
    DuelOpeningPause = 1,
    DuelBannerFading = 2,
    DuelSpellBookOpening = 3,
    DuelPointerToChain = 4,  // the pointer travels along the chain it draws
    DuelPointerToSpell = 5,  // the pointer travels to a spell button
    DuelReleasing = 6,
    DuelWaiting = 7,
    DuelPointerToSwapCell = 8,
    DuelThinking = 9,
    DuelEndDelay = 20,
    DuelTallyMedal = 21,
    DuelTallyTitle = 22,
    DuelTallyBasicScore = 23,
    DuelTallyDone = 24,
    DuelTallyMagic = 25,
    DuelTallyTotal = 26,
    DuelTallyFinished = 27,
};
