/*
 * Shows the profile store as a list and lets the player pick, create, delete and rename profiles.
 * Row k of the list stands for profiles[k], and currentProfile is the index shared by both. The
 * child dialogs report back with kChildNotifyId, and OnNotify then repeats the change in the list
 * so that the two stay in step. Picking a row writes currentProfile and saves at once, so closing
 * has nothing left to store.
 */
#include "gui/dialogs/manage_profiles_dialog.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "gui/dialogs/create_profile_dialog.h"
#include "gui/dialogs/delete_profile_dialog.h"
#include "gui/dialogs/rename_profile_dialog.h"
#include "gui/widgets/button.h"
#include "gui/widgets/profile_list_box.h"
#include "gui/widgets/v_slider.h"
#include "platform/audio/sound_bank.h"
#include "platform/display/events.h"
#include "platform/input/mouse_position.h"
#include "shell/application.h"
#include "shell/profile/profile_store.h"
#include "shell/profile/settings_file.h"
#include "shell/rank_table.h"

namespace {
constexpr int kCreateId = 8;
constexpr int kApplyId = 9;
constexpr int kDeleteId = 10;
constexpr int kRenameId = 14;
constexpr int kListId = 19;

// A profile's name as a terminated text.
std::string NameOf(const PlayerProfile& p) {
    // The search for the end stops one byte short of the array, so a name without a terminator is
    // still cut inside its own field.
    return std::string(p.name, strnlen(p.name, sizeof p.name - 1));
}
}  // namespace

ManageProfilesDialog::ManageProfilesDialog(Application* application, int x, int y)
    : Dialog(7, 8, x, y, application->display, application->font, "Manage Profiles",
             application->cursor, -1) {
    app = application;
    PlayDefaultSound(kFadeSound);
    // Must come before the rows are filled, as each row takes its index from the sorted store.
    SortProfilesByScore();
    DrawTextLine(75, TextPixelOffset, "Diff. Level", 40);
    DrawTextLine(75, TextPixelOffset, "Name", 260);
    DrawTextLine(75, TextPixelOffset, "Score", 459);
    AddWidget(new Button(5, "CREATE NEW PROFILE", 10, 13, this, AnchorCentreX | AnchorUpper,
                         kCreateId, false, nullptr));
    AddWidget(
        new Button(1, "APPLY", -8, -8, this, AnchorRight | AnchorBottom, kApplyId, false, nullptr));
    AddWidget(new Button(1, "DELETE", 8, -8, this, AnchorIndent | AnchorBottom, kDeleteId, false,
                         nullptr));
    AddWidget(new Button(1, "RENAME", 5, -8, this, AnchorCentreX | AnchorBottom, kRenameId, false,
                         nullptr));
    list = new ProfileListBox(this, true, AnchorNone, 78, 120, kListId, profileCount);
    AddWidget(list);
    AddWidget(new VSlider(215, 554, 173, this, AnchorNone, ProfileListBox::kThumbId, 397));
    for (int k = 0; k < profileCount; ++k) {
        std::string score;
        FormatWithThousands(profiles[k].score, &score);
        list->SetRow(k, NameOf(profiles[k]).c_str(), score.c_str());
    }
    // Selected last, when the row it refers to exists.
    list->Select(currentProfile);
}

// Checked on each update, so the creation dialog comes back for as long as there is no current
// profile. It waits until childDialog is empty: after a deletion, the delete dialog has to be gone
// first.
void ManageProfilesDialog::Update(float dt) {
    if (!childDialog && !CurrentProfile())
        childDialog = std::make_unique<CreateProfileDialog>(app, -1, -1, this);
    Dialog::Update(dt);
}

// The common way out for APPLY, Escape and an activated row, so that the list is synced with the
// dialog image before the close is requested.
void ManageProfilesDialog::Close() {
    if (list) list->SyncDialogImage();
    closeRequest = 1;
}

bool ManageProfilesDialog::HandleInput(const InputEvent& event) {
    if (childDialog && !childDialog->IsDead()) {
        // A child that returns false is faded out, while this dialog stays open and returns true.
        if (!childDialog->HandleInput(event)) childDialog->StartFade(kChildFadeOut, false);
        return true;
    }
    if (event.kind == EventMouseMotion) {
        mouseX = event.motion.x;
        mouseY = event.motion.y;
    }
    for (Widget* w = widgets; w; w = w->next) {
        if (!w->HandleInput(event)) return true;
    }
    // The request is used up here: it is cleared and reported as false once. The in-game menu, by
    // contrast, keeps its request and goes on refusing.
    if (closeRequest) {
        closeRequest = 0;
        if (list) list->SyncDialogImage();
        return false;
    }
    // Without a current player the menu behind must not be reached.
    if (event.kind == EventKeyDown && event.key.key == VkEscape && state != DialogOpening &&
        state != DialogClosing && CurrentProfile()) {
        PlayDefaultSound(kFadeSound);
        PlayDefaultSound(kClickSound);
        Close();
    }
    return true;
}

void ManageProfilesDialog::OnNotify(int code, int id) {
    // Read at entry, so for a child's report it already reflects what the child did to the store.
    const bool haveProfile = CurrentProfile() != nullptr;
    // Handled before the test for a live child further down, because the child may still be open
    // when it reports.
    if (id == kChildNotifyId) {
        if (code == NotifyProfileCreated && haveProfile) {
            // Sixteen bytes hold any 32-bit score: the longest, -2147483648, takes 11 characters
            // and the terminator.
            char score[16];
            std::snprintf(score, sizeof score, "%d", CurrentProfile()->score);
            list->AddRow(NameOf(*CurrentProfile()).c_str(), score);
            list->Select(currentProfile);
        } else if (code == NotifyProfileDeleted) {
            list->RemoveSelected();
        } else if (code == NotifyProfileNameChanged && haveProfile) {
            list->RenameRow(NameOf(*CurrentProfile()).c_str(), currentProfile);
        }
        return;
    }
    if (id == ProfileListBox::kThumbId && code == NotifySliderMoved) {
        list->ScrollFromThumb();
        return;
    }
    if (id == kListId) {
        // The list names a record of the store or nothing; only a record becomes current.
        if (!list->HasSelection() || list->selected >= profileCount) return;
        if (code == NotifyListSelected) {
            currentProfile = list->selected;
            // Saved after the index has changed, so that the file names the new player.
            SaveSettingsAndProfiles();
        } else if (code == NotifyListActivated && haveProfile) {
            PlayDefaultSound(kFadeSound);
            currentProfile = list->selected;
            SaveSettingsAndProfiles();
            Close();
        }
        return;
    }
    // Unlike in the in-game menu, a dead child does not block the buttons; the assignment below
    // replaces and destroys it.
    if (code != NotifyClicked || (childDialog && !childDialog->IsDead())) return;
    switch (id) {
        case kCreateId:
            childDialog = std::make_unique<CreateProfileDialog>(app, -1, -1, this);
            break;
        case kApplyId:
            // Without a current profile APPLY does nothing, just as Escape does not close.
            if (!haveProfile) break;
            PlayDefaultSound(kFadeSound);
            Close();
            break;
        case kDeleteId:
            if (haveProfile) childDialog = std::make_unique<DeleteProfileDialog>(app, -1, -1, this);
            break;
        case kRenameId:
            if (haveProfile) childDialog = std::make_unique<RenameProfileDialog>(app, -1, -1, this);
            break;
        default:
            break;
    }
}
