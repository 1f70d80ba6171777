#pragma once

#include "core/values/messages.h"

#include <QString>
#include <QStringList>
#include <functional>

class QMessageBox;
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

// The real box of a request, laid out as the clerk sees it, handed to look
// before key presses it; what the box answered.
Messages::Answer onTheRealBox(const Messages::Request &request, const std::function<void(QMessageBox *)> &look,
                              Qt::Key key = Qt::Key_Escape);
