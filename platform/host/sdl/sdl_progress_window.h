#pragma once
#include <memory>

#include "platform/host/progress_window.h"

// The desktop progress window, or null when no window can be opened (no display).
std::unique_ptr<ProgressWindow> OpenSdlProgressWindow();
