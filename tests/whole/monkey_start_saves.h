#pragma once
#include <cstdint>
#include <string>

// The save a seed's game starts on. Seeds take the starts in turn: a first start without a
// settings file, or one profile that already stands far in the story, written by the game's
// own profile store and settings file, so that the later screens and the one-time notices
// come within a run's reach: a bonus round one level away, free play just opened, the
// difficulties done, the game completed, a level without magic, a duel of two computers.
// Every start with a profile also has a trophy due on the next won level.

// The start of a seed, for the report.
std::string StartingSaveName(uint32_t seed);

// Writes the seed's start into the save folder (the application-data folder must already be
// set) and leaves the store empty, as the game finds it before it starts. Nothing for a
// first start. False when the file could not be written.
bool WriteStartingSave(uint32_t seed);
