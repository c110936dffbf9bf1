#pragma once
#include <cstdint>

#include "board/hud/hud_element.h"

// The HUD elements the board talks to, keeping the state it reads and writes (score, goal
// counts, magic points, spell highlights). They draw nothing and take no input; the HUD's
// own elements replace them with the same names and members.

class GameTopBar : public HudElement {
  public:
    explicit GameTopBar(PlayScreen* owner) { this->owner = owner; }
    void Update(float) override {}
    bool HandleInput(const InputEvent&) override { return false; }
};

class ScoreCounter : public HudElement {
  public:
    // A negative second value selects one number.
    ScoreCounter(PlayScreen* owner, int32_t first, int32_t second);
    void Update(float) override {}
    bool HandleInput(const InputEvent&) override { return false; }
    void Add(int32_t n);
    void Set(int32_t value);

    int32_t values[2] = {0, 0};
    uint8_t dirty[2] = {0, 0};
    uint8_t twoNumbers = 0;
    int32_t current = 0;
};

class MagicStaff : public HudElement {
  public:
    explicit MagicStaff(PlayScreen* owner) { this->owner = owner; }
    void Update(float) override {}
    bool HandleInput(const InputEvent&) override { return false; }
    // A negative second value selects one number.
    void SetValues(int32_t first, int32_t second);
    void AddPoints(int32_t n) { values[currentPlayer] += n; }
    int32_t CurrentPoints() const { return values[currentPlayer]; }

    uint8_t twoNumbers = 0;
    int32_t values[2] = {0, 0};
    int32_t currentPlayer = 0;
};

struct GoalEntry {
    int16_t need = 0;
    int16_t have = 0;
    uint8_t dirty = 0;
};

class GoalScroll : public HudElement {
  public:
    explicit GoalScroll(PlayScreen* owner) { this->owner = owner; }
    void Update(float) override {}
    bool HandleInput(const InputEvent&) override { return false; }
    // On the current side: true when the entry has just been completed.
    bool Add(int entry, int n);
    void SetEntry(int entry, int need);
    bool IsEntryDone(int entry) const;
    void DrawEntry(int entry, bool restoreFirst);
    void DrawSecondEntry(int entry, bool restoreFirst);
    // Marks an entry of both sides for redraw.
    void MarkEntryDirty(int entry);

    GoalEntry entries[6];
    GoalEntry secondEntries[6];
    int32_t otherSide = 0;
    int8_t lastCompleted = -1;
    int32_t entriesDrawn = 0;  // entries shown so far by the presentation
};

class SpellBook : public HudElement {
  public:
    SpellBook(PlayScreen* owner, bool duelRules);
    void Update(float) override {}
    bool HandleInput(const InputEvent&) override { return false; }
    void Highlight(int spell, bool on);
    void ClearHighlights();
    void Open() { open = 1; }
    void Close() { open = 0; }

    const bool duelRules;
    uint8_t castingEnabled = 0;
    uint8_t highlights[2] = {0, 0};
    uint8_t open = 0;
};
