#pragma once

namespace engine::shaders {

// Meshes lit by an ambient term, one directional light and up to kMaxPointLights point or spot
// lights, with the material effects (tint, damage flash, frozen and burning mixes, emission).
inline constexpr int kMaxPointLights = 4;
extern const char* const kLitVertex;
const char* litFragment(); // sized for kMaxPointLights

// Coloured, textured triangles without lighting (particles, lines, trails, text, UI).
extern const char* const kColorVertex;
extern const char* const kColorFragment;

} // namespace engine::shaders
