#include "platform/host/display_host.h"

#include "platform/host/sdl/sdl_display_host.h"

namespace {
DisplayHost* currentHost = nullptr;
MessagePumpHook pumpHook = nullptr;
}  // namespace

DisplayHost* GetDisplayHost() {
    if (currentHost) return currentHost;
    static SdlDisplayHost sdlHost;
    return &sdlHost;
}

void SetDisplayHost(DisplayHost* host) {
    currentHost = host;
}

void SetMessagePumpHook(MessagePumpHook hook) {
    pumpHook = hook;
}

MessagePumpHook GetMessagePumpHook() {
    return pumpHook;
}
