// The built-in mazes: read back from the layouts file as the game ships them, every floor
// cell reachable, and broken files refused with a reason.
#include <gtest/gtest.h>

#include <queue>
#include <string>
#include <vector>

#include "modes/maze/maze_layouts.h"

namespace {

// Each maze as ten rows of ten cells, '.' floor and '#' block.
const char* const kMazes[kMazeLayoutCount][10] = {
    {"##########", "#........#", "#.#.##.#.#", "#........#", "#.#.##.#.#", "#.#.##.#.#",
     "#........#", "#.#.##.#.#", "#........#", "##########"},
    {"##########", "#...#....#", "#.#...#.##", "#...#....#", "#.#...#.##", "#...#....#",
     "#.#...#.##", "#...#....#", "#.#...#..#", "##########"},
    {"##########", "#........#", "#.##.#.#.#", "#.#...##.#", "#...#....#", "#.#..#.#.#",
     "#..#...#.#", "#.##.###.#", "#........#", "##########"},
    {".#.#.#.#..", ".........#", "#.##..##..", "..#....#.#", "#...##....", "....##...#",
     "#.#....#..", "..##..##.#", "#.........", "..#.#.#.#."},
    {"##.###.###", "#........#", ".##.##.##.", "..........", "#.##.#.#.#", "#.#.#.##.#",
     "..........", ".##.##.##.", "#........#", "##.###.###"},
    {"..........", ".##.##.##.", "........#.", ".##.#.#.#.", ".#...##...", "...##...#.",
     ".#.#.#.##.", ".#........", ".##.##.##.", ".........."},
    {"#........#", "..#.##.#..", ".##.....#.", "....#.#...", ".#.##.#.#.", ".#.#.##.#.",
     "...#.#....", ".#.....##.", "..#.##.#..", "#........#"},
};
// One less than the maze's floor cells: maze 1 has 48 of them and 47 diamonds.
const int kDiamonds[kMazeLayoutCount] = {47, 48, 45, 67, 55, 69, 67};

// Looks at the floor bit alone, so stray extra bits in a cell go unnoticed here; the cell loop in
// the first test compares whole values for that reason.
std::string RowOf(const MazeLayout& l, int row) {
    std::string s;
    for (int col = 0; col < 10; ++col) s += (l.grid.At(row, col) & MazeFloor) ? '.' : '#';
    return s;
}

TEST(MazeLayouts, TheFileReadsBackAsTheSevenMazes) {
    for (int m = 0; m < kMazeLayoutCount; ++m) {
        // Mazes are numbered from 1 and the tables here from 0.
        const MazeLayout* l = MazeLayoutFor(m + 1);
        // An ASSERT, because l is dereferenced from here on, and again without a check in the
        // rates loop.
        ASSERT_NE(l, nullptr) << m + 1;
        for (int row = 0; row < 10; ++row) EXPECT_EQ(RowOf(*l, row), kMazes[m][row]) << m + 1;
        for (uint8_t c : l->grid.cells) EXPECT_TRUE(c == MazeFloor || c == MazeBlock);
        EXPECT_EQ(l->FloorCount() - 1, kDiamonds[m]) << m + 1;
        EXPECT_EQ(l->diamonds, kDiamonds[m]);
        // Mazes 4 and 6 have open corners and start their pieces there: the imp at (9, 9), the
        // ghosts at (9, 0) and (0, 9). The others start one cell in, at (8, 8), (8, 1) and (1, 8);
        // in maze 6 the cell (8, 8) is a block.
        const bool corner = m == 3 || m == 5;
        EXPECT_EQ(l->impRow, corner ? 9 : 8);
        EXPECT_EQ(l->impCol, corner ? 9 : 8);
        EXPECT_EQ(l->ghostRow[0], corner ? 9 : 8);
        EXPECT_EQ(l->ghostCol[0], corner ? 0 : 1);
        EXPECT_EQ(l->ghostRow[1], corner ? 0 : 1);
        EXPECT_EQ(l->ghostCol[1], corner ? 9 : 8);
        EXPECT_FLOAT_EQ(l->ghostDelay[0], 0.5f);
        EXPECT_FLOAT_EQ(l->ghostDelay[1], 0);
    }
    const float rates[kMazeLayoutCount] = {0.03f, 0.026f, 0.026f, 0.02f, 0.02f, 0.02f, 0.03f};
    for (int m = 0; m < kMazeLayoutCount; ++m) EXPECT_FLOAT_EQ(MazeLayoutFor(m + 1)->glassRate, rates[m]);
    // 0 and 8 lie just past either end of the valid 1 to 7.
    EXPECT_EQ(MazeLayoutFor(0), nullptr);
    EXPECT_EQ(MazeLayoutFor(8), nullptr);
    EXPECT_EQ(MazeLayoutFor(-1), nullptr);
}

TEST(MazeLayouts, EveryFloorCellIsReachableFromTheImpAndTheGhostsStartOnFloor) {
    const int dr[4] = {-1, 0, 1, 0}, dc[4] = {0, -1, 0, 1};
    for (int m = 1; m <= kMazeLayoutCount; ++m) {
        const MazeLayout& l = *MazeLayoutFor(m);
        // A cell's index is ten times its row plus its column, so the start (8, 8) is 88.
        bool seen[100] = {};
        std::queue<int> open;
        open.push(10 * l.impRow + l.impCol);
        seen[open.front()] = true;
        int reached = 0;
        while (!open.empty()) {
            const int at = open.front();
            open.pop();
            ++reached;
            for (int d = 0; d < 4; ++d) {
                // At the rim r or c can be -1 or 10. At answers with a wall there, so the test
                // below stops before it indexes seen; going up from (0, 3) would otherwise read
                // seen[-7].
                const int r = at / 10 + dr[d], c = at % 10 + dc[d];
                if ((l.grid.At(r, c) & MazeFloor) && !seen[10 * r + c]) {
                    // Marked when queued rather than when taken out, so no cell is queued twice
                    // and reached counts distinct cells.
                    seen[10 * r + c] = true;
                    open.push(10 * r + c);
                }
            }
        }
        // A pocket cut off from the imp would hold diamonds it could never fetch, and would make
        // reached the smaller number.
        EXPECT_EQ(reached, l.FloorCount()) << "maze " << m;
        for (int k = 0; k < 2; ++k)
            EXPECT_TRUE(l.grid.At(l.ghostRow[k], l.ghostCol[k]) & MazeFloor) << "maze " << m;
        for (int r = 0; r < 10; ++r)
            for (int c = 0; c < 10; ++c) {
                if (!(l.grid.At(r, c) & MazeFloor)) continue;
                // Follows from the count above for a maze of more than one floor cell, but names
                // the cell when it fails. A ghost standing on a floor cell needs at least one way
                // out.
                int floors = 0;
                for (int d = 0; d < 4; ++d) floors += (l.grid.At(r + dr[d], c + dc[d]) & MazeFloor) != 0;
                EXPECT_GT(floors, 0) << "maze " << m << " cell " << r << "," << c;
            }
    }
}

TEST(MazeLayouts, OutsideTheBoardEveryCellIsAWall) {
    // Maze 4 is chosen for its open rim: (0, 0) and (9, 9) are floor, so the wall just outside
    // them cannot be taken for a border of blocks.
    const MazeLayout& l = *MazeLayoutFor(4);
    for (auto [r, c] : {std::pair{-1, 0}, {0, -1}, {10, 9}, {9, 10}, {-5, 20}}) {
        EXPECT_EQ(l.grid.At(r, c), kMazeOutside);
        // This is what lets a walk test a neighbour's floor bit without checking the bounds first.
        EXPECT_FALSE(l.grid.At(r, c) & MazeFloor);
    }
}

TEST(MazeLayouts, BrokenFilesAreRefusedWithAReason) {
    const std::string good(BuiltInMazeLayoutText());
    std::vector<MazeLayout> parsed;
    std::string error;
    // The untouched text has to pass first, or the refusals below would prove nothing about the
    // damage done to it.
    ASSERT_TRUE(ParseMazeLayouts(good, &parsed, &error)) << error;
    ASSERT_EQ(parsed.size(), size_t(kMazeLayoutCount));

    // Changes the first match only, in a copy. If the text to replace is gone from the file, the
    // EXPECT reports it instead of leaving an unbroken case to puzzle over.
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        const size_t at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        if (at != std::string::npos) text.replace(at, from.size(), to);
        return text;
    };
    struct Case {
        std::string text;
        const char* why;
    };
    // Each case does one kind of damage. The first row loses a cell, while the second keeps ten
    // and has a 7 among them. Maze 7 has 68 floor cells, so a stated 66 diamonds contradicts its
    // grid. Cutting the text at the first "| 9 |" takes away that row and all that follows.
    const Case cases[] = {
        {replaced("| 3 | 2 1 1 1 1 1 1 1 1 2 |", "| 3 | 2 1 1 1 1 1 1 1 2 |"), "not ten cells"},
        {replaced("| 3 | 2 1 1 1 1 1 1 1 1 2 |", "| 3 | 2 1 1 1 1 1 7 1 1 2 |"), "neither 1 nor 2"},
        {replaced("| 5 | 0.02 | (8, 8) |", "| 5 | 0.02 | (8, 8, 1) |"), "incomplete"},
        {replaced("| 2 | 0.026 | (8, 8) | (8, 1), 0.5 s | (1, 8), 0 s | 48 |", ""), "no settings"},
        {replaced("| 7 | 0.03 | (8, 8) | (8, 1), 0.5 s | (1, 8), 0 s | 67 |",
                  "| 7 | 0.03 | (8, 8) | (8, 1), 0.5 s | (1, 8), 0 s | 66 |"),
         "counts its diamonds"},
        {replaced("| 1 | 0.03 | (8, 8) |", "| 1 | 0.03 | (8, 12) |"), "off the board"},
        {replaced("| 1 | 0.03 | (8, 8) |", "| 1 | 0.03 | (0, 0) |"), "on a wall"},
        {good.substr(0, good.find("| 9 |")), "row 9 is missing"},
        {"", "row 0 is missing"},
    };
    for (const Case& c : cases) {
        // Still holds the seven mazes of the good parse, or the check below for an empty result
        // would mean nothing.
        parsed.clear();
        error.clear();
        EXPECT_FALSE(ParseMazeLayouts(c.text, &parsed, &error)) << c.why;
        // Matches only part of the message, so the wording around the reason is free to change.
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        // A late error must not hand over the mazes read before it, as with the wrong count in
        // maze 7.
        EXPECT_TRUE(parsed.empty());
    }
}

}  // namespace
