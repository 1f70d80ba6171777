#pragma once

#include <QString>
#include <functional>

class QWidget;

// The folder named by ORVALEN_GRAB_DIR (made when missing), or empty when
// grabbing is off.
QString grabFolder();

// For looking at windows and printed pages while developing: when
// ORVALEN_GRAB_DIR names a folder, they are saved into it; otherwise nothing
// happens. Never an assertion: a test must not depend on it.

// Saves the widget as <folder>/<name>.png.
void grabForReview(QWidget *widget, const QString &name);

// Writes <folder>/<fileName> with write(path), say a PDF; a failed write is
// only warned about.
void saveForReview(const QString &fileName, const std::function<bool(const QString &path)> &write);

