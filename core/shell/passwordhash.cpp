/*
 * Turns passwords into "$"-joined strings of scheme, iteration count, base64 salt and base64
 * PBKDF2-SHA256 hash, and checks a password against such a string. make and unmatchable build that
 * form, and verify takes it apart. Every derivation goes through one helper that adds its
 * iterations to a process-wide counter. New hashes use a shared count that setIterations changes,
 * while verify always uses the count written in the stored string.
 */
#include "passwordhash.h"

#include <QCryptographicHash>
#include <QPasswordDigestor>
#include <QRandomGenerator>
#include <QStringList>

namespace PasswordHash {

namespace {
const QString Scheme = QStringLiteral("pbkdf2-sha256");
constexpr int SaltBytes = 16;
constexpr int HashBytes = 32;
// About a quarter of a second here: a login checks at most two hashes.
constexpr int DefaultIterations = 120000;
// A stored count beyond this is not ours: refuse it rather than spin.
constexpr int MaxIterations = 10000000;

int &currentIterations()
{
    static int n = DefaultIterations;
    return n;
}

// Running total that iterationsComputed reports. It counts the work asked for, whether or not the
// password matches.
quint64 computed = 0;

QByteArray derive(const QString &password, const QByteArray &salt, int count)
{
    computed += quint64(count);
    return QPasswordDigestor::deriveKeyPbkdf2(QCryptographicHash::Sha256, password.toUtf8(), salt, count,
                                              HashBytes);
}

// Only the lengths are compared early. The bytes are XORed and ORed over the full length, so the
// loop runs to the end wherever the first difference lies.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= static_cast<unsigned char>(a[i] ^ b[i]);
    return diff == 0;
}
} // namespace

int iterations()
{
    return currentIterations();
}

void setIterations(int count)
{
    // Clamped, so 0 becomes 1 and 20000000 becomes MaxIterations.
    currentIterations() = qBound(1, count, MaxIterations);
}

QString make(const QString &password)
{
    QByteArray salt(SaltBytes, Qt::Uninitialized);
    // Four 32-bit words fill the 16 salt bytes.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(salt.data()), SaltBytes / 4);
    const int count = iterations();
    return QStringList{Scheme, QString::number(count), QString::fromLatin1(salt.toBase64()),
                       QString::fromLatin1(derive(password, salt, count).toBase64())}
        .join(QLatin1Char('$'));
}

bool verify(const QString &password, const QString &stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    if (parts.size() != 4 || parts[0] != Scheme)
        return false;
    bool ok = false;
    const int count = parts[1].toInt(&ok);
    // A count that is not a number, or lies outside 1 to MaxIterations, is refused before any
    // derivation runs.
    if (!ok || count < 1 || count > MaxIterations)
        return false;
    const auto salt = QByteArray::fromBase64Encoding(parts[2].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    const auto hash = QByteArray::fromBase64Encoding(parts[3].toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // The hash must decode to exactly 32 bytes and the salt to at least one byte.
    if (!salt || !hash || salt.decoded.isEmpty() || hash.decoded.size() != HashBytes)
        return false;
    return sameBytes(derive(password, salt.decoded, count), hash.decoded);
}

QString unmatchable(int count)
{
    // A hash of all zero bytes: no password derives it in practice.
    return QStringList{Scheme, QString::number(qBound(1, count, MaxIterations)),
                       QString::fromLatin1(QByteArray(SaltBytes, '\0').toBase64()),
                       QString::fromLatin1(QByteArray(HashBytes, '\0').toBase64())}
        .join(QLatin1Char('$'));
}

quint64 iterationsComputed()
{
    return computed;
}

} // namespace PasswordHash
