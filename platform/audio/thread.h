#pragma once
#include <atomic>
#include <cstdint>
#include <thread>

// A worker thread owned by an object. A derived class must call Join in its own destructor
// (before its members go), since Run may still be using them; the base destructor joins
// only as a last resort.
class Thread {
  public:
    Thread() = default;
    virtual ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // The thread's work; its result is the exit code.
    virtual int Run() = 0;

    // Joins a previous thread of this object, then starts a new one running Run.
    bool Start();
    // Waits for the thread, without a time limit, and forgets it. Nothing without a thread.
    void Join();

    // True from a successful Start until Run returns or Join is called.
    bool IsRunning() const { return running_.load(); }
    int ExitCode() const { return exitCode_.load(); }
    std::thread::id ThreadId() const { return threadId_; }

  private:
    static void ThreadEntry(Thread* object);

    std::thread handle_;
    std::thread::id threadId_;
    std::atomic<int32_t> running_{0};
    std::atomic<int> exitCode_{0};
};
