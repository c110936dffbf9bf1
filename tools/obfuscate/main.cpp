#include <signal.h>
#include <stdio.h>

#include "tools/obfuscate/console.h"
#include "tools/obfuscate/obfuscate.h"

// obfuscate FILE scrambles that one file; with no argument, or more than one, every data
// file under the current folder. Exits 0 only when nothing failed.
int main(int argc, char** argv) {
    // A write past the file-size limit must fail and be reported, not end the program
    // between moving a file aside and writing it back.
    signal(SIGXFSZ, SIG_IGN);
    if (argc == 2)
        ScrambleFile(argv[1]);
    else
        ScrambleTree();
    printf("%d files obfuscated successfully\n:) AVE SZATAN\n", filesDone);
    fflush(stdout);
    WaitForKey();
    return filesFailed == 0 ? 0 : 1;
}
