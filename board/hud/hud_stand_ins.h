#pragma once
// The HUD elements the board talks to.
#include "board/hud/game_top_bar.h"
#include "board/hud/goal_scroll.h"
#include "board/hud/magic_staff.h"
#include "board/hud/score_counter.h"
#include "board/hud/spell_book.h"
