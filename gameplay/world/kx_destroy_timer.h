#pragma once

// Ends its object DestroyTime seconds after it starts counting, with an optional effect at
// DestroyFXPos and an optional alpha fade of a renderer's "_Color" along FadeCurve (read at
// Timer / DestroyTime, so a curve keyed over 0..1 spans the whole life).
//
// Pooled objects are deactivated instead of destroyed and reuse one effect copy made at
// set-up. The timer is never reset here: whoever takes a pooled object out again resets Timer.

#include "engine/core/curve_field.h"
#include "engine/render/renderer.h"
#include "engine/scene/component.h"

namespace kx {

class KxDestroyTimer : public engine::Reflect<KxDestroyTimer, engine::Component> {
public:
    static constexpr const char* kTypeName = "KxDestroyTimer";
    static void describe(engine::TypeBuilder<KxDestroyTimer>& t);

    static constexpr const char* kFadeColor = "_Color";

    bool UseObjectPooling = false;
    engine::ObjectRef ActualDestroyFX; // the pooled effect copy, made at set-up
    float DestroyTime = 1.0f;          // seconds; 0 ends the object on its first frame
    engine::TemplateRef DestroyFX;     // optional effect spawned where the object ends
    engine::ObjectRef DestroyFXPos;    // where the effect appears; unset: no effect
    float Timer = 0.0f;                // seconds counted so far
    bool Fade = false;
    engine::Ref<engine::Renderer> FadeMaterial; // whose own material fades
    engine::Curve FadeCurve;                    // alpha over the normalised life 0..1

    // Ends the object now: deactivates it when pooled, destroys it (end of frame) otherwise.
    void DestroyThis();

    void onStart() override;
    void update() override;

private:
    float fadeAlpha() const;
};

} // namespace kx
