#include "platform/graphics/cpu_features.h"

#if defined(__x86_64__) || defined(__i386__)

bool CpuHasSse2() {
    static const bool has = __builtin_cpu_supports("sse2");
    return has;
}

bool CpuHasAvx2() {
    // Also false when the system does not save the wide registers.
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

#else

bool CpuHasSse2() {
    return false;
}

bool CpuHasAvx2() {
    return false;
}

#endif
