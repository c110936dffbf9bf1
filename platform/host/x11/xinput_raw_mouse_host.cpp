/*
 * Turns XInput2 raw events into mouse packets, one for each useful event. ListDevices has to come
 * first, because it fills the table in which Translate looks up the sender; with an empty table no
 * packet comes out. Register then selects the events on the root window, and ReadPacket drains the
 * connection until it finds something worth returning. The table also holds what carries over
 * between reports: fractions of counts and last absolute positions. The calls share this state
 * without a lock, so they must not overlap.
 */
#include "platform/host/x11/xinput_raw_mouse_host.h"

#include <X11/Xlib.h>
#include <X11/extensions/XInput2.h>

#include <cmath>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace {

// The server's own test device of every master pointer: input from tools and remote
// sessions, never from a hand on a mouse.
constexpr std::string_view kTestPointerSuffix = "XTEST pointer";

// The name is matched by its end, so "Virtual core XTEST pointer" counts. The length test must
// come first: for a shorter name the subtraction would wrap and substr would throw.
bool IsTestPointerName(std::string_view name) {
    return name.size() >= kTestPointerSuffix.size() &&
           name.substr(name.size() - kTestPointerSuffix.size()) == kTestPointerSuffix;
}

// Mode and range of one valuator. The defaults describe a relative axis, which is what a device
// gets when it reports no valuator class for it.
struct Axis {
    bool absolute = false;
    double min = 0;
    double max = 0;
};

struct DeviceState {
    // Index 0 is x and 1 is y, here and in the arrays below, following valuator numbers 0 and 1.
    Axis axis[2];
    // Relative devices may report fractions of a count; what does not make a whole count
    // is kept for the next report.
    double remainder[2] = {0, 0};
    // The last scaled position of each absolute axis, kept because a report may carry only one
    // axis while an absolute packet needs both.
    int position[2] = {0, 0};
};

}  // namespace

struct XInputRawMouseHost::Impl {
    Display* display = nullptr;
    int opcode = 0;
    bool xinput2 = false;
    bool registered = false;
    std::unordered_map<int, DeviceState> devices;

    // Runs after the body of the host's destructor, so Unregister still has an open connection
    // there.
    ~Impl() {
        if (display) XCloseDisplay(display);
    }

    void ReadAxes(const XIDeviceInfo& info, DeviceState* state) {
        for (int c = 0; c < info.num_classes; ++c) {
            // The type field tells which struct the class really is, so the cast below is valid
            // only after this test.
            if (info.classes[c]->type != XIValuatorClass) continue;
            auto* v = reinterpret_cast<const XIValuatorClassInfo*>(info.classes[c]);
            if (v->number < 0 || v->number > 1) continue;
            Axis& axis = state->axis[v->number];
            axis.absolute = v->mode == XIModeAbsolute;
            axis.min = v->min;
            axis.max = v->max;
        }
    }

    // An absolute axis maps its range onto the root window, so that a tablet or a
    // virtual machine's pointer moves in screen pixels.
    int ScaleAbsolute(const Axis& axis, double value, int extent) const {
        // Without a usable range the value is passed on as it is. Otherwise, with a range of 0 to
        // 1000 and an extent of 1920, a value of 500 gives 0.5 * 1919 = 959.5, rounded to 960, and
        // 1000 gives 1919, the last pixel.
        if (!(axis.max > axis.min) || extent <= 1) return static_cast<int>(value);
        double t = (value - axis.min) / (axis.max - axis.min);
        if (t < 0) t = 0;
        if (t > 1) t = 1;
        return static_cast<int>(std::lround(t * (extent - 1)));
    }

    // Updates the device's carried state and fills the packet from the axes present in the event.
    // One absolute axis is enough to make the packet absolute, and then both coordinates come from
    // position.
    bool MotionPacket(const XIRawEvent& raw, DeviceState* state, RawMousePacket* packet) {
        const double* values = raw.raw_values;
        bool moved = false;
        bool absolute = false;
        int delta[2] = {0, 0};
        int extents[2] = {DisplayWidth(display, DefaultScreen(display)),
                          DisplayHeight(display, DefaultScreen(display))};
        int bits = raw.valuators.mask_len * 8;
        for (int bit = 0; bit < bits; ++bit) {
            if (!XIMaskIsSet(raw.valuators.mask, bit)) continue;
            // The values are packed: there is one for each set bit of the mask, not one for each
            // axis. If only bit 1 is set, the first value belongs to y, so the pointer moves on
            // set bits only.
            double value = *values++;
            if (bit > 1) continue;  // scroll and pressure axes are not movement
            const Axis& axis = state->axis[bit];
            if (axis.absolute) {
                state->position[bit] = ScaleAbsolute(axis, value, extents[bit]);
                absolute = true;
            } else {
                // Two reports of 0.6 give 0 and then 1, with 0.2 left over. trunc rounds towards
                // zero, so the opposite direction behaves alike: -1.2 gives -1 and leaves -0.2.
                double total = state->remainder[bit] + value;
                double whole = std::trunc(total);
                state->remainder[bit] = total - whole;
                delta[bit] = static_cast<int>(whole);
            }
            moved = true;
        }
        if (!moved) return false;
        packet->absolute = absolute;
        packet->x = absolute ? state->position[0] : delta[0];
        packet->y = absolute ? state->position[1] : delta[1];
        // An absolute report counts even when the position is unchanged. Relative motion that has
        // not yet made a whole count gives no packet, but its fraction is already stored.
        return absolute || delta[0] != 0 || delta[1] != 0;
    }

    // Sets only the field its button needs and relies on Translate having reset the packet before.
    static bool ButtonPacket(const XIRawEvent& raw, bool press, RawMousePacket* packet) {
        switch (raw.detail) {
            case 1:
                packet->buttonFlags = press ? RawMouseLeftDown : RawMouseLeftUp;
                return true;
            case 2:
                packet->buttonFlags = press ? RawMouseMiddleDown : RawMouseMiddleUp;
                return true;
            case 3:
                packet->buttonFlags = press ? RawMouseRightDown : RawMouseRightUp;
                return true;
            // The wheel is buttons 4 (forward) and 5 (back); one press per notch.
            case 4:
            case 5:
                if (!press) return false;
                packet->wheel = raw.detail == 4 ? 1 : -1;
                return true;
            default:
                return false;
        }
    }

    // Turns one raw event into a packet; false when it carries nothing the game uses.
    bool Translate(const XGenericEventCookie& cookie, RawMousePacket* packet) {
        auto* raw = static_cast<const XIRawEvent*>(cookie.data);
        // Only slave pointers listed by ListDevices count, so copies of the same report
        // through a master device are not taken twice.
        auto it = devices.find(raw->deviceid);
        // A device that appeared after the last ListDevices is also dropped here until the list is
        // read again.
        if (it == devices.end()) return false;
        *packet = RawMousePacket{};
        packet->device = static_cast<uint64_t>(raw->deviceid);
        switch (cookie.evtype) {
            case XI_RawMotion:
                return MotionPacket(*raw, &it->second, packet);
            case XI_RawButtonPress:
                return ButtonPacket(*raw, true, packet);
            case XI_RawButtonRelease:
                return ButtonPacket(*raw, false, packet);
            default:
                return false;
        }
    }

    // An empty mask ends the selection, so turning off goes through the same request as turning
    // on.
    void Select(bool on) {
        unsigned char bits[XIMaskLen(XI_LASTEVENT)];
        std::memset(bits, 0, sizeof bits);
        if (on) {
            XISetMask(bits, XI_RawMotion);
            XISetMask(bits, XI_RawButtonPress);
            XISetMask(bits, XI_RawButtonRelease);
        }
        XIEventMask mask;
        mask.deviceid = XIAllDevices;
        mask.mask_len = sizeof bits;
        mask.mask = bits;
        XISelectEvents(display, DefaultRootWindow(display), &mask, 1);
    }
};

// Each early return leaves xinput2 false, which Available reports. XIQueryVersion also announces
// the version this client speaks, which has to happen before other XInput2 requests.
XInputRawMouseHost::XInputRawMouseHost(const char* displayName) : impl_(new Impl) {
    impl_->display = XOpenDisplay(displayName);
    if (!impl_->display) return;
    int event = 0, error = 0;
    if (!XQueryExtension(impl_->display, "XInputExtension", &impl_->opcode, &event, &error)) return;
    int major = 2, minor = 2;
    impl_->xinput2 = XIQueryVersion(impl_->display, &major, &minor) == Success && major >= 2;
}

XInputRawMouseHost::~XInputRawMouseHost() {
    if (impl_->registered) Unregister();
}

bool XInputRawMouseHost::Available() {
    return impl_->display && impl_->xinput2;
}

// Rebuilds the caller's list and the device table together. On failure the list is empty but the
// old table stays, so packets from known devices can still be read.
bool XInputRawMouseHost::ListDevices(std::vector<RawMouseDeviceInfo>* devices) {
    devices->clear();
    if (!Available()) return false;
    int count = 0;
    XIDeviceInfo* infos = XIQueryDevice(impl_->display, XIAllDevices, &count);
    if (!infos) return false;
    std::unordered_map<int, DeviceState> states;
    for (int i = 0; i < count; ++i) {
        const XIDeviceInfo& info = infos[i];
        if (info.use != XISlavePointer) continue;
        RawMouseDeviceInfo device;
        device.handle = static_cast<uint64_t>(info.deviceid);
        device.name = info.name ? info.name : "";
        device.synthetic = IsTestPointerName(device.name);
        devices->push_back(device);
        DeviceState state;
        impl_->ReadAxes(info, &state);
        // A known device keeps its fractions and position, so listing again in the middle of a
        // movement loses nothing. Devices that are no longer reported drop out when the table is
        // replaced.
        auto old = impl_->devices.find(info.deviceid);
        if (old != impl_->devices.end()) {
            for (int a = 0; a < 2; ++a) {
                state.remainder[a] = old->second.remainder[a];
                state.position[a] = old->second.position[a];
            }
        }
        states[info.deviceid] = state;
    }
    XIFreeDeviceInfo(infos);
    impl_->devices = std::move(states);
    return true;
}

bool XInputRawMouseHost::Register() {
    if (!Available()) return false;
    impl_->Select(true);
    // Waits until the server has handled the selection; False keeps the events that are already
    // queued.
    XSync(impl_->display, False);
    impl_->registered = true;
    return true;
}

void XInputRawMouseHost::Unregister() {
    if (!Available()) return;
    // The selection ends before the sync, so no new raw events can follow the discarded ones.
    impl_->Select(false);
    XSync(impl_->display, True);  // drop what was still pending
    impl_->registered = false;
}

// Does not wait for input: XPending tells whether events are at hand, and useless ones are
// consumed within the same call. The packet may have been overwritten even when the result is
// kEmpty, so its contents count only with kPacket.
RawMouseRead XInputRawMouseHost::ReadPacket(RawMousePacket* packet) {
    if (!Available() || !impl_->registered) return RawMouseRead::kEmpty;
    Display* display = impl_->display;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        XGenericEventCookie& cookie = event.xcookie;
        if (cookie.type != GenericEvent || cookie.extension != impl_->opcode) continue;
        // The event's data is fetched separately and has to be freed whatever Translate returns,
        // which is why the result is kept in a variable until after the free.
        if (!XGetEventData(display, &cookie)) return RawMouseRead::kError;
        bool useful = impl_->Translate(cookie, packet);
        XFreeEventData(display, &cookie);
        if (useful) return RawMouseRead::kPacket;
    }
    return RawMouseRead::kEmpty;
}
