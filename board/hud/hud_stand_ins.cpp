/*
 * Changes the stored numbers and flags of the score counter, magic staff, goal scroll and spell
 * book without putting any pixels on a surface. Changes land in the slot picked by the current
 * player or side, and dirty flags record what changed.
 */
#include "board/hud/hud_stand_ins.h"

ScoreCounter::ScoreCounter(PlayScreen* owner, int32_t first, int32_t second) {
    this->owner = owner;
    values[0] = first;
    // A negative second value means a single number; values[1] then keeps its default.
    if (second >= 0) {
        values[1] = second;
        twoNumbers = 1;
    }
}

void ScoreCounter::Add(int32_t n) {
    // Masking with 1 keeps the index inside the two slots.
    values[current & 1] += n;
    dirty[current & 1] = 1;
}

void ScoreCounter::Set(int32_t value) {
    values[current & 1] = value;
    dirty[current & 1] = 1;
}

void MagicStaff::SetValues(int32_t first, int32_t second) {
    values[0] = first;
    twoNumbers = second >= 0;
    if (second >= 0) values[1] = second;
}

bool GoalScroll::Add(int entry, int n) {
    if (entry < 0 || entry >= 6) return false;
    GoalEntry& e = (otherSide ? secondEntries : entries)[entry];
    if (e.have >= e.need) return false;
    e.have = int16_t(e.have + n);
    e.dirty = 1;
    if (e.have < e.need) return false;
    // Trims an overshoot: need 5, have 3 and n 4 make 7, stored as 5.
    e.have = e.need;
    lastCompleted = int8_t(entry);
    return true;
}

void GoalScroll::SetEntry(int entry, int need) {
    if (entry < 0 || entry >= 6) return;
    // Both sides get the same need; have is left alone.
    entries[entry].need = secondEntries[entry].need = int16_t(need);
}

bool GoalScroll::IsEntryDone(int entry) const {
    if (entry < 0 || entry >= 6) return false;
    const GoalEntry& e = (otherSide ? secondEntries : entries)[entry];
    return e.have >= e.need;
}

void GoalScroll::DrawEntry(int entry, bool) {
    // Holds the last drawn entry plus one, not a count of calls.
    if (entry >= 0 && entry < 6) entriesDrawn = entry + 1;
}

void GoalScroll::DrawSecondEntry(int, bool) {}

void GoalScroll::MarkEntryDirty(int entry) {
    if (entry < 0 || entry >= 6) return;
    entries[entry].dirty = secondEntries[entry].dirty = 1;
}

SpellBook::SpellBook(PlayScreen* owner, bool duelRules) : duelRules(duelRules) {
    this->owner = owner;
}

void SpellBook::Highlight(int spell, bool on) {
    if (spell == 0 || spell == 1) highlights[spell] = on;
}

void SpellBook::ClearHighlights() {
    highlights[0] = highlights[1] = 0;
}
