#pragma once
// The key of the shipped data files, shared by the game, obfuscate and makedata.
//
// Byte k of a data file is stored as plain byte k XOR ScrambleKey[k % 12]. This only keeps
// the art, fonts and sounds from opening in ordinary viewers; it protects nothing, and the
// key is no secret.
inline constexpr unsigned char ScrambleKey[12] = {'Q', 'v', '7', '#', 'k', 'L',
                                                  '9', 'm', '!', 'p', 'Z', '2'};
inline constexpr unsigned kScrambleKeyLength = 12;

// Applies the scramble (or undoes it: the rule is its own inverse) to bytes that start at
// file position `position`.
inline void ScrambleBytes(unsigned char* bytes, unsigned long long count,
                          unsigned long long position) {
    unsigned k = static_cast<unsigned>(position % kScrambleKeyLength);
    for (unsigned long long i = 0; i < count; ++i) {
        bytes[i] ^= ScrambleKey[k];
        if (++k == kScrambleKeyLength) k = 0;
    }
}
