#pragma once
// Shared by the board tests: an effects recorder, a way to write a board as a picture and
// mouse gestures.
#include <cstring>
#include <string>
#include <vector>

#include "board/rules/board_rules.h"

struct RecordedParticle {
    float x, y, vx, vy, lifeRate;
};

class RecordingEffects : public BoardEffects {
  public:
    void PlaySound(BoardSound sound) override { sounds.push_back(sound); }
    void SpawnParticle(float x, float y, float vx, float vy, float lifeRate) override {
        particles.push_back({x, y, vx, vy, lifeRate});
    }
    void SpawnScorePopup(int, int) override { ++popups; }
    void SpawnIceChunk(float, float) override { ++iceChunks; }
    void AddScore(int32_t points) override { score += points; }
    bool AddGoal(int entry, int count) override {
        goals.push_back({entry, count});
        return goalAnswer;
    }
    void AddMagicPoints(int32_t points) override { magic += points; }
    void ActivateCollectButton() override { collectActive = true; }
    void DeactivateCollectButton() override { collectActive = false; }
    void RedrawCell(int, int, bool) override { ++redraws; }
    void CellFilled(int i, int j) override { fills.push_back({i, j}); }
    void OnChainCollapsed(bool boost, bool freeze, bool purge, int goalDone) override {
        collapses.push_back({boost, freeze, purge, goalDone});
    }
    void OnBoardSettled() override { ++settles; }
    void OnMoveFinished(bool keepTurn) override { finished.push_back(keepTurn); }

    int Count(BoardSound sound) const {
        int n = 0;
        for (BoardSound s : sounds) n += s == sound;
        return n;
    }
    void Clear() { *this = RecordingEffects{}; }

    struct Goal {
        int entry, count;
    };
    struct Collapse {
        bool boost, freeze, purge;
        int goalDone;
    };
    std::vector<BoardSound> sounds;
    std::vector<RecordedParticle> particles;
    int popups = 0;
    int iceChunks = 0;
    int32_t score = 0;
    std::vector<Goal> goals;
    bool goalAnswer = false;
    int32_t magic = 0;
    bool collectActive = false;
    int redraws = 0;
    std::vector<CellIndex> fills;
    std::vector<Collapse> collapses;
    int settles = 0;
    std::vector<bool> finished;
};

// A board written as ten rows j = 0..9 of ten cells i = 0..9:
//   .  empty          a-f  item of colour 0-5      A-F  frozen item of colour 0-5
//   w  wooden shield  m    metal shield (both hide colour 0)
//   o  magic orb      t    treasure chest   s  power star   k  critter   T  ice tower
// Every cell gets a mana tile; links are cleared.
inline void SetBoard(BoardRules& rules, const std::vector<std::string>& rows) {
    for (int j = 0; j < kBoardSize; ++j) {
        for (int i = 0; i < kBoardSize; ++i) {
            const char ch = rows.at(j).at(i);
            BoardCell& c = rules.cells[i][j];
            c = BoardCell{CellEmpty, CellManaTile, -1, -1, 0, 0, 0};
            if (ch >= 'a' && ch <= 'f') {
                c.kind = CellItem;
                c.colour = uint8_t(ch - 'a');
            } else if (ch >= 'A' && ch <= 'F') {
                c.kind = CellFrozenItem;
                c.colour = uint8_t(ch - 'A');
            } else if (ch == 'w' || ch == 'm') {
                c.kind = CellShield;
                c.sub = ch == 'm';
            } else if (ch == 'o') {
                c.kind = CellMagicOrb;
            } else if (ch == 't') {
                c.kind = CellTreasure;
            } else if (ch == 's') {
                c.kind = CellPowerStar;
            } else if (ch == 'k') {
                c.kind = CellCritter;
                rules.critterI = i;
                rules.critterJ = j;
            } else if (ch == 'T') {
                c.kind = CellIceTower;
            }
        }
    }
    int stars = 0;
    for (auto& column : rules.cells)
        for (BoardCell& c : column) stars += c.kind == CellPowerStar;
    rules.starsOnBoard = stars;
}

// Presses on the first cell, drags over the others and releases on the last.
inline void DragChain(BoardRules& rules, const std::vector<CellIndex>& path) {
    rules.HandleChainMouse({BoardMouseEvent::ButtonDown, 1}, path.front());
    for (size_t k = 1; k < path.size(); ++k) {
        rules.HandleChainMouse({BoardMouseEvent::Motion, 0}, path[k]);
    }
    rules.HandleChainMouse({BoardMouseEvent::ButtonUp, 1}, path.back());
}

// Builds the chain with the button held, without releasing.
inline void HoldChain(BoardRules& rules, const std::vector<CellIndex>& path) {
    rules.HandleChainMouse({BoardMouseEvent::ButtonDown, 1}, path.front());
    for (size_t k = 1; k < path.size(); ++k) {
        rules.HandleChainMouse({BoardMouseEvent::Motion, 0}, path[k]);
    }
}

// Runs frames of dt until the board waits for a chain again (or the frame limit is hit).
inline int RunUntilWaiting(BoardRules& rules, float dt = 0.016f, int limit = 100000) {
    int frames = 0;
    while (rules.playState != PlayWaiting && frames < limit) {
        rules.Update(dt);
        rules.UpdateDrawn();
        ++frames;
    }
    return frames;
}
