#pragma once

#include <QByteArray>
#include <QCryptographicHash>

#include <cstdint>

// SHA-256 of the data files' checksums. Where the processor has the SHA
// instructions they do the work (several times faster than the portable
// code, which an append of a whole region notices); elsewhere
// QCryptographicHash does. Both give the same digest.
class Sha256
{
public:
    Sha256();
    void addData(const char *data, qsizetype size);
    // The 32-byte digest; the object is then spent.
    QByteArray result();

    static QByteArray hash(const QByteArray &data);

private:
    bool m_fast;
    QCryptographicHash m_portable{QCryptographicHash::Sha256};
    uint32_t m_state[8];
    unsigned char m_block[64];
    qsizetype m_held = 0;     // bytes in m_block
    quint64 m_length = 0;     // bytes in all
};
