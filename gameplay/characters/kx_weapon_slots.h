#pragma once

// Weapon-slot and key bookkeeping that every character inventory shares: the current split
// inventory and the older single-object one keep the same slots (filled from 0 upward), the same
// catalogue look-up, the same cycle through occupied slots, the same animation layers per weapon
// kind and the same key counters. The inventories keep their own fields; these work on them.

#include "engine/anim/animator.h"
#include "engine/scene/object_ref.h"
#include "engine/scene/world.h"
#include "gameplay/game/kx_player_info.h"
#include "gameplay/weapons/kx_weapon.h"

#include <string>
#include <vector>

namespace kx::slots {

using Slots = std::vector<engine::Ref<KxWeapon>>;

// The weapon in `slot`, or null for an empty or out-of-range slot.
KxWeapon* weaponIn(const Slots& weapons, int slot);
// The weapons of the occupied slots, in slot order.
std::vector<KxWeapon*> occupied(const Slots& weapons);
// The first empty slot, or -1 when every slot is full.
int firstEmpty(const Slots& weapons);
// The next occupied slot after `active`, wrapping around (`active` itself with one weapon);
// -1 when no slot holds a weapon.
int nextOccupied(const Slots& weapons, int active);
// A copy of `weapon` at the `hand` node as its child (at and under `holder` without a hand),
// named `name`; null when the template makes nothing.
engine::SceneObject* spawnInHand(engine::World& world, const engine::TemplateRef& weapon,
                                 engine::SceneObject* hand, engine::SceneObject& holder,
                                 const std::string& name);
// The catalogue index of the entry named like `weaponTemplate`, or -1.
int catalogueIndexOf(const std::vector<engine::TemplateRef>& catalogue,
                     const engine::TemplateRef& weaponTemplate);
// A weapon with unlimited clips (-1) always has one left.
bool hasClipsLeft(const KxWeapon& weapon);

// The weight of the animator's layer `name`, when the controller has one (optional layers).
void setLayerWeight(engine::Animator& animator, const char* name, float weight);
// The layers and "Armed" that a weapon of `type` puts in hand.
void applyWeaponLayers(engine::Animator& animator, KxWeapon::WT type);
// The layers of drawing (`weapon` in hand) or holstering (null).
void applyDrawnLayers(engine::Animator& animator, const KxWeapon* weapon);

// The record's per-player index for a player number, or -1 outside 1 to 4.
int recordSlot(int playerNumber);
// The player's three weapon arrays afresh, one entry per weapon slot (zeros for empty slots).
void writeWeaponRecord(const Slots& weapons, const std::vector<int>& types,
                       const KxPlayerInfo::WeaponArrays& arrays);

// One more key of `keyType` (0 blue, 1 yellow, 2 red, 3 full); other types are ignored.
void addKey(int keyType, int& blueKeys, int& yellowKeys, int& redKeys, int& fullKeys);

} // namespace kx::slots
