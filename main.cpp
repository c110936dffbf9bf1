#include <string>

#include "shell/run_game.h"

// The command line as one text: the words joined by single spaces.
int main(int argc, char** argv) {
    std::string commandLine;
    for (int i = 1; i < argc; ++i) {
        if (i > 1) commandLine += ' ';
        commandLine += argv[i];
    }
    return RunGame(commandLine);
}
