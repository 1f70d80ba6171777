#pragma once

class WindowRegistry;

// Adds the statement windows to the main window's registry.
void registerStatementsWindows(WindowRegistry &registry);
