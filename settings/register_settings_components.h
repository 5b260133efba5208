#pragma once

namespace volley {

// Registers the settings panel, the safe-area fit and the store link.
void RegisterSettingsComponents();

}  // namespace volley
