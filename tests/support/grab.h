#pragma once

#include <QString>

class QWidget;

// For looking at windows while developing: when ORVALEN_GRAB_DIR names a folder,
// saves the widget as <folder>/<name>.png; otherwise does nothing. Never an
// assertion: a test must not depend on it.
void grabForReview(QWidget *widget, const QString &name);

// The folder named by ORVALEN_GRAB_DIR, or empty when grabbing is off.
QString grabFolder();
