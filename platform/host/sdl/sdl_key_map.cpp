/*
 * Turns one SDL key event's keycode, scancode and modifier state into a Windows virtual-key code.
 * Four lookup helpers share one convention: a nonzero result is the answer, and 0 hands the key on
 * to the next helper. The first three read the keycode, which follows the user's layout, while the
 * last reads the scancode, which names the physical place. The order of the helpers carries
 * meaning, because some keys are known to more than one of them. No state is kept between calls,
 * so the result depends on the arguments alone.
 */
#include <SDL.h>

#include "platform/host/sdl/sdl_display_host.h"
#include "platform/host/virtual_key.h"

namespace {

// Keys whose meaning does not depend on the keyboard layout.
uint8_t FixedKey(int key) {
    // SDL numbers F1 to F12 in one run and F13 to F24 in a later one, with other keys between, so
    // each run needs its own range and base. Within a run the offset carries over: F5 is 4 past
    // SDLK_F1 and gives VkF1 + 4.
    if (key >= SDLK_F1 && key <= SDLK_F12) return uint8_t(VkF1 + (key - SDLK_F1));
    if (key >= SDLK_F13 && key <= SDLK_F24) return uint8_t(VkF13 + (key - SDLK_F13));
    // SDL places keypad 0 after keypad 9, so this range starts at 1 and the zero has its own case
    // below. Keypad 7 is 6 past SDLK_KP_1 and gives VkNumpad0 + 1 + 6.
    if (key >= SDLK_KP_1 && key <= SDLK_KP_9) return uint8_t(VkNumpad0 + 1 + (key - SDLK_KP_1));
    switch (key) {
        case SDLK_CANCEL:
            return VkCancel;
        case SDLK_BACKSPACE:
            return VkBack;
        case SDLK_TAB:
        case SDLK_KP_TAB:
            return VkTab;
        case SDLK_CLEAR:
        case SDLK_KP_CLEAR:
            return VkClear;
        case SDLK_RETURN:
        case SDLK_RETURN2:
        case SDLK_KP_ENTER:
            return VkReturn;
        // Left and right shift, control and alt fold into one code per pair, so the side can't be
        // recovered from the result. The two GUI keys below keep separate codes.
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return VkShift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return VkControl;
        case SDLK_LALT:
        case SDLK_RALT:
            return VkMenu;
        case SDLK_PAUSE:
            return VkPause;
        case SDLK_CAPSLOCK:
            return VkCapital;
        case SDLK_ESCAPE:
            return VkEscape;
        case SDLK_SPACE:
        case SDLK_KP_SPACE:
            return VkSpace;
        case SDLK_PAGEUP:
            return VkPrior;
        case SDLK_PAGEDOWN:
            return VkNext;
        case SDLK_END:
            return VkEnd;
        case SDLK_HOME:
            return VkHome;
        case SDLK_LEFT:
            return VkLeft;
        case SDLK_UP:
            return VkUp;
        case SDLK_RIGHT:
            return VkRight;
        case SDLK_DOWN:
            return VkDown;
        case SDLK_SELECT:
            return VkSelect;
        case SDLK_EXECUTE:
            return VkExecute;
        case SDLK_PRINTSCREEN:
            return VkSnapshot;
        case SDLK_INSERT:
            return VkInsert;
        case SDLK_DELETE:
            return VkDelete;
        case SDLK_HELP:
            return VkHelp;
        case SDLK_LGUI:
            return VkLWin;
        case SDLK_RGUI:
            return VkRWin;
        case SDLK_APPLICATION:
        case SDLK_MENU:
            return VkApps;
        case SDLK_SLEEP:
            return VkSleep;
        // The double and triple zero keys give the same code as a single zero, so one press counts
        // as one zero.
        case SDLK_KP_0:
        case SDLK_KP_00:
        case SDLK_KP_000:
            return VkNumpad0;
        case SDLK_KP_MULTIPLY:
            return VkMultiply;
        case SDLK_KP_PLUS:
            return VkAdd;
        case SDLK_SEPARATOR:
        case SDLK_KP_COMMA:
            return VkSeparator;
        case SDLK_KP_MINUS:
            return VkSubtract;
        case SDLK_KP_PERIOD:
        case SDLK_KP_DECIMAL:
            return VkDecimal;
        case SDLK_KP_DIVIDE:
            return VkDivide;
        case SDLK_NUMLOCKCLEAR:
            return VkNumLock;
        case SDLK_SCROLLLOCK:
            return VkScroll;
        case SDLK_AC_BACK:
            return VkBrowserBack;
        case SDLK_AC_FORWARD:
            return VkBrowserForward;
        case SDLK_AC_REFRESH:
            return VkBrowserRefresh;
        case SDLK_AC_STOP:
            return VkBrowserStop;
        case SDLK_AC_SEARCH:
            return VkBrowserSearch;
        case SDLK_AC_BOOKMARKS:
            return VkBrowserFavorites;
        case SDLK_AC_HOME:
            return VkBrowserHome;
        case SDLK_MUTE:
        case SDLK_AUDIOMUTE:
            return VkVolumeMute;
        case SDLK_VOLUMEDOWN:
            return VkVolumeDown;
        case SDLK_VOLUMEUP:
            return VkVolumeUp;
        case SDLK_AUDIONEXT:
            return VkMediaNextTrack;
        case SDLK_AUDIOPREV:
            return VkMediaPrevTrack;
        case SDLK_AUDIOSTOP:
            return VkMediaStop;
        case SDLK_AUDIOPLAY:
            return VkMediaPlayPause;
        case SDLK_MAIL:
            return VkLaunchMail;
        case SDLK_MEDIASELECT:
            return VkLaunchMediaSelect;
        case SDLK_COMPUTER:
            return VkLaunchApp1;
        case SDLK_CALCULATOR:
            return VkLaunchApp2;
        case SDLK_CRSEL:
            return VkCrSel;
        case SDLK_EXSEL:
            return VkExSel;
        case SDLK_CLEARAGAIN:
            return VkOemClear;
        default:
            return 0;
    }
}

// Letters, digits and punctuation by the character the layout gives the key.
uint8_t CharacterKey(int key) {
    // SDL reports letter keys by their lower-case character, while virtual-key codes for letters
    // are the upper-case ASCII values: 'q' is 16 past 'a' and gives 'A' + 16, which is 'Q'.
    if (key >= SDLK_a && key <= SDLK_z) return uint8_t('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return uint8_t('0' + (key - SDLK_0));
    switch (key) {
        case SDLK_SEMICOLON:
            return VkOem1;
        // Which of the two arrives depends on the character the layout puts on the unshifted key:
        // '=' on a US keyboard, '+' on a German one. Both mean the same virtual key.
        case SDLK_EQUALS:
        case SDLK_PLUS:
            return VkOemPlus;
        case SDLK_COMMA:
            return VkOemComma;
        case SDLK_MINUS:
            return VkOemMinus;
        case SDLK_PERIOD:
            return VkOemPeriod;
        case SDLK_SLASH:
            return VkOem2;
        case SDLK_BACKQUOTE:
            return VkOem3;
        case SDLK_LEFTBRACKET:
            return VkOem4;
        case SDLK_BACKSLASH:
            return VkOem5;
        case SDLK_RIGHTBRACKET:
            return VkOem6;
        case SDLK_QUOTE:
            return VkOem7;
        case SDLK_LESS:
            return VkOem102;
        default:
            return 0;
    }
}

// Keys whose character has no code of its own (a layout's own letters), by where they
// sit, as on a US keyboard.
uint8_t PositionKey(int scancode) {
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return uint8_t('A' + (scancode - SDL_SCANCODE_A));
    // In scancode order 0 comes after 9, unlike in ASCII. Were it part of this range it would give
    // '1' + 9, which is ':', so it has a case of its own.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return uint8_t('1' + (scancode - SDL_SCANCODE_1));
    switch (scancode) {
        case SDL_SCANCODE_0:
            return '0';
        case SDL_SCANCODE_SEMICOLON:
            return VkOem1;
        case SDL_SCANCODE_EQUALS:
            return VkOemPlus;
        case SDL_SCANCODE_COMMA:
            return VkOemComma;
        case SDL_SCANCODE_MINUS:
            return VkOemMinus;
        case SDL_SCANCODE_PERIOD:
            return VkOemPeriod;
        case SDL_SCANCODE_SLASH:
            return VkOem2;
        case SDL_SCANCODE_GRAVE:
            return VkOem3;
        case SDL_SCANCODE_LEFTBRACKET:
            return VkOem4;
        // Both scancodes stand for the key near Enter, which ISO keyboards may report as the
        // second, so they share a code. The extra ISO key beside left shift is
        // SDL_SCANCODE_NONUSBACKSLASH, handled below with a different code.
        case SDL_SCANCODE_BACKSLASH:
        case SDL_SCANCODE_NONUSHASH:
            return VkOem5;
        case SDL_SCANCODE_RIGHTBRACKET:
            return VkOem6;
        case SDL_SCANCODE_APOSTROPHE:
            return VkOem7;
        case SDL_SCANCODE_NONUSBACKSLASH:
            return VkOem102;
        default:
            return 0;
    }
}

// The keypad without num lock: its second meanings.
uint8_t KeypadNavigation(int key) {
    // Only the digits and the period have a second meaning. Operators and Enter fall to the
    // default, and the 0 lets FixedKey give them the same code in either num lock state.
    switch (key) {
        case SDLK_KP_0:
            return VkInsert;
        case SDLK_KP_1:
            return VkEnd;
        case SDLK_KP_2:
            return VkDown;
        case SDLK_KP_3:
            return VkNext;
        case SDLK_KP_4:
            return VkLeft;
        case SDLK_KP_5:
            return VkClear;
        case SDLK_KP_6:
            return VkRight;
        case SDLK_KP_7:
            return VkHome;
        case SDLK_KP_8:
            return VkUp;
        case SDLK_KP_9:
            return VkPrior;
        case SDLK_KP_PERIOD:
            return VkDelete;
        default:
            return 0;
    }
}

}  // namespace

// Tries the helpers from the most specific meaning to the least and returns the first nonzero
// code. Num lock is the only modifier consulted, so shift or caps lock changes nothing here.
uint8_t VirtualKeyFromSdl(int key, int scancode, int modifiers) {
    // This has to come before FixedKey, which knows the same keypad keys as digits and would hide
    // their second meanings. Keypad 7 gives VkHome with num lock off and VkNumpad0 + 7 with it on.
    if (!(modifiers & KMOD_NUM)) {
        if (uint8_t vk = KeypadNavigation(key)) return vk;
    }
    if (uint8_t vk = FixedKey(key)) return vk;
    if (uint8_t vk = CharacterKey(key)) return vk;
    // Position comes last because it ignores the layout. On a French keyboard the key in the US Q
    // place types 'a', and CharacterKey has already answered 'A' where this would say 'Q'. A key
    // with keycode '&' at SDL_SCANCODE_1 matches nothing above and becomes '1' here.
    return PositionKey(scancode);
}
