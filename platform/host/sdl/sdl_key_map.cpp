#include <SDL.h>

#include "platform/host/sdl/sdl_display_host.h"
#include "platform/host/virtual_key.h"

uint8_t VirtualKeyFromSdl(int key) {
    if (key >= SDLK_a && key <= SDLK_z) return uint8_t('A' + (key - SDLK_a));
    if (key >= SDLK_0 && key <= SDLK_9) return uint8_t('0' + (key - SDLK_0));
    if (key >= SDLK_F1 && key <= SDLK_F12) return uint8_t(VkF1 + (key - SDLK_F1));
    switch (key) {
        case SDLK_SPACE:
            return VkSpace;
        case SDLK_BACKSPACE:
            return VkBack;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            return VkReturn;
        case SDLK_ESCAPE:
            return VkEscape;
        case SDLK_LSHIFT:
        case SDLK_RSHIFT:
            return VkShift;
        case SDLK_LCTRL:
        case SDLK_RCTRL:
            return VkControl;
        case SDLK_LALT:
        case SDLK_RALT:
            return VkMenu;
        case SDLK_LEFT:
            return VkLeft;
        case SDLK_UP:
            return VkUp;
        case SDLK_RIGHT:
            return VkRight;
        case SDLK_DOWN:
            return VkDown;
        default:
            return 0;
    }
}
