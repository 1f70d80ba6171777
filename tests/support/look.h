#pragma once

#include <QString>
#include <QStringList>

class QWidget;

// The caption as drawn: "&&" is one "&", a single "&" marks the access key.
QString shownCaption(const QString &caption);

// The captions of window (labels, buttons, group boxes, text boxes, grid
// headings) that do not fit the room they are given, or lie partly outside
// their parent.
QStringList clippedCaptions(QWidget *window);

// What a user would see wrong in a window shown in the main window: not
// captioned "Orvalen", not centred in the main window's area, or a caption
// cut off. Empty when there is nothing.
QString lookProblem(QWidget *child);
