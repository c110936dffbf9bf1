#include <gtest/gtest.h>

#include <string>

#include "tests/support/temp_dir.h"
#include "tools/makedata/data_set_builder.h"
#include "tools/makedata/manifest.h"

namespace {

// Many captioned pictures, fonts and sounds at once on eight threads: the painters share
// the caption faces, and the result must not depend on which thread made what.
TEST(DataSetThreads, ParallelBuildMatchesASerialOne) {
    std::string text;
    for (int i = 0; i < 24; ++i) {
        text += "data\\p" + std::to_string(i) + ".png picture 120x30 1 wide \"Caption " +
                std::to_string(i) + "\"\n";
        text += "input\\s" + std::to_string(i) + ".jp2 source 44x44 1 component \"" +
                std::to_string(i) + "|Item\"\n";
    }
    text += "data\\f.png font 0x0 1 font \"font\"\ndata\\k.png font 0x0 1 font \"kara\"\n";
    text += "data\\a.ogg sound 0 1 effect \"click\"\ndata\\b.ogg sound 0 1 voice \"hello\"\n";
    const Manifest m = ParseManifest(text);
    ASSERT_TRUE(m.errors.empty());
    TempDir serial, parallel;
    ASSERT_TRUE(BuildDataSet(m, serial.path(), 1).errors.empty());
    ASSERT_TRUE(BuildDataSet(m, parallel.path(), 8).errors.empty());
    for (const ManifestEntry& e : m.entries) {
        EXPECT_EQ(ReadFileBytes(serial.path() / DiskPath(e)),
                  ReadFileBytes(parallel.path() / DiskPath(e)))
            << e.path;
    }
}

}  // namespace
