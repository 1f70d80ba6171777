#pragma once

class WindowRegistry;

// Fills the registry with the windows of every folder.
void registerEveryWindow(WindowRegistry &registry);
