/*
 * Scrambled files must read and write as plain bytes while the disk holds each byte XORed with a
 * 12-byte key. The key byte is chosen by the file position modulo 12, so reads, writes and seeks
 * have to agree on that position. The file tests run inside a temporary working directory, where
 * WriteScrambledFile puts the input and OpenDataStream finds it by relative name, with true for
 * reading and false for writing. Memory streams share the same interface but hand their bytes over
 * unchanged.
 */
#include "platform/data/datastream.h"

#include <gtest/gtest.h>

#include <numeric>

#include "platform/data/scramble_key.h"
#include "tests/support/temp_dir.h"

namespace {

// Byte k holds k + 1, so a byte read from the wrong position shows up as a wrong value. Values
// wrap after 255, which the sizes used here stay below.
std::vector<unsigned char> Sequence(size_t n) {
    std::vector<unsigned char> bytes(n);
    std::iota(bytes.begin(), bytes.end(), static_cast<unsigned char>(1));
    return bytes;
}

class DataStreamTest : public ::testing::Test {
  protected:
    // Must be declared before cwd, whose initializer uses its path; destruction runs the other way
    // round, so cwd goes first.
    TempDir dir;
    ScopedWorkingDirectory cwd{dir.path()};
};

TEST_F(DataStreamTest, ReadsScrambledFileBackPlainAcrossSeeks) {
    auto plain = Sequence(25);
    WriteScrambledFile(dir / "data" / "f.bin", plain);

    DataStream stream = OpenDataStream("data\\f.bin", true);
    ASSERT_TRUE(stream.IsOpen());
    std::vector<unsigned char> all(25);
    // 25 bytes run through the 12-byte key twice and end on the first byte of a third pass, so
    // this read covers the wrap of the key.
    EXPECT_EQ(stream.Read(all.data(), 1, 25), 25);
    EXPECT_EQ(all, plain);

    // Bytes 13 to 20 after a seek: the key index follows the file position.
    EXPECT_EQ(stream.Seek(13, SEEK_SET), 13);
    std::vector<unsigned char> middle(8);
    EXPECT_EQ(stream.Read(middle.data(), 1, 8), 8);
    EXPECT_EQ(middle, std::vector<unsigned char>(plain.begin() + 13, plain.begin() + 21));
    EXPECT_EQ(stream.Tell(), 21);

    // Every start position against every key offset.
    for (int start = 0; start < 25; ++start) {
        ASSERT_EQ(stream.Seek(start, SEEK_SET), start);
        unsigned char b = 0;
        ASSERT_EQ(stream.Read(&b, 1, 1), 1);
        EXPECT_EQ(b, plain[start]) << start;
    }
}

TEST_F(DataStreamTest, ShortReadCountsWholeItemsAndDescramblesAllBytes) {
    auto plain = Sequence(10);
    WriteScrambledFile(dir / "ten.bin", plain);
    DataStream stream = OpenDataStream("ten.bin", true);
    unsigned char buffer[12] = {};
    // Ten bytes at item size 3 make 3 whole items and one loose byte. That byte is delivered plain
    // as well, so descrambling cannot go by the returned count, which would cover only 9 bytes.
    EXPECT_EQ(stream.Read(buffer, 3, 4), 3);
    EXPECT_EQ(std::vector<unsigned char>(buffer, buffer + 10), plain);
    EXPECT_EQ(stream.Seek(0, SEEK_END), 10);
}

TEST_F(DataStreamTest, SeekFromEndAndCurrent) {
    WriteScrambledFile(dir / "k.bin", std::vector<unsigned char>(1000, 7));
    DataStream stream = OpenDataStream("K.BIN", true);  // matched without regard to case
    EXPECT_EQ(stream.Seek(0, SEEK_END), 1000);
    EXPECT_EQ(stream.Seek(-10, SEEK_CUR), 990);
    // A target before the start and an unknown origin both give -1.
    EXPECT_EQ(stream.Seek(-1, SEEK_SET), -1);
    EXPECT_EQ(stream.Seek(0, 7), -1);
}

// A failed open still returns a usable object: transfers count 0 items and seeks give -1, so
// IsOpen is the way to tell a missing file.
TEST_F(DataStreamTest, MissingFileGivesEmptyStream) {
    DataStream stream = OpenDataStream("data\\missing.png", true);
    EXPECT_FALSE(stream.IsOpen());
    unsigned char b = 0;
    EXPECT_EQ(stream.Read(&b, 1, 1), 0);
    EXPECT_EQ(stream.Write(&b, 1, 1), 0);
    EXPECT_EQ(stream.Seek(0, SEEK_SET), -1);
    EXPECT_EQ(stream.Close(), 0);
    EXPECT_EQ(stream.Close(), 0);  // a second close does nothing
}

TEST_F(DataStreamTest, WriteThenReadRoundTripsAndDiffersOnDisk) {
    auto plain = Sequence(40);
    {
        DataStream out = OpenDataStream("out.bin", false);
        EXPECT_EQ(out.Write(plain.data(), 1, 17), 17);
        // The count is in items, so 23 bytes written as one item return 1. The first of them needs
        // key byte 17 % 12 = 5; starting again at key byte 0 would spoil the rest of the file.
        EXPECT_EQ(out.Write(plain.data() + 17, 23, 1), 1);  // continues at position 17
        EXPECT_EQ(out.Close(), 0);
        EXPECT_EQ(out.Close(), 0);
    }
    auto disk = ReadFileBytes(dir / "out.bin");
    ASSERT_EQ(disk.size(), plain.size());
    for (size_t k = 0; k < disk.size(); ++k) {
        EXPECT_EQ(disk[k], plain[k] ^ ScrambleKey[k % 12]);
        EXPECT_NE(disk[k], plain[k]);  // no key byte is 0
    }
    DataStream in = OpenDataStream("out.bin", true);
    std::vector<unsigned char> back(40);
    EXPECT_EQ(in.Read(back.data(), 1, 40), 40);
    EXPECT_EQ(back, plain);
}

TEST_F(DataStreamTest, WriteToFullDeviceReportsBytesReallyWritten) {
    // This Linux device opens for writing, but data sent to it fails for lack of space. 64 KiB is
    // meant to outgrow the stream's buffer so that the failure shows within the Write call itself.
    DataStream out = OpenDataStream("/dev/full", false);
    ASSERT_TRUE(out.IsOpen());
    std::vector<unsigned char> big(64 * 1024, 1);
    // Buffered output may hold the first chunk; what cannot reach the device is not counted.
    EXPECT_LT(out.Write(big.data(), 1, big.size()), int32_t(big.size()));
}

TEST_F(DataStreamTest, MovedStreamKeepsTheFileOnce) {
    WriteScrambledFile(dir / "m.bin", Sequence(4));
    DataStream a = OpenDataStream("m.bin", true);
    DataStream b = std::move(a);
    // Looking at the moved-from stream is intended: it has to give up the file, or both objects
    // would close it.
    EXPECT_FALSE(a.IsOpen());
    EXPECT_TRUE(b.IsOpen());
    unsigned char x[4];
    EXPECT_EQ(b.Read(x, 1, 4), 4);
    EXPECT_EQ(x[3], 4);
}

TEST(MemoryDataStream, ReadsPlainBytesAndSeeks) {
    const unsigned char bytes[] = {1, 2, 3, 4, 5};
    DataStream stream = OpenMemoryDataStream(bytes, sizeof bytes);
    unsigned char out[4] = {};
    EXPECT_EQ(stream.Read(out, 2, 2), 2);
    EXPECT_EQ(out[3], 4);
    EXPECT_EQ(stream.Read(out, 2, 2), 0);  // one byte left: no whole item
    EXPECT_EQ(out[0], 5);
    EXPECT_EQ(stream.Seek(0, SEEK_END), 5);
    // From position 5, six back would be -1, before the start, so the seek is refused.
    EXPECT_EQ(stream.Seek(-6, SEEK_CUR), -1);
}

}  // namespace
