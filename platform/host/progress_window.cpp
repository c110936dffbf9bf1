#include "platform/host/progress_window.h"

#include "platform/host/null/stderr_progress_window.h"
#include "platform/host/sdl/sdl_progress_window.h"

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
    if (auto window = OpenSdlProgressWindow()) return window;
    return std::make_unique<StderrProgressWindow>();
}
