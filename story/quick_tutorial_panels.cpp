// Drawing of the quick tutorial's four panels, each inside its clip rectangle.
#include <algorithm>
#include <cmath>
#include <string>

#include "gui/frame_painting.h"
#include "platform/display/display.h"
#include "platform/graphics/pixel_effects.h"
#include "platform/graphics/surface.h"
#include "platform/host/clock.h"
#include "shell/application.h"
#include "story/quick_tutorial_screen.h"

namespace {
// Added to TileOrigin to place each demo board in its panel. CellCentreX and CellCentreY have the
// first pair worked into their constants, so moving that board means changing them too, or the
// pointer misses the cells.
constexpr int kChainsDx = -148, kChainsDy = -166;
constexpr int kMagicDx = -342, kMagicDy = 47;

bool HasPixels(const Image* image) {
    return image && image->GetSurface() && image->GetSurface()->pixels;
}

void Put(const Image* image, Surface* screen, int x, int y) {
    // A picture that did not load is skipped, leaving a gap in the panel.
    if (!HasPixels(image) || !screen) return;
    Rect at = MakeRect(x, y, 0, 0);
    BlitSurface(image->GetSurface(), nullptr, screen, &at);
}

// A picture at an opacity: its own alpha scaled when it has one, else a constant alpha.
void PutFaded(const Image* image, Surface* screen, int x, int y, int opacity) {
    if (!HasPixels(image) || !screen || opacity <= 0) return;
    Surface* s = image->GetSurface();
    if (s->format && s->format->aMask) {
        BlitAlphaScaled(screen, s, x, y, std::min(opacity, 255));
    } else {
        SetSurfaceAlpha(s, opacity < 255, uint8_t(std::min(opacity, 255)));
        Put(image, screen, x, y);
        // The constant alpha belongs to the surface and would outlast this call, so it is switched
        // off again for later plain draws.
        SetSurfaceAlpha(s, false, 255);
    }
}

bool InChain(const BoardRules& board, int i, int j) {
    // OnBoard comes first to guard the index. A neighbour off the board counts as outside the
    // chain, so a chain at the edge still gets its border.
    return OnBoard(i, j) && (board.cells[i][j].flags & CellInChain) &&
           board.cells[i][j].kind != CellEmpty;
}
}  // namespace

void QuickTutorialScreen::DrawDemoBoard(Surface* screen, const BoardRules& board, int dx, int dy,
                                        bool outline) {
    const bool sliding = board.playState == PlaySlide;
    // Back to front: rows of equal i + j lie on one screen row.
    for (int sum = 0; sum <= 18; ++sum) {
        // The limits keep both i and j within 0..9: for sum 12, i runs from 3 to 9 while j runs
        // from 9 to 3.
        for (int i = std::max(0, sum - 9); i <= std::min(9, sum); ++i) {
            const int j = sum - i;
            const BoardCell& c = board.cells[i][j];
            const ScreenPoint o = TileOrigin(i, j);
            const bool lit = (c.flags & CellInChain) != 0 && !sliding;
            // Matches the load order of tiles_: 0 plain, 1 plain lit, 2 mana, 3 mana lit. A mana
            // tile in the chain gives 2 + 1 = 3.
            const int tile = ((c.flags & CellManaTile) ? 2 : 0) + (lit ? 1 : 0);
            Put(tiles_[tile].get(), screen, o.x + dx, o.y + dy);
        }
    }
    // Items get a second pass so that no tile drawn later can cover the item of a cell before it.
    for (int sum = 0; sum <= 18; ++sum) {
        for (int i = std::max(0, sum - 9); i <= std::min(9, sum); ++i) {
            const int j = sum - i;
            const BoardCell& c = board.cells[i][j];
            // The kinds come from the level table; if that gave none, kindCount is too small for
            // the colour and the cell shows its tile alone.
            if (c.kind != CellItem || c.colour >= kinds_.kindCount) continue;
            const ItemKind& kind = kinds_.itemKinds[c.colour];
            ScreenPoint o = TileOrigin(i, j);
            int x = o.x + dx + kind.offX, y = o.y + dy + kind.offY;
            // During a slide nextI and nextJ name the cell the item moves to. At progress 0.5 an
            // item with 26 pixels to go is drawn 13 along; the cap at 1 stops it from
            // overshooting.
            if (sliding && OnBoard(c.nextI, c.nextJ) && (c.flags & CellAnimated)) {
                const ScreenPoint to = TileOrigin(c.nextI, c.nextJ);
                const float p = std::min(board.slideProgress, 1.0f);
                x += int((to.x - o.x) * p);
                y += int((to.y - o.y) * p);
            }
            Put(kind.image.get(), screen, x, y);
        }
    }
    // The outline follows nextI and nextJ as chain links, which they are not during a slide.
    if (outline && !sliding) DrawDemoChainOutline(screen, board, dx, dy);
}

void QuickTutorialScreen::DrawDemoChainOutline(Surface* screen, const BoardRules& board, int dx,
                                               int dy) {
    // A negative start means there is no chain.
    if (board.chain.startI < 0) return;
    // The chain's cells from its start, to count them from the end.
    int pathI[100], pathJ[100];
    int n = 0;
    // The walk ends at the first link that leaves the board. The limit of 100, one entry for each
    // cell of the 10 x 10 board, keeps the arrays from overflowing if the links form a loop.
    for (int i = board.chain.startI, j = board.chain.startJ; OnBoard(i, j) && n < 100;) {
        pathI[n] = int8_t(i);
        pathJ[n] = int8_t(j);
        ++n;
        const BoardCell& c = board.cells[i][j];
        i = c.nextI;
        j = c.nextJ;
    }
    const uint32_t ms = GetTicks();
    for (int k = 0; k < n; ++k) {
        const int fromEnd = n - 1 - k;
        // One frame lasts 50 ms, and a cell lags 3 frames behind the one after it, so the sparkle
        // runs along the chain. At 1000 ms the last cell shows (20 + 2000) % 34 = 14 and the one
        // before it 11. The 2000 keeps the value positive, as the lag is at most 3 * 99 = 297.
        const int frame = int(float(ms) * 0.02f + 2000 - 3 * fromEnd) % 34;
        const ScreenPoint o = TileOrigin(pathI[k], pathJ[k]);
        // The sparkles are light on black: added, not copied.
        const Image* sparkle = sparkles_[std::clamp(frame, 0, 33)].get();
        if (HasPixels(sparkle)) BlitAdditive(screen, sparkle->GetSurface(), o.x + dx, o.y + dy);
        if (k + 1 < n) {
            // The arrow toward the next cell, on the edge between the two.
            const int di = pathI[k + 1] - pathI[k], dj = pathJ[k + 1] - pathJ[k];
            // The step from (4, 3) to (4, 4) has dj = 1 and takes arrow 2. A change of j to a
            // lower value is tested first.
            const int a = dj < 0 ? 0 : di > 0 ? 1 : dj > 0 ? 2 : 3;
            const ScreenPoint to = TileOrigin(pathI[k + 1], pathJ[k + 1]);
            Put(arrows_[a].get(), screen, (o.x + to.x) / 2 + dx + 19, (o.y + to.y) / 2 + dy + 20);
        }
    }
    // A border appears from the third cell on, the smallest group that counts as a match.
    if (n <= 2) return;
    for (int k = 0; k < n; ++k) {
        const int i = pathI[k], j = pathJ[k];
        const ScreenPoint o = TileOrigin(i, j);
        const int x = o.x + dx, y = o.y + dy;
        // A side is drawn where the neighbour is outside the chain, so the pieces join into one
        // outline around the whole group, even where the path runs beside itself.
        if (!InChain(board, i - 1, j)) Put(borders_[0].get(), screen, x - 2, y - 2);
        if (!InChain(board, i + 1, j)) Put(borders_[0].get(), screen, x + 24, y + 24);
        if (!InChain(board, i, j - 1)) Put(borders_[1].get(), screen, x + 24, y - 2);
        if (!InChain(board, i, j + 1)) Put(borders_[1].get(), screen, x - 2, y + 24);
    }
}

void QuickTutorialScreen::DrawChainsPanel(Surface* screen) {
    // The hand and the board move all the time, so the clean back is laid down first to wipe the
    // last drawing.
    Put(panelBacks_[0].get(), screen, 11, 37);
    DrawDemoBoard(screen, board1, kChainsDx, kChainsDy, true);
    const int px = int(pointerX), py = int(pointerY);
    Put(hands_[pressing ? 1 : 0].get(), screen, px + 12, py + 14);
    if (chainCursor_) chainCursor_->Draw(screen, px, py);
}

void QuickTutorialScreen::DrawReqFontNumber(Surface* screen, int n, int x, int y) {
    // Negative numbers become 0, because a minus sign would index outside the digit pictures.
    const std::string digits = std::to_string(std::max(n, 0));
    // Half of the 14 pixel digit width per digit centres the number on x: 30 at x 483 starts at
    // 469.
    int at = x - 7 * int(digits.size());
    for (char d : digits) {
        Put(reqDigits_[d - '0'].get(), screen, at, y);
        at += 14;
    }
}

void QuickTutorialScreen::DrawGoalPanel(Surface* screen) {
    Put(panelBacks_[1].get(), screen, 378, 37);
    Put(compsToGo_.get(), screen, 395, 42);
    for (int e = 0; e < 5; ++e) {
        const int y = 66 + 33 * e;
        // There may be fewer kinds than rows if the level goals were not found.
        if (e < kinds_.kindCount) {
            const ItemKind& kind = kinds_.itemKinds[e];
            Put(kind.plainImage.get(), screen, 386 + kind.plainOffX / 2, y - 14);
        }
        const bool complete = goalCounts[e] >= 30;
        Put((complete ? underlineAction_ : underline_).get(), screen, 440, y + 2);
        DrawReqFontNumber(screen, goalCounts[e], 483, y);
        if (complete) {
            Put(done_.get(), screen, 560, y);
            Put(tick_.get(), screen, 624, y + 2);
        }
    }
    // The potion miniature.
    Put(potion_.get(), screen, 737, 124);
    // The column grows upward from y 209: level 200 gives the full 170 pixels, level 90 gives
    // int(76.5) = 76 and a top at 133. The clamp keeps odd levels inside the bottle.
    const int h = std::clamp(int(potionLevel * 170 / 200), 0, 170);
    Rect column = MakeRect(737, 209 - h, 33, h);
    FillRect(screen, &column, 0xff3a5fd8);
    Put(potionTop_.get(), screen, 737, 209 - h - 4);
    // Below 90 the warning shows during the first half of each blink.
    if (potionLevel < 90 && blinkPhase < 0.5f) Put(potionLow_.get(), screen, 732, 219);
}

void QuickTutorialScreen::DrawManaFontNumber(Surface* screen, int n, int x, int y, int weight) {
    const std::string digits = std::to_string(std::max(n, 0));
    // Centred like the other font, with digits 16 wide: 11 at x 321 starts at 305.
    int at = x - 8 * int(digits.size());
    for (char d : digits) {
        PutFaded(manaDigits_[d - '0'].get(), screen, at, y, weight);
        at += 16;
    }
}

void QuickTutorialScreen::DrawMagicPanel(Surface* screen) {
    // The back covers the parts of the border that reach into the clip, so the frame is drawn
    // again on top. Present clears the flag, not this method.
    if (board2Changed) {
        Put(panelBacks_[2].get(), screen, 11, 334);
        DrawDemoBoard(screen, board2, kMagicDx, kMagicDy, false);
        DrawFrame(screen, 5, 3, -32, 260, app ? app->font : nullptr, "3. Magic Points", 180,
                  FrameBorderOnly);
    }
    // With no fade running and the board unchanged, the pixels from the last drawing still stand.
    if (staffFadeMode == 0 && !board2Changed) return;
    // Only the staff's box is put back, so the board beside it keeps its pixels.
    if (!board2Changed) {
        Rect box = MakeRect(272, 381, 111, 113);
        Rect clip = box;
        SetClipRect(screen, &clip);
        Put(panelBacks_[2].get(), screen, 11, 334);
        DrawDemoBoard(screen, board2, kMagicDx, kMagicDy, false);
        SetClipRect(screen, &box);
    }
    // The fade can run past 1 before Present changes the mode, so it is capped here.
    const float f = std::clamp(staffFade, 0.0f, 1.0f);
    const int number_top = 424 - 16;
    // First half: the staff and the old number fade out while the new one comes in. At f = 0.25
    // the old has opacity 191 and the new 63. In mode 2 the staff returns behind the full new
    // number.
    if (staffFadeMode == 1) {
        PutFaded(staff_.get(), screen, 272, 381, int(255 - f * 255));
        DrawManaFontNumber(screen, magicShown, 321, number_top, int(255 - f * 255));
        DrawManaFontNumber(screen, magicTarget, 321, number_top, int(f * 255));
    } else if (staffFadeMode == 2) {
        PutFaded(staff_.get(), screen, 272, 381, int(f * 255));
        DrawManaFontNumber(screen, magicTarget, 321, number_top, 255);
    } else {
        PutFaded(staff_.get(), screen, 272, 381, 255);
        DrawManaFontNumber(screen, magicTarget, 321, number_top, 255);
    }
}

void QuickTutorialScreen::DrawSpellsPanel(Surface* screen) {
    if (!spellBookDrawnOnce) {
        Put(gameBack_.get(), screen, 10, -107);
        Put(spellBook_.get(), screen, 486, 336);
        // Drops the back that BuildPage grabbed, which shows the frame without the book.
        panelBacks_[3] = nullptr;
        spellBookDrawnOnce = true;
        // What lies under the glows from now on.
        std::unique_ptr<Image> under(Image::CreateBlank(166, 96, false));
        if (HasPixels(under.get())) {
            const Rect from = MakeRect(529, 346, 166, 96);
            // Must run before the first glow or pointer is drawn, or they would be copied in and
            // stay on the page.
            BlitSurface(screen, &from, under->GetSurface(), nullptr);
        }
        panelBacks_[3] = std::move(under);
    } else {
        Put(panelBacks_[3].get(), screen, 529, 346);
    }
    // The glows are light on black: added at their level.
    const int at[2][2] = {{529, 346}, {617, 347}};
    for (int k = 0; k < 2; ++k) {
        // Adding brightens what is there, so the restored patch above is needed before each draw
        // or the light would pile up.
        if (HasPixels(spellGlows_[k].get()) && glow[k] > 0)
            BlitAdditiveScaled(screen, spellGlows_[k]->GetSurface(), at[k][0], at[k][1],
                               int(glow[k] * 255));
    }
    if (spellCursor_) spellCursor_->Draw(screen, spellPointerX, 389);
}
