#pragma once

class WindowRegistry;

// Adds the data-file and maintenance windows to the main window's registry.
void registerDatafilesWindows(WindowRegistry &registry);
