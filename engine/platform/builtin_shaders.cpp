/*
 * Holds the GLSL 3.30 sources for two programs: a lit one for meshes with normals, and a coloured,
 * textured one for vertices that carry their own colour. Three sources are plain constants; the
 * lit fragment source is assembled on first use because its light arrays are sized from a C++
 * constant. Within each pair, the vertex outputs and fragment inputs must keep the same names and
 * types.
 */
#include "engine/platform/builtin_shaders.h"

#include <string>

namespace engine::shaders {

// The normal leaves here unnormalized, since interpolation would change its length anyway; the
// fragment stage normalizes it.
const char* const kLitVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
uniform mat4 uModel;
uniform mat4 uViewProjection;
uniform mat3 uNormalMatrix;
out vec3 vWorldPosition;
out vec3 vNormal;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorldPosition = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    gl_Position = uViewProjection * world;
}
)";

// Effects: frozen and burning recolour the surface before lighting (ice blue, charred dark with
// an ember glow); the damage flash is laid over the lit result so it shows even in the dark.
namespace {
// Has no version line of its own: litFragment() puts that and MAX_POINT_LIGHTS in front, and the
// newline opening this string ends the define. Burning is mixed after frozen, so at full strength
// it hides the ice. Emission and ember are added after lighting and so show without any light.
// Falloff is squared: at distance 2 with range 4 it is 0.75, giving 0.5625. uPointCount must not
// exceed the array size.
const char* const kLitFragmentBody = R"(
in vec3 vWorldPosition;
in vec3 vNormal;
uniform vec4 uBaseColor;
uniform vec3 uEmission;
uniform float uDamageFlash;
uniform float uFrozen;
uniform float uBurning;
uniform int uLit;
uniform vec3 uAmbient;
uniform vec3 uDirectionalDirection; // towards the light
uniform vec3 uDirectionalColor;     // colour x intensity; zero when there is none
uniform int uPointCount;
uniform vec3 uPointPosition[MAX_POINT_LIGHTS];
uniform vec3 uPointColor[MAX_POINT_LIGHTS];
uniform float uPointRange[MAX_POINT_LIGHTS];
uniform vec3 uPointSpotDirection[MAX_POINT_LIGHTS]; // along the beam
uniform float uPointSpotCosine[MAX_POINT_LIGHTS];   // cosine of the half angle; -1 for a point light
out vec4 fragColor;

const vec3 kIce = vec3(0.55, 0.82, 1.0);
const vec3 kChar = vec3(0.12, 0.06, 0.03);
const vec3 kEmber = vec3(1.0, 0.35, 0.05);
const vec3 kFlash = vec3(1.0, 0.15, 0.1);

void main() {
    vec3 albedo = uBaseColor.rgb;
    albedo = mix(albedo, kIce, clamp(uFrozen, 0.0, 1.0));
    albedo = mix(albedo, kChar, clamp(uBurning, 0.0, 1.0));
    vec3 color = albedo;
    if (uLit != 0) {
        vec3 n = normalize(vNormal);
        vec3 light = uAmbient + uDirectionalColor * max(dot(n, uDirectionalDirection), 0.0);
        for (int i = 0; i < uPointCount; ++i) {
            vec3 toLight = uPointPosition[i] - vWorldPosition;
            float distance = length(toLight);
            vec3 l = toLight / max(distance, 1e-4);
            float falloff = clamp(1.0 - (distance * distance) / (uPointRange[i] * uPointRange[i]), 0.0, 1.0);
            float cone = dot(-l, uPointSpotDirection[i]) >= uPointSpotCosine[i] ? 1.0 : 0.0;
            light += uPointColor[i] * max(dot(n, l), 0.0) * falloff * falloff * cone;
        }
        color = albedo * light;
    }
    color += uEmission + kEmber * (0.6 * clamp(uBurning, 0.0, 1.0));
    color = mix(color, kFlash, clamp(uDamageFlash, 0.0, 1.0));
    fragColor = vec4(color, uBaseColor.a);
}
)";
} // namespace

const char* litFragment() {
    // GLSL wants the version directive before anything else, so it leads. The string is static and
    // never changed afterwards, which keeps the returned pointer valid for later callers.
    static const std::string source =
        "#version 330 core\n#define MAX_POINT_LIGHTS " + std::to_string(kMaxPointLights) + kLitFragmentBody;
    return source.c_str();
}

// There is no model matrix, so positions must already be in the space that uViewProjection starts
// from.
const char* const kColorVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uViewProjection;
out vec2 vUv;
out vec4 vColor;
void main() {
    vUv = aUv;
    vColor = aColor;
    gl_Position = uViewProjection * vec4(aPosition, 1.0);
}
)";

// The texture multiplies the vertex colour, alpha included, so a white opaque texel leaves the
// colour as it is.
const char* const kColorFragment = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 fragColor;
void main() {
    fragColor = vColor * texture(uTexture, vUv);
}
)";

} // namespace engine::shaders
