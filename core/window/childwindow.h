#pragma once

#include <functional>

class QAbstractButton;
class QKeyEvent;
class QWidget;

// What every child window of the main window does alike.

// Return, or Enter on the keypad.
bool IsEnterKey(const QKeyEvent *key);

// The first time the window is shown it is centred in the main window's area
// and captioned "Orvalen" (CentreInMdi), its push and tool buttons take the
// keys of a focused button (ButtonKeys), and then runs (the first focus,
// say). Call it once, from the window's constructor.
void OnFirstShow(QWidget *window, std::function<void()> then = {});

// The keys on a focused button, the same in every window: Enter and Space
// press it, Tab and Shift+Tab move on, every other key does nothing, so a
// stray key never saves or clears. Keys held down press it once. onEnter,
// when given, is what Enter does in place of a click.
void ButtonKeys(QAbstractButton *button, std::function<void()> onEnter = {});
