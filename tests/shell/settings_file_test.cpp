/*
 * Drives loading and saving of the settings and player profiles through real files in a test
 * folder. A file is a 19-byte header followed by raw player records, 396 bytes each in the new
 * layout and 268 in the old one. Helpers build such bytes, the fixture writes them under the new
 * or the old name, and a load then fills the global settings and the profile store. Loading can
 * also rewrite the file or move it aside, so many tests check the folder's contents as well as the
 * globals. Tests that compare a save with a later load clear the globals in between.
 */
#include "shell/profile/settings_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstddef>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "shell/profile/player_profile.h"
#include "shell/profile/profile_store.h"
#include "tests/shell/save_folder_fixture.h"
#include "tests/support/fuzz_seeds.h"
#include "tests/support/temp_dir.h"

using ::testing::Each;
using ::testing::ElementsAre;

namespace {

using Bytes = std::vector<unsigned char>;

// Writes the lowest byte first, so 100 becomes 100, 0, 0, 0. The cast to unsigned makes the shift
// of a negative value fill with zeros, and -1 comes out as four bytes of 255.
void PutI32(Bytes* bytes, int32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes->push_back(static_cast<unsigned char>(static_cast<uint32_t>(value) >> (8 * i)));
}

// Copies instead of casting the pointer, since header fields sit at unaligned offsets such as 11.
// Four bytes must exist from the offset on; nothing checks that here.
int32_t GetI32(const Bytes& bytes, size_t offset) {
    int32_t value;
    std::memcpy(&value, bytes.data() + offset, 4);
    return value;
}

// The first five defaults all differ from the values in ExpectDefaultSettings, so a test can tell
// settings taken from a file from settings left at their defaults.
struct Header {
    uint8_t fullscreen = 0;
    int32_t music = 90;
    int32_t sound = 40;
    uint8_t chain = 1;
    uint8_t muted = 1;
    int32_t current = 0;
    int32_t count = 0;
};

// Fields are appended one at a time because the struct in memory has padding and the file has
// none. The offsets are 0, 1, 5, 9, 10, 11 and 15, and the total is 19 bytes. The count is written
// as given, even if it does not match the records that follow.
Bytes HeaderBytes(const Header& h) {
    Bytes bytes{h.fullscreen};
    PutI32(&bytes, h.music);
    PutI32(&bytes, h.sound);
    bytes.push_back(h.chain);
    bytes.push_back(h.muted);
    PutI32(&bytes, h.current);
    PutI32(&bytes, h.count);
    return bytes;
}

// Copies the first size bytes of the record as they lie in memory. Passing 268 gives an old-layout
// record, which is the new one without its last 128 bytes.
void AppendRecord(Bytes* bytes, const PlayerProfile& p, size_t size = sizeof(PlayerProfile)) {
    const auto* raw = reinterpret_cast<const unsigned char*>(&p);
    bytes->insert(bytes->end(), raw, raw + size);
}

// Gives a record values that differ from a new profile's and that loading leaves alone, so it can
// serve in byte-for-byte comparisons.
PlayerProfile Played(const char* name, int32_t score) {
    PlayerProfile p = MakeNewProfile(name, true);
    p.score = score;
    p.stage = 3;
    p.level = 5;
    p.difficulty = 2;
    p.lastCutscene = 2;
    p.componentsGathered[17] = 44;
    p.trophies[3] = 1;
    p.duelStats[4] = 7;
    p.duelSettings.whiteMagic = 150;
    return p;
}

// A well-formed new-layout file with the given records.
Bytes NewLayoutFile(const Header& header, const std::vector<PlayerProfile>& records) {
    Header h = header;
    // Overrides any count the caller put in the header, so header and records agree. Tests that
    // need a wrong count build their bytes themselves.
    h.count = static_cast<int32_t>(records.size());
    Bytes bytes = HeaderBytes(h);
    for (const PlayerProfile& p : records) AppendRecord(&bytes, p);
    return bytes;
}

// Comparing raw bytes covers the whole record, including fields that no test names.
Bytes RecordBytes(const PlayerProfile& p) {
    const auto* raw = reinterpret_cast<const unsigned char*>(&p);
    return Bytes(raw, raw + sizeof p);
}

class SettingsFileTest : public SaveFolderTest {
  protected:
    void WriteNew(const Bytes& bytes) { WriteFileBytes(NewFile(), bytes); }
    void WriteOld(const Bytes& bytes) { WriteFileBytes(OldFile(), bytes); }

    void ExpectDefaultSettings() {
        EXPECT_EQ(fullscreenSetting, 1);
        EXPECT_EQ(musicVolumeSetting, 128);
        EXPECT_EQ(soundVolumeSetting, 128);
        EXPECT_EQ(chainHighlightSetting, 2);
        EXPECT_EQ(helperMutedSetting, 0);
    }
    void ExpectSettingsOf(const Header& h) {
        EXPECT_EQ(fullscreenSetting, h.fullscreen);
        EXPECT_EQ(musicVolumeSetting, h.music);
        EXPECT_EQ(soundVolumeSetting, h.sound);
        EXPECT_EQ(chainHighlightSetting, h.chain);
        EXPECT_EQ(helperMutedSetting, h.muted);
    }
};

TEST_F(SettingsFileTest, SaveWritesTheHeaderFieldByFieldThenTheRecords) {
    fullscreenSetting = 0;
    musicVolumeSetting = 100;
    soundVolumeSetting = 64;
    chainHighlightSetting = 1;
    helperMutedSetting = 1;
    ASSERT_TRUE(CreateProfile("Ann", true));
    ASSERT_TRUE(CreateProfile("Bo", false));
    // Four different bytes make the byte order visible: the file must hold them as 4, 3, 2, 1.
    profiles[0].score = 0x01020304;
    currentProfile = 0;
    ASSERT_EQ(SaveSettingsAndProfiles(), 1);

    const Bytes file = ReadFileBytes(NewFile());
    // Two records after the header make 19 + 792 = 811 bytes.
    ASSERT_EQ(file.size(), 19u + 2 * 396);
    const Bytes header(file.begin(), file.begin() + 19);
    EXPECT_THAT(header, ElementsAre(0, 100, 0, 0, 0, 64, 0, 0, 0, 1, 1, 0, 0, 0, 0, 2, 0, 0, 0));
    EXPECT_EQ(Bytes(file.begin() + 19, file.begin() + 19 + 396), RecordBytes(profiles[0]));
    EXPECT_EQ(Bytes(file.begin() + 19 + 396, file.end()), RecordBytes(profiles[1]));
    EXPECT_THAT(Bytes(file.begin() + 19, file.begin() + 23), ElementsAre(4, 3, 2, 1));
    // The name starts 16 bytes into the record, and the string ends at the zero that terminates
    // it.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&file[19 + 16])), "Ann");
    EXPECT_THAT(FolderEntries(), ElementsAre("data5.cnf"));  // no temporary file left
}

TEST_F(SettingsFileTest, WhatIsSavedLoadsBackUnchanged) {
    fullscreenSetting = 0;
    musicVolumeSetting = 3;
    soundVolumeSetting = 0;
    chainHighlightSetting = 0;
    helperMutedSetting = 1;
    ASSERT_TRUE(CreateProfile("7lotus845", true));
    ASSERT_TRUE(CreateProfile("Mira", false));
    profiles[1] = Played("Mira", 1234);
    currentProfile = 0;
    ASSERT_EQ(SaveSettingsAndProfiles(), 1);
    const Bytes saved = ReadFileBytes(NewFile());
    const Bytes record0 = RecordBytes(profiles[0]), record1 = RecordBytes(profiles[1]);

    // Without this the checks below could pass on values still in memory from before the save.
    ResetState();
    LoadSettingsAndProfiles();
    EXPECT_EQ(fullscreenSetting, 0);
    EXPECT_EQ(musicVolumeSetting, 3);
    EXPECT_EQ(soundVolumeSetting, 0);
    EXPECT_EQ(chainHighlightSetting, 0);
    EXPECT_EQ(helperMutedSetting, 1);
    ASSERT_EQ(profileCount, 2);
    EXPECT_EQ(currentProfile, 0);
    EXPECT_EQ(RecordBytes(profiles[0]), record0);
    EXPECT_EQ(RecordBytes(profiles[1]), record1);
    // Loading writes the file straight back; a sound file comes back byte for byte.
    EXPECT_EQ(ReadFileBytes(NewFile()), saved);
}

TEST_F(SettingsFileTest, WithoutAFileTheDefaultsStayAndNothingIsWritten) {
    fullscreenSetting = 0;  // left over from before: the load starts from the defaults
    LoadSettingsAndProfiles();
    ExpectDefaultSettings();
    EXPECT_EQ(profileCount, 0);
    // An index of -1 stands for no current profile.
    EXPECT_EQ(currentProfile, -1);
    EXPECT_TRUE(FolderEntries().empty());
}

TEST_F(SettingsFileTest, ARejectedFileIsKeptAsideAndTheGameStartsFromDefaults) {
    const PlayerProfile ann = Played("Ann", 500);
    // Builds a file whose count matches its records, so that a bad header field is the only reason
    // to reject it.
    auto file = [&](Header h, int records) {
        h.count = records;
        Bytes bytes = HeaderBytes(h);
        for (int i = 0; i < records; ++i) AppendRecord(&bytes, ann);
        return bytes;
    };
    // Overwrites the count, at offset 15, after the file is built, so that it disagrees with the
    // number of records present.
    auto withCount = [&](int32_t count, int records) {
        Header h;
        Bytes bytes = file(h, records);
        std::memcpy(&bytes[15], &count, 4);
        return bytes;
    };
    // The whole file is 19 + 396 = 415 bytes. Cutting it to 7 ends inside the sound volume, to 14
    // inside the current index, and to 414 one byte before the end of the record.
    auto truncated = [&](size_t size) {
        Bytes bytes = file(Header{}, 1);
        bytes.resize(size);
        return bytes;
    };
    struct Case {
        const char* what;
        Bytes bytes;
        // Settings and profiles are judged separately. Once the five settings are complete and in
        // range they are kept, even if the rest of the file is then rejected; a fault in the
        // settings themselves leaves the defaults.
        bool settingsTaken;
    };
    const Case cases[] = {
        {"sound volume 129", file({.sound = 129}, 1), false},
        {"sound volume -1", file({.sound = -1}, 1), false},
        {"music volume 129", file({.music = 129}, 1), false},
        {"music volume negative", file({.music = -5}, 1), false},
        {"chain highlight 3", file({.chain = 3}, 1), false},
        {"shorter than the settings", truncated(7), false},
        {"empty file", Bytes{}, false},
        {"current index -2", file({.current = -2}, 1), true},
        {"header cut after the settings", truncated(14), true},
        {"one record missing", withCount(2, 1), true},
        {"one record too many", withCount(1, 2), true},
        {"record cut short", truncated(19 + 395), true},
        {"negative count", withCount(-1, 0), true},
        {"count overflowing the length", withCount(0x7fffffff, 1), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starting each case without the folder frees the name ending in 1, which the checks below
        // expect every time.
        std::filesystem::remove_all(Folder());
        WriteNew(c.bytes);
        ResetState();
        LoadSettingsAndProfiles();

        if (c.settingsTaken) {
            ExpectSettingsOf(Header{});
        } else {
            ExpectDefaultSettings();
        }
        EXPECT_EQ(profileCount, 0);
        EXPECT_EQ(currentProfile, -1);
        ASSERT_THAT(FolderEntries(), ElementsAre("data5.cnf.rejected-1"));
        // The file is moved aside with its bytes unchanged, whatever was wrong with it.
        EXPECT_EQ(ReadFileBytes(Folder() / "data5.cnf.rejected-1"), c.bytes);

        // The first new profile's save does not touch the kept copy.
        ASSERT_TRUE(CreateProfile("Fresh", true));
        ASSERT_EQ(SaveSettingsAndProfiles(), 1);
        EXPECT_THAT(FolderEntries(), ElementsAre("data5.cnf", "data5.cnf.rejected-1"));
        EXPECT_EQ(ReadFileBytes(Folder() / "data5.cnf.rejected-1"), c.bytes);
    }
}

TEST_F(SettingsFileTest, EveryRejectedFileGetsANameOfItsOwn) {
    // Both files are bare headers with a count of zero, which is valid by itself, so the one bad
    // setting in each is what gets it rejected.
    const Bytes first = HeaderBytes({.sound = 129});
    const Bytes second = HeaderBytes({.chain = 9});
    WriteNew(first);
    LoadSettingsAndProfiles();
    // The first load moved its file away, so this writes a new file and the second load has to
    // pick the next free number.
    WriteNew(second);
    LoadSettingsAndProfiles();
    EXPECT_THAT(FolderEntries(), ElementsAre("data5.cnf.rejected-1", "data5.cnf.rejected-2"));
    EXPECT_EQ(ReadFileBytes(Folder() / "data5.cnf.rejected-1"), first);
    EXPECT_EQ(ReadFileBytes(Folder() / "data5.cnf.rejected-2"), second);
}

TEST_F(SettingsFileTest, ARejectedFileThatCannotBeMovedAsideIsNeverOverwritten) {
    const Bytes bad = HeaderBytes({.sound = 200});
    WriteNew(bad);
    // Every name for the kept copy is taken.
    for (int n = 1; n <= 999; ++n)
        WriteFileBytes(Folder() / ("data5.cnf.rejected-" + std::to_string(n)), {1});
    LoadSettingsAndProfiles();
    ASSERT_TRUE(CreateProfile("Fresh", true));
    // The rejected file still sits under the save's own name, so the save has to report failure
    // instead of replacing it.
    EXPECT_EQ(SaveSettingsAndProfiles(), 0);
    EXPECT_EQ(ReadFileBytes(NewFile()), bad);
}

TEST_F(SettingsFileTest, AnOldFileIsMigratedAndLeftInPlace) {
    Header h{.current = 1};
    h.count = 2;
    Bytes old = HeaderBytes(h);
    const PlayerProfile ann = Played("Ann", 10), bo = Played("Bo", 20);
    // Old records stop at byte 268, just where the duel settings begin, so the white magic of 150
    // set by Played never reaches this file.
    AppendRecord(&old, ann, 268);
    AppendRecord(&old, bo, 268);
    WriteOld(old);

    LoadSettingsAndProfiles();
    ExpectSettingsOf(h);
    ASSERT_EQ(profileCount, 2);
    EXPECT_EQ(currentProfile, 1);

    const Bytes migrated = ReadFileBytes(NewFile());
    // The load itself has already written the new file: 19 + 2 * 396 = 811 bytes.
    ASSERT_EQ(migrated.size(), 811u);
    EXPECT_EQ(Bytes(migrated.begin(), migrated.begin() + 19), Bytes(old.begin(), old.begin() + 19));
    // A migrated record is made of three parts: the 268 old bytes, 104 bytes of new duel settings,
    // and 24 zero bytes, 396 in all.
    DuelSettings fresh;
    FillNewDuelSettings(&fresh);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        // The records shift apart as they grow: the second starts at byte 287 in the old file and
        // at 415 in the new one.
        const size_t start = 19 + 396 * static_cast<size_t>(i);
        EXPECT_EQ(Bytes(migrated.begin() + start, migrated.begin() + start + 268),
                  Bytes(old.begin() + 19 + 268 * i, old.begin() + 19 + 268 * (i + 1)));
        const auto* freshBytes = reinterpret_cast<const unsigned char*>(&fresh);
        EXPECT_EQ(Bytes(migrated.begin() + start + 268, migrated.begin() + start + 372),
                  Bytes(freshBytes, freshBytes + 104));
        EXPECT_THAT(Bytes(migrated.begin() + start + 372, migrated.begin() + start + 396), Each(0));
    }
    EXPECT_THAT(profiles[0].duelSettings.whiteCounts, ElementsAre(30, 30, 30, 30, 30, 0));
    EXPECT_EQ(profiles[1].duelSettings.blackIsComputer, 1);
    EXPECT_EQ(ReadFileBytes(OldFile()), old);
}

TEST_F(SettingsFileTest, WithBothFilesOnlyTheNewOneIsRead) {
    WriteOld(HeaderBytes({.music = 7, .count = 0}));
    const Bytes current = NewLayoutFile({.music = 77, .current = 0}, {Played("New", 9)});
    WriteNew(current);
    LoadSettingsAndProfiles();
    EXPECT_EQ(musicVolumeSetting, 77);
    ASSERT_EQ(profileCount, 1);
    EXPECT_STREQ(profiles[0].name, "New");

    // A rejected new file does not bring the old one back either.
    std::filesystem::remove(NewFile());
    WriteNew(HeaderBytes({.sound = 129}));
    // The old file is still in the folder, so a fallback to it would show as a music volume of 7
    // instead of 128.
    LoadSettingsAndProfiles();
    ExpectDefaultSettings();
    EXPECT_EQ(profileCount, 0);
}

TEST_F(SettingsFileTest, AFullScreenByteOfSevenMeansOnAndIsWrittenBackAsSeven) {
    WriteNew(NewLayoutFile({.fullscreen = 7, .current = 0}, {Played("Ann", 1)}));
    LoadSettingsAndProfiles();
    // The byte is kept as it was read and not reduced to 1, so code must test it for non-zero and
    // not compare it with 1.
    EXPECT_EQ(fullscreenSetting, 7);
    EXPECT_TRUE(fullscreenSetting);
    EXPECT_EQ(ReadFileBytes(NewFile())[0], 7);
}

TEST_F(SettingsFileTest, TheCurrentIndexIsBroughtIntoTheStore) {
    struct Case {
        int32_t stored;
        int records;
        int32_t loaded;
    };
    // An index past the end falls to the last record, so 5 with two records becomes 1. With no
    // records even 0 becomes -1, while a stored -1 stays although there are records to choose
    // from.
    for (const Case& c :
         {Case{5, 2, 1}, Case{2, 2, 1}, Case{0, 0, -1}, Case{-1, 2, -1}, Case{1, 2, 1}}) {
        SCOPED_TRACE(c.stored);
        std::filesystem::remove_all(Folder());
        WriteNew(NewLayoutFile({.current = c.stored},
                               std::vector<PlayerProfile>(c.records, Played("P", 1))));
        LoadSettingsAndProfiles();
        EXPECT_EQ(profileCount, c.records);
        EXPECT_EQ(currentProfile, c.loaded);
        // Written back at once with the index the game now uses.
        EXPECT_EQ(GetI32(ReadFileBytes(NewFile()), 11), c.loaded);
    }
}

// The first record goes beyond the limits in most of its fields; the second tries the opposite
// ends and some values that must stay as they are.
TEST_F(SettingsFileTest, FieldsUsedAsIndicesAreBroughtIntoRange) {
    PlayerProfile p = Played("Wild", 1);
    std::memset(p.name, 'x', sizeof p.name);  // no terminator at all
    p.nameLength = 900;
    p.stage = 0;
    p.level = 9;
    p.difficulty = 200;
    p.lastCutscene = -9;
    p.swapSpellLevel = 4;
    p.swapSpellSpeed = 255;
    p.reshuffleSpellLevel = 7;
    p.reshuffleSpellSpeed = 3;
    p.magicOrbs = 250;
    DuelSettings& d = p.duelSettings;
    // Counts are limited to 5 through 300 and rounded down, to steps of 5 below 50 and of 25 from
    // there on: 47 becomes 45, 52 becomes 50 and 298 becomes 275. The 0 in the last row is kept
    // and switches that row off, while -40 in the row before it becomes 5.
    const int32_t white[6] = {2, 301, 52, 298, -40, 0};
    const int32_t black[6] = {5, 50, 75, 47, 1000000, 30};
    // Component indices are clamped to 0 through 38, so -1 becomes 0 and 400 becomes 38.
    const int32_t rows[6] = {-1, 39, 38, 0, 12, 400};
    std::memcpy(d.whiteCounts, white, sizeof white);
    std::memcpy(d.blackCounts, black, sizeof black);
    std::memcpy(d.rowComponents, rows, sizeof rows);
    d.computerSpeed = 9;
    // Any non-zero value counts as a computer player and is stored as 1, negative ones included.
    d.whiteIsComputer = 5;
    d.blackIsComputer = -3;
    d.whiteAiLevel = 2;
    d.blackAiLevel = 1;
    d.whiteMagic = 30;
    d.blackMagic = 640;
    PlayerProfile second = Played("Calm", 2);
    second.stage = 6;
    second.level = 8;
    second.difficulty = 3;
    second.lastCutscene = 7;
    // This switches the last row on, so black's -2 in the same row rises to 5 here, whereas
    // black's 30 in the first record falls to 0.
    second.duelSettings.whiteCounts[5] = 130;
    second.duelSettings.blackCounts[5] = -2;
    // Magic is rounded down as well, but in wider steps at the high end: 575 becomes 550 although
    // it is a multiple of 25, while 30 becomes 25.
    second.duelSettings.whiteMagic = 575;
    second.duelSettings.blackMagic = -25;
    second.duelSettings.computerSpeed = -1;
    second.magicOrbs = 2;
    WriteNew(NewLayoutFile({.current = 0}, {p, second}));

    LoadSettingsAndProfiles();
    ASSERT_EQ(profileCount, 2);
    const PlayerProfile& a = profiles[0];
    EXPECT_EQ(std::string(a.name), std::string(19, 'x'));
    // The terminator takes the last byte of the name, and the stored length of 900 is replaced by
    // the length that results.
    EXPECT_EQ(a.nameLength, 19);
    EXPECT_EQ(a.stage, 1);
    EXPECT_EQ(a.level, 8);
    EXPECT_EQ(a.difficulty, 3);
    EXPECT_EQ(a.lastCutscene, -1);
    EXPECT_EQ(a.swapSpellLevel, 3);
    EXPECT_EQ(a.swapSpellSpeed, 3);
    EXPECT_EQ(a.reshuffleSpellLevel, 3);
    EXPECT_EQ(a.reshuffleSpellSpeed, 3);
    EXPECT_EQ(a.magicOrbs, 100);  // one per board cell at most
    const DuelSettings& ad = a.duelSettings;
    EXPECT_THAT(ad.whiteCounts, ElementsAre(5, 300, 50, 275, 5, 0));
    EXPECT_THAT(ad.blackCounts, ElementsAre(5, 50, 75, 45, 300, 0));  // row 5 off: no count
    EXPECT_THAT(ad.rowComponents, ElementsAre(0, 38, 38, 0, 12, 38));
    EXPECT_EQ(ad.computerSpeed, 4);
    EXPECT_EQ(ad.whiteIsComputer, 1);
    EXPECT_EQ(ad.blackIsComputer, 1);
    EXPECT_EQ(ad.whiteAiLevel, 1);
    EXPECT_EQ(ad.blackAiLevel, 1);
    EXPECT_EQ(ad.whiteMagic, 25);
    EXPECT_EQ(ad.blackMagic, 600);

    const PlayerProfile& b = profiles[1];
    EXPECT_STREQ(b.name, "Calm");
    EXPECT_EQ(b.nameLength, 4);
    EXPECT_EQ(b.stage, 6);
    EXPECT_EQ(b.level, 8);
    EXPECT_EQ(b.difficulty, 3);
    EXPECT_EQ(b.lastCutscene, 6);
    EXPECT_EQ(b.duelSettings.whiteCounts[5], 125);
    EXPECT_EQ(b.duelSettings.blackCounts[5], 5);
    EXPECT_EQ(b.duelSettings.whiteMagic, 550);
    EXPECT_EQ(b.duelSettings.blackMagic, 0);
    EXPECT_EQ(b.duelSettings.computerSpeed, 0);
    EXPECT_EQ(b.componentsGathered[17], 44);  // counts are not indices and stay
    EXPECT_EQ(b.magicOrbs, 2);
}

TEST_F(SettingsFileTest, StartUpRemovesOnlyTheLeftoversOfKilledSaves) {
    ASSERT_TRUE(CreateProfile("Ann", true));
    ASSERT_EQ(SaveSettingsAndProfiles(), 1);
    const Bytes saved = ReadFileBytes(NewFile());
    // Only the first three names fit the pattern of exactly six letters or digits after the
    // prefix. The others have too few, too many, an underscore, a different beginning or something
    // added at the end.
    for (const char* name : {"data5.cnf.tmp-AbC123", "data5.cnf.tmp-zzzzzz", "data5.cnf.tmp-000000",
                             "data5.cnf.rejected-1", "data5.cnf.tmp-abc12", "data5.cnf.tmp-abc1234",
                             "data5.cnf.tmp-ab_123", "data5.cnf.tmp-", "data4.cnf.tmp-abc123",
                             "Xdata5.cnf.tmp-abc123", "data5.cnf.tmp-abc123.rejected-1"})
        WriteFileBytes(Folder() / name, {1, 2});
    // The six letters of this name fit the pattern, so it stays only because it is a folder and
    // not a file.
    std::filesystem::create_directory(Folder() / "data5.cnf.tmp-folder");

    RemoveLeftoverSaveFiles();

    EXPECT_THAT(FolderEntries(),
                ElementsAre("Xdata5.cnf.tmp-abc123", "data4.cnf.tmp-abc123", "data5.cnf",
                            "data5.cnf.rejected-1", "data5.cnf.tmp-", "data5.cnf.tmp-ab_123",
                            "data5.cnf.tmp-abc12", "data5.cnf.tmp-abc123.rejected-1",
                            "data5.cnf.tmp-abc1234", "data5.cnf.tmp-folder"));
    EXPECT_EQ(ReadFileBytes(NewFile()), saved);
}

TEST_F(SettingsFileTest, TheSavedFileGetsTheModeOfAnyNewFile) {
    ASSERT_TRUE(CreateProfile("Ann", true));
    for (mode_t mask : {022, 027, 077}) {
        // The mask belongs to the whole process, so it is put back before the assertion, which
        // would leave the test early on failure.
        const mode_t previous = umask(mask);
        const int saved = SaveSettingsAndProfiles();
        umask(previous);
        ASSERT_EQ(saved, 1);
        // The three masks give 0644, 0640 and 0600.
        EXPECT_EQ(std::filesystem::status(NewFile()).permissions(),
                  std::filesystem::perms(0666 & ~mask))
            << std::oct << mask;
    }
}

// Runs a save in a child process whose files may not grow past `limit` bytes, as on a
// disk that fills up during the write. Answers the save's result.
int SaveWithFileSizeLimit(rlim_t limit) {
    // The limit is set in a child because a lowered hard limit cannot in general be raised again
    // and would hamper the tests that follow.
    pid_t child = fork();
    if (child == 0) {
        // By default this signal ends the process when a write passes the limit. Ignored, it lets
        // the write fail with an error that the save can report.
        signal(SIGXFSZ, SIG_IGN);
        rlimit rl{limit, limit};
        setrlimit(RLIMIT_FSIZE, &rl);
        // Leaves at once, without running the exit handlers inherited from the test program. The
        // exit code is the save's own result, so 1 means success here.
        _exit(SaveSettingsAndProfiles() == 1 ? 1 : 0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal gives -1, which matches neither a successful save nor a failed
    // one.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(SettingsFileTest, AFailedSaveReportsFailureAndLeavesTheOldFile) {
    ASSERT_TRUE(CreateProfile("Ann", true));
    ASSERT_EQ(SaveSettingsAndProfiles(), 1);
    const Bytes before = ReadFileBytes(NewFile());
    for (const char* name : {"Bo", "Cy", "Di"}) ASSERT_TRUE(CreateProfile(name, true));

    // Four profiles need 19 + 4 * 396 = 1603 bytes, so the write runs into the limit after it has
    // begun.
    EXPECT_EQ(SaveWithFileSizeLimit(600), 0);
    EXPECT_EQ(ReadFileBytes(NewFile()), before);
    // The failed save has also removed its own temporary file.
    EXPECT_THAT(FolderEntries(), ElementsAre("data5.cnf"));

    // The same save with room enough succeeds.
    EXPECT_EQ(SaveWithFileSizeLimit(1 << 20), 1);
    EXPECT_EQ(ReadFileBytes(NewFile()).size(), 19u + 4 * 396);
}

// The observer hears of each save that replaced the file, while the file still holds what
// the store holds; a failed save is not one.
TEST_F(SettingsFileTest, TheSavedObserverHearsOfEverySaveThatWroteTheFile) {
    // The observer captures nothing, so whatever it touches has to be static. Statics outlive a
    // run of the test, hence the reset below.
    static int heard;
    static Bytes heardFile;
    static std::filesystem::path file;
    heard = 0;
    file = NewFile();
    SetSettingsSavedObserver([] {
        ++heard;
        heardFile = ReadFileBytes(file);
    });
    ASSERT_TRUE(CreateProfile("Ann", true));
    EXPECT_EQ(SaveSettingsAndProfiles(), 1);
    EXPECT_EQ(heard, 1);
    // The observer read the file during the save and already found the final contents.
    EXPECT_EQ(heardFile, ReadFileBytes(NewFile()));
    for (const char* name : {"Bo", "Cy", "Di"}) ASSERT_TRUE(CreateProfile(name, true));
    EXPECT_EQ(SaveWithFileSizeLimit(600), 0);
    EXPECT_EQ(heard, 1);
    // Once unset, the observer is not called for the next save, nor for saves in later tests.
    SetSettingsSavedObserver(nullptr);
    EXPECT_EQ(SaveSettingsAndProfiles(), 1);
    EXPECT_EQ(heard, 1);
}

TEST_F(SettingsFileTest, ASaveIntoAFolderThatCannotBeMadeFails) {
    std::filesystem::remove_all(appData.path() / "Brightfen");
    // A plain file on this path keeps the folder from being created, so the save has nowhere to
    // write.
    WriteFileBytes(appData.path() / "Brightfen", {0});  // a file where the folder belongs
    ASSERT_TRUE(CreateProfile("Ann", true));
    EXPECT_EQ(SaveSettingsAndProfiles(), 0);
}

// The fuzz target's committed seeds are these files of both layouts, byte for byte: a
// change of the layout shows here and the seeds are written anew from the same records.
TEST_F(SettingsFileTest, FuzzSeedsAreFilesOfBothLayouts) {
    Bytes old = HeaderBytes({.current = 0, .count = 1});
    // The cut at 268 bytes is what makes this seed an old-layout file.
    AppendRecord(&old, Played("Old", 3), 268);
    const std::vector<std::pair<std::string, Bytes>> expected = {
        {"seed_empty_store", NewLayoutFile({.current = -1}, {})},
        {"seed_old_layout_one_profile", old},
        {"seed_two_profiles",
         NewLayoutFile({.current = 1}, {Played("Ann", 5), MakeNewProfile("Bo", false)})},
        {"seed_unlocked",
         NewLayoutFile({.fullscreen = 7, .current = 0}, {MakeNewProfile("7lotus845", true)})},
    };
    const auto seeds = FuzzSeeds("settings_file_fuzz");
    // Stops here on a mismatch, since the loop below indexes both lists together.
    ASSERT_EQ(seeds.size(), expected.size());
    for (size_t i = 0; i < seeds.size(); ++i) {
        // Seeds are matched by position, so the table has to stay in the order in which FuzzSeeds
        // lists the files; its names are sorted alphabetically.
        EXPECT_EQ(seeds[i].filename(), expected[i].first);
        EXPECT_EQ(ReadFileBytes(seeds[i]), expected[i].second) << seeds[i];
    }
}

}  // namespace
