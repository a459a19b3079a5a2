#pragma once

// Makes every gameplay component and asset type known by name to content loading.
void registerGameplayTypes();
