#pragma once

// Every function defined between QUILLORA_TARGET_BEGIN("isa") and QUILLORA_TARGET_END() is
// compiled for that instruction set, as if each had the target attribute. Headers are
// included before the region, so their inline functions stay plain and never carry wide
// instructions into code that runs before the processor was asked.
#define QUILLORA_PRAGMA(text) _Pragma(#text)
#if defined(__clang__)
#define QUILLORA_TARGET_BEGIN(isa) \
    QUILLORA_PRAGMA(clang attribute push(__attribute__((target(isa))), apply_to = function))
#define QUILLORA_TARGET_END() QUILLORA_PRAGMA(clang attribute pop)
#else
#define QUILLORA_TARGET_BEGIN(isa) \
    QUILLORA_PRAGMA(GCC push_options) QUILLORA_PRAGMA(GCC target(isa))
#define QUILLORA_TARGET_END() QUILLORA_PRAGMA(GCC pop_options)
#endif
