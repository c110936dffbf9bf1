/*
 * Holds the process-wide display host override and message pump hook; the default host is asked
 * for only while no override is set.
 */
#include "platform/host/display_host.h"

#include "platform/host/default_hosts.h"

namespace {
DisplayHost* currentHost = nullptr;
MessagePumpHook pumpHook = nullptr;
}  // namespace

DisplayHost* GetDisplayHost() {
    if (currentHost) return currentHost;
    return DefaultDisplayHost();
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
