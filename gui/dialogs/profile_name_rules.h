#pragma once
#include "gui/dialog.h"

// What the create and rename dialogs share: the rules a profile name must pass and the
// message each refusal shows.

enum class NameRefusal {
    kTooLong,       // a character typed at the limit
    kTooShort,      // confirmed with an empty name
    kTaken,         // a profile of that name exists (byte for byte)
    kFirstProfile,  // leaving while no profile exists
};

inline constexpr int kMaxProfileNameLength = 14;

// kTooShort or kTaken when the name cannot be confirmed; false when it can.
bool IsNameRefused(const char* name, int length, NameRefusal* why);

// The error sound, then the refusal's tooltip in place of any running one.
void RefuseName(Dialog* dialog, NameRefusal why);
