#pragma once

#include <QString>
#include <QtGlobal>

// What a column may hold, one rule per kind of column. The window that
// stores a value, Create Data File and the append all ask here, so that
// whatever a window stores also travels to other offices.

namespace WholeNumbers {

enum class Kind {
    Amount,      // paise, within the money range either way
    TraNumber,   // a TRA No. as the TRA window takes it: up to 18 digits
    Count,       // a number of rows
};

qint64 smallest(Kind kind);
qint64 largest(Kind kind);
bool fits(Kind kind, qint64 value);

// What the column holds, as a message names it, with its range: "an amount
// (a whole number of paise)", "a TRA number (a whole number from 0 to
// 999999999999999999)".
QString described(Kind kind);

} // namespace WholeNumbers

// An office code as a new office takes it in Branches: five characters,
// none of them a blank or a control character. Counted in characters, not
// UTF-16 units.
bool isOfficeCode(const QString &code);
// An office code a window could have stored: a new one as isOfficeCode
// says, or one stored earlier, which keeps its length (up to 20 characters,
// what the code box took; four, say). Never a blank or a control character.
bool isStoredOfficeCode(const QString &code);
