#pragma once

#include "dataexchange.h"

#include <QDate>
#include <QList>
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

// Why an office got no folder of a Create Data File run for date, as its own
// box says it; empty where nothing is to be said (it got its folder, or had
// none to get, or a failure was shown already).
QString notCreated(const DataExchange::CreateResult &result, const QDate &date);

// A PO/RO run's last message: the count of offices and of those whose
// closing entries had rows (complete), then which offices got a folder in
// this run and which did not, with why; the first few of a long list, the
// whole of it in *details.
QString createRun(qsizetype offices, int complete, const QList<DataExchange::CreateResult> &results,
                  const QDate &date, QString *details);
// A PO/RO run that a failure of the database stopped at the last of results:
// why, then what the run had done before it.
QString createStopped(const QList<DataExchange::CreateResult> &results, const QDate &date, QString *details);

// A branch-wise run whose record in the catalogue's status columns failed.
QString statusNotRecorded(const DbFailure::Failure &failure);

} // namespace ExchangeWords
