/*
 * Lets menu code treat screen texts and scene texts alike by asking the object which component it
 * carries. Callers usually need an object that has the text itself, which findLabel gets from a
 * larger hierarchy.
 */
#include "gameplay/game/menu_label.h"

#include "engine/scene/scene_object.h"
#include "engine/ui/text.h"
#include "engine/ui/world_text.h"
#include "gameplay/game/kx_player_settings.h"

namespace kx {

using namespace engine;

const KxPlayerSettings& menuColors(const KxPlayerSettings* settings) {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers that hold it.
    static const KxPlayerSettings builtIn;
    return settings ? *settings : builtIn;
}

bool setLabelText(SceneObject& label, const std::string& text) {
    // On an object with both kinds the screen text alone gets the string, whereas setLabelColor
    // colours both.
    if (auto* screenText = label.getComponent<Text>()) {
        screenText->text = text;
        return true;
    }
    if (auto* worldText = label.getComponent<WorldText>()) {
        worldText->text = text;
        return true;
    }
    return false;
}

void setLabelColor(SceneObject& label, Color color) {
    if (auto* screenText = label.getComponent<Text>()) screenText->color = color;
    if (auto* worldText = label.getComponent<WorldText>()) worldText->color = color;
}

SceneObject* findLabel(SceneObject& root) {
    if (root.getComponent<Text>() || root.getComponent<WorldText>()) return &root;
    // Each child's whole subtree is searched before its next sibling; empty child references are
    // skipped.
    for (const ObjectRef& child : root.node().children()) {
        if (SceneObject* childObject = child.get()) {
            if (SceneObject* label = findLabel(*childObject)) return label;
        }
    }
    return nullptr;
}

} // namespace kx
