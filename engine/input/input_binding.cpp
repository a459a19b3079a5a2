/*
 * Describes an input binding's fields, validates them, and evaluates the binding against a
 * DeviceState. digitalValue reads held buttons as -1, 0 or 1, analogValue reads mouse movement and
 * a pad axis, and held, pressed and released share one walk over the bound controls. None of these
 * keep state: the edges come from the device state of the current frame, and smooth gets its
 * previous value from the caller.
 */
#include "engine/input/input_binding.h"

#include "engine/input/device_state.h"
#include "engine/input/input_event_json.h"
#include "engine/input/key_names.h"
#include "engine/input/pad_layout.h"

#include <algorithm>
#include <cmath>

namespace engine {

// check reports problems under these same field names, so a rename has to be made in both places.
void InputBinding::describeFields(TypeBuilder<InputBinding, InputBinding>& t) {
    t.field("name", &InputBinding::name);
    t.field("positiveKeys", &InputBinding::positiveKeys);
    t.field("negativeKeys", &InputBinding::negativeKeys);
    t.field("positiveMouseButtons", &InputBinding::positiveMouseButtons);
    t.field("positivePadButtons", &InputBinding::positivePadButtons);
    t.field("negativePadButtons", &InputBinding::negativePadButtons);
    t.enumField("mouseAxis", &InputBinding::mouseAxis, {"None", "X", "Y", "ScrollWheel"});
    t.field("padAxis", &InputBinding::padAxis);
    t.field("pad", &InputBinding::pad);
    t.field("deadZone", &InputBinding::deadZone);
    t.field("gravity", &InputBinding::gravity);
    t.field("sensitivity", &InputBinding::sensitivity);
    t.field("scale", &InputBinding::scale);
    t.field("snap", &InputBinding::snap);
    t.field("invert", &InputBinding::invert);
}

namespace {

// Whether every name of `names` passes `known`; otherwise names the first that does not.
template <class Known>
bool namesKnown(const std::vector<std::string>& names, const char* listName, const char* kind, Known&& known,
                std::string& field, std::string& reason) {
    // Stops at the first unknown name; if the second positive key is wrong, field becomes
    // positiveKeys[1]. On success field and reason are left untouched.
    for (size_t i = 0; i < names.size(); ++i) {
        if (known(names[i])) continue;
        field = std::string(listName) + "[" + std::to_string(i) + "]";
        reason = "unknown " + std::string(kind) + " \"" + names[i] + "\"";
        return false;
    }
    return true;
}

bool checkKeys(const InputBinding& b, std::string& field, std::string& reason) {
    auto isKey = [](const std::string& name) { return isKeyName(name); };
    return namesKnown(b.positiveKeys, "positiveKeys", "key", isKey, field, reason) &&
           namesKnown(b.negativeKeys, "negativeKeys", "key", isKey, field, reason);
}

bool checkMouseButtons(const InputBinding& b, std::string& field, std::string& reason) {
    for (size_t i = 0; i < b.positiveMouseButtons.size(); ++i) {
        const int button = b.positiveMouseButtons[i];
        if (button >= 0 && button < kMouseButtonCount) continue;
        field = "positiveMouseButtons[" + std::to_string(i) + "]";
        reason = "mouse button " + std::to_string(button) + " is not 0 (left), 1 (right) or 2 (middle)";
        return false;
    }
    return true;
}

bool checkPad(const InputBinding& b, std::string& field, std::string& reason) {
    if (b.pad < 0 || b.pad > kMaxPads) {
        field = "pad";
        reason = "pad " + std::to_string(b.pad) + " is not 0 (any) or 1.." + std::to_string(kMaxPads);
        return false;
    }
    auto isButton = [](const std::string& name) { return isPadButtonName(name); };
    if (!namesKnown(b.positivePadButtons, "positivePadButtons", "pad button", isButton, field, reason) ||
        !namesKnown(b.negativePadButtons, "negativePadButtons", "pad button", isButton, field, reason))
        return false;
    // An empty axis name means that no axis is bound and is valid.
    if (!b.padAxis.empty() && !isPadAxisName(b.padAxis)) {
        field = "padAxis";
        reason = "unknown pad axis \"" + b.padAxis + "\"";
        return false;
    }
    // Written as the accepted range so that NaN, which fails both comparisons, is refused too.
    if (b.deadZone >= 0.0f && b.deadZone <= 1.0f) return true;
    field = "deadZone";
    reason = "must be a number in [0, 1]";
    return false;
}

// Calls `f(pad)` for the pads this binding listens to: one pad, or every connected pad.
template <class F> void forEachPad(const DeviceState& devices, int number, F&& f) {
    if (number > 0) {
        // A pad asked for by number is not tested for connection. Disconnecting clears its axes
        // and held buttons, so it reads as idle, while its release edges stay visible for that
        // frame.
        if (const PadState* pad = devices.pad(number)) f(*pad);
        return;
    }
    for (int n = 1; n <= kMaxPads; ++n) {
        const PadState* pad = devices.pad(n);
        // n stays within 1..kMaxPads, so pad cannot be null. A pad that disconnects this frame
        // still counts as connected, which lets its releases through.
        if (pad->connected) f(*pad);
    }
}

float strongest(float a, float b) {
    // A tie in magnitude keeps a, so with 1 and -1 the source evaluated first wins.
    return std::abs(b) > std::abs(a) ? b : a;
}

template <class Test> bool anyControl(const InputBinding& b, const DeviceState& devices, Test&& test) {
    // test receives the button set and the button, and must accept both string and int sets.
    // Positive and negative controls count alike here.
    auto keyMatches = [&](const std::vector<std::string>& keys) {
        return std::any_of(keys.begin(), keys.end(),
                           [&](const std::string& k) { return test(devices.keys(), k); });
    };
    if (keyMatches(b.positiveKeys) || keyMatches(b.negativeKeys)) return true;
    for (int button : b.positiveMouseButtons) {
        if (test(devices.mouseButtons(), button)) return true;
    }
    bool found = false;
    forEachPad(devices, b.pad, [&](const PadState& pad) {
        for (const auto* list : {&b.positivePadButtons, &b.negativePadButtons}) {
            // forEachPad cannot be stopped early, so once found is true the remaining tests are
            // skipped by the short circuit.
            for (const std::string& name : *list)
                found = found || test(pad.buttons, name);
        }
    });
    return found;
}

} // namespace

bool InputBinding::check(std::string& field, std::string& reason) const {
    // Checks run in this order and stop at the first failure, so one problem is reported at a
    // time.
    return checkKeys(*this, field, reason) && checkMouseButtons(*this, field, reason) &&
           checkPad(*this, field, reason);
}

float InputBinding::digitalValue(const DeviceState& devices) const {
    auto anyKey = [&](const std::vector<std::string>& keys) {
        return std::any_of(keys.begin(), keys.end(),
                           [&](const std::string& k) { return devices.keys().held(k); });
    };
    // Opposite keys held together cancel to 0. A mouse button then decides the value, but against
    // a lone negative key it ties in magnitude and the -1 stays.
    float value = (anyKey(positiveKeys) ? 1.0f : 0.0f) - (anyKey(negativeKeys) ? 1.0f : 0.0f);
    for (int button : positiveMouseButtons) {
        if (devices.mouseButtons().held(button)) value = strongest(value, 1.0f);
    }
    forEachPad(devices, pad, [&](const PadState& p) {
        auto anyButton = [&](const std::vector<std::string>& names) {
            return std::any_of(names.begin(), names.end(),
                               [&](const std::string& n) { return p.buttons.held(n); });
        };
        // Opposite buttons cancel within one pad, not across pads: a positive button on pad 1 and
        // a negative one on pad 2 give 1, because the first pad wins the tie.
        value = strongest(value, (anyButton(positivePadButtons) ? 1.0f : 0.0f) -
                                     (anyButton(negativePadButtons) ? 1.0f : 0.0f));
    });
    return invert ? -value : value;
}

float InputBinding::analogValue(const DeviceState& devices) const {
    float value = 0.0f;
    // Mouse movement is already a per-frame amount, so it is scaled by sensitivity without a time
    // step and is not clamped to 1.
    switch (mouseAxis) {
    case MouseAxis::X:
        value = devices.mouseDelta().x * sensitivity;
        break;
    case MouseAxis::Y:
        value = devices.mouseDelta().y * sensitivity;
        break;
    case MouseAxis::ScrollWheel:
        value = devices.wheelDelta() * sensitivity;
        break;
    case MouseAxis::None:
        break;
    }
    if (!padAxis.empty()) {
        forEachPad(devices, pad, [&](const PadState& p) {
            auto it = p.axes.find(padAxis);
            // An axis that has not reported since the pad connected has no entry and contributes
            // nothing.
            if (it == p.axes.end()) return;
            float magnitude = std::abs(it->second);
            if (magnitude < deadZone) return;
            // Stretches the range beyond the dead zone to 0..1, so the value grows from 0 at its
            // edge instead of jumping. With a dead zone of 0.2, a reading of -0.6 gives 0.4 / 0.8
            // = 0.5, and copysign below makes it -0.5 before scale. A dead zone of 1 would divide
            // by zero and yields 0 instead.
            float live = deadZone < 1.0f ? std::min(1.0f, (magnitude - deadZone) / (1.0f - deadZone)) : 0.0f;
            value = strongest(value, std::copysign(live, it->second) * scale);
        });
    }
    return invert ? -value : value;
}

bool InputBinding::held(const DeviceState& devices) const {
    return anyControl(*this, devices, [](const auto& set, const auto& button) { return set.held(button); });
}

bool InputBinding::pressed(const DeviceState& devices) const {
    // Edges belong to single controls, not to the binding as a whole: pressing a second bound key
    // while the first is held reports a press again.
    return anyControl(*this, devices,
                      [](const auto& set, const auto& button) { return set.pressed(button); });
}

bool InputBinding::released(const DeviceState& devices) const {
    // Likewise true when one control is let go while another is still held, so released and held
    // can both be true in one frame.
    return anyControl(*this, devices,
                      [](const auto& set, const auto& button) { return set.released(button); });
}

float InputBinding::smooth(float current, float target, float dt) const {
    // With snap, reversing direction restarts from 0 instead of first unwinding: from -0.8 towards
    // 1 with a step of 0.3 the result is 0.3, not -0.5.
    if (snap && target != 0.0f && current != 0.0f && (target > 0.0f) != (current > 0.0f)) current = 0.0f;
    // gravity is the speed of falling back to rest, sensitivity the speed towards any non-zero
    // target, both in units per unit of dt.
    float rate = target == 0.0f ? gravity : sensitivity;
    float step = rate * dt;
    // Landing exactly on the target prevents overshoot and jitter around it: from 0.9 towards 1
    // with a step of 0.3 the result is 1, not 1.2.
    if (std::abs(target - current) <= step) return target;
    return current + std::copysign(step, target - current);
}

} // namespace engine
