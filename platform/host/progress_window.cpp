/*
 * Asks the installed factory for a window first, and uses the default opener when there is none or
 * it returns null.
 */
#include "platform/host/progress_window.h"

#include "platform/host/default_hosts.h"

namespace {
ProgressWindowFactory g_factory = nullptr;
}

void SetProgressWindowFactory(ProgressWindowFactory factory) {
    g_factory = factory;
}

std::unique_ptr<ProgressWindow> OpenProgressWindow() {
    if (g_factory) {
        if (auto window = g_factory()) return window;
    }
    return OpenDefaultProgressWindow();
}
