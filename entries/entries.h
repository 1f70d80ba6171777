#pragma once

class WindowRegistry;

// Adds the closing-entry windows to the main window's registry.
void registerEntriesWindows(WindowRegistry &registry);
