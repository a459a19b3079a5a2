/*
 * Moves every queued event onto the caller's list, then clears the moved-from entries left behind.
 */
#include "engine/platform/sdl_input_source.h"

#include <iterator>

namespace engine {

void SdlInputSource::poll(std::vector<InputEvent>& out) {
    out.insert(out.end(), std::make_move_iterator(queue_->begin()), std::make_move_iterator(queue_->end()));
    queue_->clear();
}

} // namespace engine
