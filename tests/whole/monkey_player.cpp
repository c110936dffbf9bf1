#include "tests/whole/monkey_player.h"

#include <algorithm>

#include "board/game_screen.h"
#include "board/rules/board_geometry.h"
#include "gui/main_menu_screen.h"
#include "modes/duel/duel_screen.h"
#include "platform/display/display.h"
#include "platform/graphics/surface.h"
#include "platform/host/display_host.h"
#include "platform/host/null/null_display_host.h"
#include "platform/host/virtual_key.h"
#include "shell/application.h"
#include "shell/screen.h"
#include "story/story_level_screen.h"
#include "tests/whole/monkey_chain_finder.h"

MonkeyPlayer::MonkeyPlayer(uint32_t seed) : random_(seed) {}

int MonkeyPlayer::Uniform(int lo, int hi) {
    return std::uniform_int_distribution<int>(lo, hi)(random_);
}

bool MonkeyPlayer::Chance(double p) {
    return std::uniform_real_distribution<double>(0, 1)(random_) < p;
}

void MonkeyPlayer::Note(const std::string& what) {
    actions_ += (actions_.empty() ? "" : ", ") + what;
}

void MonkeyPlayer::Restart() {
    held_ = 0;
    releaseIn_ = 0;
    dragPath_.clear();
    steadyDrag_ = false;
    heldKey_ = 0;
    focusBackIn_ = 0;
    visited_ = nullptr;
    visit_ = Visit::kRandom;
}

void MonkeyPlayer::PointAt(Application* app, int* x, int* y) {
    const std::vector<TargetBox> targets = TargetsFor(app);
    const bool onMenu = app && dynamic_cast<MainMenuScreen*>(app->currentScreen) &&
                        !app->currentScreen->modalDialog;
    // An earnest player keeps to the board and leaves the top bar's menu and rules alone.
    const bool onBoard = app && dynamic_cast<GameScreen*>(app->currentScreen) &&
                         !app->currentScreen->modalDialog && visit_ == Visit::kEarnest;
    if (!targets.empty() && (onBoard || Chance(0.8))) {
        for (int tries = 0; tries < 3; ++tries) {
            const TargetBox& t = targets[size_t(Uniform(0, int(targets.size()) - 1))];
            if (onBoard && t.y + t.h <= 60 && tries < 2) continue;
            *x = std::clamp(t.x + Uniform(0, std::max(t.w - 1, 0)), 0, 799);
            *y = std::clamp(t.y + Uniform(0, std::max(t.h - 1, 0)), 0, 599);
            // Exit ends the game and Profiles soon leaves the profile the run started with:
            // both are aimed at less often than the rest, so that a run goes far.
            const int item = onMenu ? MainMenuScreen::ClickedItem(*x, *y) : -1;
            if (item == MainMenuScreen::kExit ? Chance(0.2)
                : item == MainMenuScreen::kProfiles ? Chance(0.35)
                                                    : true)
                return;
        }
        return;
    }
    // Now and then somewhere at all, the edges and a little beyond them included.
    *x = Uniform(-20, 819);
    *y = Uniform(-20, 619);
}

void MonkeyPlayer::Move(NullDisplayHost* host, int x, int y) {
    host->PushMove(x, y);
    x_ = x;
    y_ = y;
}

void MonkeyPlayer::Press(NullDisplayHost* host, uint8_t button) {
    host->PushButton(button, true, x_, y_);
    held_ = button;
}

void MonkeyPlayer::Release(NullDisplayHost* host) {
    host->PushButton(held_, false, x_, y_);
    Note("release " + std::to_string(held_));
    held_ = 0;
    dragPath_.clear();
    steadyDrag_ = false;
}

void MonkeyPlayer::TapKey(Application* app, NullDisplayHost* host) {
    static constexpr uint8_t kSpecial[] = {VkEscape, VkReturn, VkSpace, VkBack, VkTab,
                                           VkLeft,   VkRight,  VkUp,    VkDown, VkDelete};
    uint8_t key;
    const int pick = Uniform(0, 99);
    const bool typing = TypingIntoText(app);
    // Escape on the bare main menu ends the game: a player seldom means it.
    const bool onMenu = dynamic_cast<MainMenuScreen*>(app->currentScreen) &&
                        !app->currentScreen->modalDialog;
    if (pick < (typing ? 8 : 20) && (!onMenu || Chance(0.1))) {
        key = VkEscape;
    } else if (pick < (typing ? 20 : 35)) {
        key = pick % 2 ? VkReturn : VkSpace;
    } else if (pick < (typing ? 90 : 65)) {
        key = uint8_t(Uniform(0, 9) < 8 ? 'A' + Uniform(0, 25) : '0' + Uniform(0, 9));
    } else if (pick < 80) {
        key = uint8_t(0x70 + Uniform(0, 11));  // F1..F12
    } else {
        key = kSpecial[Uniform(0, int(sizeof kSpecial) - 1)];
    }
    host->PushKey(key, true);
    Note("key " + std::to_string(key));
    if (Chance(0.7)) {
        host->PushKey(key, false);
    } else {
        heldKey_ = key;  // let go on a later pass, after the repeat may have started
    }
}

// A drag over cells of one kind next to one another, as a player builds a chain.
void MonkeyPlayer::PlanChain(Application* app) {
    auto* game = dynamic_cast<GameScreen*>(app->currentScreen);
    if (!game) return;
    int i = Uniform(0, 9), j = Uniform(0, 9);
    const uint8_t colour = game->board.cells[i][j].colour;
    const int length = Uniform(1, 7);
    for (int step = 0; step < length; ++step) {
        const ScreenPoint p = TileOrigin(i, j);
        dragPath_.push_back(p.x + 25 + Uniform(-6, 6));
        dragPath_.push_back(p.y + 26 + Uniform(-6, 6));
        int bestI = -1, bestJ = -1;
        for (int tries = 0; tries < 12 && bestI < 0; ++tries) {
            const int ni = i + Uniform(-1, 1), nj = j + Uniform(-1, 1);
            if (!OnBoard(ni, nj) || (ni == i && nj == j)) continue;
            if (game->board.cells[ni][nj].colour == colour || tries > 9) bestI = ni, bestJ = nj;
        }
        if (bestI < 0) break;
        i = bestI;
        j = bestJ;
    }
}

namespace {

// The board plays out a move (or builds): not the moment to act.
bool BoardBusy(Application* app) {
    auto* game = dynamic_cast<GameScreen*>(app->currentScreen);
    return game && game->board.playState != PlayInactive && game->board.playState != PlayWaiting;
}

// A duel in play whose computer has the turn: its pointer is the one that acts.
bool ComputerMoves(Application* app) {
    auto* duel = dynamic_cast<DuelScreen*>(app->currentScreen);
    return duel && !duel->duelEnded && duel->board.playState != PlayInactive &&
           duel->currentPlayer >= 0 && duel->currentPlayer <= 1 &&
           duel->isComputer[duel->currentPlayer];
}

// The board takes chains, or moves one.
bool BoardInPlay(Application* app) {
    auto* game = dynamic_cast<GameScreen*>(app->currentScreen);
    return game && game->board.playState != PlayInactive;
}

}  // namespace

MonkeyPlayer::Visit MonkeyPlayer::BoardVisit(Application* app) {
    Screen* screen = app ? app->currentScreen : nullptr;
    if (screen != visited_) {
        visited_ = screen;
        const int pick = Uniform(0, 99);
        // Away only from a story level, whose potion runs dry without the player; a duel
        // would wait for the turn forever.
        const bool story = dynamic_cast<StoryLevelScreen*>(screen);
        // Who took up the Guardian's challenge means to play it out.
        auto* duel = dynamic_cast<DuelScreen*>(screen);
        const int earnest = duel && duel->stake >= 1 ? 95 : 65;
        visit_ = !dynamic_cast<GameScreen*>(screen) ? Visit::kRandom
                 : pick < earnest                    ? Visit::kEarnest
                 : pick < 75 && story                ? Visit::kAway
                                                     : Visit::kRandom;
    }
    if (!screen || screen->modalDialog) return Visit::kRandom;
    // Away from a board in play only: the level's end brings the player back.
    return visit_ == Visit::kAway && !BoardInPlay(app) ? Visit::kRandom : visit_;
}

bool MonkeyPlayer::PlanRealChain(Application* app, NullDisplayHost* host) {
    auto* game = dynamic_cast<GameScreen*>(app->currentScreen);
    if (!game || game->modalDialog || game->board.playState != PlayWaiting) return false;
    const std::vector<CellIndex> chain = FindChain(game->board, random_, Uniform(5, 14));
    if (chain.empty()) return false;
    const ScreenPoint first = PointOnCell(chain[0]);
    Move(host, first.x, first.y);
    if (game->board.chain.length > 0) {
        // What random clicks left of a chain goes first, as the right button lets it go.
        host->PushButton(3, true, x_, y_);
        host->PushButton(3, false, x_, y_);
    }
    dragPath_.clear();
    for (size_t k = 1; k < chain.size(); ++k) {
        const ScreenPoint p = PointOnCell(chain[k]);
        dragPath_.push_back(p.x);
        dragPath_.push_back(p.y);
    }
    Press(host, 1);
    steadyDrag_ = true;
    Note("real chain of " + std::to_string(chain.size()) + " from " + std::to_string(x_) + "," +
         std::to_string(y_));
    return true;
}

void MonkeyPlayer::ToggleFullscreen(Application* app, AppDisplay* display) {
    // As the Options dialog switches: the picture is kept and the screen redraws itself.
    display->ToggleFullscreen();
    if (app && app->currentScreen) app->currentScreen->RedrawAll();
    if (Surface* screen = GetScreenSurface()) PresentRect(screen, 0, 0, 800, 600);
}

uint32_t MonkeyPlayer::PlanPass(Application* app, AppDisplay* display, NullDisplayHost* host) {
    actions_.clear();

    if (heldKey_ && Chance(0.3)) {
        host->PushKey(heldKey_, false);
        Note("keyup " + std::to_string(heldKey_));
        heldKey_ = 0;
    }
    if (focusBackIn_ > 0 && --focusBackIn_ == 0) {
        host->PushActivate(true);
        Note("focus back");
    }

    if (held_) {
        // A held button drags along its path, or waits, then lets go.
        if (!dragPath_.empty()) {
            const int x = dragPath_[0], y = dragPath_[1];
            dragPath_.erase(dragPath_.begin(), dragPath_.begin() + 2);
            Move(host, x, y);
            Note("drag " + std::to_string(x) + "," + std::to_string(y));
            if (dragPath_.empty()) releaseIn_ = Uniform(0, 2);
        } else if (!steadyDrag_ && Chance(0.3)) {
            int x, y;
            PointAt(app, &x, &y);
            Move(host, (x + x_) / 2, (y + y_) / 2);
            Note("drag " + std::to_string(x_) + "," + std::to_string(y_));
        }
        if (dragPath_.empty() && releaseIn_-- <= 0) Release(host);
    } else if (const Visit visit = BoardVisit(app); visit == Visit::kAway) {
        // Nobody at the board: only time passes.
    } else if (visit == Visit::kEarnest && ComputerMoves(app) && Chance(0.95)) {
        // The player watches the computer's turn.
    } else if (visit == Visit::kEarnest && Chance(0.7) && PlanRealChain(app, host)) {
        // Dragged on the coming passes.
    } else if (visit == Visit::kEarnest && BoardBusy(app) && Chance(0.8)) {
        // The player watches the board move.
    } else {
        int pick = Uniform(0, 999);
        // An earnest player keeps to the mouse: no keys, no leaving the window.
        if (visit == Visit::kEarnest && pick >= 830) pick = Uniform(0, 299);
        if (pick < 300) {
            // Only time passes.
        } else if (pick < 500) {
            int x, y;
            PointAt(app, &x, &y);
            Move(host, x, y);
            Note("move " + std::to_string(x) + "," + std::to_string(y));
        } else if (pick < 750) {
            int x, y;
            PointAt(app, &x, &y);
            Move(host, x, y);
            const uint8_t button = Chance(0.9) ? 1 : uint8_t(Uniform(2, 3));
            Press(host, button);
            Note("press " + std::to_string(button) + " at " + std::to_string(x) + "," +
                 std::to_string(y));
            releaseIn_ = Chance(0.6) ? 0 : Uniform(1, 4);
            if (releaseIn_ == 0) Release(host);
        } else if (pick < 830) {
            PlanChain(app);
            if (dragPath_.empty()) {
                int x, y;
                PointAt(app, &x, &y);
                for (int k = Uniform(1, 6); k > 0; --k) {
                    dragPath_.push_back(std::clamp(x + Uniform(-120, 120), 0, 799));
                    dragPath_.push_back(std::clamp(y + Uniform(-120, 120), 0, 599));
                }
            }
            Move(host, dragPath_[0], dragPath_[1]);
            dragPath_.erase(dragPath_.begin(), dragPath_.begin() + 2);
            Press(host, 1);
            Note("drag from " + std::to_string(x_) + "," + std::to_string(y_));
        } else if (pick < 975) {
            TapKey(app, host);
        } else if (pick < 990) {
            if (focusBackIn_ == 0) {
                host->PushActivate(false, Chance(0.3));
                focusBackIn_ = Uniform(1, 30);
                Note("focus lost");
            }
        } else if (pick < 996) {
            ToggleFullscreen(app, display);
            Note("full screen toggled");
        } else if (pick < 997 && Chance(0.3)) {
            WindowMessage close;
            close.kind = WindowMessage::Close;
            host->Push(close);
            Note("close request");
        }
    }

    // Mostly steady frames; sometimes none at all, sometimes a long stall.
    const int kind = Uniform(0, 99);
    if (kind < 55) return 16;
    if (kind < 75) return uint32_t(Uniform(1, 100));
    if (kind < 85) return 0;
    return uint32_t(Uniform(100, 500));
}
