/*
 * Drives the create, rename and manage profile dialogs with simulated keys, clicks and frames, and
 * checks what they leave in the global profile store, the save file, the sounds and the tooltips.
 * The dialog under test goes to screen->modalDialog as a raw pointer; a child hangs off its
 * childDialog and gets its input through it. Asking to close only sets a request: the next event
 * starts the closing state and further frames fade the dialog out, which is why tests send a stray
 * pointer move first. The list tests hold the list's selection, currentProfile and the highlighted
 * pixels against each other.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "gui/dialogs/create_profile_dialog.h"
#include "gui/dialogs/manage_profiles_dialog.h"
#include "gui/dialogs/rename_profile_dialog.h"
#include "gui/widgets/check_box.h"
#include "gui/widgets/profile_list_box.h"
#include "gui/widgets/v_slider.h"
#include "tests/gui/menu_fixture.h"

namespace {

class Profiles : public MenuTest {
  protected:
    // Letters are typed with Shift up, so they come out in lower case.
    void TypeInto(ModalDialog* d, const std::string& text) {
        // Key takes key codes, and a letter's code is its capital: 'z' goes in as 'Z'. Digits and
        // spaces pass unchanged. A capital in the text would come out small too, so a test that
        // needs one holds leftShift itself.
        for (char c : text) Key(d, uint8_t(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c));
    }
    // Reads the count from the disk and not from memory, so it shows that a save took place. The
    // count fills the last four bytes of the 19-byte header; memcpy copes with the unaligned
    // offset 15. A file that cannot be opened gives -1, which keeps it apart from a saved count of
    // 0.
    int SavedProfileCount() {
        std::ifstream file(GetSaveFolder() / "data5.cnf", std::ios::binary);
        if (!file) return -1;
        char header[19];
        file.read(header, sizeof header);
        int32_t count;
        std::memcpy(&count, header + 15, 4);
        return count;
    }
    // Waits until the dialog is open and has no child, then draws it once more in that state. The
    // bound of 20 frames keeps a dialog that does not settle from hanging the run.
    void RunOpen(Dialog* d) {
        for (int i = 0; i < 20 && (d->state != DialogOpen || d->childDialog); ++i) Frame(d);
        Frame(d);
    }
};

TEST_F(Profiles, CreateDialogNameRulesWithTheirSoundsAndTooltips) {
    auto* d = new CreateProfileDialog(app.get(), -1, -1, nullptr);
    screen->modalDialog = d;
    RunUntilOpen(d);
    struct Step {
        const char* keys;  // typed, then the key below
        uint8_t key;
        const char* heard;
        const char* tooltip;
        int profiles;
    } steps[] = {
        {"", VkReturn, "e", "Too few characters in your name.", 0},
        {"", VkEscape, "ce", "You must create the first profile", 0},
        {"abcdefghijklmn", 'O', "e", "Name too long.", 0},
        {"", VkReturn, "cf", "", 1},
    };
    // The steps share one dialog and its text: the third fills the field with 14 letters and has
    // its 'O' refused, and the fourth confirms those same 14. Reordering the rows changes what
    // each one tests.
    for (const Step& s : steps) {
        TypeInto(d, s.keys);
        Hush();
        Key(d, s.key);
        EXPECT_EQ(Heard(), s.heard) << s.tooltip;
        EXPECT_EQ(Tooltip(), s.tooltip);
        EXPECT_EQ(profileCount, s.profiles) << s.tooltip;
    }
    EXPECT_EQ(d->nameLength, 14);
    ASSERT_NE(CurrentProfile(), nullptr);
    EXPECT_STREQ(CurrentProfile()->name, "abcdefghijklmn");
    EXPECT_EQ(CurrentProfile()->tutorialsOff, 0);
    EXPECT_EQ(SavedProfileCount(), 1);
    Frame(d);
    Move(d, 5, 5);
    EXPECT_EQ(d->state, DialogClosing) << "the dialog goes once the profile exists";
}

TEST_F(Profiles, CreateDialogRefusesATakenNameButNotAnotherCase) {
    AddProfiles(1, "Ann");  // "Ann0"
    auto* d = new CreateProfileDialog(app.get(), -1, -1, nullptr);
    screen->modalDialog = d;
    RunUntilOpen(d);
    host().leftShift = true;
    Key(d, 'A');
    host().leftShift = false;
    TypeInto(d, "nn0");
    Hush();
    Key(d, VkReturn);
    EXPECT_EQ(Tooltip(), "Such profile already exists.");
    EXPECT_EQ(Heard(), "e");
    EXPECT_EQ(profileCount, 1);
    // The tooltip stays one and a half seconds.
    for (int i = 0; i < 14; ++i) app->Update(0.1f);
    EXPECT_EQ(Tooltip(), "Such profile already exists.");
    // The 14 updates above make 1.4 seconds, just short of the limit; this one brings it to 1.6.
    // The margin on both sides keeps float rounding from deciding the result.
    app->Update(0.2f);
    EXPECT_EQ(Tooltip(), "");

    // Shift up: "ann0" differs only in case and is a new player; the box was unticked.
    for (int i = 0; i < 4; ++i) Key(d, VkBack);
    TypeInto(d, "ann0");
    CheckBox* box = nullptr;
    // The box starts ticked, so a single click unticks it and the new profile gets tutorialsOff 1,
    // where the untouched box in the test above gave 0.
    for (Widget* w = d->widgets; w; w = w->next) {
        if (w->id == 123098) box = dynamic_cast<CheckBox*>(w);
    }
    ASSERT_NE(box, nullptr);
    int cx, cy;
    CentreOf(box, &cx, &cy);
    Click(d, cx, cy);
    Key(d, VkReturn);
    ASSERT_EQ(profileCount, 2);
    EXPECT_STREQ(CurrentProfile()->name, "ann0");
    EXPECT_EQ(CurrentProfile()->tutorialsOff, 1);
}

TEST_F(Profiles, RenameRefusesTheUnchangedNameAndTellsItsParent) {
    AddProfiles(2);
    auto* parent = new RecordingDialog(app.get());
    screen->modalDialog = parent;
    parent->childDialog = std::make_unique<RenameProfileDialog>(app.get(), -1, -1, parent);
    auto* d = static_cast<RenameProfileDialog*>(parent->childDialog.get());
    RunUntilOpen(d);
    EXPECT_EQ(d->nameLength, 7);
    Hush();
    // The name is checked against the stored ones with the profile's own among them, so confirming
    // it unchanged is refused like a taken name.
    Key(d, VkReturn);
    EXPECT_EQ(Tooltip(), "Such profile already exists.");
    EXPECT_EQ(Heard(), "e");
    Key(d, VkBack);
    Key(d, VkBack);
    TypeInto(d, "x");
    Key(d, VkReturn);
    EXPECT_STREQ(CurrentProfile()->name, "Playex");
    EXPECT_EQ(CurrentProfile()->nameLength, 6);
    // A note is a code and an id. The single entry shows that the refused first try told the
    // parent nothing.
    EXPECT_EQ(parent->notes, std::vector<std::string>{"103 100"});
}

// A Manage Profiles dialog over n profiles, opened.
class ManageProfiles : public Profiles {
  protected:
    // The profiles and currentProfile must stand before the dialog is made, since it starts from
    // them. With open false it has had no update yet. A failed ASSERT leaves only this helper, not
    // the calling test.
    void Build(int n, int current, bool open = true) {
        AddProfiles(n);
        currentProfile = current;
        dialog = new ManageProfilesDialog(app.get(), -1, -1);
        screen->modalDialog = dialog;
        if (open) RunOpen(dialog);
        list = dialog->list;
        thumb = dynamic_cast<VSlider*>(dialog->FindWidget(ProfileListBox::kThumbId));
        ASSERT_NE(thumb, nullptr);
    }
    // Selection, current profile and drawn highlight tell the same story.
    void ExpectAgreement(const std::string& where) {
        SCOPED_TRACE(where);
        Frame(dialog);
        ASSERT_GE(list->first, 0);
        // Eight rows fit, so the first shown row is at most count - 8: 12 for 20 profiles, and 0
        // when they all fit.
        ASSERT_LE(list->first, std::max(0, list->count - 8));
        EXPECT_EQ(list->count, profileCount);
        if (profileCount > 0) {
            ASSERT_TRUE(list->HasSelection());
            EXPECT_EQ(list->selected, currentProfile);
        }
        // Falls outside 0 to 7 when the thumb has scrolled the selection out of view, for example
        // 0 - 12 = -12. Then no row matches and none may be highlighted.
        const int row = list->selected - list->first;
        // Rows start 20 pixels below the list's top and are 35 high, so the probe lies two pixels
        // into each one: row 7 is read at 22 + 245 = 267.
        for (int i = 0; i < 8; ++i) {
            // Left of the numeral: the plain rows are black, the selected one is not.
            const uint32_t shown =
                GetSurfacePixel(GetScreenSurface(), list->x + 60, list->y + 22 + 35 * i) & 0xffffff;
            EXPECT_EQ(shown != 0, i == row && list->HasSelection()) << "row " << i;
        }
        EXPECT_EQ(thumb->visible, list->count >= 9 ? 1 : 0);
    }
    // Any event lets a child that asked to close go; then it fades out.
    void CloseChild() {
        Move(dialog, 5, 5);
        for (int i = 0; i < 30 && dialog->childDialog; ++i) Frame(dialog);
        ASSERT_EQ(dialog->childDialog, nullptr);
    }
    // y is the wanted place of the thumb's top edge on the screen. The thumb is held at its
    // middle, so the pointer has to aim half its height lower.
    void DragThumbTo(int y) {
        Move(dialog, thumb->x + thumb->w / 2, thumb->y + thumb->h / 2);
        Press(dialog);
        Move(dialog, thumb->x + thumb->w / 2, y + thumb->h / 2);
        Release(dialog);
    }
    ManageProfilesDialog* dialog = nullptr;
    // The list and the thumb belong to the dialog. They go stale when a test deletes it, until the
    // next Build sets them again.
    ProfileListBox* list = nullptr;
    VSlider* thumb = nullptr;
};

TEST_F(ManageProfiles, KeysClicksAndTheThumbKeepSelectionCurrentAndHighlightTogether) {
    for (int n : {1, 8, 9, 20, 200}) {
        SCOPED_TRACE(n);
        Build(n, 0);
        ExpectAgreement("opened");
        // At the bottom row a Down scrolls the list under the selection, the next one moves it.
        for (int i = 0; i < 2 * n + 3; ++i) Key(dialog, VkDown);
        // A step costs at most two presses, one to scroll and one to move, so n - 1 steps need no
        // more than 2n - 2 of the 2n + 3 sent: 38 of 43 for 20 profiles. The spare ones land on
        // the last profile and must change nothing.
        EXPECT_EQ(currentProfile, n - 1);
        ExpectAgreement("down to the end");
        Hush();
        list->dirty = 0;
        Key(dialog, VkDown);
        EXPECT_EQ(Heard(), "") << "Down on the last profile";
        EXPECT_EQ(currentProfile, n - 1);
        for (int i = 0; i < 3; ++i) Key(dialog, VkUp);
        ExpectAgreement("three up");

        // Click row 0, then row 7 (when it holds a profile).
        Click(dialog, list->x + 100, list->y + 30);
        ExpectAgreement("row 0 clicked");
        if (n >= 8) {
            const int firstBefore = list->first;
            const int picked = list->first + 7;
            Click(dialog, list->x + 100, list->y + 20 + 35 * 7 + 10);
            EXPECT_EQ(currentProfile, picked);
            // Picking the bottom row scrolls by one to bring the next profile into view, unless
            // there is none: with 8 profiles picked is 7, 7 + 1 < 8 fails and the list stays.
            EXPECT_EQ(list->first, firstBefore + (picked + 1 < n ? 1 : 0)) << "scrolls one";
            ExpectAgreement("row 7 clicked");
        }
        if (n >= 9) {
            const int chosen = currentProfile;
            DragThumbTo(dialog->top + thumb->maxOffset);
            EXPECT_EQ(list->first, n - 8) << "the thumb's bottom shows the last rows";
            EXPECT_EQ(currentProfile, chosen) << "the selection stays on its profile";
            ExpectAgreement("thumb at the bottom");
            DragThumbTo(dialog->top + thumb->minOffset);
            EXPECT_EQ(list->first, 0);
            ExpectAgreement("thumb at the top");
            DragThumbTo(dialog->top + thumb->minOffset + 1);
            // Places are whole rows. With 200 profiles there are 192 steps along the thumb's
            // travel and one pixel is worth a row; with 9 or 20 there are only 1 or 12, and one
            // pixel does not leave row 0.
            EXPECT_EQ(list->first, n == 200 ? 1 : 0) << "one pixel of thumb";
            ExpectAgreement("thumb one down");
            // A key brings the selection back into view.
            Key(dialog, VkDown);
            ExpectAgreement("down after the thumb");
            EXPECT_GE(currentProfile - list->first, 0);
            EXPECT_LT(currentProfile - list->first, 8);
        }
        // The next size needs a fresh start: the dialog goes before the profiles it shows, and the
        // pointer is cleared so that the deleted dialog is not used again.
        delete screen->modalDialog;
        screen->modalDialog = nullptr;
        FreeProfiles();
        currentProfile = -1;
    }
}

TEST_F(ManageProfiles, TheThumbReachesEveryPlaceOfALongList) {
    Build(200, 0);
    std::vector<int> firsts;
    for (int y = thumb->minOffset; y <= thumb->maxOffset; ++y) {
        DragThumbTo(dialog->top + y);
        firsts.push_back(list->first);
    }
    EXPECT_EQ(firsts.front(), 0);
    EXPECT_EQ(firsts.back(), 192);
    // Strictly rising means that each pixel of travel moves the list by at least one row.
    for (size_t i = 1; i < firsts.size(); ++i) EXPECT_GT(firsts[i], firsts[i - 1]) << i;
    // And the list places the thumb where that place reads back the same rows.
    for (int k : {0, 1, 50, 191, 192}) {
        list->Select(k + 7);
        const int first = list->first;
        // Select has already placed the thumb for this first row. Reading the list back from the
        // thumb must give the same row, or merely touching the thumb would shift the list.
        list->ScrollFromThumb();
        EXPECT_EQ(list->first, first) << k;
    }
}

TEST_F(ManageProfiles, CreateDeleteAndRenameKeepTheListInStepWithTheStore) {
    Build(9, 8);
    EXPECT_EQ(list->first, 1);
    // CREATE NEW PROFILE: the new one is the tenth row, selected and current.
    Widget* create = dialog->FindWidget(8);
    int cx, cy;
    CentreOf(create, &cx, &cy);
    Click(dialog, cx, cy);
    ASSERT_NE(dialog->childDialog, nullptr);
    RunUntilOpen(dialog->childDialog.get());
    TypeInto(dialog, "zed");
    Key(dialog, VkReturn);
    // Checked while the child is still there: the list has to follow the child's notice, not its
    // disappearance.
    EXPECT_EQ(list->count, 10);
    EXPECT_EQ(list->names[9], "zed");
    EXPECT_EQ(list->scores[9], "0");
    EXPECT_EQ(SavedProfileCount(), 10);
    CloseChild();
    ExpectAgreement("created");

    // RENAME: the row follows.
    CentreOf(dialog->FindWidget(14), &cx, &cy);
    Click(dialog, cx, cy);
    RunUntilOpen(dialog->childDialog.get());
    // The rename field starts with the current name, so these letters are added behind "zed".
    TypeInto(dialog, "ke");
    Key(dialog, VkReturn);
    EXPECT_EQ(list->names[9], "zedke");
    CloseChild();
    ExpectAgreement("renamed");

    // DELETE and YES: profile 0 becomes current, in the list as in the store.
    CentreOf(dialog->FindWidget(10), &cx, &cy);
    Click(dialog, cx, cy);
    ASSERT_NE(dialog->childDialog, nullptr);
    RunUntilOpen(dialog->childDialog.get());
    CentreOf(dialog->childDialog->FindWidget(11), &cx, &cy);
    Click(dialog, cx, cy);
    EXPECT_EQ(profileCount, 9);
    EXPECT_EQ(FindProfile("zedke"), -1);
    EXPECT_EQ(SavedProfileCount(), 9);
    CloseChild();
    ExpectAgreement("deleted");
}

TEST_F(ManageProfiles, WithoutACurrentProfileOnlyCreatingWorks) {
    // Profiles from a file that names none current; before its first update.
    Build(3, -1, false);
    EXPECT_FALSE(list->HasSelection());
    // The notices go straight to OnNotify because the dialog is not open yet. None of them may
    // open a child or close the dialog while no profile is current.
    for (int id : {9, 10, 14}) dialog->OnNotify(NotifyClicked, id);
    dialog->OnNotify(NotifyListActivated, 19);
    dialog->OnNotify(NotifyListSelected, 19);
    EXPECT_EQ(dialog->closeRequest, 0);
    EXPECT_EQ(dialog->childDialog, nullptr);
    EXPECT_EQ(currentProfile, -1);
    dialog->state = DialogOpen;  // as if shown already
    Key(dialog, VkEscape);
    EXPECT_EQ(dialog->closeRequest, 0);
    // Its update opens "Create New Profile" as the child, which Escape cannot leave.
    Frame(dialog);
    ASSERT_NE(dynamic_cast<CreateProfileDialog*>(dialog->childDialog.get()), nullptr);
    RunUntilOpen(dialog->childDialog.get());
    Key(dialog, VkEscape);
    EXPECT_EQ(Tooltip(), "You must create the first profile");
    EXPECT_EQ(dialog->childDialog->state, DialogOpen);
}

TEST_F(ManageProfiles, DeletingTheLastProfileOpensCreateAtOnce) {
    Build(1, 0);
    int cx, cy;
    CentreOf(dialog->FindWidget(10), &cx, &cy);
    Click(dialog, cx, cy);
    RunUntilOpen(dialog->childDialog.get());
    CentreOf(dialog->childDialog->FindWidget(11), &cx, &cy);
    Click(dialog, cx, cy);
    EXPECT_EQ(profileCount, 0);
    EXPECT_EQ(list->count, 0);
    // The move lets the answered question start closing. Once the frames have faded it out, the
    // dialog finds no profiles and puts the create dialog in its place.
    Move(dialog, 5, 5);
    for (int i = 0; i < 20; ++i) Frame(dialog);
    ASSERT_NE(dynamic_cast<CreateProfileDialog*>(dialog->childDialog.get()), nullptr);
    // An empty list activates nothing, by key or by a click on its first row.
    InputEvent enter{};
    enter.kind = EventKeyDown;
    enter.key.key = VkReturn;
    InputEvent press{};
    press.kind = EventMouseButtonDown;
    press.button.button = 1;
    mouseX = list->x + 100;
    mouseY = list->y + 30;
    // Handed straight to the list, since the create dialog now stands over it and would get the
    // events first. The press itself carries no position; the place comes from mouseX and mouseY.
    for (const InputEvent& e : {enter, press}) list->HandleInput(e);
    EXPECT_EQ(currentProfile, -1);
    EXPECT_EQ(dialog->closeRequest, 0);
}

}  // namespace
