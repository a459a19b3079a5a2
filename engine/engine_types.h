#pragma once

namespace engine {

// Makes every engine component and asset type known by name to content loading.
// Idempotent; call once before loading content.
void registerEngineTypes();

} // namespace engine
