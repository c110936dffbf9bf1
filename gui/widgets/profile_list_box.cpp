/*
 * Keeps a scrolling list of profile rows and its selection in step with a scroll thumb that
 * belongs to the dialog. Three numbers drive it: count, first (the row at the top of the view) and
 * selected; SyncRow derives the rest from them. Keys, arrow buttons and clicks change first and
 * selected, then go through SelectionMoved, which notifies the dialog and places the thumb. In the
 * other direction ScrollFromThumb sets first from the thumb and leaves the selection alone. The
 * constructor prepares the backgrounds, so Draw just pastes pictures and adds text.
 */
#include "gui/widgets/profile_list_box.h"

#include <algorithm>
#include <cstdio>

#include "gui/dialog.h"
#include "gui/surface_ops.h"
#include "gui/widgets/v_slider.h"
#include "platform/audio/sound_bank.h"
#include "platform/display/events.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/graphics/surface.h"
#include "platform/input/mouse_position.h"
#include "shell/profile/profile_store.h"

namespace {

constexpr int kRowW = 487;
constexpr int kRowH = 35;
constexpr int kButtonW = 30;
constexpr int kButtonH = 35;
constexpr size_t kMaxText = 63;

std::unique_ptr<Image> LoadFramePiece(int n) {
    char colour[40], alpha[40];
    std::snprintf(colour, sizeof colour, "data//pframe//pf%d.bmp", n);
    std::snprintf(alpha, sizeof alpha, "data//pframe//pf%d_a.bmp", n);
    return std::unique_ptr<Image>(Image::LoadWithAlpha(colour, alpha));
}

std::unique_ptr<Image> LoadFramePng(int n) {
    char path[40];
    std::snprintf(path, sizeof path, "data//pframe//pf%d.png", n);
    return std::unique_ptr<Image>(Image::Load(path));
}

// A copy of the area with a picture drawn on it.
std::unique_ptr<Image> Look(Surface* from, int x, int y, const Image* picture, int px, int py) {
    // The picture is drawn onto a copy of the dialog image, so its transparent parts show the
    // right background and Draw can paste the result as one piece.
    std::unique_ptr<Image> look = CopyArea(from, x, y, kButtonW, kButtonH);
    DrawImage(picture, look->GetSurface(), px, py);
    return look;
}

// Null becomes an empty string. The limit counts bytes: of a 70-byte text the first 63 are kept.
std::string Clipped(const char* text) {
    if (!text) return {};
    std::string s(text);
    if (s.size() > kMaxText) s.resize(kMaxText);
    return s;
}

void DrawCentredOn(const BitmapFont* font, const char* text, Surface* target, int cx, int y) {
    DrawText(font, text, target, cx - TextWidth(font, text) / 2, y);
}

}  // namespace

ProfileListBox::ProfileListBox(Dialog* owner, bool withScores, int anchorFlags, int dx, int dy,
                               int widgetId, int rows) {
    id = widgetId;
    parent = owner;
    anchor = uint8_t(anchorFlags);
    hasScores = withScores ? 1 : 0;
    w = 538;
    h = 330;
    PlaceByAnchor();
    x += dx;
    y += dy;
    shownRect = {x - 12, y, 538, 330};
    dirty = 1;
    if (parent && parent->font) rowFont.reset(parent->font->CreateTinted(120, 120, 120));

    // The panel and the frame are painted into the dialog's own image, not onto the screen, so
    // they become part of the background that widgets copy from it afterwards.
    Surface* image = parent && parent->image ? parent->image->GetSurface() : nullptr;
    if (image) {
        std::unique_ptr<Image> panel(Image::CreateBlank(515, 286, false));
        if (Surface* s = panel->GetSurface()) {
            FillRect(s, nullptr, 0);
            // Colour 0 at alpha 90 of 255 dims the dialog image under the rows by about a third
            // instead of hiding it.
            SetSurfaceAlpha(s, true, 90);
            DrawSurface(s, image, x - 13, y + 20);
        }
        std::unique_ptr<Image> pf1 = LoadFramePiece(1), pf2 = LoadFramePiece(2);
        std::unique_ptr<Image> pf3 = LoadFramePiece(3), pf4 = LoadFramePiece(4);
        std::unique_ptr<Image> pf6 = LoadFramePng(6);
        for (int i = 0; i < 4; ++i) {
            DrawImage(pf1.get(), image, x + 118 * i, y + 10);
            DrawImage(pf1.get(), image, x + 118 * i, y + 295);
        }
        DrawImage(pf2.get(), image, x + 472, y + 1);
        for (int i = 0; i < 7; ++i) DrawImage(pf3.get(), image, x + 472, y + 58 + 31 * i);
        DrawImage(pf4.get(), image, x + 472, y + 258);
        for (int i = 0; i < 6; ++i) DrawImage(pf6.get(), image, x - 22, y + 12 + 50 * i);
    }

    // The copies from here on must be taken after the frame has been painted into the image; taken
    // earlier, they would erase the frame when drawn.
    cornerBackgrounds_[0] = CopyArea(image, x - 32, y, 32, 32);
    cornerBackgrounds_[1] = CopyArea(image, x - 32, y + 287, 32, 32);
    {
        std::unique_ptr<Image> pf7 = LoadFramePng(7), pf8 = LoadFramePiece(8);
        std::unique_ptr<Image> pf9 = LoadFramePng(9), pf10 = LoadFramePiece(10);
        std::unique_ptr<Image> pf11 = LoadFramePng(11), pf12 = LoadFramePng(12);
        upLooks_[0] = Look(image, x + 474, y + 17, pf7.get(), 9, 9);
        upLooks_[1] = Look(image, x + 474, y + 17, pf8.get(), 6, 5);
        upLooks_[2] = Look(image, x + 474, y + 17, pf11.get(), 9, 9);
        downLooks_[0] = Look(image, x + 474, y + 266, pf9.get(), 9, 9);
        downLooks_[1] = Look(image, x + 474, y + 266, pf10.get(), 6, 5);
        downLooks_[2] = Look(image, x + 474, y + 266, pf12.get(), 9, 9);
    }
    // Both looks of a row start from the same pixels. The plain one then goes through
    // GreyscaleSurface, so the selected row stands out as the untouched one.
    for (int i = 0; i < kRows; ++i) {
        rowSelected_[i] = CopyArea(image, x - 12, y + 20 + kRowH * i, kRowW, kRowH);
        rowPlain_[i] = CopyArea(image, x - 12, y + 20 + kRowH * i, kRowW, kRowH);
        if (Surface* s = rowPlain_[i]->GetSurface()) GreyscaleSurface(s, 0);
    }
    topCorner_ = LoadFramePiece(0);
    bottomCorner_ = LoadFramePiece(5);

    // A negative row count becomes 0. From here on names holds exactly count entries, and so does
    // scores when hasScores is set; code that changes count must change them too.
    count = std::max(rows, 0);
    names.assign(size_t(count), std::string());
    if (hasScores) scores.assign(size_t(count), std::string());
    visibleRows = std::min(count, kRows);
    first = 0;
    selected = 0;
    SyncRow();
}

bool ProfileListBox::DialogIsOpen() const {
    return parent && parent->state == DialogOpen;
}

// The thumb is looked up on first use and a failed lookup is tried again later, so it may join the
// dialog after the list. The pointer is kept but not owned: the thumb must live as long as the
// list uses it.
VSlider* ProfileListBox::Thumb() {
    if (!thumb_ && parent) thumb_ = dynamic_cast<VSlider*>(parent->FindWidget(kThumbId));
    return thumb_;
}

void ProfileListBox::SyncRow() {
    // With 10 rows first can be at most 2, and with 8 or fewer it is 0, so callers may set it too
    // low or too high and leave the correction to this line.
    first = std::clamp(first, 0, std::max(0, count - kRows));
    visibleRows = std::min(count, kRows);
    if (!HasSelection() || selected < first) {
        selectedRow = -1;
    } else if (selected - first >= kRows) {
        selectedRow = kRows;
    } else {
        selectedRow = selected - first;
    }
}

void ProfileListBox::UpdateThumb() {
    thumbIndex = first;
    // A list of 10 rows can start at row 0, 1 or 2, which is 10 - 7 = 3 steps.
    thumbSteps = count - 7;
    VSlider* thumb = Thumb();
    if (!thumb) return;
    thumb->visible = count > kRows ? 1 : 0;
    thumb->dirty = 1;
    // Leaving here also keeps last above zero in the division below.
    if (!thumb->visible) return;
    // Every first row has its place on the track and every place its first row, however
    // long the list: the track is cut into count - 8 equal steps, rounded.
    const int top = parent->top + thumb->minOffset;
    const int range = thumb->maxOffset - thumb->minOffset;
    const int last = count - kRows;
    // Adding last / 2 rounds to the nearest pixel. With 11 rows, last is 3; over a range of 200,
    // first 1 gives (200 + 1) / 3 = 67 and first 2 gives 133. The 64-bit product cannot overflow
    // on a long list.
    thumb->y = top + int((int64_t(first) * range + last / 2) / last);
}

void ProfileListBox::ScrollFromThumb() {
    VSlider* thumb = Thumb();
    if (!thumb || count <= kRows) return;
    const int range = thumb->maxOffset - thumb->minOffset;
    if (range <= 0) return;
    const int d = std::clamp(thumb->y - (parent->top + thumb->minOffset), 0, range);
    const int last = count - kRows;
    // The inverse of the formula in UpdateThumb: with last 3 and range 200, a thumb 67 down gives
    // (201 + 100) / 200 = 1. The thumb itself is not moved, so it stays where the user holds it.
    first = int((int64_t(d) * last + range / 2) / range);
    thumbIndex = first;
    SyncRow();
    dirty = 1;
}

// The caller has checked that a row follows the selection. On the bottom row the step goes to the
// view alone: selected 7 with first 0 gives first 1, and the next step selects row 8.
void ProfileListBox::StepDown() {
    if (selected < first) {
        selected = first;  // from above the view: its top row
    } else if (selected >= first + kRows) {
        ++selected;
        first = selected - (kRows - 1);
    } else if (selected == first + kRows - 1) {
        ++first;  // the list scrolls under the selection
    } else {
        ++selected;
    }
    SyncRow();
}

// The mirror of StepDown; the caller has checked that selected is above 0. If the selection is
// also the top row, first is then above 0 too and can be lowered.
void ProfileListBox::StepUp() {
    if (selected >= first + kRows) {
        selected = first + kRows - 1;  // from below the view: its bottom row
    } else if (selected < first) {
        --selected;
        first = selected;
    } else if (selected == first) {
        --first;
    } else {
        --selected;
    }
    SyncRow();
}

void ProfileListBox::SelectionMoved(int sound) {
    dirty = 1;
    if (parent) {
        parent->PlayDefaultSound(sound);
        // The dialog is told before the thumb is placed, so a change its handler makes to the list
        // is included in the thumb's position.
        parent->OnNotify(NotifyListSelected, id);
    }
    UpdateThumb();
}

bool ProfileListBox::HandleInput(const InputEvent& event) {
    if (!DialogIsOpen()) return true;
    if (event.kind == EventKeyDown) {
        switch (event.key.key) {
            case VkDown:
                if (count > 0 && selected + 1 < count) {
                    StepDown();
                    SelectionMoved(kTickSound);
                }
                break;
            case VkUp:
                if (count > 0 && selected > 0) {
                    StepUp();
                    SelectionMoved(kTickSound);
                }
                break;
            case VkReturn:
                if (HasSelection() && parent) {
                    parent->PlayDefaultSound(kClickSound);
                    parent->OnNotify(NotifyListActivated, id);
                }
                break;
            default:
                UpdateThumb();
                break;
        }
        return true;
    }
    // A release ends a held arrow wherever the pointer is, so the arrow cannot stay pressed after
    // the mouse has left it.
    if (event.kind == EventMouseButtonUp && event.button.button == 1) {
        if (upPressed) {
            upPressed = 0;
            dirty = 1;
        } else if (downPressed) {
            downPressed = 0;
            dirty = 1;
        }
        return true;
    }
    if (event.kind != EventMouseButtonDown || event.button.button != 1) return true;

    const int mx = mouseX, my = mouseY;
    const bool onButtons = x + 474 < mx && mx < x + 504;
    if (onButtons && y + 17 < my && my < y + 52) {
        if (selected > 0 && count > 0) {
            StepUp();
            upPressed = 1;
            SelectionMoved(kClickSound);
        }
        return true;
    }
    if (onButtons && y + 266 < my && my < y + 301) {
        if (count > 0 && selected + 1 < count) {
            StepDown();
            downPressed = 1;
            SelectionMoved(kClickSound);
        }
        return true;
    }
    if (!(x - 12 < mx && mx < x + 475)) return true;
    for (int i = 0; i < kRows; ++i) {
        // Both bounds are exclusive, so the pixel between two rows belongs to neither: with y 0,
        // row 0 takes 21..54 and row 1 starts at 56.
        if (!(y + 20 + kRowH * i < my && my < y + 55 + kRowH * i)) continue;
        const int k = first + i;
        if (k >= count) break;
        if (k == selected) {
            if (parent) {
                parent->PlayDefaultSound(kClickSound);
                parent->OnNotify(NotifyListActivated, id);
            }
            break;
        }
        selected = k;
        // A click on an edge row scrolls by one to reveal the next neighbour. With 10 rows and
        // first 0, a click on the bottom row selects row 7 and sets first to 1, so row 7 is drawn
        // one place higher.
        if (i == kRows - 1 && k + 1 < count) ++first;
        if (i == 0 && first > 0) --first;
        SyncRow();
        SelectionMoved(kTickSound);
        break;
    }
    return true;
}

void ProfileListBox::Draw(Surface* target) {
    if (!dirty || !target) return;
    // The fields behind the view are public, so they are brought in line once more before they are
    // used as indexes.
    SyncRow();
    DrawImage(cornerBackgrounds_[0].get(), target, x - 32, y);
    DrawImage(cornerBackgrounds_[1].get(), target, x - 32, y + 287);
    // Pressed wins over disabled: a press that brings the selection to row 0 still shows the
    // pressed arrow until the release.
    const int up = upPressed ? 1 : selected > 0 && count > 0 ? 0 : 2;
    const int down = downPressed ? 1 : selected + 1 < count ? 0 : 2;
    DrawImage(upLooks_[up].get(), target, x + 474, y + 17);
    DrawImage(downLooks_[down].get(), target, x + 474, y + 266);
    // All eight backgrounds are painted, even with fewer rows, so the text of a removed row
    // disappears.
    for (int i = 0; i < kRows; ++i) {
        const Image* look = i == selectedRow ? rowSelected_[i].get() : rowPlain_[i].get();
        DrawImage(look, target, x - 12, y + 20 + kRowH * i);
    }
    DrawImage(topCorner_.get(), target, x - 32, y);
    DrawImage(bottomCorner_.get(), target, x - 32, y + 287);

    const BitmapFont* font = parent ? parent->font : nullptr;
    static const char* const kNumerals[3] = {"I", "II", "III"};
    for (int i = 0; i < visibleRows; ++i) {
        const int k = first + i;
        if (k >= count) break;
        const int rowY = y + kRowH * i;
        // Names are drawn as plain text, whatever bytes a stored name holds.
        DrawCentredOn(k == selected ? GoldFont() : font, names[size_t(k)].c_str(), target, x + 242,
                      rowY + 19);
        // A row beyond the store's profiles shows its name without difficulty or progress.
        if (k < profileCount && profiles) {
            const PlayerProfile& p = profiles[k];
            // Other difficulty values draw no numeral, which also keeps the index within the three
            // entries.
            if (p.difficulty >= 1 && p.difficulty <= 3)
                DrawText(font, kNumerals[p.difficulty - 1], target, x, rowY + 27);
            char progress[40];
            if (p.level == 8) {
                std::snprintf(progress, sizeof progress, "GAME COMPLETED");
            } else {
                std::snprintf(progress, sizeof progress, "Stage: %d Level: %d", p.stage, p.level);
            }
            DrawCentredOn(rowFont.get(), progress, target, x + 242, rowY + 35);
        }
        if (hasScores && size_t(k) < scores.size()) {
            const char* score = scores[size_t(k)].c_str();
            DrawText(font, score, target, 790 - x - TextWidth(font, score), rowY + 27);
        }
    }
}

void ProfileListBox::SetRow(int k, const char* name, const char* scoreText) {
    if (k < 0 || k >= count) return;
    names[size_t(k)] = Clipped(name);
    if (hasScores) scores[size_t(k)] = Clipped(scoreText);
    dirty = 1;
}

// Puts row k at the bottom of the view where the list allows it: of 10 rows, k = 9 gives first 2,
// while k = 3 gives -4, which SyncRow raises to 0. A k outside the list leaves nothing selected.
// The dialog is not notified.
void ProfileListBox::Select(int k) {
    selected = k;
    first = k - (kRows - 1);
    SyncRow();
    dirty = 1;
    UpdateThumb();
}

void ProfileListBox::AddRow(const char* name, const char* scoreText) {
    names.push_back(Clipped(name));
    if (hasScores) scores.push_back(Clipped(scoreText));
    ++count;
    // The view jumps to the end so that the new row is visible; selected keeps its value and may
    // now lie above the view.
    first = count - kRows;
    SyncRow();
    dirty = 1;
}

void ProfileListBox::RemoveSelected() {
    // The last remaining row goes even when nothing is selected; longer lists lose a row only if
    // the selection is valid.
    if (count < 2) {
        names.clear();
        scores.clear();
        count = 0;
    } else if (HasSelection()) {
        names.erase(names.begin() + selected);
        if (hasScores) scores.erase(scores.begin() + selected);
        --count;
    }
    first = 0;
    // In step with the store, where profile 0 becomes current.
    selected = 0;
    SyncRow();
    dirty = 1;
    UpdateThumb();
}

void ProfileListBox::RenameRow(const char* name, int k) {
    if (k >= 0 && k < count) names[size_t(k)] = Clipped(name);
    // The row is selected after the rename; a k outside the list changes no name but still clears
    // the selection.
    Select(k);
}
