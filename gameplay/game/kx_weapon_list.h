#pragma once

// The weapon catalogue: the templates of the weapons that players and AI can carry. The index
// of an entry in `weapons` is its weapon-type number, used by inventories, pickups and the
// persistent player record.

#include "engine/content/asset.h"
#include "engine/scene/object_ref.h"

#include <string>
#include <vector>

namespace kx {

class KxWeaponList : public engine::Reflect<KxWeaponList, engine::Asset> {
public:
    static constexpr const char* kTypeName = "KxWeaponList";
    static void describe(engine::TypeBuilder<KxWeaponList>& t);

    std::string objectName = "Weapon List";     // display name only
    std::vector<engine::TemplateRef> weapons;   // player weapons, by weapon-type number
    std::vector<engine::TemplateRef> AIWeapons; // weapons of AI inventories

    // Every entry of both tables must be a template carrying a KxWeapon.
    bool onLoaded(std::string& path, std::string& reason) override;
};

} // namespace kx
