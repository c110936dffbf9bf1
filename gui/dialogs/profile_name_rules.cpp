/*
 * Holds the checks and the messages for profile names. IsNameRefused reports the reason for a
 * refusal, and RefuseName turns such a reason into a sound and a timed tooltip placed relative to
 * the dialog.
 */
#include "gui/dialogs/profile_name_rules.h"

#include <string_view>

#include "platform/art/floating_text.h"
#include "platform/audio/sound_bank.h"
#include "shell/application.h"
#include "shell/profile/profile_store.h"

namespace {

struct Message {
    const char* text;
    int dx, dy;  // from the dialog's left and top
    float seconds;
};

Message MessageOf(NameRefusal why) {
    switch (why) {
        case NameRefusal::kTooLong:
            return {"Name too long.", 146, 187, 3};
        case NameRefusal::kTooShort:
            return {"Too few characters in your name.", 55, 187, 3};
        case NameRefusal::kTaken:
            return {"Such profile already exists.", 75, 187, 1.5f};
        // Leaves the switch for the return below it, which is also the fallback for a value
        // outside the enum.
        case NameRefusal::kFirstProfile:
            break;
    }
    return {"You must create the first profile", 55, 187, 3};
}

}  // namespace

// Writes *why only when it returns true. The length is tested first, so the string_view is never
// built from a null pointer or a negative length.
bool IsNameRefused(const char* name, int length, NameRefusal* why) {
    if (length <= 0 || !name) {
        *why = NameRefusal::kTooShort;
        return true;
    }
    if (FindProfile(std::string_view(name, size_t(length))) >= 0) {
        *why = NameRefusal::kTaken;
        return true;
    }
    return false;
}

void RefuseName(Dialog* dialog, NameRefusal why) {
    dialog->PlayDefaultSound(kErrorSound);
    EraseFloatingTexts();
    const Message m = MessageOf(why);
    ShowTooltip(m.text, dialog->left + m.dx, dialog->top + m.dy, m.seconds, 0, false, false);
}
