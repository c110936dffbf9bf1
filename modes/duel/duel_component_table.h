#pragma once

// The 39 components a duel can ask for, by the index the profiles store (the story uses
// the same indices). Three of them borrow another component's alpha picture.
struct DuelComponentFiles {
    const char* picture;
    const char* alpha;
};
inline constexpr int kDuelComponentCount = 39;
extern const DuelComponentFiles kDuelComponentFiles[kDuelComponentCount];
