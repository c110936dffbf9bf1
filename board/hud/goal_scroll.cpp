/*
 * Keeps need and have counts for up to six entries on two sides and draws them as boxes. SetEntry
 * and SetSecondEntry fill a side, Add raises the side chosen by otherSide and marks the entry
 * dirty, and DrawOverlay redraws the marked entries. The query methods work from the same counts,
 * limited to the entries that the game's item kinds use. Entry k takes its picture from item kind
 * k.
 */
#include "board/hud/goal_scroll.h"

#include <cstdio>
#include <cstring>

#include "board/game_screen.h"
#include "board/hud/hud_drawing.h"
#include "platform/display/display.h"
#include "platform/graphics/pixel_effects.h"

GoalScroll::GoalScroll(GameScreen* game) : game(game) {
    owner = game;
    underline = LoadHudImage("data\\scroll\\req_underline.png");
    progressUnderline = LoadHudImage("data\\scroll\\req_underline_action.png");
    char path[64];
    for (int d = 0; d < 10; ++d) {
        std::snprintf(path, sizeof path, "data//fonts//req_font//%d.png", d);
        digits[d] = LoadHudImage(path);
    }
    doneStamp = LoadHudImage("data\\scroll\\req_done.png");
    tick = LoadHudImage("data\\scroll\\tick.png");
}

// Without a game no entry is used, and kinds beyond the sixth get no entry.
int GoalScroll::UsedCount() const {
    const int n = game ? game->itemKinds.kindCount : 0;
    return n < kMaxEntries ? n : kMaxEntries;
}

const ItemKind* GoalScroll::KindOf(int entry) const {
    return game && Used(entry) ? &game->itemKinds.itemKinds[entry] : nullptr;
}

namespace {
void Fill(GoalEntry& e, int need, int have) {
    // have is limited by the already clamped need: need 5 with have 9 stores 5 of 5. This keeps
    // need - have from going negative in the sums below.
    e.need = static_cast<uint16_t>(need < 0 ? 0 : need > 0xffff ? 0xffff : need);
    e.have = static_cast<uint16_t>(have < 0 ? 0 : have > e.need ? e.need : have);
    // Filling an entry does not schedule a redraw; that takes MarkEntryDirty, Add or a direct draw
    // call.
    e.dirty = 0;
}
}  // namespace

void GoalScroll::SetEntry(int entry, int need, int have) {
    // Checked against the array size, not UsedCount, so entries can be filled before the item
    // kinds are known.
    if (entry >= 0 && entry < kMaxEntries) Fill(entries[entry], need, have);
}

void GoalScroll::SetSecondEntry(int entry, int need, int have) {
    if (entry >= 0 && entry < kMaxEntries) Fill(secondEntries[entry], need, have);
}

bool GoalScroll::Add(int entry, int n) {
    if (!Used(entry)) return false;
    GoalEntry& e = otherSide ? secondEntries[entry] : entries[entry];
    if (e.have >= e.need) return false;
    e.dirty = 1;
    // Summed as int so that neither a large nor a negative n wraps the 16-bit field. With need 5
    // and have 3, adding 4 gives 7, is stored as 5 and returns true.
    const int sum = int(e.have) + n;
    if (sum >= e.need) {
        e.have = e.need;
        lastCompleted = static_cast<int8_t>(entry);
        return true;
    }
    e.have = static_cast<uint16_t>(sum < 0 ? 0 : sum);
    return false;
}

bool GoalScroll::IsComplete() const {
    // Also true when no entry is used, since 0 - 0 is 0.
    return CountNotDone() == 0;
}

bool GoalScroll::IsEntryDone(int entry) const {
    return Used(entry) && Current()[entry].have >= Current()[entry].need;
}

bool GoalScroll::IsOtherEntryDone(int entry) const {
    return Used(entry) && Other()[entry].have >= Other()[entry].need;
}

int GoalScroll::CountDone() const {
    int done = 0;
    for (int k = 0; k < UsedCount(); ++k) done += IsEntryDone(k);
    return done;
}

int GoalScroll::CountNotDone() const {
    return UsedCount() - CountDone();
}

namespace {
int Remaining(const GoalEntry* side, int count) {
    int sum = 0;
    for (int k = 0; k < count; ++k) sum += side[k].need - side[k].have;
    return sum;
}
}  // namespace

int GoalScroll::CountRemaining() const {
    return Remaining(Current(), UsedCount());
}
int GoalScroll::CountRemainingOther() const {
    return Remaining(Other(), UsedCount());
}

int GoalScroll::GetHave(int entry) const {
    return Used(entry) ? entries[entry].have : 0;
}

// Sums the counts before dividing, so large needs weigh more; the division truncates, and 2 of 3
// gives 66.
int GoalScroll::PercentDone() const {
    int have = 0;
    int need = 0;
    for (int k = 0; k < UsedCount(); ++k) {
        have += entries[k].have;
        need += entries[k].need;
    }
    return need > 0 ? have * 100 / need : 100;
}

void GoalScroll::MarkEntryDirty(int entry) {
    if (entry < 0 || entry >= kMaxEntries) return;
    entries[entry].dirty = 1;
    secondEntries[entry].dirty = 1;
}

int GoalScroll::ColumnX(int entry) {
    // Even entries stand at x 26 and odd ones at 126, except entry 5, which gets a row of its own
    // in the left column.
    return entry == 5 ? 26 : 26 + 100 * (entry % 2);
}

int GoalScroll::FirstRowY(int entry, bool duel) {
    // Entries 0 and 1 give 55, 2 and 3 give 110, entry 4 gives 165, and entry 5 follows at 220.
    const int y = entry == 5 ? 220 : 55 * (entry / 2 + 1);
    return duel ? y - 5 : y;
}

int GoalScroll::SecondRowY(int entry) {
    // Mirrors the first side upwards: 487, 432, 377, then 322 for entry 5.
    return entry == 5 ? 322 : 542 - 55 * (entry / 2 + 1);
}

void GoalScroll::DrawNumber(int centreX, int value, int y, Surface* target) const {
    char text[16];
    // The clamp also keeps a minus sign out of the text, which would index outside digits.
    std::snprintf(text, sizeof text, "%d", value < 0 ? 0 : value);
    const int count = static_cast<int>(std::strlen(text));
    // Half of the 14-pixel pitch per digit: two digits around 62 start at 48 and 62.
    int x = centreX - 7 * count;
    for (int k = 0; k < count; ++k, x += 14) BlitAt(SurfaceOf(digits[text[k] - '0']), target, x, y);
}

void GoalScroll::DrawOne(const GoalEntry& e, int entry, int x0, int y0, bool second) {
    Surface* screen = GetScreenSurface();
    Surface* back = SurfaceOf(owner->backImage);
    const int bx = x0 + 3;
    const int by = y0 + 3;
    // The entry is drawn into the back image over a clean copy of what lay there, so that
    // no later copy from the back image (a puff's, the board's) can erase it.
    std::unique_ptr<Image>& clean = cleanBoxes_[second ? 1 : 0][entry];
    if (!clean) {
        // The capture has to precede the first drawing into this box, because every later redraw
        // starts from it.
        clean.reset(Image::CreateBlank(kBoxW, kBoxH, false));
        CopyArea(back, bx, by, kBoxW, kBoxH, SurfaceOf(clean), 0, 0);
    } else {
        CopyArea(SurfaceOf(clean), 0, 0, kBoxW, kBoxH, back, bx, by);
    }
    BlitAt(SurfaceOf(underline), back, x0 + 4, y0 + 36);
    if (e.have > 0) {
        Surface* progress = SurfaceOf(progressUnderline);
        if (e.have < e.need && progress) {
            // The width starts at 5 and grows with the share: 1 of 4 gives 24.5, cut to 24. It
            // never reaches 0, which BlitPart would take as the full width.
            const int w = static_cast<int>(double(e.have) / e.need * 78 + 5);
            BlitPart(progress, 0, 0, w, 25, back, x0 + 4, y0 + 36);
        } else {
            BlitAt(progress, back, x0 + 4, y0 + 36);
        }
    }
    const ItemKind* kind = KindOf(entry);
    Surface* picture = kind ? SurfaceOf(kind->image) : nullptr;
    const int px = x0 + (kind ? kind->offX : 0);
    const int py = y0 + (kind ? kind->offY : 0);
    if (e.have >= e.need) {
        if (picture) BlitSepiaTint(picture, back, px, py);
        BlitAt(SurfaceOf(tick), back, x0 + 43, y0 + 9);
        BlitAt(SurfaceOf(doneStamp), back, x0 + 23, y0 + 28);
    } else {
        BlitAt(picture, back, px, py);
        DrawNumber(x0 + 62, e.need - e.have, y0 + 13, back);
    }
    // The overlay runs after the owner's copy to the screen, so the box is copied across here.
    CopyArea(back, bx, by, kBoxW, kBoxH, screen, bx, by);
    owner->AddDirtyRect(bx, by, kBoxW, kBoxH);
}

void GoalScroll::DrawEntry(int entry, bool /*restoreFirst*/) {
    if (!Used(entry)) return;
    DrawOne(entries[entry], entry, ColumnX(entry), FirstRowY(entry, owner->IsDuel()), false);
}

void GoalScroll::DrawSecondEntry(int entry, bool /*restoreFirst*/) {
    if (!Used(entry)) return;
    DrawOne(secondEntries[entry], entry, ColumnX(entry), SecondRowY(entry), true);
}

void GoalScroll::DrawOverlay() {
    for (int k = 0; k < UsedCount(); ++k) {
        if (!entries[k].dirty) continue;
        entries[k].dirty = 0;
        DrawEntry(k, true);
    }
    // Outside a duel the second side's dirty flags simply stay set.
    if (!owner->IsDuel()) return;
    for (int k = 0; k < UsedCount(); ++k) {
        if (!secondEntries[k].dirty) continue;
        secondEntries[k].dirty = 0;
        DrawSecondEntry(k, true);
    }
}
