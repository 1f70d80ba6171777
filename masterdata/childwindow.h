#pragma once

class QLabel;
class QWidget;

// Small things the master-data windows share.

// The heading label at the top of a window: bold, larger, centred.
void StyleTitleLabel(QLabel *label);

// Closes a child window, and its frame when it sits in the main window.
void CloseChildWindow(QWidget *window);

// Gives w the focus now and once more after the events queued so far (a
// message box closing hands the focus back to where it was).
void FocusLater(QWidget *owner, QWidget *w);
