#pragma once

#include <QDate>
#include <QString>

// What the exchange tells the clerk, worded in one place: the creation and
// the append of folders find outcomes, and these words say them.
namespace ExchangeWords {

// A code as a data file shows it: in quotes, a control character escaped.
QString shownCode(const QString &code);

// Why an office code no window stores cannot travel. At the sender: office's
// own code, or the code of an office it keeps (code). At the receiver: the
// code of the folder's name (line 0) or of a line of a file, of a folder
// office sent.
QString unstorableAtSender(const QString &office, const QString &code, const QDate &date);
QString unstorableAtReceiver(const QString &office, const QString &code, qint64 line);

} // namespace ExchangeWords
