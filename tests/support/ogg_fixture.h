#pragma once
#include <cstdint>
#include <filesystem>
#include <vector>

// Small Ogg Vorbis files made on the spot with the encoder, for the sound tests.
struct OggFixtureOptions {
    int channels = 1;
    long rate = 22050;
    // Added to the last page's granule position, so the file claims more samples than it holds.
    int64_t claimedExtraSamples = 0;
};

// A tone with enough change in it that a shift or a gap shows: two tones and a slow sweep.
std::vector<int16_t> TestMelody(size_t samples, unsigned seed = 1);

// Encodes mono samples (copied to every channel when more are asked for).
std::vector<unsigned char> EncodeOgg(const std::vector<int16_t>& samples,
                                     const OggFixtureOptions& options = {});
// What the decoder makes of the bytes: first channel only, the same way the game reads them.
std::vector<int16_t> DecodeOgg(const std::vector<unsigned char>& bytes);

// Writes the encoded samples scrambled, as the data files ship, and returns what the game
// will decode from it.
std::vector<int16_t> WriteOggFile(const std::filesystem::path& file,
                                  const std::vector<int16_t>& samples,
                                  const OggFixtureOptions& options = {});
