/*
 * Tests the single widgets inside a dialog that records its notices: anchors, buttons, boxes,
 * sliders, text fields and the fading stamp. A widget is made with new, handed to the dialog by
 * AddWidget and then driven by pointer and key events sent to the dialog. Each recorded note is a
 * notice code followed by the widget's id, so comparing the whole list checks the order of the
 * notices and that no extra ones came.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "gui/widgets/button.h"
#include "gui/widgets/check_box.h"
#include "gui/widgets/cycle_button.h"
#include "gui/widgets/h_slider.h"
#include "gui/widgets/stamp_image.h"
#include "gui/widgets/text_field.h"
#include "gui/widgets/v_slider.h"
#include "tests/gui/gui_fixture.h"

namespace {

// A widget with a size of its own, to see where the anchors put it.
class Box : public Widget {
  public:
    Box(Dialog* d, int anchorFlags, int width, int height) {
        parent = d;
        anchor = uint8_t(anchorFlags);
        w = width;
        h = height;
        // Comes last because the place depends on the parent, the anchor and the size set above.
        PlaceByAnchor();
    }
};

using Widgets = GuiTest;

TEST_F(Widgets, PlaceByAnchorFollowsTheFlagsAndTheirOrder) {
    RecordingDialog d(app.get(), 2, 3, "Test", 100, 50);  // width 311, height 248
    ASSERT_EQ(d.width, 311);
    ASSERT_EQ(d.height, 248);
    // The box is 41 x 31 in a dialog at 100, 50. Across, Right beats Indent and Indent beats
    // CentreX; down, Bottom beats Upper and Upper beats LowMiddle. The two directions are settled
    // separately: CentreX with Bottom gives x = 100 + 24 + 155 - 20 = 259 and y = 50 + 248 - 24 =
    // 274.
    struct Case {
        int anchor;
        int x, y;
    } cases[] = {
        {AnchorNone, 124, 91},
        {AnchorCentreX, 100 + 24 + 155 - 20, 91},  // halves truncate separately: 311/2, 41/2
        {AnchorLowMiddle, 124, 50 + 10 + (248 + 31) / 2},
        {AnchorUpper, 124, 135},
        {AnchorBottom, 124, 50 + 248 - 24},
        {AnchorIndent, 148, 91},
        {AnchorRight, 100 + 311 - 41 + 8, 91},
        {AnchorRight | AnchorIndent | AnchorCentreX, 378, 91},
        {AnchorIndent | AnchorCentreX, 148, 91},
        {AnchorBottom | AnchorUpper | AnchorLowMiddle, 124, 274},
        {AnchorUpper | AnchorLowMiddle, 124, 135},
        {AnchorCentreX | AnchorBottom, 259, 274},
    };
    for (const Case& c : cases) {
        Box b(&d, c.anchor, 41, 31);
        EXPECT_EQ(b.x, c.x) << "anchor " << c.anchor;
        EXPECT_EQ(b.y, c.y) << "anchor " << c.anchor;
    }
}

// Scripts of pointer steps on a button at the dialog's centre. In: over the face, out: far
// away.
TEST_F(Widgets, ButtonClicksOnlyWhenPressedAndReleasedOnIt) {
    // Note 0 is the press and 1 the click. Sliding off drops the click for good: coming back with
    // the button still down does not bring it back, and a press begun outside does not count on
    // release.
    struct Case {
        const char* name;
        const char* script;  // i o: move in or out; d u: left down, up; r: right down
        bool enabled;
        std::vector<std::string> notes;
    } cases[] = {
        {"press and release inside", "idu", true, {"0 7", "1 7"}},
        {"released outside", "idou", true, {"0 7"}},
        {"slides off and back", "idoiu", true, {"0 7"}},
        {"pressed outside, released inside", "odiu", true, {}},
        {"right button", "iru", true, {}},
        {"disabled", "idu", false, {}},
    };
    for (const Case& c : cases) {
        RecordingDialog d(app.get());
        Button* b =
            new Button(1, "OK", 0, 0, &d, AnchorCentreX | AnchorLowMiddle, 7, false, nullptr);
        d.AddWidget(b);
        b->enabled = c.enabled;
        RunUntilOpen(&d);
        int cx, cy;
        CentreOf(b, &cx, &cy);
        for (const char* s = c.script; *s; ++s) {
            switch (*s) {
                case 'i':
                    Move(&d, cx, cy);
                    break;
                case 'o':
                    Move(&d, 5, 5);
                    break;
                case 'd':
                    Press(&d);
                    break;
                case 'u':
                    Release(&d);
                    break;
                case 'r':
                    Press(&d, 3);
                    break;
            }
        }
        EXPECT_EQ(d.notes, c.notes) << c.name;
        // The look must be back to normal even in the scripts that end with the pointer over the
        // face.
        EXPECT_EQ(b->look, LookNormal) << c.name;
    }
}

TEST_F(Widgets, ButtonIgnoresPressesWhileTheDialogFades) {
    RecordingDialog d(app.get());
    Button* b = new Button(0, "YES", 0, 0, &d, AnchorCentreX, 3, false, nullptr);
    d.AddWidget(b);
    ASSERT_EQ(d.state, DialogOpening);
    int cx, cy;
    CentreOf(b, &cx, &cy);
    Click(&d, cx, cy);
    // Not even the press is reported, so a click during the fade cannot trigger half an action.
    EXPECT_TRUE(d.notes.empty());
}

// The platform releases every button when the window loses the keyboard; that release
// must not click what the player had been holding.
TEST_F(Widgets, FocusLostInTheMiddleOfAPressDropsTheClick) {
    RecordingDialog d(app.get());
    Button* b = new Button(0, "YES", 0, 0, &d, AnchorCentreX, 11, false, nullptr);
    d.AddWidget(b);
    RunUntilOpen(&d);
    int cx, cy;
    CentreOf(b, &cx, &cy);
    Move(&d, cx, cy);
    Press(&d);
    // The loss of focus arrives between the press and the release. It has to make the button
    // forget the press, or the later release would send a second note, "1 11".
    host().PushActivate(false);
    Feed(&d);
    Release(&d);
    EXPECT_EQ(d.notes, std::vector<std::string>{"0 11"});
    EXPECT_EQ(b->look, LookNormal);
}

TEST_F(Widgets, ButtonLooksSpanTheStripOfNPlusOneTiles) {
    RecordingDialog d(app.get());
    for (int tiles : {0, 5}) {
        Button* b = new Button(tiles, "x", 0, 0, &d, AnchorNone, tiles, false, nullptr);
        d.AddWidget(b);
        // Each tile adds 39 pixels to an end piece of 96, so 5 tiles give 195 + 96 = 291. The
        // pressed look is two pixels wider, and the widget takes that larger width to cover both
        // looks.
        EXPECT_EQ(b->face->GetSurface()->w, 39 * tiles + 96);
        EXPECT_EQ(b->pressed->GetSurface()->w, 39 * tiles + 98);
        EXPECT_EQ(b->w, 39 * tiles + 98);
        EXPECT_EQ(b->h, 42);
    }
}

TEST_F(Widgets, CycleButtonStepsOncePerPressAndReportsTheNewValue) {
    RecordingDialog d(app.get());
    CycleButton* b =
        new CycleButton(1, 2, "OFF", "ON", "STRONG", 0, 0, &d, AnchorCentreX, 5, false, nullptr);
    d.AddWidget(b);
    RunUntilOpen(&d);
    int cx, cy;
    CentreOf(b, &cx, &cy);
    Move(&d, cx, cy);
    // Press and release in one pass, before any draw.
    host().PushButton(1, true);
    // Both events are handled before anything is drawn, so the step must not depend on a frame
    // between press and release. The value goes from 1 to 2 here, and the second press takes it to
    // 0.
    host().PushButton(1, false);
    Feed(&d);
    EXPECT_EQ(b->value, 2);
    Frame(&d);
    Press(&d);
    Frame(&d);
    Release(&d);
    EXPECT_EQ(b->value, 0) << "2 wraps to 0";
    EXPECT_EQ(d.notes, (std::vector<std::string>{"0 5", "1 5", "0 5", "1 5"}));
}

TEST_F(Widgets, CheckBoxAndRadioBox) {
    RecordingDialog d(app.get());
    CheckBox* check = new CheckBox(false, 0, 0, &d, AnchorIndent, 1, false);
    CheckBox* radio = new CheckBox(true, 0, 0, &d, AnchorRight, 2, true);
    d.AddWidget(check);
    d.AddWidget(radio);
    RunUntilOpen(&d);
    int cx, cy;
    CentreOf(check, &cx, &cy);
    Move(&d, cx, cy);
    EXPECT_EQ(check->look, LookHovered);
    Press(&d);
    // The box changes on the press, not on the release.
    EXPECT_EQ(check->checked, 1);
    Release(&d);
    Press(&d);
    Release(&d);
    EXPECT_EQ(check->checked, 0);
    Move(&d, 2, 2);
    EXPECT_EQ(check->look, LookNormal);

    CentreOf(radio, &cx, &cy);
    Move(&d, cx, cy);
    Press(&d);
    Release(&d);
    EXPECT_EQ(radio->checked, 1) << "a checked radio box stays checked";
    // Code 2 is the press and 3 the release. The radio box reports both although its state does
    // not change, so a handler cannot take a notice as proof of a change.
    EXPECT_EQ(d.notes, (std::vector<std::string>{"2 1", "3 1", "2 1", "3 1", "2 2", "3 2"}));
}

TEST_F(Widgets, CheckBoxSendsItsPressWhileStillHoldingTheOldState) {
    struct StateDialog : RecordingDialog {
        using RecordingDialog::RecordingDialog;
        // Looks at the box at the very moment of the notice. The first click sees 0 and the second
        // 1, so a check box flips only after OnNotify returns, and a handler that wants the new
        // state has to take the opposite of checked.
        void OnNotify(int code, int id) override {
            if (code == NotifyCheckPressed) seen.push_back(box->checked);
            RecordingDialog::OnNotify(code, id);
        }
        CheckBox* box = nullptr;
        std::vector<int> seen;
    } d(app.get());
    d.box = new CheckBox(false, 0, 0, &d, AnchorNone, 1, false);
    d.AddWidget(d.box);
    RunUntilOpen(&d);
    int cx, cy;
    CentreOf(d.box, &cx, &cy);
    Click(&d, cx, cy);
    Click(&d, cx, cy);
    EXPECT_EQ(d.seen, (std::vector<int>{0, 1}));
}

TEST_F(Widgets, SlidersStopAtTheirEndsAndEveryReleaseLetsGo) {
    RecordingDialog d(app.get(), 3, 5, "Test", 100, 100);
    // The first and last numbers are the ends of the travel, measured from the dialog's edge: 88
    // to 243 across here, and 50 to 150 down for the other slider. With the dialog at 100, x stays
    // between 188 and 343.
    HSlider* h = new HSlider(88, nullptr, nullptr, 100, 0, &d, AnchorNone, 3, 243);
    VSlider* v = new VSlider(50, 300, 0, &d, AnchorNone, 4, 150);
    d.AddWidget(h);
    d.AddWidget(v);
    // This slider starts hidden and would take no input without this.
    v->visible = 1;
    RunUntilOpen(&d);
    ASSERT_EQ(h->x, 100 + 24 + 100);
    int cx, cy;
    CentreOf(h, &cx, &cy);
    Move(&d, cx, cy);
    Press(&d);
    EXPECT_EQ(h->look, LookGrabbed);
    Move(&d, 799, cy);
    EXPECT_EQ(h->x, 100 + 243);
    EXPECT_EQ(h->look, LookDragging);
    Move(&d, 0, cy);
    EXPECT_EQ(h->x, 100 + 88);
    Release(&d, 3);  // any button, anywhere
    EXPECT_EQ(h->look, LookNormal);
    Move(&d, 799, cy);
    EXPECT_EQ(h->x, 100 + 88) << "released: motion no longer drags";

    CentreOf(v, &cx, &cy);
    Move(&d, cx, cy);
    Press(&d);
    Move(&d, cx, 599);
    EXPECT_EQ(v->y, 100 + 150);
    Move(&d, cx, 0);
    EXPECT_EQ(v->y, 100 + 50);
    Release(&d);
    // Code 4 is the grab, 6 a drag and 5 a release. Both sliders answer each release, whichever
    // was held, and the one added later answers first: hence "5 4" before "5 3". The move after
    // the first release adds no 6, as nothing is held any more.
    EXPECT_EQ(d.notes, (std::vector<std::string>{"4 3", "6 3", "6 3", "5 4", "5 3", "4 4", "6 4",
                                                 "6 4", "5 4", "5 3"}));
}

TEST_F(Widgets, HiddenVSliderTakesNoInput) {
    RecordingDialog d(app.get(), 3, 5, "Test", 100, 100);
    VSlider* v = new VSlider(50, 300, 0, &d, AnchorNone, 4, 150);
    d.AddWidget(v);
    RunUntilOpen(&d);
    int cx, cy;
    CentreOf(v, &cx, &cy);
    Click(&d, cx, cy);
    // The same slider as above but left hidden: it reports neither the grab nor the release.
    EXPECT_TRUE(d.notes.empty());
}

class TextFields : public GuiTest {
  protected:
    void TearDown() override {
        // The dialog uses the application, so it has to go before the base class tears that down.
        dialog.reset();
        GuiTest::TearDown();
    }
    // Can be called again within a test: the old dialog is replaced, its notes go with it, and
    // field then points to the new dialog's widget. The dialog is not run until open.
    void Build(int limit) {
        dialog = std::make_unique<RecordingDialog>(app.get());
        field = new TextField(9, dialog.get(), 0, 0, AnchorCentreX, limit);
        dialog->AddWidget(field);
    }
    std::string Text() const {
        char out[TextField::kTextCapacity];
        // Starts at a value no text can have, so a GetText that leaves the length unset is caught
        // by the check below.
        int n = -1;
        field->GetText(&n, out, sizeof out);
        EXPECT_EQ(n, int(std::strlen(out)));
        return out;
    }
    std::unique_ptr<RecordingDialog> dialog;
    TextField* field = nullptr;
};

TEST_F(TextFields, TypingLettersDigitsSpaceAndBackspace) {
    struct Case {
        const char* name;
        std::vector<uint8_t> keys;
        bool shift;
        const char* text;
        int changes;
    } cases[] = {
        {"letters in lower case", {'A', 'B'}, false, "ab", 2},
        {"letters in upper case with Shift", {'A', 'Z'}, true, "AZ", 2},
        {"digits and space never change", {'0', ' ', '9'}, true, "0 9", 3},
        {"Backspace removes the last", {'A', 'B', VkBack}, false, "a", 3},
        {"Backspace on empty", {VkBack}, false, "", 0},
        {"keys outside the set", {VkTab, VkLeft, VkUp, VkF1, VkReturn, 0xbd}, false, "", 0},
    };
    for (const Case& c : cases) {
        Build(14);
        host().leftShift = c.shift;
        for (uint8_t k : c.keys) Key(dialog.get(), k);
        EXPECT_EQ(Text(), c.text) << c.name;
        // Only a key that alters the text sends a notice. Backspace on an empty field and keys
        // outside the set therefore leave the list empty.
        EXPECT_EQ(int(dialog->notes.size()), c.changes) << c.name;
        // The caret sits right behind the text, at its width in pixels, so it is 0 for an empty
        // field.
        EXPECT_EQ(field->caretX, app->font->TextWidth(c.text)) << c.name;
    }
    host().leftShift = false;
    host().rightShift = true;
    Build(14);
    Key(dialog.get(), 'Q');
    EXPECT_EQ(Text(), "Q") << "either Shift key";
}

TEST_F(TextFields, TheLimitRefusesTypingAndKeyRepeat) {
    Build(3);
    for (uint8_t k : {'A', 'B', 'C', 'D'}) Key(dialog.get(), k);
    EXPECT_EQ(Text(), "abc");
    // The fourth letter is refused at the limit of 3 and reported with code 7.
    EXPECT_EQ(dialog->notes.back(), "7 9");
    // A held key repeats key-downs: each one is refused at the limit.
    dialog->notes.clear();
    host().PushKey('E', true);
    Feed(dialog.get());
    for (int i = 0; i < 3; ++i) {
        host().PushKey('E', true, true);
        Feed(dialog.get());
    }
    EXPECT_EQ(Text(), "abc");
    // One note for four key-downs: the first is refused with a notice, while the three repeats are
    // refused silently, so that holding a key does not flood the dialog.
    EXPECT_EQ(dialog->notes, (std::vector<std::string>{"7 9"}));
}

TEST_F(TextFields, SetTextClampsToTheLimitAndTheBuffer) {
    // A 19-byte name with bytes above 127, as a profile may hold it.
    const char name[] = "\xc4rger \xe9t\xe9 \xfc\xfc\xfc 12345";
    ASSERT_EQ(std::strlen(name), 19u);
    Build(19);
    field->SetText(name);
    EXPECT_EQ(field->length, 19);
    EXPECT_EQ(Text(), name);
    EXPECT_EQ(field->caretX, app->font->TextWidth(name));
    char small[20];
    int n = 0;
    field->GetText(&n, small, sizeof small);
    EXPECT_EQ(n, 19);
    EXPECT_STREQ(small, name);
    // Room for four characters and the terminator.
    char tiny[5];
    field->GetText(&n, tiny, sizeof tiny);
    EXPECT_STREQ(tiny, "\xc4rge") << "cut to the caller's buffer, terminated";

    // A longer text than the field may hold, as a damaged file might give.
    const std::string longText(100, 'x');
    Build(70);
    // A limit above the field's own capacity is cut to it, so asking for 70 gives 63.
    EXPECT_EQ(field->maxLength, TextField::kMaxTextLength);
    field->SetText(longText.c_str());
    EXPECT_EQ(field->length, 63);
    EXPECT_EQ(Text(), std::string(63, 'x'));
    RunUntilOpen(dialog.get());
    Key(dialog.get(), 'A');
    EXPECT_EQ(field->length, 63);
    // The single note comes from the refused 'A'; SetText cut the text without sending any.
    EXPECT_EQ(dialog->notes, (std::vector<std::string>{"7 9"}));

    // Here the field's limit is the smaller bound, so the text is cut at 14 and not at 63.
    Build(14);
    field->SetText(longText.c_str());
    EXPECT_EQ(Text(), std::string(14, 'x'));
}

TEST_F(TextFields, CaretBlinksEveryHalfSecond) {
    Build(14);
    std::vector<int> shown;
    for (int i = 0; i < 8; ++i) {
        field->Update(0.2f);
        shown.push_back(field->caretVisible);
    }
    // The caret starts hidden. The timer passes half a second at the third update, 0.6, and turns
    // it on; it restarts from zero, so the next change comes at 1.2 and not before. If the
    // remainder were carried over, the caret would be on again at 1.6, the last value here.
    EXPECT_EQ(shown, (std::vector<int>{0, 0, 1, 1, 1, 0, 0, 0}));
}

TEST_F(Widgets, StampImageFadesInOnceAndStopsAtFullAlpha) {
    RecordingDialog d(app.get());
    std::unique_ptr<Image> picture(Image::Load("data\\frame\\qmark.bmp"));
    ASSERT_NE(picture->GetSurface(), nullptr);
    // The stamp only borrows the picture, which stays with the unique_ptr. The place given is used
    // as it is, so AnchorRight does not move it.
    StampImage* stamp = new StampImage(&d, picture.get(), 300, 250, AnchorRight, 1);
    d.AddWidget(stamp);
    EXPECT_EQ(stamp->x, 300) << "an absolute place";
    RunUntilOpen(&d);
    // The four frames make 1.2 seconds, enough to run past the end of the fade; alpha must stop at
    // exactly 1 and the last full draw must be done.
    for (int i = 0; i < 4; ++i) Frame(&d, 0.3f);
    EXPECT_FLOAT_EQ(stamp->alpha, 1.0f);
    EXPECT_EQ(stamp->finished, 1);
    EXPECT_EQ(stamp->soundPlayed, 1);
    EXPECT_EQ(stamp->finalDrawPending, 0);
}

}  // namespace
