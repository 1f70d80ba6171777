#pragma once

#include <QString>

// Passwords are kept as salted PBKDF2-SHA256 strings
// "pbkdf2-sha256$iterations$salt$hash" (salt and hash in base64), never as typed.
namespace PasswordHash {

// The work factor of new hashes; a stored hash keeps its own.
int iterations();
// Tests lower it to keep their many hashes quick.
void setIterations(int count);

QString make(const QString &password);
// True when the password is the one the stored string was made from. A
// string in any other form never matches.
bool verify(const QString &password, const QString &stored);

// A stored string in the right form that no password matches, with count
// iterations: checking against it costs what checking a real one does.
QString unmatchable(int count);

// Iterations computed so far by this process: tests compare the work of
// two checks without timing them.
quint64 iterationsComputed();

} // namespace PasswordHash
