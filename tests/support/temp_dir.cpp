/*
 * Gives tests a throwaway folder, a temporary change of working directory and whole-file byte
 * access. Both destructors undo their change through error codes, so a failed cleanup is ignored
 * rather than thrown.
 */
#include "tests/support/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

#include "platform/data/scramble_key.h"

TempDir::TempDir() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "quillora-test-XXXXXX").string();
    // mkdtemp fills in the X's in place, so pattern names the real folder only after this call.
    if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code error;
    // Without owner access to the folder, remove_all could not delete what a test left in it.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, error);
    std::filesystem::remove_all(path_, error);
}

ScopedWorkingDirectory::ScopedWorkingDirectory(const std::filesystem::path& folder)
    : previous_(std::filesystem::current_path()) {
    std::filesystem::current_path(folder);
}

ScopedWorkingDirectory::~ScopedWorkingDirectory() {
    std::error_code error;
    std::filesystem::current_path(previous_, error);
}

std::vector<unsigned char> ReadFileBytes(const std::filesystem::path& file) {
    // A file that can't be opened gives an empty vector, just as an empty file does.
    std::ifstream in(file, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void WriteFileBytes(const std::filesystem::path& file, const std::vector<unsigned char>& bytes) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

void WriteScrambledFile(const std::filesystem::path& file,
                        const std::vector<unsigned char>& bytes) {
    // Scrambling works in place, so the caller's bytes stay plain.
    std::vector<unsigned char> scrambled = bytes;
    ScrambleBytes(scrambled.data(), scrambled.size(), 0);
    WriteFileBytes(file, scrambled);
}
