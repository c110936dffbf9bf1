#pragma once

// The tool's console: progress on standard output, errors on standard error (each error
// on a line of its own, after whatever progress is still buffered).
void ReportError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// The terminal bell, only when standard error is a terminal.
void Beep();

// Waits for one key press, unbuffered and without echo, when standard input is a terminal;
// returns at once otherwise, so scripts and pipes never hang.
void WaitForKey();
