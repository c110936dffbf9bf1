#pragma once
#include <cstdint>

// The words of the cut-scene songs, one table per cut-scene type (0 the intro, 1 to 5 after
// stages 1 to 5, 6 the outro).
struct SongWord {
    const char* word;
    float startSeconds;  // on the scene's clock
};

struct SongLine {
    const SongWord* words;
    int32_t count;  // 6 to 11
};

inline constexpr int kSongCount = 7;
inline constexpr int kSongLineCount = 12;

// The twelve lines of a type's song; null outside 0..6.
const SongLine* CutsceneSong(int type);
