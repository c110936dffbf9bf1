/*
 * Prints progress as text lines, SetText using the position and range stored before it.
 */
#include "platform/host/null/stderr_progress_window.h"

StderrProgressWindow::StderrProgressWindow(FILE* out) : out_(out) {
    std::fprintf(out_, "%s\n", kProgressCaption);
}

void StderrProgressWindow::SetTotalRange(int count) {
    count_ = count;
}

void StderrProgressWindow::SetTotal(int position) {
    position_ = position;
}

void StderrProgressWindow::SetText(const std::string& text) {
    // Position 0 of 12 prints as [1/12].
    std::fprintf(out_, "[%d/%d] %s\n", position_ + 1, count_, text.c_str());
}
