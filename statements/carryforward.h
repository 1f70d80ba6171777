#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

// Last year's statements (an archive table) carried forward: each office's
// closing balance becomes the opening balance of its statement of one
// closing date. Only the rows of that date are touched, in one transaction;
// running it again gives the same rows.
struct CarryForward
{
    QString table;              // the statements
    QString archive;            // last year's statements
    QString accountColumn;      // statements kept per account (empty: one per office)
    QStringList accounts;       //   and only these accounts
    QStringList added;          // archive amounts added to the opening balance ...
    QStringList subtracted;     // ... and taken from it
    QStringList otherAmounts;   // a new statement row holds 0 in these
};

// False (and the user told why) when the archive cannot be read or the rows
// cannot be written; nothing is changed then. An empty archive changes nothing.
bool RunCarryForward(const CarryForward &c, const QDate &closingDate);
