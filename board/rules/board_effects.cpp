/*
 * Looks up the name string of a board sound and throws a ring of sparkles into whatever particle
 * sink the caller passes, keeping no state between calls.
 */
#include "board/rules/board_effects.h"

#include <cmath>

const char* BoardSoundName(BoardSound sound) {
    // Indexed by the enum's value, so a sound added to BoardSound needs its name at the same
    // position here.
    static const char* const kNames[] = {
        "data\\sounds\\metal.ogg",
        "data\\sounds\\wooden.ogg",
        "data\\sounds\\flash.ogg",
        "data\\sounds\\select.ogg",
        "data\\sounds\\ting.ogg",
        "data\\sounds\\done.ogg",
        "data\\sounds\\fill.ogg",
        "data\\sounds\\collapse.ogg",
        "data\\sounds\\fall.ogg",
        "data\\sounds\\land.ogg",
        "data\\sounds\\arrow.ogg",
        "data\\sounds\\colbut.ogg",
        "data\\sounds\\puff.ogg",
        "data\\sounds\\freeze.ogg",
        "data\\sounds\\power_tick.ogg",
        "data\\sounds\\power.ogg",
        "data\\sounds\\nmm.ogg",
        "data\\sounds\\spell.ogg",
        "data\\sounds\\shuffle.ogg",
        "data\\sounds\\hoover.ogg",
        "data\\sounds\\crit_eat.ogg",
        "data\\sounds\\crit_go.ogg",
        "data\\sounds\\kumkum.ogg",
        "data\\sounds\\broll_ini.ogg",
        "data\\sounds\\ice_crack.ogg",
        "tick",
        "error",
    };
    const unsigned index = unsigned(sound);
    // A value past the table, such as 27, gives an empty name instead of a read beyond the end.
    return index < sizeof(kNames) / sizeof(kNames[0]) ? kNames[index] : "";
}

void EmitSparkleRing(ParticleSink& sink, float x, float y, float lifeRate) {
    for (int k = 0; k < 20; ++k) {
        // Twenty steps of 0.314 add up to 6.28 radians, about one full turn; the alternating
        // speeds spread the sparkles into an inner and an outer ring.
        const float angle = 0.314f * float(k);
        const float speed = k % 2 == 0 ? 20.0f : 40.0f;
        sink.SpawnParticle(x + 10.0f, y + 17.0f, std::sin(angle) * speed, std::cos(angle) * speed,
                           lifeRate);
    }
}
