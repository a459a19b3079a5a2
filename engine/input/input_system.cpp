/*
 * Turns raw device events into per-frame values for the named axes and buttons of an input map.
 * sampleInput polls the source, applies the events to the device state and has evaluateNames fold
 * the bindings into one NamedState per name, which the getters then look up. Presses are also
 * collected in pending sets, so that code in physics steps can consume them even when a frame runs
 * no step. sampleInput must run before anything reads input in a frame.
 */
#include "engine/input/input_system.h"

#include "engine/content/content_store.h"
#include "engine/input/input_map.h"
#include "engine/scene/world.h"

#include <cmath>

namespace engine {

// Without a content root or a default map file no map is set here, and named lookups find nothing
// until setMap is called with one.
InputSystem::InputSystem(World& world) : WorldSystem(world) {
    ContentStore& content = world.content();
    if (!content.root().empty() && content.exists(kDefaultMapPath))
        setMap(content.asset<InputMap>(kDefaultMapPath));
}

InputSystem::~InputSystem() = default;

// Starts the names afresh, so smoothed values and pending button presses of the previous map do
// not carry over. Pending raw keys stay, as they do not depend on a map. Null leaves no names at
// all.
void InputSystem::setMap(const InputMap* map) {
    map_ = map;
    named_.clear();
    pendingButtons_.clear();
    if (!map_) return;
    for (const InputBinding& binding : map_->bindings)
        named_.try_emplace(binding.name);
}

void InputSystem::sampleInput() {
    devices_.beginFrame();
    events_.clear();
    if (source_) source_->poll(events_);
    for (const InputEvent& event : events_)
        devices_.apply(event);

    // Presses from frames whose physics steps all passed them by are dropped now.
    if (stepRanSincePresses_) {
        // Clearing comes before this frame's presses are added, or they would be lost before a
        // step could see them. A press in frame 1 with no step is still pending in frame 2; if a
        // step runs then, frame 3 drops it here.
        pendingButtons_.clear();
        pendingKeys_.clear();
        stepRanSincePresses_ = false;
    }
    for (const std::string& key : devices_.keys().pressedSet())
        pendingKeys_.insert(key);
    evaluateNames(world().time().unscaledDeltaTime);
}

void InputSystem::physicsStep(float) {
    stepRanSincePresses_ = true;
}

// Each name's state is computed once per frame, so the smoothed axes advance by the frame time
// however often they are read, and every reader in the frame sees the same values.
void InputSystem::evaluateNames(float dt) {
    if (!map_) return;
    for (auto& [name, state] : named_) {
        // `smoothed` is deliberately not reset: it carries over from frame to frame, and smooth()
        // moves it on from there.
        state.raw = state.value = 0.0f;
        state.held = state.down = state.up = false;
    }
    std::map<std::string, float, std::less<>> digitalTargets;
    for (const InputBinding& binding : map_->bindings) {
        NamedState& state = named_[binding.name];
        float digital = binding.digitalValue(devices_);
        float analog = binding.analogValue(devices_);
        // A tie keeps the first argument, so if two bindings of a name give +1 and -1, the one
        // earlier in the map wins.
        auto strongest = [](float a, float b) { return std::abs(b) > std::abs(a) ? b : a; };
        state.raw = strongest(state.raw, strongest(digital, analog));
        // Only the analog part goes in here; the digital part joins after smoothing. With a key at
        // +1 and a stick at 0.4, raw is 1 at once, while value stays 0.4 until the smoothed key
        // passes it.
        state.value = strongest(state.value, analog);
        float& target = digitalTargets[binding.name];
        target = strongest(target, digital);
        state.held = state.held || binding.held(devices_);
        state.down = state.down || binding.pressed(devices_);
        state.up = state.up || binding.released(devices_);
    }
    // Smoothing uses the first binding of a name for its gravity, sensitivity and snap.
    for (const InputBinding& binding : map_->bindings) {
        auto target = digitalTargets.find(binding.name);
        if (target == digitalTargets.end()) continue;
        NamedState& state = named_[binding.name];
        state.smoothed = binding.smooth(state.smoothed, target->second, dt);
        state.value = std::abs(state.smoothed) > std::abs(state.value) ? state.smoothed : state.value;
        if (state.down) pendingButtons_.insert(binding.name);
        // Later bindings of the same name now find no target and are skipped, so the smoothed
        // value advances only once per frame.
        digitalTargets.erase(target);
    }
}

const InputSystem::NamedState* InputSystem::find(std::string_view name) {
    auto it = named_.find(name);
    if (it != named_.end()) return &it->second;
    // The insert succeeds only the first time a name is missed, so reading an unknown name every
    // frame logs a single warning.
    if (warnedNames_.insert(std::string(name)).second) {
        world().log().warning("Input: no axis or button named \"" + std::string(name) +
                              "\" in the input map");
    }
    return nullptr;
}

float InputSystem::getAxis(std::string_view name) {
    const NamedState* state = find(name);
    return state ? state->value : 0.0f;
}

float InputSystem::getAxisRaw(std::string_view name) {
    const NamedState* state = find(name);
    return state ? state->raw : 0.0f;
}

bool InputSystem::getButton(std::string_view name) {
    const NamedState* state = find(name);
    return state && state->held;
}

bool InputSystem::getButtonDown(std::string_view name) {
    const NamedState* state = find(name);
    return state && state->down;
}

bool InputSystem::getButtonUp(std::string_view name) {
    const NamedState* state = find(name);
    return state && state->up;
}

bool InputSystem::consumeButtonDown(std::string_view name) {
    // An unknown name gets its warning here; otherwise it would look like a button that is not
    // pressed.
    if (!find(name)) return false;
    auto it = pendingButtons_.find(name);
    if (it == pendingButtons_.end()) return false;
    // The first caller takes the press; later callers get false until the button is pressed again.
    pendingButtons_.erase(it);
    return true;
}

bool InputSystem::getKey(std::string_view key) const {
    return devices_.keys().held(std::string(key));
}
bool InputSystem::getKeyDown(std::string_view key) const {
    return devices_.keys().pressed(std::string(key));
}
bool InputSystem::getKeyUp(std::string_view key) const {
    return devices_.keys().released(std::string(key));
}
bool InputSystem::anyKey() const {
    return devices_.keys().anyHeld();
}

// Works without a map, and a key name that is not pending returns false with no warning.
bool InputSystem::consumeKeyDown(std::string_view key) {
    auto it = pendingKeys_.find(key);
    if (it == pendingKeys_.end()) return false;
    pendingKeys_.erase(it);
    return true;
}

} // namespace engine
