#pragma once

#include <set>

namespace engine {

// Held / pressed-this-frame / released-this-frame state of a set of buttons named by `K`
// (key names, mouse button numbers, pad button names). A press and a release of the same
// button within one frame report both edges and leave the button up. A repeated press of a
// held button (key auto-repeat) is not a new press.
template <class K> class ButtonSet {
public:
    void press(const K& button) {
        if (held_.insert(button).second) pressed_.insert(button);
    }
    void release(const K& button) {
        if (held_.erase(button) > 0) released_.insert(button);
    }
    // Called once per frame before the frame's events are applied.
    void clearEdges() {
        pressed_.clear();
        released_.clear();
    }
    // Releases everything held, e.g. when a device disconnects.
    void releaseAll() {
        for (const K& button : held_)
            released_.insert(button);
        held_.clear();
    }

    bool held(const K& button) const { return held_.count(button) > 0; }
    bool pressed(const K& button) const { return pressed_.count(button) > 0; }
    bool released(const K& button) const { return released_.count(button) > 0; }
    const std::set<K>& pressedSet() const { return pressed_; }
    bool anyHeld() const { return !held_.empty(); }

private:
    std::set<K> held_;
    std::set<K> pressed_;
    std::set<K> released_;
};

} // namespace engine
