#include "tools/obfuscate/obfuscate.h"

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/data/datastream.h"
#include "platform/data/scramble_key.h"
#include "tests/support/temp_dir.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<unsigned char>;

// Byte i is seed * 31 + i * 7 cut to eight bits, so seed 1 starts 31, 38, 45. Small seeds that
// differ give different first bytes, which lets a test tell whose contents ended up under a name.
Bytes Pattern(size_t n, unsigned seed = 1) {
    Bytes bytes(n);
    for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<unsigned char>(seed * 31 + i * 7);
    return bytes;
}

// Works on its own copy, so the caller's plain bytes stay usable. The expected value comes from
// the shared ScrambleBytes, so the tests prove agreement with that routine and not particular key
// bytes.
Bytes Scrambled(Bytes bytes) {
    ScrambleBytes(bytes.data(), bytes.size(), 0);
    return bytes;
}

// The cast to unsigned char matters for bytes above 127: tolower is undefined for negative values
// other than EOF.
std::string LowerCase(std::string name) {
    for (char& c : name) c = char(tolower(static_cast<unsigned char>(c)));
    return name;
}

// Looks at the link itself and not at its target, so a dangling link still counts as present. The
// error_code overload keeps a missing path from throwing.
bool Exists(const fs::path& path) {
    std::error_code error;
    return fs::exists(fs::symlink_status(path, error));
}

class ObfuscateTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The tool adds to these globals across calls, so each test has to start them at zero.
        filesDone = 0;
        filesFailed = 0;
    }
    // Must stay declared before cwd, which is built from its path; destruction runs the other way
    // round, so cwd goes first.
    TempDir dir;
    ScopedWorkingDirectory cwd{dir.path()};
};

// The transformation is its own inverse, so the same call made twice has to return the plain
// bytes, and filesDone counts both runs.
TEST_F(ObfuscateTest, OneFileTakesTheGameFormatAndASecondRunRestoresIt) {
    Bytes plain = Pattern(25);
    WriteFileBytes(dir / "a.png", plain);
    // Differs from the 0644 that a new file gets under the usual umask, so a replacement that lost
    // the original's mode would show.
    fs::permissions(dir / "a.png", fs::perms(0640));

    ASSERT_TRUE(ScrambleFile("a.png"));
    EXPECT_EQ(ReadFileBytes(dir / "a.png"), Scrambled(plain));
    EXPECT_NE(ReadFileBytes(dir / "a.png"), plain);
    EXPECT_EQ(fs::status(dir / "a.png").permissions(), fs::perms(0640));
    EXPECT_FALSE(Exists(dir / kTemporaryFileName));

    // The game's own reader sees the plain bytes, also from the middle of the key.
    {
        DataStream stream = OpenDataStream("a.png", true);
        Bytes back(25);
        EXPECT_EQ(stream.Read(back.data(), 1, 25), 25);
        EXPECT_EQ(back, plain);
        // The stream stands at the end after 25 bytes. Going back to 13 leaves 25 - 13 = 12 bytes,
        // which come out right only if unscrambling follows the file position.
        EXPECT_EQ(stream.Seek(13, SEEK_SET), 13);
        Bytes tail(12);
        EXPECT_EQ(stream.Read(tail.data(), 1, 12), 12);
        EXPECT_EQ(tail, Bytes(plain.begin() + 13, plain.end()));
        stream.Close();
    }

    ASSERT_TRUE(ScrambleFile("a.png"));
    EXPECT_EQ(ReadFileBytes(dir / "a.png"), plain);
    EXPECT_EQ(filesDone, 2);
    EXPECT_EQ(filesFailed, 0);
}

TEST_F(ObfuscateTest, TreeWalkScramblesDataFilesUnderLowerCasedNamesAndSkipsTheRest) {
    struct Case {
        const char* written;
        const char* after;  // null: skipped, left as written
        size_t size;
    };
    // The last extension decides and its case does not matter. Only the file's own name is
    // lower-cased: sub/Deep keeps its capital. Eight of the thirteen entries are to be scrambled,
    // the empty file among them.
    const Case cases[] = {
        {"Photo.PNG", "photo.png", 25},
        {"music.ogg", "music.ogg", 26},
        {"sub/Deep/Song.OGG", "sub/Deep/song.ogg", 27},
        {"sub/Deep/empty.txt", "sub/Deep/empty.txt", 0},
        {"sub/big.bmp", "sub/big.bmp", 200000},  // several buffers' worth
        {"sub/x.JP2", "sub/x.jp2", 28},
        {"sub/\xC3\x84rger.WAV", "sub/\xC3\x84rger.wav", 29},  // only A-Z change case
        {"a.b.Gif", "a.b.gif", 30},
        {"notes.PNG2", nullptr, 31},
        {"archive", nullptr, 32},
        {"photo.png.bak", nullptr, 33},
        {"png", nullptr, 34},
        {"sub/Deep/readme.md", nullptr, 35},
    };
    int expectedDone = 0;
    for (size_t i = 0; i < std::size(cases); ++i) {
        WriteFileBytes(dir / cases[i].written, Pattern(cases[i].size, unsigned(i)));
        if (cases[i].after) ++expectedDone;
    }

    EXPECT_TRUE(ScrambleTree());

    // The walk goes through subfolders but has to leave the process in the folder it started from.
    EXPECT_EQ(fs::current_path(), dir.path());
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].written);
        Bytes plain = Pattern(cases[i].size, unsigned(i));
        if (!cases[i].after) {
            EXPECT_EQ(ReadFileBytes(dir / cases[i].written), plain);
            continue;
        }
        ASSERT_TRUE(Exists(dir / cases[i].after));
        // Where the name was lower case already, old and new path are the same file, so its
        // absence can only be asked for after a real rename.
        if (std::string(cases[i].written) != cases[i].after) {
            EXPECT_FALSE(Exists(dir / cases[i].written));
        }
        EXPECT_EQ(ReadFileBytes(dir / cases[i].after), Scrambled(plain));
    }
    EXPECT_EQ(filesDone, expectedDone);
    EXPECT_EQ(filesFailed, 0);
    EXPECT_FALSE(Exists(dir / kTemporaryFileName));
    EXPECT_FALSE(Exists(dir / "sub" / kTemporaryFileName));
}

// Files written back under a new name land in the folder being walked; none may be met
// again and scrambled back. Long names spread the folder over several directory reads.
TEST_F(ObfuscateTest, ManyRenamedFilesAreEachScrambledExactlyOnce) {
    // The 400 names add up to more than 60,000 bytes. A file met twice would be plain again and
    // fail the comparison, and would also push filesDone past 400.
    constexpr int kFiles = 400;
    auto name = [](int i) { return std::string(150, 'N') + std::to_string(i) + ".PNG"; };
    for (int i = 0; i < kFiles; ++i) WriteFileBytes(dir / name(i), Pattern(30, unsigned(i)));

    ScrambleTree();

    for (int i = 0; i < kFiles; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ReadFileBytes(dir / LowerCase(name(i))), Scrambled(Pattern(30, unsigned(i))));
    }
    EXPECT_EQ(filesDone, kFiles);
    EXPECT_EQ(filesFailed, 0);
}

// The outside picture can be reached through the file link and through the linked folder, so
// following either would change its bytes. Opening the pipe for reading would block, as nothing
// writes to it. All three are passed over without counting as failures.
TEST_F(ObfuscateTest, LinksPipesAndLinkedFoldersAreLeftAlone) {
    TempDir outside;
    WriteFileBytes(outside / "art.png", Pattern(40));
    fs::create_directory_symlink(outside.path(), dir / "linked");
    fs::create_symlink(outside / "art.png", dir / "link.png");
    ASSERT_EQ(mkfifo((dir / "pipe.wav").c_str(), 0644), 0);

    EXPECT_TRUE(ScrambleTree());

    EXPECT_EQ(ReadFileBytes(outside / "art.png"), Pattern(40));
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    EXPECT_TRUE(fs::is_symlink(dir / "linked"));
    EXPECT_EQ(filesDone, 0);
    EXPECT_EQ(filesFailed, 0);
}

// Folder a already holds a file under the temporary name, so x.png cannot be processed there
// without destroying it. That costs one failure, and the walk still reaches folder b.
TEST_F(ObfuscateTest, LeftoverTemporaryFileIsReportedAndKeptWhileOtherFoldersGoOn) {
    WriteFileBytes(dir / "a" / kTemporaryFileName, Pattern(50, 9));
    WriteFileBytes(dir / "a" / "x.png", Pattern(20, 1));
    WriteFileBytes(dir / "b" / "y.png", Pattern(20, 2));

    testing::internal::CaptureStderr();
    ScrambleTree();
    std::string errors = testing::internal::GetCapturedStderr();

    EXPECT_EQ(ReadFileBytes(dir / "a" / kTemporaryFileName), Pattern(50, 9));
    EXPECT_EQ(ReadFileBytes(dir / "a" / "x.png"), Pattern(20, 1));
    EXPECT_EQ(ReadFileBytes(dir / "b" / "y.png"), Scrambled(Pattern(20, 2)));
    EXPECT_NE(errors.find("a/x.png"), std::string::npos) << errors;
    EXPECT_NE(errors.find(kTemporaryFileName), std::string::npos) << errors;
    EXPECT_EQ(filesDone, 1);
    EXPECT_EQ(filesFailed, 1);
}

// Needs a file system that tells upper from lower case. Each folder yields one success and one
// refusal, hence two of each at the end.
TEST_F(ObfuscateTest, LowerCasedNameThatBelongsToAnotherFileIsNeverOverwritten) {
    // "one": the lower-cased name is already there from the start.
    WriteFileBytes(dir / "one" / "Photo.PNG", Pattern(20, 1));
    WriteFileBytes(dir / "one" / "photo.png", Pattern(20, 2));
    // "two": two names that lower-case alike; whichever comes first takes the name.
    WriteFileBytes(dir / "two" / "Photo.PNG", Pattern(20, 3));
    WriteFileBytes(dir / "two" / "PHOTO.png", Pattern(20, 4));

    ScrambleTree();

    EXPECT_EQ(ReadFileBytes(dir / "one" / "Photo.PNG"), Pattern(20, 1));
    EXPECT_EQ(ReadFileBytes(dir / "one" / "photo.png"), Scrambled(Pattern(20, 2)));

    Bytes taken = ReadFileBytes(dir / "two" / "photo.png");
    // The order of directory entries is not fixed, so the winner is found by which old name has
    // vanished.
    bool photoFirst = !Exists(dir / "two" / "Photo.PNG");
    // Two booleans that differ mean exactly one of the old names is gone.
    EXPECT_NE(photoFirst, !Exists(dir / "two" / "PHOTO.png"));
    EXPECT_EQ(taken, Scrambled(Pattern(20, photoFirst ? 3 : 4)));
    EXPECT_EQ(ReadFileBytes(dir / "two" / (photoFirst ? "PHOTO.png" : "Photo.PNG")),
              Pattern(20, photoFirst ? 4 : 3));

    EXPECT_EQ(filesDone, 2);
    EXPECT_EQ(filesFailed, 2);
}

// The link points at a good file and the folder has a matching extension, yet both are refused.
// The empty name counts as a failure as well, which makes four.
TEST_F(ObfuscateTest, NamedFileThatIsNoPlainFileIsRefusedUnchanged) {
    WriteFileBytes(dir / "real.png", Pattern(10));
    fs::create_symlink("real.png", dir / "link.png");
    fs::create_directory(dir / "folder.png");
    WriteFileBytes(dir / "folder.png" / "inner.png", Pattern(10));

    for (const char* name : {"missing.png", "link.png", "folder.png", ""}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ScrambleFile(name));
    }
    EXPECT_EQ(ReadFileBytes(dir / "real.png"), Pattern(10));
    EXPECT_TRUE(fs::is_symlink(dir / "link.png"));
    EXPECT_EQ(ReadFileBytes(dir / "folder.png" / "inner.png"), Pattern(10));
    EXPECT_FALSE(Exists(dir / kTemporaryFileName));
    EXPECT_EQ(filesDone, 0);
    EXPECT_EQ(filesFailed, 4);
}

// --- The program itself, run as a subprocess with standard input that is no terminal.

struct ToolRun {
    // Stays -1 when the run could not be started, and is -1 too when a signal ended the program.
    int exitCode = -1;
    std::string output;  // standard output and standard error together
};

struct RunOptions {
    bool unprivileged = false;  // as root, run as "nobody", so that modes bind
    rlim_t fileSizeLimit = 0;   // non-zero: writes past this size fail
};

// Serves as user id and as group id.
constexpr uid_t kNobody = 65534;

// The program as "nobody" may run it: a copy with mode 0755, executed through an open
// handle, so neither the build's modes nor a checkout under a folder that user cannot
// enter (a 0700 temporary folder, /root) stands in the way.
int ProgramHandle() {
    // Set up before the handle, whose initializer copies into it. Both are static, so all runs
    // share one copy.
    static TempDir folder;
    static int handle = [] {
        const fs::path copy = folder / "obfuscate";
        fs::copy_file(QUILLORA_BINARY_DIR "/tools/obfuscate/obfuscate", copy);
        fs::permissions(copy, fs::perms(0755));
        // The handle closes itself when the program starts. That works for a binary, while a
        // script run by an interpreter could no longer be opened through it.
        return open(copy.c_str(), O_RDONLY | O_CLOEXEC);
    }();
    return handle;
}

// Runs the program in `folder`. Returns an exit code of -2 when the run could not be
// arranged (no way to drop privileges).
ToolRun RunObfuscate(const fs::path& folder, const std::vector<std::string>& args,
                     RunOptions options = {}) {
    const int programHandle = ProgramHandle();
    if (programHandle < 0) return {};
    std::string program = "obfuscate";
    std::vector<char*> argv{program.data()};
    // exec wants pointers to writable characters. This vector must not change once argv points
    // into it, and it has to live until the child has started the program.
    std::vector<std::string> argsCopy = args;
    for (std::string& arg : argsCopy) argv.push_back(arg.data());
    argv.push_back(nullptr);
    // File modes do not hold root back; for an ordinary user they bind already, so nothing needs
    // dropping.
    bool dropRoot = options.unprivileged && geteuid() == 0;
    if (dropRoot) {
        // lchown changes a link itself and never its target. The iterator leaves out the folder it
        // starts from, which therefore gets its own chown afterwards.
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) return {-2, ""};
        if (chown(folder.c_str(), kNobody, kNobody) != 0) return {-2, ""};
    }

    int pipeEnds[2];
    if (pipe(pipeEnds) != 0) return {};
    // Empties the stdio buffers so that the child does not inherit a second copy of pending
    // output.
    fflush(nullptr);
    pid_t child = fork();
    if (child == 0) {
        int devNull = open("/dev/null", O_RDONLY);
        dup2(devNull, STDIN_FILENO);
        dup2(pipeEnds[1], STDOUT_FILENO);
        dup2(pipeEnds[1], STDERR_FILENO);
        close(pipeEnds[0]);
        // Entered before root is given up, since the new user may not be able to pass the parent
        // folders. Codes 120 to 123 tell which step of the child's preparation failed.
        if (chdir(folder.c_str()) != 0) _exit(120);
        // The user id goes last: without root the process could no longer change its groups.
        if (dropRoot &&
            (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0))
            _exit(121);
        if (options.fileSizeLimit) {
            // An ignored signal would stay ignored across exec. With the default action, which
            // kills the process, the program has to cope with the signal itself.
            signal(SIGXFSZ, SIG_DFL);
            rlimit limit{options.fileSizeLimit, options.fileSizeLimit};
            if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(122);
        }
        // Returns only on failure; the message then travels through the pipe into run.output.
        fexecve(programHandle, argv.data(), environ);
        dprintf(STDERR_FILENO, "cannot run the program: %s\n", strerror(errno));
        _exit(123);
    }
    // While the parent holds this end open, the read loop would never see the end of the output.
    close(pipeEnds[1]);
    ToolRun run;
    char buffer[4096];
    // Drained before waiting, because a child that fills the pipe blocks until someone reads.
    for (ssize_t got; (got = read(pipeEnds[0], buffer, sizeof buffer)) > 0;)
        run.output.append(buffer, size_t(got));
    close(pipeEnds[0]);
    int status = 0;
    waitpid(child, &status, 0);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The child could not drop its rights, which is reported like a failed chown so that a test
    // can skip.
    if (run.exitCode == 121) run.exitCode = -2;
    return run;
}

std::string Summary(int count) {
    return std::to_string(count) + " files obfuscated successfully\n:) AVE SZATAN\n";
}

bool EndsWith(const std::string& text, const std::string& end) {
    // The length test comes first, as the unsigned subtraction would wrap for a text shorter than
    // the ending.
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}

TEST(ObfuscateProgram, ScramblesTheTreeOrTheOneNamedFileAndExitsZero) {
    struct Case {
        std::vector<std::string> args;
        int scrambled;
    };
    // Exactly one argument names a file; none or two lead to the tree walk, which passes over
    // notes.dat.
    const Case cases[] = {
        {{}, 2},
        {{"ignored", "too"}, 2},
        {{"notes.dat"}, 1},  // a named file gets no extension test
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.size());
        TempDir dir;
        WriteFileBytes(dir / "Top.PNG", Pattern(30, 1));
        WriteFileBytes(dir / "sub" / "s.wav", Pattern(30, 2));
        WriteFileBytes(dir / "notes.dat", Pattern(30, 3));

        ToolRun run = RunObfuscate(dir.path(), c.args);

        EXPECT_EQ(run.exitCode, 0) << run.output;
        EXPECT_TRUE(EndsWith(run.output, Summary(c.scrambled))) << run.output;
        if (c.scrambled == 2) {
            // The progress line shows the name as found, before lower-casing.
            EXPECT_NE(run.output.find("Obfuscating file: Top.PNG ... DONE\n"), std::string::npos)
                << run.output;
            EXPECT_EQ(ReadFileBytes(dir / "top.png"), Scrambled(Pattern(30, 1)));
            EXPECT_EQ(ReadFileBytes(dir / "sub" / "s.wav"), Scrambled(Pattern(30, 2)));
            EXPECT_EQ(ReadFileBytes(dir / "notes.dat"), Pattern(30, 3));
        } else {
            EXPECT_EQ(ReadFileBytes(dir / "notes.dat"), Scrambled(Pattern(30, 3)));
            EXPECT_EQ(ReadFileBytes(dir / "Top.PNG"), Pattern(30, 1));
        }
    }
}

TEST(ObfuscateProgram, NamedFileThatCannotBeScrambledExitsNonZero) {
    TempDir dir;
    ToolRun run = RunObfuscate(dir.path(), {"missing.png"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.output.find("ERROR: "), std::string::npos) << run.output;
    EXPECT_EQ(run.output.find("DONE"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find(Summary(0)), std::string::npos) << run.output;
}

// The two cases fail differently: ro.png is itself read-only and gets skipped, while in.png is
// writable but its folder takes no new entries. Run as root, neither mode would bind.
TEST(ObfuscateProgram, ReadOnlyFilesAndFoldersAreReportedAndLeftUnchanged) {
    TempDir dir;
    WriteFileBytes(dir / "ro.png", Pattern(30, 1));
    WriteFileBytes(dir / "locked" / "in.png", Pattern(30, 2));
    WriteFileBytes(dir / "ok.png", Pattern(30, 3));
    fs::permissions(dir / "ro.png", fs::perms(0444));
    fs::permissions(dir / "locked", fs::perms(0555));
    RunOptions unprivileged{.unprivileged = true};

    ToolRun run = RunObfuscate(dir.path(), {}, unprivileged);
    if (run.exitCode == -2) GTEST_SKIP() << "cannot run without root's rights here";

    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("ERROR: Skipping read only file - ro.png\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("Obfuscating file: locked/in.png ... FAILED\n"), std::string::npos)
        << run.output;
    EXPECT_TRUE(EndsWith(run.output, Summary(1))) << run.output;
    EXPECT_EQ(ReadFileBytes(dir / "ro.png"), Pattern(30, 1));
    EXPECT_EQ(ReadFileBytes(dir / "locked" / "in.png"), Pattern(30, 2));
    EXPECT_EQ(ReadFileBytes(dir / "ok.png"), Scrambled(Pattern(30, 3)));

    // Named on the command line, a read-only file is not replaced either.
    run = RunObfuscate(dir.path(), {"ro.png"}, unprivileged);
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_EQ(ReadFileBytes(dir / "ro.png"), Pattern(30, 1));
}

TEST(ObfuscateProgram, FailedWriteKeepsTheFileWholeAndGoesOnWithTheNext) {
    TempDir dir;
    Bytes big = Pattern(100000, 1);
    WriteFileBytes(dir / "big.png", big);
    WriteFileBytes(dir / "small.png", Pattern(100, 2));

    // The cap lies between the two sizes: 100000 bytes fail partway, 100 bytes fit. The original
    // must survive the broken write, and the temporary file must be gone.
    ToolRun run = RunObfuscate(dir.path(), {}, {.fileSizeLimit = 8192});

    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find("Obfuscating file: big.png ... FAILED\n"), std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("ERROR: Could not obfuscate big.png"), std::string::npos)
        << run.output;
    EXPECT_TRUE(EndsWith(run.output, Summary(1))) << run.output;
    EXPECT_EQ(ReadFileBytes(dir / "big.png"), big);
    EXPECT_EQ(ReadFileBytes(dir / "small.png"), Scrambled(Pattern(100, 2)));
    EXPECT_FALSE(Exists(dir / kTemporaryFileName));
}

}  // namespace
