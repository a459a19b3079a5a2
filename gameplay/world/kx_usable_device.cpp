#include "gameplay/world/kx_usable_device.h"

#include "engine/scene/world.h"
#include "gameplay/actors/kx_constants.h"

namespace kx {

void KxUsableDevice::describe(engine::TypeBuilder<KxUsableDevice>& t) {
    t.field("IsEnabled", &KxUsableDevice::IsEnabled);
    t.field("User", &KxUsableDevice::User);
}

void KxUsableDevice::Use() {
    if (engine::SceneObject* user = User.get()) world().send(*user, msg::StopUse);
}

} // namespace kx
