// Thousands of seeded random games: drags, clicks, right clicks, collect presses and frames
// of 1 ms to 0.5 s, on random levels, each checked by the game checker after every event.
#include <gtest/gtest.h>

#include <random>

#include "tests/board/board_game_checker.h"

namespace {

TEST(BoardProperty, RandomGamesKeepTheBoardsRules) {
    std::mt19937 bytes(20261219);
    int failures = 0;
    for (int game = 0; game < 2000 && failures < 5; ++game) {
        std::vector<uint8_t> script(64 + bytes() % 400);
        for (uint8_t& b : script) b = uint8_t(bytes());
        const std::string failure = board_check::RunBoardGame(script.data(), script.size());
        if (!failure.empty()) {
            ++failures;
            ADD_FAILURE() << "game " << game << ": " << failure;
        }
    }
}

}  // namespace
