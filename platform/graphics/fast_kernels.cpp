/*
 * Holds the process-wide choice of vector kernels, picked on first use and replaceable later;
 * Active returns a reference so the setters can overwrite it.
 */
#include "platform/graphics/fast_kernels.h"

namespace {

const FastKernels* Best() {
    const FastKernels* widest = Avx2Kernels();
    return widest ? widest : Sse2Kernels();
}

const FastKernels*& Active() {
    static const FastKernels* active = Best();
    return active;
}

}  // namespace

const FastKernels* ActiveKernels() {
    return Active();
}

void UseKernels(const FastKernels* kernels) {
    Active() = kernels;
}

void UseBestKernels() {
    Active() = Best();
}
