#pragma once

class WindowRegistry;

// Adds the report windows to the main window's registry.
void registerReportsWindows(WindowRegistry &registry);
