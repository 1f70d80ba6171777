#pragma once

class WindowRegistry;

// Adds the maturity grouping windows to the main window's registry.
void registerMaturityWindows(WindowRegistry &registry);
