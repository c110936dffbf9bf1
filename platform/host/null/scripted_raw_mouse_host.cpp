/*
 * Plays a timed mouse script: the Queue methods insert entries by due time, and ReadPacket takes
 * the front one once GetTicks has reached it. Register must succeed before anything can be read,
 * and Unregister discards the rest of the script.
 */
#include "platform/host/null/scripted_raw_mouse_host.h"

#include <algorithm>

#include "platform/host/clock.h"

void ScriptedRawMouseHost::Queue(uint32_t atMs, const RawMousePacket& packet) {
    // Keep the script in time order; packets due at the same time keep their order.
    auto at = std::upper_bound(script_.begin(), script_.end(), atMs,
                               [](uint32_t t, const Entry& e) { return t < e.atMs; });
    script_.insert(at, Entry{atMs, packet, false});
}

void ScriptedRawMouseHost::QueueUnreadable(uint32_t atMs) {
    auto at = std::upper_bound(script_.begin(), script_.end(), atMs,
                               [](uint32_t t, const Entry& e) { return t < e.atMs; });
    // Takes its place in the same time order; the empty packet is only a filler.
    script_.insert(at, Entry{atMs, RawMousePacket{}, true});
}

bool ScriptedRawMouseHost::ListDevices(std::vector<RawMouseDeviceInfo>* devices) {
    devices->clear();
    if (!available || failList) return false;
    *devices = devices_;
    return true;
}

bool ScriptedRawMouseHost::Register() {
    if (!available || failRegister) return false;
    registered_ = true;
    return true;
}

void ScriptedRawMouseHost::Unregister() {
    registered_ = false;
    script_.clear();
}

RawMouseRead ScriptedRawMouseHost::ReadPacket(RawMousePacket* packet) {
    if (!registered_ || script_.empty() || script_.front().atMs > GetTicks())
        return RawMouseRead::kEmpty;
    Entry entry = script_.front();
    script_.pop_front();
    // The entry is already removed, so the error is reported once and the caller's packet stays
    // untouched.
    if (entry.unreadable) return RawMouseRead::kError;
    *packet = entry.packet;
    return RawMouseRead::kPacket;
}
