#pragma once

class WindowRegistry;

// Adds the master-data windows to the main window's registry.
void registerMasterdataWindows(WindowRegistry &registry);
