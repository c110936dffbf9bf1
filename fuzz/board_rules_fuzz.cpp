// Plays the board from a script of bytes (level, then drags, clicks, right clicks, collect
// presses and frames) and stops at the first broken rule of the game checker.
#include <cstdio>
#include <cstdlib>

#include "tests/board/board_game_checker.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string failure = board_check::RunBoardGame(data, size);
    if (!failure.empty()) {
        std::fprintf(stderr, "%s\n", failure.c_str());
        std::abort();
    }
    return 0;
}
