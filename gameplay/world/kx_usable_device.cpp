#include "gameplay/world/kx_usable_device.h"

namespace kx {

void KxUsableDevice::describe(engine::TypeBuilder<KxUsableDevice>& t) {
    t.field("IsEnabled", &KxUsableDevice::IsEnabled);
}

} // namespace kx
