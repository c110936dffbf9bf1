// Thousands of seeded random games: drags, clicks, right clicks, collect presses and frames
// of 1 ms to 0.5 s, on random levels, each checked by the game checker after every event.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "tests/board/board_game_checker.h"

namespace {

// The first scripts seed the fuzz target's corpus.
void SaveSeed(int game, const std::vector<uint8_t>& script) {
    const auto folder =
        std::filesystem::path(QUILLORA_BINARY_DIR) / "fuzz-corpus" / "board_rules_fuzz";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / ("game" + std::to_string(game)), std::ios::binary)
        .write(reinterpret_cast<const char*>(script.data()), std::streamsize(script.size()));
}

TEST(BoardProperty, RandomGamesKeepTheBoardsRules) {
    std::mt19937 bytes(20261219);
    int failures = 0;
    for (int game = 0; game < 2000 && failures < 5; ++game) {
        std::vector<uint8_t> script(64 + bytes() % 400);
        for (uint8_t& b : script) b = uint8_t(bytes());
        if (game < 32) SaveSeed(game, script);
        const std::string failure = board_check::RunBoardGame(script.data(), script.size());
        if (!failure.empty()) {
            ++failures;
            ADD_FAILURE() << "game " << game << ": " << failure;
        }
    }
}

}  // namespace
