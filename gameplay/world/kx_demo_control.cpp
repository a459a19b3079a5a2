#include "gameplay/world/kx_demo_control.h"

#include "engine/input/input_system.h"
#include "engine/scene/world.h"
#include "gameplay/world/application_quit.h"

namespace kx {

using namespace engine;

void KxDemoControl::update() {
    // Without an input system nothing can have been pressed.
    const InputSystem* input = world().findSystem<InputSystem>();
    if (input && input->getKeyDown(kQuitKey)) world().system<ApplicationQuit>().requestQuit();
}

} // namespace kx
