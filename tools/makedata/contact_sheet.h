#pragma once
#include <filesystem>
#include <string>
#include <vector>

#include "tools/makedata/manifest.h"

// Pages of every picture of the manifest (and the font strips, with a sample line), each
// over a checkerboard with its path below it, written as "contact-NN.png" into folder.
// Returns the pages written; empty when none could be.
std::vector<std::filesystem::path> WriteContactSheets(const Manifest& manifest,
                                                      const std::filesystem::path& folder);
