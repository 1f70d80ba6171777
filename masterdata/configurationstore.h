#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// The single row of TBL_CONFIGURATION as the Basic Configuration window
// shows and saves it. The running application reads it once, at its start
// (LoadConfiguration); a save here changes nothing until the next start.
namespace ConfigurationStore {

// One of the sixteen account lists.
struct ListField
{
    const char *column;     // column of TBL_CONFIGURATION
    const char *box;        // the window's box
    const char *caption;    // its label, as shown
    bool exactlyOne;        // compared with "=": exactly one code
};

// The sixteen lists in the order of the table's columns.
const QList<ListField> &listFields();

struct Row
{
    QString closingDate;        // "DD/MM/YYYY" (or as typed with "/")
    QString prevClosingDate;    // may be empty
    QStringList lists;          // by listFields(), stored form
};

// The first stored row; nullopt when there is none (or the table can't be read).
std::optional<Row> load();

// Why list number index (of listFields()) can't be saved, or an empty text.
QString listProblem(int index, const QString &text);

// Replaces the stored rows by this one in one transaction: the dates as ISO
// text (an empty previous date as null), the lists upper-cased. False, after
// saying why, when a date is not one or the database refused: the rows
// stored before are then kept.
bool save(const Row &row);

} // namespace ConfigurationStore
