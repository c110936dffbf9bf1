#pragma once
#include <cstdint>
#include <deque>
#include <vector>

#include "platform/host/raw_mouse_host.h"

// A raw-mouse host for headless runs: the test gives it a device list and a timed script of
// packets. A packet is handed out once the game's clock has reached its time, in the order
// the script gives, and only while the host is registered.
class ScriptedRawMouseHost final : public RawMouseHost {
  public:
    ScriptedRawMouseHost() = default;
    explicit ScriptedRawMouseHost(std::vector<RawMouseDeviceInfo> devices)
        : devices_(std::move(devices)) {}

    void SetDevices(std::vector<RawMouseDeviceInfo> devices) { devices_ = std::move(devices); }
    // Queues a packet due at atMs on the game's clock.
    void Queue(uint32_t atMs, const RawMousePacket& packet);
    // Queues a report that cannot be read.
    void QueueUnreadable(uint32_t atMs);

    // Failures a test can ask for.
    bool available = true;
    bool failList = false;
    bool failRegister = false;

    bool registered() const { return registered_; }
    size_t pending() const { return script_.size(); }

    bool Available() override { return available; }
    bool ListDevices(std::vector<RawMouseDeviceInfo>* devices) override;
    bool Register() override;
    void Unregister() override;
    RawMouseRead ReadPacket(RawMousePacket* packet) override;

  private:
    struct Entry {
        uint32_t atMs;
        RawMousePacket packet;
        bool unreadable;
    };
    std::vector<RawMouseDeviceInfo> devices_;
    std::deque<Entry> script_;
    bool registered_ = false;
};

// Installs a scripted host for the lifetime of the object.
class ScopedRawMouseHost {
  public:
    explicit ScopedRawMouseHost(RawMouseHost* host) { SetRawMouseHost(host); }
    ~ScopedRawMouseHost() { SetRawMouseHost(nullptr); }
    ScopedRawMouseHost(const ScopedRawMouseHost&) = delete;
    ScopedRawMouseHost& operator=(const ScopedRawMouseHost&) = delete;
};
