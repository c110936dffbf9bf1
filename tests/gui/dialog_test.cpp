/*
 * Checks how a dialog is laid out, fades, answers Escape, tells its owner, repaints and shares its
 * fonts. Tests that run a dialog either drive it directly with Frame, Move and Click or hand it to
 * the screen, which updates, renders and finally drops it. Opening needs both halves of a frame:
 * updates raise the alpha, and a later render sets DialogOpen. Input that should count is
 * therefore sent only after RunUntilOpen.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "gui/widgets/button.h"
#include "platform/art/bitmap_font.h"
#include "tests/gui/gui_fixture.h"

namespace {

using Dialogs = GuiTest;

bool SameRect(const HostRect& a, const WidgetRect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The position -1, -1 centres the painted frame, which starts 26 right of left and 41 below top.
// Here 59 + 26 = 85 and the width is 631, which leaves 85 pixels on the left and 84 on the right;
// -2 + 41 = 39 and the height is 523, which leaves 39 above and 38 below. That is why top may be
// negative.
TEST_F(Dialogs, LayoutCentresOnTheScreenAndWidensForTheTitle) {
    RecordingDialog big(app.get(), 7, 8);
    EXPECT_EQ(big.left, 59);
    EXPECT_EQ(big.top, -2);
    EXPECT_EQ(big.width, 64 * 8 + 119);
    EXPECT_EQ(big.height, 55 * 7 + 138);

    const char* title = "A title much wider than a frame of one column";
    const int titleWidth = app->font->TextWidth(title);
    ASSERT_GT(titleWidth, 64 * 2);
    RecordingDialog wide(app.get(), 1, 1, title, 10, 20);
    // Whole columns of 64 pixels plus one: a title 300 pixels wide would give 300 / 64 + 1 = 5
    // columns.
    EXPECT_EQ(wide.columns, titleWidth / 64 + 1);
    EXPECT_EQ(wide.width, 64 * wide.columns + 119);
    EXPECT_EQ(wide.left, 10);
    EXPECT_EQ(wide.top, 20);
}

TEST_F(Dialogs, FadesInOverAQuarterSecondAfterOneSkippedUpdate) {
    RecordingDialog d(app.get());
    EXPECT_EQ(d.state, DialogOpening);
    std::vector<float> alphas;
    std::vector<int> states;
    for (int i = 0; i < 5; ++i) {
        // A step of 0.1 is 0.4 of the quarter second, so the alpha goes 0, 0.4, 0.8 from the
        // second update on, and the fifth update passes 1 and ends the fade.
        d.Update(0.1f);
        alphas.push_back(d.alpha);
        states.push_back(d.state);
    }
    // The first update only starts; the fade's first step counts no time.
    EXPECT_EQ(states, (std::vector<int>{DialogOpening, DialogOpening, DialogOpening, DialogOpening,
                                        DialogOpened}));
    EXPECT_FLOAT_EQ(alphas[1], 0.0f);
    EXPECT_NEAR(alphas[2], 0.4f, 1e-5);
    EXPECT_NEAR(alphas[3], 0.8f, 1e-5);

    host().presented.clear();
    d.Render(GetScreenSurface());  // the first render only starts
    EXPECT_TRUE(host().presented.empty());
    d.Render(GetScreenSurface());
    // DialogOpened only says that the fade is over; it is this render that turns it into
    // DialogOpen and presents the whole screen.
    EXPECT_EQ(d.state, DialogOpen);
    ASSERT_FALSE(host().presented.empty());
    EXPECT_EQ(host().presented.front().w, 800);
    EXPECT_EQ(host().presented.front().h, 600);
    const Surface* image = d.image->GetSurface();
    EXPECT_EQ(host().Shown(400, 300), GetSurfacePixel(image, 400, 300) & 0xffffff);
}

TEST_F(Dialogs, EscapeClosesOnlyWhenOpenAndOnTheNextEvent) {
    RecordingDialog* d = new RecordingDialog(app.get());
    screen->modalDialog = d;
    host().PushKey(VkEscape, true);
    host().PushKey(VkEscape, false);
    InputEvent e;
    while (PollEvent(&e)) app->HandleInput(e);
    EXPECT_EQ(d->closeRequest, 0) << "Escape during the fade-in";
    RunUntilOpen(d);
    // Only the key down is queued. Key() would add the key up, and that second event would already
    // start the closing.
    host().PushKey(VkEscape, true);
    ASSERT_TRUE(PollEvent(&e));
    EXPECT_TRUE(app->HandleInput(e));
    EXPECT_EQ(d->state, DialogOpen);
    host().PushMove(10, 10);
    ASSERT_TRUE(PollEvent(&e));
    app->HandleInput(e);
    EXPECT_EQ(d->state, DialogClosing) << "the screen fades a refusing dialog out";
    EXPECT_FLOAT_EQ(d->fadeDuration, 0.5f);
    // Ten steps of 0.1 outlast the fade of 0.5. The screen clears modalDialog at its end, so d
    // must not be used after this loop.
    for (int i = 0; i < 10 && screen->modalDialog; ++i) {
        screen->Update(0.1f);
        screen->Render();
    }
    EXPECT_EQ(screen->modalDialog, nullptr);
    EXPECT_TRUE(screen->log.empty()) << "a dialog that was not attached tells nothing";
}

TEST_F(Dialogs, AnAttachedDialogTellsItsOwnerItsTitle) {
    auto* d = new RecordingDialog(app.get(), 1, 3, "Guardian");
    d->AttachToScreen(screen);
    screen->modalDialog = d;
    EXPECT_EQ(screen->log, std::vector<std::string>{"opened"});
    // Cleared before the delete, so that the screen is not left pointing at a deleted dialog.
    screen->modalDialog = nullptr;
    delete d;
    EXPECT_EQ(screen->log, (std::vector<std::string>{"opened", "closed Guardian"}));

    auto* detached = new RecordingDialog(app.get());
    detached->AttachToScreen(screen);
    detached->ClearOwner();
    delete detached;
    // The third entry is the second "opened"; after ClearOwner the delete adds no "closed".
    EXPECT_EQ(screen->log.size(), 3u);
}

TEST_F(Dialogs, PresentsTheCursorBoxesClampedToTheScreenAndDirtyWidgets) {
    RecordingDialog d(app.get());
    Button* b = new Button(0, "YES", 0, 0, &d, AnchorCentreX, 1, false, nullptr);
    d.AddWidget(b);
    RunUntilOpen(&d);
    // The box joins the cursor's old and new places, where a cursor at x, y covers x to x + 34 and
    // y - 3 to y + 37. From 100, 100 to 120, 90 that is 100 to 154 across and 87 to 137 down, so
    // 54 by 50. The other two cases are cut at the screen's edges.
    struct Case {
        int fromX, fromY, toX, toY;
        HostRect box;
    } cases[] = {
        {100, 100, 120, 90, {100, 87, 54, 50}},
        {790, 590, 799, 599, {790, 587, 10, 13}},
        {0, 0, 5, 1, {0, 0, 39, 38}},
    };
    for (const Case& c : cases) {
        Move(&d, c.fromX, c.fromY);
        Frame(&d);
        Move(&d, c.toX, c.toY);
        host().presented.clear();
        Frame(&d);
        ASSERT_FALSE(host().presented.empty());
        const HostRect& r = host().presented.front();
        EXPECT_EQ(r.x, c.box.x);
        EXPECT_EQ(r.y, c.box.y);
        EXPECT_EQ(r.w, c.box.w);
        EXPECT_EQ(r.h, c.box.h);
        // The motion away from the button made it draw again: its rectangle is shown.
        EXPECT_TRUE(std::any_of(host().presented.begin(), host().presented.end(),
                                [&](const HostRect& p) { return SameRect(p, b->shownRect); }));
        EXPECT_EQ(b->dirty, 0);
    }
}

TEST_F(Dialogs, AChildTakesEveryEventAndEscapeClosesOnlyTheChild) {
    RecordingDialog parent(app.get());
    Button* b = new Button(0, "YES", 0, 0, &parent, AnchorCentreX, 1, false, nullptr);
    parent.AddWidget(b);
    RunUntilOpen(&parent);
    parent.childDialog = std::make_unique<RecordingDialog>(app.get(), 1, 3, "Child");
    Dialog* child = parent.childDialog.get();
    // Only the parent gets frames; it passes them on to the child.
    for (int i = 0; i < 10 && child->state != DialogOpen; ++i) Frame(&parent);
    ASSERT_EQ(child->state, DialogOpen);
    int cx, cy;
    CentreOf(b, &cx, &cy);
    Click(&parent, cx, cy);
    EXPECT_TRUE(parent.notes.empty()) << "the parent's button sees nothing";
    Key(&parent, VkEscape);
    EXPECT_EQ(child->state, DialogClosing);
    EXPECT_FLOAT_EQ(child->fadeDuration, kChildFadeOut);
    for (int i = 0; i < 10 && parent.childDialog; ++i) Frame(&parent);
    EXPECT_EQ(parent.childDialog, nullptr);
    EXPECT_EQ(parent.state, DialogOpen);
    Click(&parent, cx, cy);
    // One click notifies twice, with code 0 and then code 1, both for the button's id 1.
    EXPECT_EQ(parent.notes, (std::vector<std::string>{"0 1", "1 1"}));
}

TEST_F(Dialogs, TheGreyAndGoldFontsLiveWhileADialogLives) {
    EXPECT_EQ(DialogFontUsers(), 0);
    EXPECT_EQ(GreyFont(), nullptr);
    auto first = std::make_unique<RecordingDialog>(app.get());
    auto second = std::make_unique<RecordingDialog>(app.get());
    BitmapFont* grey = GreyFont();
    ASSERT_NE(grey, nullptr);
    ASSERT_NE(GoldFont(), nullptr);
    EXPECT_EQ(DialogFontUsers(), 2);
    // The fonts are counted by user: the first dialog's end leaves them in place, at the same
    // address, and the last one's end removes them.
    first.reset();
    EXPECT_EQ(GreyFont(), grey);
    second.reset();
    EXPECT_EQ(GreyFont(), nullptr);
    EXPECT_EQ(GoldFont(), nullptr);
    RecordingDialog third(app.get());
    EXPECT_NE(GreyFont(), nullptr) << "rebuilt by the next dialog";
    EXPECT_EQ(DialogFontUsers(), 1);
}

// Without the application's font nothing can be tinted: the dialog draws its frame, and
// every text (captions, lines, greyed captions) is simply left out.
TEST_F(Dialogs, WithoutAFontNothingIsWrittenAndNothingBreaks) {
    // Built as a plain Dialog because RecordingDialog passes the application's font; app then has
    // to be set by hand, which RecordingDialog does in its constructor.
    Dialog d(1, 3, -1, -1, app->display, nullptr, "Delete Profile", app->cursor, -1);
    d.app = app.get();
    EXPECT_EQ(GreyFont(), nullptr);
    EXPECT_EQ(GoldFont(), nullptr);
    d.DrawTextLine(1, TextCentred, "text", 0, DialogFont::kGold);
    Button* b = new Button(1, "OK", 0, 0, &d, AnchorCentreX, 1, false, nullptr);
    b->enabled = 0;
    d.AddWidget(b);
    RunUntilOpen(&d);
    EXPECT_EQ(d.state, DialogOpen);
}

}  // namespace
