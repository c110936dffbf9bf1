/*
 * Prints errors and handles the terminal's bell and key press; the latter two do nothing when
 * their stream is not a terminal.
 */
#include "tools/obfuscate/console.h"

#include <errno.h>
#include <stdarg.h>
#include <stdio.h>
#include <termios.h>
#include <unistd.h>

void ReportError(const char* format, ...) {
    fflush(stdout);
    va_list args;
    va_start(args, format);
    fputs("ERROR: ", stderr);
    vfprintf(stderr, format, args);
    fputc('\n', stderr);
    va_end(args);
    fflush(stderr);
}

void Beep() {
    if (!isatty(STDERR_FILENO)) return;
    fputc('\a', stderr);
    fflush(stderr);
}

void WaitForKey() {
    if (!isatty(STDIN_FILENO)) return;
    termios saved;
    if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
    termios raw = saved;
    // ISIG off as well: Ctrl+C is then just a key, and the terminal always gets its
    // settings back.
    raw.c_lflag &= ~(ICANON | ECHO | ISIG);
    // With these two values read blocks until one byte has arrived, without a time limit.
    raw.c_cc[VMIN] = 1;
    raw.c_cc[VTIME] = 0;
    if (tcsetattr(STDIN_FILENO, TCSANOW, &raw) != 0) return;
    unsigned char key;
    ssize_t got;
    // Only an interrupted read is repeated; end of input or another error also goes on to restore
    // the settings.
    do {
        got = read(STDIN_FILENO, &key, 1);
    } while (got < 0 && errno == EINTR);
    tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}
