#pragma once

class WindowRegistry;

// Adds the application core's own child windows to the registry.
void registerCoreWindows(WindowRegistry &registry);
