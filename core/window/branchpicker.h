#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;

// Opens the branch picker modally and leaves its answer in
// appState().SearchResult; returns element 0 (empty when nothing was picked).
// Tests replace the dialog with a handler that returns the SearchResult.
namespace BranchPicker {
using Handler = std::function<QStringList()>;
// Returns the handler it replaces, for the test to put back.
Handler setHandler(Handler handler);
QString pick(QWidget *parent = nullptr);
} // namespace BranchPicker
