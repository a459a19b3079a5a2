/*
 * Gives gameplay named access to parameters, layers and states, and steps the playback behind
 * them. Names and layer numbers are resolved through parameter(), layerWithState() or
 * checkedLayer(), which first call sync() so that parameters_ and layers_ match the current
 * controller. A layer index then addresses both the controller's definition and the playback built
 * from it. advance() runs the layers in order over the shared parameters, gathers their events and
 * leaves the base layer's motion in deltaPosition_ and deltaRotation_.
 */
#include "engine/anim/animator.h"

#include "engine/anim/animation_system.h"
#include "engine/scene/world.h"

#include <algorithm>

namespace engine {

void Animator::describe(TypeBuilder<Animator>& t) {
    t.field("controller", &Animator::controller);
    t.field("speed", &Animator::speed);
    t.field("applyRootMotion", &Animator::applyRootMotion);
}

void Animator::onCreate() {
    sync();
    // Being on the system's list is what gets advance() called.
    world().system<AnimationSystem>().add(this);
}

void Animator::onDestroy() {
    // With no system there is no list to leave, so a null result is simply skipped.
    if (AnimationSystem* system = world().findSystem<AnimationSystem>()) system->remove(this);
}

// Passing the controller already in use does not restart playback, because sync() sees the same
// pointer.
void Animator::setController(AssetRef<AnimatorController> newController) {
    controller = newController;
    sync();
}

void Animator::sync() const {
    // Compares identity only: changes made inside the same controller object are not picked up.
    if (built_ == controller.get()) return;
    built_ = controller.get();
    parameters_.reset(built_);
    layers_.clear();
    // Without a controller layers_ stays empty, so checkedLayer() refuses every index and
    // advance() stops early.
    if (!built_) return;
    layers_.reserve(built_->layers.size()); // exactly: every soldier keeps one
    for (size_t i = 0; i < built_->layers.size(); ++i)
        layers_.emplace_back(*built_, static_cast<int>(i));
}

void Animator::warnOnce(const std::string& subject) const {
    // The whole message is the key, so an unknown name and a wrong kind for the same name each get
    // their own warning.
    if (!warned_.insert(subject).second) return;
    log().warning("Animator on \"" + object().name() + "\": " + subject);
}

// Resolves a name to the index that parameters_ uses, or gives -1 after a warning. The kind must
// match exactly, so getFloat() on an Int parameter is refused, not converted. Getters turn -1 into
// 0 or false, and setters drop the write.
int Animator::parameter(std::string_view name, AnimatorParameterKind kind) const {
    sync();
    if (!built_) {
        warnOnce("no controller, so no parameter \"" + std::string(name) + "\"");
        return -1;
    }
    int found = built_->parameterIndex(name);
    if (found < 0) {
        warnOnce("unknown parameter \"" + std::string(name) + "\"");
        return -1;
    }
    if (parameters_.kind(found) != kind) {
        warnOnce("parameter \"" + std::string(name) + "\" is a " + toString(parameters_.kind(found)) +
                 ", not a " + toString(kind));
        return -1;
    }
    return found;
}

// ---- parameters --------------------------------------------------------------------------------

bool Animator::hasParameter(std::string_view name) const {
    sync();
    return built_ && built_->parameterIndex(name) >= 0;
}

float Animator::getFloat(std::string_view name) const {
    int found = parameter(name, AnimatorParameterKind::Float);
    return found < 0 ? 0.0f : parameters_.number(found);
}

void Animator::setFloat(std::string_view name, float value) {
    int found = parameter(name, AnimatorParameterKind::Float);
    if (found >= 0) parameters_.setNumber(found, value);
}

void Animator::setFloat(std::string_view name, float value, float dampTime, float deltaTime) {
    int found = parameter(name, AnimatorParameterKind::Float);
    if (found >= 0) parameters_.dampNumber(found, value, dampTime, deltaTime);
}

int Animator::getInt(std::string_view name) const {
    int found = parameter(name, AnimatorParameterKind::Int);
    return found < 0 ? 0 : parameters_.integer(found);
}

void Animator::setInt(std::string_view name, int value) {
    int found = parameter(name, AnimatorParameterKind::Int);
    if (found >= 0) parameters_.setInteger(found, value);
}

bool Animator::getBool(std::string_view name) const {
    int found = parameter(name, AnimatorParameterKind::Bool);
    // The index test must come first, since -1 addresses nothing in parameters_.
    return found >= 0 && parameters_.flag(found);
}

void Animator::setBool(std::string_view name, bool value) {
    int found = parameter(name, AnimatorParameterKind::Bool);
    if (found >= 0) parameters_.setFlag(found, value);
}

bool Animator::getTrigger(std::string_view name) const {
    int found = parameter(name, AnimatorParameterKind::Trigger);
    return found >= 0 && parameters_.flag(found);
}

void Animator::setTrigger(std::string_view name) {
    int found = parameter(name, AnimatorParameterKind::Trigger);
    if (found >= 0) parameters_.setFlag(found, true);
}

// Withdraws a trigger that no transition has consumed yet.
void Animator::resetTrigger(std::string_view name) {
    int found = parameter(name, AnimatorParameterKind::Trigger);
    if (found >= 0) parameters_.setFlag(found, false);
}

// ---- layers and states -------------------------------------------------------------------------

int Animator::layerCount() const {
    sync();
    return static_cast<int>(layers_.size());
}

int Animator::getLayerIndex(std::string_view name) const {
    sync();
    int found = built_ ? built_->layerIndex(name) : -1;
    if (found < 0) warnOnce("unknown layer \"" + std::string(name) + "\"");
    return found;
}

int Animator::checkedLayer(int layer) const {
    sync();
    if (layer >= 0 && layer < static_cast<int>(layers_.size())) return layer;
    warnOnce("no layer " + std::to_string(layer));
    return -1;
}

std::string Animator::getLayerName(int layer) const {
    // built_ needs no null test here: an index passes the check only when layers_ was built from a
    // controller.
    return checkedLayer(layer) < 0 ? std::string() : built_->layers[layer].name;
}

float Animator::getLayerWeight(int layer) const {
    return checkedLayer(layer) < 0 ? 0.0f : layers_[layer].weight();
}

void Animator::setLayerWeight(int layer, float weight) {
    if (checkedLayer(layer) >= 0) layers_[layer].setWeight(weight);
}

AnimatorStateInfo Animator::getCurrentStateInfo(int layer) const {
    return checkedLayer(layer) < 0 ? AnimatorStateInfo{} : layers_[layer].currentInfo();
}

AnimatorStateInfo Animator::getNextStateInfo(int layer) const {
    return checkedLayer(layer) < 0 ? AnimatorStateInfo{} : layers_[layer].nextInfo();
}

bool Animator::isInTransition(int layer) const {
    return checkedLayer(layer) >= 0 && layers_[layer].inTransition();
}

// `layer` is both input and result. A negative value is replaced by the first layer that has the
// state, so if layers 1 and 2 both have it, `layer` becomes 1. A number past the last layer fails
// inside stateIndex(), so a found state also means that `layer` is a valid index into layers_. On
// failure `layer` keeps its value, which decides whether the warning names it.
int Animator::layerWithState(std::string_view state, int& layer) const {
    sync();
    if (built_) {
        if (layer < 0) {
            for (int i = 0; i < static_cast<int>(layers_.size()); ++i) {
                int found = built_->stateIndex(i, state);
                if (found >= 0) {
                    layer = i;
                    return found;
                }
            }
        } else if (int found = built_->stateIndex(layer, state); found >= 0) {
            return found;
        }
    }
    warnOnce("unknown state \"" + std::string(state) + "\"" +
             (layer >= 0 ? " in layer " + std::to_string(layer) : std::string()));
    return -1;
}

// `layer` is a local copy that layerWithState() fills in, so the default of -1 is never used as an
// index.
void Animator::play(std::string_view state, int layer, float normalizedTime) {
    int found = layerWithState(state, layer);
    if (found >= 0) layers_[layer].play(found, normalizedTime);
}

void Animator::crossFade(std::string_view state, float durationSeconds, int layer) {
    int found = layerWithState(state, layer);
    if (found >= 0) layers_[layer].crossFade(found, durationSeconds);
}

// ---- step --------------------------------------------------------------------------------------

std::vector<const ClipEventDef*> Animator::advance(float deltaTime) {
    sync();
    std::vector<const ClipEventDef*> events;
    // Cleared before the early return, so an animator without layers reports no motion instead of
    // repeating the last step's.
    deltaPosition_ = Vec3(0.0f);
    deltaRotation_ = kIdentity;
    lastDeltaTime_ = deltaTime;
    if (layers_.empty()) return events;
    // A negative speed counts as 0. A frame of 0.02 s at speed 0.5 advances the layers by 0.01 s.
    const float animatorTime = deltaTime * std::max(0.0f, speed);
    // Each layer hears of the changes since the last step and of those the layers before it
    // made now (triggers they consumed); the latter stay collected for every layer's next step.
    uint64_t changes = parameters_.takeChanges();
    for (size_t i = 0; i < layers_.size(); ++i) {
        size_t before = events.size();
        // changes() is read anew for each layer: a trigger that layer 0 consumes is already in the
        // mask that layer 1 gets in this step.
        layers_[i].advance(animatorTime, parameters_, changes | parameters_.changes(), events);
        // A layer faded out plays on silently; the base layer always counts.
        if (i > 0 && layers_[i].weight() <= 0.0f) events.resize(before);
    }
    // Root motion comes from the base layer, in the node's frame at the start of the step.
    deltaPosition_ = node().rotation() * layers_[0].frameDisplacement();
    deltaRotation_ = angleAxis(layers_[0].frameTurn(), kUp);
    return events;
}

// Uses built_ without a sync, relying on advance() having done it earlier in the step. The list is
// returned by value, so a callback that changes the controller does not disturb a loop over it.
std::vector<int> Animator::ikLayers() const {
    std::vector<int> out;
    if (!built_) return out;
    for (size_t i = 0; i < built_->layers.size(); ++i) {
        if (built_->layers[i].ikPass) out.push_back(static_cast<int>(i));
    }
    return out;
}

// Divides by the frame time before `speed` is applied, so a faster playback rate shows as a higher
// velocity. A move of 0.1 units in a 0.02 s frame gives 5 units per second.
Vec3 Animator::velocity() const {
    return lastDeltaTime_ > 0.0f ? deltaPosition_ / lastDeltaTime_ : Vec3(0.0f);
}

// Each weight is clamped on its own, so 1.5 is stored as 1; the weights are not normalised against
// each other.
void Animator::setLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight,
                               float clampWeight) {
    lookAt_.weight = clamp01(weight);
    lookAt_.bodyWeight = clamp01(bodyWeight);
    lookAt_.headWeight = clamp01(headWeight);
    lookAt_.eyesWeight = clamp01(eyesWeight);
    lookAt_.clampWeight = clamp01(clampWeight);
}

SceneObject* Animator::getBoneTransform(std::string_view boneName) const {
    return node().findDescendant(boneName);
}

} // namespace engine
