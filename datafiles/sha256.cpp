/*
 * Computes SHA-256 digests, deciding once per process whether the processor's SHA extensions, with
 * SSE4.1 and SSSE3, can do the rounds; without them every call goes to QCryptographicHash. On the
 * fast path addData tops up a 64-byte buffer, compresses whole blocks straight from the caller's
 * bytes and keeps the remainder. result then pads through addData and writes the eight state words
 * big-endian. Built for other processors, compress is empty and never reached, because
 * hasShaInstructions returns false.
 */
#include "sha256.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#include <immintrin.h>
#define ORVALEN_SHA_INSTRUCTIONS 1
#endif

namespace {

alignas(16) const uint32_t K[64] = {
    0x428a2f98, 0x71374491, 0xb5c0fbcf, 0xe9b5dba5, 0x3956c25b, 0x59f111f1, 0x923f82a4, 0xab1c5ed5,
    0xd807aa98, 0x12835b01, 0x243185be, 0x550c7dc3, 0x72be5d74, 0x80deb1fe, 0x9bdc06a7, 0xc19bf174,
    0xe49b69c1, 0xefbe4786, 0x0fc19dc6, 0x240ca1cc, 0x2de92c6f, 0x4a7484aa, 0x5cb0a9dc, 0x76f988da,
    0x983e5152, 0xa831c66d, 0xb00327c8, 0xbf597fc7, 0xc6e00bf3, 0xd5a79147, 0x06ca6351, 0x14292967,
    0x27b70a85, 0x2e1b2138, 0x4d2c6dfc, 0x53380d13, 0x650a7354, 0x766a0abb, 0x81c2c92e, 0x92722c85,
    0xa2bfe8a1, 0xa81a664b, 0xc24b8b70, 0xc76c51a3, 0xd192e819, 0xd6990624, 0xf40e3585, 0x106aa070,
    0x19a4c116, 0x1e376c08, 0x2748774c, 0x34b0bcb5, 0x391c0cb3, 0x4ed8aa4a, 0x5b9cca4f, 0x682e6ff3,
    0x748f82ee, 0x78a5636f, 0x84c87814, 0x8cc70208, 0x90befffa, 0xa4506ceb, 0xbef9a3f7, 0xc67178f2,
};

const uint32_t Initial[8] = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                             0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};

#ifdef ORVALEN_SHA_INSTRUCTIONS

bool hasShaInstructions()
{
    unsigned a = 0, b = 0, c = 0, d = 0;
    // Leaf 1 reports SSE4.1 (ECX bit 19) and SSSE3 (ECX bit 9); leaf 7, subleaf 0, reports the SHA
    // extensions in EBX bit 29.
    if (!__get_cpuid(1, &a, &b, &c, &d))
        return false;
    const bool sse41 = c & (1u << 19);
    const bool ssse3 = c & (1u << 9);
    if (!__get_cpuid_count(7, 0, &a, &b, &c, &d))
        return false;
    return sse41 && ssse3 && (b & (1u << 29));
}

// The SHA extensions' rounds: each group of four rounds takes four words of
// the message schedule, which the extensions extend as they go.
__attribute__((target("sha,sse4.1,ssse3"))) void compress(uint32_t state[8], const unsigned char *data, qsizetype blocks)
{
    // Reverses the bytes of each 32-bit lane, since SHA-256 reads the message as big-endian words.
    const __m128i byteSwap = _mm_set_epi64x(0x0c0d0e0f08090a0bULL, 0x0405060700010203ULL);
    __m128i tmp = _mm_loadu_si128(reinterpret_cast<const __m128i *>(&state[0]));
    __m128i state1 = _mm_loadu_si128(reinterpret_cast<const __m128i *>(&state[4]));
    // The round instruction takes the state as ABEF and CDGH halves, so the eight words are
    // rearranged here and put back after the last block.
    tmp = _mm_shuffle_epi32(tmp, 0xB1);                 // CDAB
    state1 = _mm_shuffle_epi32(state1, 0x1B);           // EFGH
    __m128i state0 = _mm_alignr_epi8(tmp, state1, 8);   // ABEF
    state1 = _mm_blend_epi16(state1, tmp, 0xF0);        // CDGH

    for (; blocks > 0; --blocks, data += 64) {
        const __m128i abefSaved = state0;
        const __m128i cdghSaved = state1;
        __m128i w[4];
#pragma GCC unroll 16
        for (int g = 0; g < 16; ++g) {
            // Only the first four groups load message words; later groups reuse w slots the
            // schedule steps below have already extended.
            if (g < 4)
                w[g] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + 16 * g)), byteSwap);
            // _mm_load_si128 needs a 16-byte-aligned address, which the alignas on K provides.
            __m128i msg = _mm_add_epi32(w[g % 4], _mm_load_si128(reinterpret_cast<const __m128i *>(&K[4 * g])));
            // Each rnds2 does two rounds from the low two words of msg; the shuffle below moves
            // the high two down for the next two.
            state1 = _mm_sha256rnds2_epu32(state1, state0, msg);
            // Groups 3 to 14 finish the schedule words that groups 4 to 15 consume.
            if (g >= 3 && g <= 14) {
                __m128i &next = w[(g + 1) % 4];
                next = _mm_add_epi32(next, _mm_alignr_epi8(w[g % 4], w[(g + 3) % 4], 4));
                next = _mm_sha256msg2_epu32(next, w[g % 4]);
            }
            msg = _mm_shuffle_epi32(msg, 0x0E);
            state0 = _mm_sha256rnds2_epu32(state0, state1, msg);
            if (g >= 1 && g <= 12)
                w[(g + 3) % 4] = _mm_sha256msg1_epu32(w[(g + 3) % 4], w[g % 4]);
        }
        // Each block's result is added to the state it started from.
        state0 = _mm_add_epi32(state0, abefSaved);
        state1 = _mm_add_epi32(state1, cdghSaved);
    }

    tmp = _mm_shuffle_epi32(state0, 0x1B);              // FEBA
    state1 = _mm_shuffle_epi32(state1, 0xB1);           // DCHG
    state0 = _mm_blend_epi16(tmp, state1, 0xF0);        // DCBA
    state1 = _mm_alignr_epi8(state1, tmp, 8);           // ABEF
    _mm_storeu_si128(reinterpret_cast<__m128i *>(&state[0]), state0);
    _mm_storeu_si128(reinterpret_cast<__m128i *>(&state[4]), state1);
}

#else

bool hasShaInstructions()
{
    return false;
}

void compress(uint32_t *, const unsigned char *, qsizetype)
{
}

#endif

bool fastPath()
{
    // A static local is initialised once, so CPUID runs only on the first construction.
    static const bool fast = hasShaInstructions();
    return fast;
}

} // namespace

Sha256::Sha256() : m_fast(fastPath())
{
    std::memcpy(m_state, Initial, sizeof m_state);
}

void Sha256::addData(const char *data, qsizetype size)
{
    if (!m_fast) {
        m_portable.addData(QByteArrayView(data, size));
        return;
    }
    const auto *bytes = reinterpret_cast<const unsigned char *>(data);
    m_length += quint64(size);
    // A partial block is filled first: with 60 bytes held and 10 given, 4 complete it, it is
    // compressed, and the other 6 are kept.
    if (m_held > 0) {
        const qsizetype take = qMin<qsizetype>(64 - m_held, size);
        std::memcpy(m_block + m_held, bytes, size_t(take));
        m_held += take;
        bytes += take;
        size -= take;
        if (m_held < 64)
            return;
        compress(m_state, m_block, 1);
        m_held = 0;
    }
    if (size >= 64) {
        compress(m_state, bytes, size / 64);
        bytes += size / 64 * 64;
        size %= 64;
    }
    std::memcpy(m_block, bytes, size_t(size));
    m_held = size;
}

QByteArray Sha256::result()
{
    if (!m_fast)
        return m_portable.result();
    // Padding: a one bit, zeros, and the length in bits, big-endian.
    const quint64 bits = m_length * 8;
    unsigned char tail[72] = {0x80};
    // The padding ends the data on a block boundary: 10 bytes held give 45 zeros and 54 added
    // bytes, reaching 64; 60 held give 59 zeros and 68 bytes, reaching 128. The most, 72 bytes at
    // 56 held, fits tail.
    const qsizetype zeros = (m_held < 56 ? 56 : 120) - m_held - 1;
    for (int i = 0; i < 8; ++i)
        tail[1 + zeros + i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
    // addData counts the padding too; restoring m_length keeps it the caller's byte count.
    const quint64 length = m_length;
    addData(reinterpret_cast<const char *>(tail), 1 + zeros + 8);
    m_length = length;
    QByteArray out(32, Qt::Uninitialized);
    for (int i = 0; i < 8; ++i)
        for (int b = 0; b < 4; ++b)
            out[4 * i + b] = char(m_state[i] >> (24 - 8 * b));
    return out;
}

QByteArray Sha256::hash(const QByteArray &data)
{
    Sha256 h;
    h.addData(data.constData(), data.size());
    return h.result();
}
