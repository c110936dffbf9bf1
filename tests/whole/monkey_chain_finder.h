#pragma once
#include <random>
#include <vector>

#include "board/rules/board_geometry.h"

class BoardRules;

// A chain the rules would take, as a player who knows them sees it: orthogonal steps over
// cells that may join, of one colour, through exactly one power star where the level has
// them and through at most one elsewhere. The search starts from the stars (where a chain
// needs one) and from a few cells the generator picks, and keeps the longest path it finds
// within a fixed budget, so that a seed's play stays the same. Empty when none of three
// cells or more was found.
std::vector<CellIndex> FindChain(const BoardRules& board, std::mt19937& random, int maxLength);

// A screen point the board takes as the cell (CellAtPoint), near the tile's middle.
ScreenPoint PointOnCell(CellIndex cell);
