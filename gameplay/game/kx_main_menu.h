#pragma once

// The main menu of game types for keyboards, game pads and pointers: one entry per text of
// `menus`, stacked from a template entry, browsed one step per push of the vertical axis
// (wrapping at both ends), pointed at through colliders tagged "Canvas", and chosen with "Use"
// or "Fire". Entry i selects game type i (single player, co-operative, deathmatch, survival,
// tower defence) and loads the scene levelsToLoad[i].

#include "engine/content/asset.h"
#include "engine/scene/component.h"
#include "engine/scene/object_ref.h"

#include <string>
#include <vector>

namespace engine {
class Camera;
}

namespace kx {

class KxPlayerSettings;

class KxMainMenu : public engine::Reflect<KxMainMenu, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxMainMenu";
    static void describe(engine::TypeBuilder<KxMainMenu>& t);

    // Indices of the input map that the menu reads.
    static constexpr int kVerticalInput = 1;
    static constexpr int kUseInput = 11;
    static constexpr int kFireInput = 15;

    engine::AssetRef<KxPlayerSettings> playersSettings; // colours and input map; receives TypeSelected
    std::vector<std::string> levelsToLoad;              // scene of entry i
    std::vector<std::string> menus;                     // entry texts, top to bottom
    std::vector<engine::ObjectRef> actualMenus;         // the created entries
    float menusOffset = 100.0f;                         // between entries, in the entries' local units
    engine::ObjectRef menuText;                         // entry template: a text with a KxTitleID
    int menuSelected = 0;
    std::vector<std::string> playerCtrlMap;
    engine::Ref<engine::Camera> menuCamera; // the pointer is cast through it

    // value > 0: the next entry (the first after the last); < 0: the previous (the last before
    // the first); 0: the first. The new entry pulses.
    void ChangeSelection(int value);
    // Selects entry `value` directly, without the pulse; an index outside the menu is ignored.
    void ChangeSelectionMouse(int value);
    // Takes the choice when "Use" was pressed this frame or "Fire" is held.
    void GetMenuSelected();

    void onStart() override;
    void update() override;

private:
    void createEntries();
    void axisStep();
    // The entry under the pointer selects itself when the pointer moved or pressed; a press
    // on an entry also chooses it. Returns whether it chose.
    bool pointerStep();
    void choose();
    int entryUnderPointer() const;
    void paintEntry(int index, bool selected);
    const std::string& inputName(int index) const;

    bool m_isAxisInUse = false; // one step per push of the vertical axis
};

} // namespace kx
