/*
 * Builds a column of menu entries by copying a template object, then moves a single selection
 * through them. Set-up fetches the input map, creates the entries and selects the first. Each
 * frame handles the axis, then the pointer, then the buttons, all working on the shared
 * menuSelected index. Choosing writes the game type into the player settings, discards the saved
 * player record and loads the entry's scene. As long as no entries exist, the frame update does
 * nothing.
 */
#include "gameplay/game/kx_main_menu.h"

#include "engine/content/scene_manager.h"
#include "engine/input/input_system.h"
#include "engine/physics/physics_world.h"
#include "engine/render/camera.h"
#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"
#include "gameplay/game/game_flow.h"
#include "gameplay/game/kx_player_settings.h"
#include "gameplay/game/kx_title_id.h"
#include "gameplay/game/menu_label.h"

namespace kx {

using namespace engine;

namespace {

using GameMode = KxPlayerSettings::GameMode;
// Entry index -> game type; entries past these leave the type as it is.
constexpr GameMode kEntryGameModes[] = {GameMode::SinglePlayer, GameMode::Cooperative, GameMode::DeathMatch,
                                        GameMode::Survival, GameMode::TowerDefense};
constexpr int kLeftMouseButton = 0;

} // namespace

void KxMainMenu::describe(TypeBuilder<KxMainMenu>& t) {
    using M = KxMainMenu;
    t.field("playersSettings", &M::playersSettings);
    t.field("levelsToLoad", &M::levelsToLoad);
    t.field("menus", &M::menus);
    t.field("actualMenus", &M::actualMenus);
    t.field("menusOffset", &M::menusOffset);
    t.field("menuText", &M::menuText);
    t.field("menuSelected", &M::menuSelected, engine::atLeast(0));
    t.field("playerCtrlMap", &M::playerCtrlMap);
    t.field("menuCamera", &M::menuCamera);
}

// ---- set-up -----------------------------------------------------------------------------------

void KxMainMenu::onStart() {
    if (const KxPlayerSettings* settings = playersSettings.get()) playerCtrlMap = settings->playerCtrlMap;
    // The settings' map replaces the component's own even when it is empty, so this fallback must
    // come after that copy.
    if (playerCtrlMap.empty()) playerCtrlMap = KxPlayerSettings::defaultControlMap();
    if (menus.empty() || !menuText) return;
    if (levelsToLoad.size() < menus.size()) {
        log().warning("KxMainMenu: " + std::to_string(menus.size()) + " entries but " +
                      std::to_string(levelsToLoad.size()) +
                      " scenes in levelsToLoad; the entries without a scene do nothing");
    }
    createEntries();
    menuText->setActive(false);
    // Selects entry 0 whatever menuSelected was set to in the content, and gives it the selected
    // colour and the pulse.
    ChangeSelection(0);
}

void KxMainMenu::createEntries() {
    SceneObject& entryTemplate = *menuText.get();
    SceneObject* parent = entryTemplate.node().parentObject();
    const Vec3 localPosition = entryTemplate.node().localPosition();
    const Vec3 localScale = entryTemplate.node().localScale();
    actualMenus.clear();
    for (size_t i = 0; i < menus.size(); ++i) {
        InstantiateOptions options;
        options.parent = parent;
        options.name = menus[i] + "_GameObj";
        SceneObject* entry = world().instantiate(entryTemplate, options);
        if (!entry) continue;
        // Entries are placed downwards from the template's position: with an offset of 100, entry
        // 0 sits on the template and entry 2 lies 200 units below it.
        entry->node().setLocalPosition(localPosition - Vec3(0.0f, static_cast<float>(i) * menusOffset, 0.0f));
        entry->node().setLocalRotation(entryTemplate.node().localRotation());
        entry->node().setLocalScale(localScale);
        setLabelText(*entry, menus[i]);
        // This number is what entryUnderPointer later reads back from the object that was hit, so
        // it has to match the entry's index in the menu.
        if (auto* id = entry->getComponent<KxTitleID>()) id->menuID = static_cast<int>(i);
        actualMenus.push_back(entry->ref());
        // Painting looks the entry up in actualMenus, so it has to follow the push_back.
        paintEntry(static_cast<int>(i), false);
    }
}

// ---- selection --------------------------------------------------------------------------------

void KxMainMenu::paintEntry(int index, bool selected) {
    // The guard matters on the first ChangeSelection, which unpaints menuSelected while it still
    // holds the value from the content, possibly beyond the created entries.
    if (index < 0 || index >= static_cast<int>(actualMenus.size())) return;
    SceneObject* entry = actualMenus[index].get();
    if (!entry) return;
    const KxPlayerSettings& colors = menuColors(playersSettings.get());
    setLabelColor(*entry, selected ? colors.SelectedTextColor : colors.UnselectedTextColor);
}

void KxMainMenu::ChangeSelection(int value) {
    const int count = static_cast<int>(actualMenus.size());
    if (count == 0) return;
    paintEntry(menuSelected, false);
    if (value > 0) {
        menuSelected = (menuSelected + 1) % count;
    } else if (value < 0) {
        // The count is added before the remainder because % keeps a negative sign in C++. With
        // five entries, going back from 0 gives (0 - 1 + 5) % 5 = 4; without the addition it would
        // give -1.
        menuSelected = (menuSelected - 1 + count) % count;
    } else {
        menuSelected = 0;
    }
    paintEntry(menuSelected, true);
    SceneObject* entry = actualMenus[menuSelected].get();
    if (auto* id = entry ? entry->getComponent<KxTitleID>() : nullptr) id->StartAnim();
}

void KxMainMenu::ChangeSelectionMouse(int value) {
    if (value < 0 || value >= static_cast<int>(actualMenus.size())) return;
    paintEntry(menuSelected, false);
    menuSelected = value;
    paintEntry(menuSelected, true);
}

// ---- every frame ------------------------------------------------------------------------------

void KxMainMenu::update() {
    if (actualMenus.empty()) return;
    axisStep();
    // A press that chose an entry ends the frame here, so the button check cannot choose a second
    // time.
    if (pointerStep()) return;
    GetMenuSelected();
}

void KxMainMenu::axisStep() {
    const float axis = world().system<InputSystem>().getAxisRaw(inputName(kVerticalInput));
    // Only a reading of exactly zero allows the next step. Holding the axis moves one entry, and
    // swinging from up to down without passing through zero in some frame does not move again.
    if (axis == 0.0f) {
        m_isAxisInUse = false;
        return;
    }
    if (m_isAxisInUse) return;
    m_isAxisInUse = true;
    ChangeSelection(axis > 0.0f ? -1 : 1); // up goes to the entry above
}

// A resting pointer does not select: it would undo every push of the axis while it lies over
// an entry.
bool KxMainMenu::pointerStep() {
    const InputSystem& input = world().system<InputSystem>();
    const bool pressed = input.getMouseButtonDown(kLeftMouseButton);
    const bool moved = input.mouseDelta() != Vec2(0.0f);
    if (!pressed && !moved) return false;
    const int entry = entryUnderPointer();
    if (entry < 0) return false;
    ChangeSelectionMouse(entry);
    // Hovering only selects. Returning false lets the button check still run this frame, on the
    // entry just selected.
    if (!pressed) return false;
    choose();
    return true;
}

int KxMainMenu::entryUnderPointer() const {
    const Camera* camera = menuCamera.get();
    if (!camera || !camera->isActiveAndEnabled()) return -1;
    const Vec2 pointer = world().system<InputSystem>().mousePosition();
    const std::optional<RayHit> hit =
        world().system<PhysicsWorld>().raycast(camera->screenPointToRay(Vec3(pointer, 0.0f)));
    // Only the one object reported by the ray is examined; if it lacks the tag or a KxTitleID, the
    // result is -1, the same as for no hit.
    const SceneObject* object = hit ? hit->object.get() : nullptr;
    if (!object || !object->compareTag(tag::Canvas)) return -1;
    const KxTitleID* id = object->getComponent<KxTitleID>();
    return id ? id->menuID : -1;
}

void KxMainMenu::GetMenuSelected() {
    InputSystem& input = world().system<InputSystem>();
    if (input.getButtonDown(inputName(kUseInput)) || input.getButton(inputName(kFireInput))) choose();
}

void KxMainMenu::choose() {
    if (actualMenus.empty()) return;
    // The game type is stored before the scene is checked, so an entry without a scene still
    // changes it. Entry 3 sets Survival and then loads levelsToLoad[3].
    if (menuSelected < static_cast<int>(std::size(kEntryGameModes)) && playersSettings)
        playersSettings->TypeSelected = kEntryGameModes[menuSelected];
    if (menuSelected >= static_cast<int>(levelsToLoad.size()) || levelsToLoad[menuSelected].empty()) return;
    // Dropped before the load so that the new game does not pick up values from an earlier run.
    ForgetPlayerRecord(world());
    world().scenes().loadScene(levelsToLoad[menuSelected]);
}

const std::string& KxMainMenu::inputName(int index) const {
    // The method returns a reference, so the fallback must outlive the call; a local string would
    // leave it dangling.
    static const std::string none;
    return index < static_cast<int>(playerCtrlMap.size()) ? playerCtrlMap[index] : none;
}

} // namespace kx
