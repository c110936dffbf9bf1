/*
 * Replaces the program's global operator new and delete so that two counters follow the heap
 * blocks now alive and their bytes. The new forms go through Allocate and the delete forms through
 * Release, which must stay mirror images for the counts to return to where they started.
 * CurrentLiveAllocations reads the counters, so a caller compares two readings.
 */
#include "tests/whole/live_allocations.h"

#include <malloc.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

std::atomic<int64_t> liveBlocks{0};
// Usable sizes, not requested ones: a request for 20 bytes may count as 24.
std::atomic<int64_t> liveBytes{0};

void* Allocate(size_t size, size_t alignment, bool nothrow) {
    // malloc(0) may return null, which would pass for exhaustion below.
    if (size == 0) size = 1;
    void* p = nullptr;
    // The plain forms pass 0 and land here; larger alignments meet posix_memalign's demand for a
    // multiple of the pointer size.
    if (alignment <= alignof(std::max_align_t)) {
        p = std::malloc(size);
    } else if (posix_memalign(&p, alignment, size) != 0) {
        p = nullptr;
    }
    if (!p) {
        if (nothrow) return nullptr;
        throw std::bad_alloc();
    }
    liveBlocks.fetch_add(1, std::memory_order_relaxed);
    liveBytes.fetch_add(int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
    return p;
}

void Release(void* p) {
    if (!p) return;
    liveBlocks.fetch_sub(1, std::memory_order_relaxed);
    // The size must be read before free, while the block is still valid.
    liveBytes.fetch_sub(int64_t(malloc_usable_size(p)), std::memory_order_relaxed);
    std::free(p);
}

}  // namespace

LiveAllocations CurrentLiveAllocations() {
    // Two separate loads: with other threads allocating, the pair may not match one moment.
    return {liveBlocks.load(), liveBytes.load()};
}

void* operator new(size_t size) {
    return Allocate(size, 0, false);
}
void* operator new[](size_t size) {
    return Allocate(size, 0, false);
}
void* operator new(size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0, true);
}
void* operator new[](size_t size, const std::nothrow_t&) noexcept {
    return Allocate(size, 0, true);
}
void* operator new(size_t size, std::align_val_t a) {
    return Allocate(size, size_t(a), false);
}
void* operator new[](size_t size, std::align_val_t a) {
    return Allocate(size, size_t(a), false);
}
void* operator new(size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, size_t(a), true);
}
void* operator new[](size_t size, std::align_val_t a, const std::nothrow_t&) noexcept {
    return Allocate(size, size_t(a), true);
}
void operator delete(void* p) noexcept {
    Release(p);
}
void operator delete[](void* p) noexcept {
    Release(p);
}
// The size goes unused, since Release asks the heap.
void operator delete(void* p, size_t) noexcept {
    Release(p);
}
void operator delete[](void* p, size_t) noexcept {
    Release(p);
}
void operator delete(void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, const std::nothrow_t&) noexcept {
    Release(p);
}
// Aligned blocks need no path of their own: free takes posix_memalign's memory too.
void operator delete(void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete[](void* p, size_t, std::align_val_t) noexcept {
    Release(p);
}
void operator delete(void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(p);
}
void operator delete[](void* p, std::align_val_t, const std::nothrow_t&) noexcept {
    Release(p);
}
