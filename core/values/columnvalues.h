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

// What an office code may hold: the strictest of what the places that use
// it need. Every window reads five characters of a list item as a code, a
// box trims its blanks, and the office's data files go in a folder named
// after its code, which travels between offices on sticks and shares.
// Counted in characters, not UTF-16 units.
namespace OfficeCode {

// What Branches takes for a new office, and the most a code stored earlier
// may have (what the code box took).
inline constexpr qsizetype NewLength = 5;
inline constexpr qsizetype LongestStored = 20;

enum class Fault {
    None,
    Length,       // a new code has five characters, a stored one 1 to 20
    Blank,        // a blank of any kind, a no-break space too
    Invisible,    // a control or format character, a lone half of a surrogate pair
    FolderName,   // one of / \ : * ? " < > |, which a folder's name cannot hold
};

struct Finding
{
    Fault fault = Fault::None;
    char32_t character = 0;    // the first character at fault
    qsizetype characters = 0;  // the code's length, where that is the fault
    bool stored = false;       // judged as a code stored earlier
};

// The first character at fault from the left, else the length: of a new
// office's code, or of one stored earlier (stored).
Finding examine(const QString &code, bool stored);

// What is at fault, as a message names it after "holds": "a blank", "an
// invisible character (U+0007)", "'/', which no folder's name can hold",
// "21 characters, more than the 20 a code may have".
QString described(const Finding &finding);

// What a new code is, as a message asks for it: "five characters, without
// blanks, invisible characters or any of / \ : * ? " < > |".
QString newCodeRule();

} // namespace OfficeCode

// An office code as a new office takes it in Branches.
bool isOfficeCode(const QString &code);
// An office code a window could have stored: a new one as isOfficeCode
// says, or one stored earlier, which keeps its length (four characters,
// say); never a character a new code may not hold.
bool isStoredOfficeCode(const QString &code);
