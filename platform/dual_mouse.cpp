/*
 * Answers whether two mice are in use from a file-local flag.
 */
#include "platform/dual_mouse.h"

namespace {
bool installed = false;
}

bool DualMouse::IsInstalled() { return installed; }
