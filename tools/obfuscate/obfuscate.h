#pragma once
// obfuscate: scrambles the game's data files in place with the key the game reads them
// with. The rule is its own inverse, so a second run restores the files.

// Every file is first moved aside under this name, in the current folder, and written
// back scrambled from there. A copy found under this name is never replaced: after an
// interrupted run it may be the only full copy of some file.
inline constexpr const char* kTemporaryFileName = "chwalmy_szatana_tmp.xxx";

// Files scrambled, and files that should have been but were not (reported, left as they
// were), since the program started.
extern int filesDone;
extern int filesFailed;

// Scrambles one file in place. Refuses (reports, counts as failed, changes nothing) when
// the file is not a plain file or may not be written. Returns true when it was scrambled.
bool ScrambleFile(const char* path);

// The same, writing the scrambled file back under `target` (the tree walk's lower-cased
// name) and printing the file as `shown`. A target that already names another file is
// never overwritten.
bool ScrambleFileAs(const char* source, const char* target, const char* shown);

// Scrambles every data file under the current folder, folder by folder. The current folder
// is the starting one again afterwards. Returns false when the walk had to stop early.
bool ScrambleTree();
