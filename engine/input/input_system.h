#pragma once

// The world's input: polls its InputSource once per frame (in the sample-input phase, before
// any physics step or update) and answers queries about keys, mouse, pads, touches and the
// named axes and buttons of the input map.
//
// Frame edges. "Down" and "up" reads (getButtonDown, getKeyDown, ...) are true for the whole
// frame in which the press or release arrived, in update, lateUpdate and every physics step of
// that frame alike. Code that runs per physics step and acts on a press (jump, fire one shot)
// uses the consuming reads (consumeButtonDown, consumeKeyDown) instead: a press is handed to
// the first step that asks for it and to no other, so a frame with three physics steps does
// not jump three times. A press that no step consumed is dropped after the first frame that
// ran a physics step; a frame without physics steps keeps it for the next one, so short
// frames do not lose presses. Per-frame code (update) uses the plain reads.
//
// Unknown axis or button names read 0 / false and log one warning per name.
//
// The source is owned by the system (setSource). Without a source the devices stay idle.

#include "engine/input/device_state.h"
#include "engine/input/input_event.h"
#include "engine/scene/world_system.h"

#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class InputMap;
struct InputBinding;

class InputSystem : public WorldSystem {
public:
    // The map loaded at construction when the content folder has it.
    static constexpr const char* kDefaultMapPath = "input/input_map.json";

    explicit InputSystem(World& world);
    ~InputSystem() override;

    // Takes ownership of `source` and returns it, so a test can keep pushing into it.
    template <class S> S& setSource(std::unique_ptr<S> source) {
        S& ref = *source;
        source_ = std::move(source);
        return ref;
    }
    InputSource* source() const { return source_.get(); }

    // Non-owning: assets live for the run in the content store. Null: no named inputs.
    void setMap(const InputMap* map);
    const InputMap* map() const { return map_; }

    // ---- named axes and buttons --------------------------------------------------------
    float getAxis(std::string_view name);    // smoothed key axes; mouse and pad parts as raw
    float getAxisRaw(std::string_view name); // no smoothing: keys give -1, 0 or 1
    bool getButton(std::string_view name);
    bool getButtonDown(std::string_view name);
    bool getButtonUp(std::string_view name);
    // Physics-step read of getButtonDown: true at most once per press (see the file comment).
    bool consumeButtonDown(std::string_view name);

    // ---- devices -----------------------------------------------------------------------
    bool getKey(std::string_view key) const;
    bool getKeyDown(std::string_view key) const;
    bool getKeyUp(std::string_view key) const;
    bool consumeKeyDown(std::string_view key);
    bool anyKey() const;
    bool getMouseButton(int button) const { return devices_.mouseButtons().held(button); }
    bool getMouseButtonDown(int button) const { return devices_.mouseButtons().pressed(button); }
    bool getMouseButtonUp(int button) const { return devices_.mouseButtons().released(button); }
    Vec2 mousePosition() const { return devices_.mousePosition(); }
    Vec2 mouseDelta() const { return devices_.mouseDelta(); }
    float mouseWheel() const { return devices_.wheelDelta(); }
    const std::vector<Touch>& touches() const { return devices_.touches(); }
    int touchCount() const { return static_cast<int>(devices_.touches().size()); }
    const DeviceState& devices() const { return devices_; }
    DeviceState& devices() { return devices_; }
    // This frame's raw events, in arrival order (pointer routing reads them).
    const std::vector<InputEvent>& frameEvents() const { return events_; }

    // Whether the game wants the pointer hidden and held in the window (mouse look). A window
    // backend honours it; headless runs only keep the flag.
    void setPointerLocked(bool locked) { pointerLocked_ = locked; }
    bool pointerLocked() const { return pointerLocked_; }
    // Whether the game wants the free pointer hidden (it aims with a marker in the world). The
    // window still shows it while a button is on screen (a menu, the level-complete screen).
    void setPointerHidden(bool hidden) { pointerHidden_ = hidden; }
    bool pointerHidden() const { return pointerHidden_; }

    void sampleInput() override;
    void physicsStep(float fixedDeltaTime) override;

private:
    struct NamedState {
        float smoothed = 0.0f; // key part of getAxis, advanced once per frame
        float raw = 0.0f;
        float value = 0.0f;
        bool held = false;
        bool down = false;
        bool up = false;
    };

    void evaluateNames(float dt);
    const NamedState* find(std::string_view name);

    std::unique_ptr<InputSource> source_;
    const InputMap* map_ = nullptr; // non-owning: the content store owns assets
    DeviceState devices_;
    std::vector<InputEvent> events_;
    std::map<std::string, NamedState, std::less<>> named_;
    std::set<std::string, std::less<>> warnedNames_;
    // Presses not yet consumed by a physics step, by input name and by key.
    std::set<std::string, std::less<>> pendingButtons_;
    std::set<std::string, std::less<>> pendingKeys_;
    bool stepRanSincePresses_ = false;
    bool pointerLocked_ = false;
    bool pointerHidden_ = false;
};

} // namespace engine
