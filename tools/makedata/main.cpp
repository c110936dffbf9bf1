// makedata: builds the stand-in data set (art, fonts, sounds, music and first-run sources)
// into a folder that the game then runs from.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "tools/makedata/contact_sheet.h"
#include "tools/makedata/data_set_builder.h"
#include "tools/makedata/manifest.h"

// Exits with 2 for a bad command line, with 1 when the manifest has errors, the build reports
// errors or the requested contact sheets come back empty, and with 0 otherwise.
int main(int argc, char** argv) {
    const char* folder = nullptr;
    const char* sheets = nullptr;
    int threads = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc) {
            threads = std::atoi(argv[++i]);
        } else if (std::strcmp(argv[i], "--contact-sheets") == 0 && i + 1 < argc) {
            sheets = argv[++i];
        } else if (!folder && argv[i][0] != '-') {
            folder = argv[i];
        } else {
            // An unknown option, an option without its value and a second folder all end here;
            // clearing the folder sends them to the usage message below.
            folder = nullptr;
            break;
        }
    }
    if (!folder) {
        std::fprintf(stderr,
                     "usage: makedata <folder> [--threads N] [--contact-sheets <folder>]\n");
        return 2;
    }
    const Manifest manifest = ParseManifest(BuiltInManifestText());
    for (const std::string& error : manifest.errors)
        std::fprintf(stderr, "manifest: %s\n", error.c_str());
    // One rejected line stops the run before the build starts, after all the messages have been
    // printed, so a set is built from a complete manifest or not at all.
    if (!manifest.errors.empty()) return 1;

    const auto start = std::chrono::steady_clock::now();
    const BuildReport report = BuildDataSet(manifest, folder, threads);
    const double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    for (const std::string& error : report.errors)
        std::fprintf(stderr, "makedata: %s\n", error.c_str());
    std::printf("makedata: %d of %zu files written to %s in %.1f s\n", report.filesWritten,
                manifest.entries.size(), folder, seconds);
    if (sheets) {
        // The sheets are made even when the build above reported errors; those still decide the
        // exit code at the end.
        const auto pages = WriteContactSheets(manifest, sheets);
        std::printf("makedata: %zu contact sheets written to %s\n", pages.size(), sheets);
        if (pages.empty()) return 1;
    }
    return report.errors.empty() ? 0 : 1;
}
