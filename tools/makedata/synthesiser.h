#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Mono 22050 Hz samples of the stand-in sounds. Each name gets its own recipe (and, for the
// effects without one, its own pitch and shape from the name), so no two effects sound alike.
inline constexpr int kSampleRate = 22050;

std::vector<int16_t> SynthesiseEffect(const std::string& name);
std::vector<int16_t> SynthesiseVoice(const std::string& name);
// A melody of the given length. Loops end where they begin (silence at both ends of the
// bar grid), so they repeat without a click.
std::vector<int16_t> SynthesiseMusic(const std::string& name, int seconds, bool loop);
