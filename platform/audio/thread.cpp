/*
 * Runs a derived object's Run on a std::thread and publishes its state and exit code through
 * atomics. The handle has no lock, so Start and Join must not be called at the same time.
 */
#include "platform/audio/thread.h"

#include <system_error>

Thread::~Thread() {
    Join();
}

bool Thread::Start() {
    Join();
    // Set before the thread exists; set afterwards, this 1 could overwrite the 0 stored by a Run
    // that returned at once.
    running_ = 1;
    try {
        handle_ = std::thread(&Thread::ThreadEntry, this);
    } catch (const std::system_error&) {
        running_ = 0;
        return false;
    }
    threadId_ = handle_.get_id();
    return true;
}

void Thread::Join() {
    if (!handle_.joinable()) return;
    running_ = 0;
    // A thread cannot wait for itself; it is left to end on its own.
    if (handle_.get_id() == std::this_thread::get_id()) {
        handle_.detach();
    } else {
        handle_.join();
    }
    threadId_ = std::thread::id();
}

void Thread::ThreadEntry(Thread* object) {
    int code = object->Run();
    object->exitCode_ = code;
    object->running_ = 0;
}
