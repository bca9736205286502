#include "engine/Crc16.h"

#include <array>

#if defined(__x86_64__)
#include <immintrin.h>
#define QUORVANE_CARRYLESS_CRC 1
#endif

namespace engine {
namespace {

constexpr std::uint16_t kPolynomial = 0x8005;

// kTables[0] is the classic byte table; kTables[n][b] is the CRC of byte b
// followed by n zero bytes, so eight bytes fold in with eight lookups.
using Tables = std::array<std::array<std::uint16_t, 256>, 8>;

constexpr Tables MakeTables() {
    Tables t{};
    for (int b = 0; b < 256; ++b) {
        std::uint16_t crc = static_cast<std::uint16_t>(b << 8);
        for (int i = 0; i < 8; ++i)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ kPolynomial : crc << 1);
        t[0][b] = crc;
    }
    for (int n = 1; n < 8; ++n)
        for (int b = 0; b < 256; ++b) {
            const std::uint16_t prev = t[n - 1][b];
            t[n][b] = static_cast<std::uint16_t>((prev << 8) ^ t[0][prev >> 8]);
        }
    return t;
}

constexpr Tables kTables = MakeTables();

std::uint16_t TableCrc16(std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
    while (size >= 8) {
        crc = static_cast<std::uint16_t>(
            kTables[7][data[0] ^ (crc >> 8)] ^ kTables[6][data[1] ^ (crc & 0xFF)] ^ kTables[5][data[2]] ^
            kTables[4][data[3]] ^ kTables[3][data[4]] ^ kTables[2][data[5]] ^ kTables[1][data[6]] ^
            kTables[0][data[7]]);
        data += 8;
        size -= 8;
    }
    while (size-- > 0) crc = static_cast<std::uint16_t>((crc << 8) ^ kTables[0][(crc >> 8) ^ *data++]);
    return crc;
}

#if QUORVANE_CARRYLESS_CRC
// The CRC by folding, as carry-less multiplication allows: the bytes read
// so far, as a polynomial, are kept reduced to 128 bits that are congruent
// to it modulo the CRC's polynomial, so the CRC of those 16 bytes is the CRC
// of all of them. Multiplying by x^n to make room for the next bytes is a
// carry-less multiply by x^n mod P. Four lanes of 16 bytes go side by side,
// 64 bytes a step, so that the multiplier is never idle; the table takes
// over for the last few bytes.

// x^n mod (x^16 + x^15 + x^2 + 1), bit i the coefficient of x^i.
constexpr long long PowerOfX(int n) {
    std::uint32_t r = 1;
    for (int i = 0; i < n; ++i) {
        r <<= 1;
        if (r & 0x10000) r ^= 0x18005;
    }
    return r;
}

// 16 bytes as a polynomial of degree below 128, the first bit highest.
__attribute__((target("pclmul,ssse3"))) inline __m128i LoadBlock(const std::uint8_t* data) {
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)), reverse);
}

// `a` times x^n, with `k` holding x^(n+64) mod P high and x^n mod P low.
__attribute__((target("pclmul,ssse3"))) inline __m128i Fold(__m128i a, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x11), _mm_clmulepi64_si128(a, k, 0x00));
}

__attribute__((target("pclmul,ssse3"))) std::uint16_t CarrylessCrc16(std::uint16_t crc, const std::uint8_t* data,
                                                                   std::size_t size) {
    if (size < 64) return TableCrc16(crc, data, size);
    // A CRC to continue from is the same as those bits added to the first
    // 16 of the bytes.
    __m128i a0 = _mm_xor_si128(LoadBlock(data), _mm_set_epi64x(static_cast<long long>(crc) << 48, 0));
    __m128i a1 = LoadBlock(data + 16);
    __m128i a2 = LoadBlock(data + 32);
    __m128i a3 = LoadBlock(data + 48);
    data += 64;
    size -= 64;
    const __m128i by512 = _mm_set_epi64x(PowerOfX(576), PowerOfX(512));
    while (size >= 64) {
        a0 = _mm_xor_si128(Fold(a0, by512), LoadBlock(data));
        a1 = _mm_xor_si128(Fold(a1, by512), LoadBlock(data + 16));
        a2 = _mm_xor_si128(Fold(a2, by512), LoadBlock(data + 32));
        a3 = _mm_xor_si128(Fold(a3, by512), LoadBlock(data + 48));
        data += 64;
        size -= 64;
    }
    const __m128i by128 = _mm_set_epi64x(PowerOfX(192), PowerOfX(128));
    a1 = _mm_xor_si128(Fold(a0, by128), a1);
    a2 = _mm_xor_si128(Fold(a1, by128), a2);
    a3 = _mm_xor_si128(Fold(a2, by128), a3);
    while (size >= 16) {
        a3 = _mm_xor_si128(Fold(a3, by128), LoadBlock(data));
        data += 16;
        size -= 16;
    }
    alignas(16) std::uint8_t folded[16];
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    _mm_store_si128(reinterpret_cast<__m128i*>(folded), _mm_shuffle_epi8(a3, reverse));
    return TableCrc16(TableCrc16(0, folded, sizeof folded), data, size);
}

// The check's own case, a CRC from 0 of a frame's bytes, without the table's
// byte-by-byte steps at either end. Zero bytes in front leave a CRC from 0
// as it is, so the bytes are taken as whole blocks of 16, the first made
// whole by as many zeros in front as it lacks; and the CRC of the 16 bytes
// folding leaves is a sum of one look-up for each byte, none of which waits
// for another.

// kByteTables[n][b]: the CRC of byte b followed by n zero bytes.
using ByteTables = std::array<std::array<std::uint16_t, 256>, 16>;

constexpr ByteTables MakeByteTables() {
    ByteTables t{};
    for (int b = 0; b < 256; ++b) {
        auto crc = static_cast<std::uint16_t>(b << 8);
        for (int i = 0; i < 8; ++i)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x8005 : crc << 1);
        t[0][b] = crc;
    }
    for (std::size_t n = 1; n < t.size(); ++n)
        for (std::size_t b = 0; b < 256; ++b) {
            const std::uint16_t previous = t[n - 1][b];
            t[n][b] = static_cast<std::uint16_t>((previous << 8) ^ t[0][previous >> 8]);
        }
    return t;
}

constexpr ByteTables kByteTables = MakeByteTables();

// The CRC of 16 bytes folded as LoadBlock reads them (the first byte in
// the highest bits): a look-up a byte, each independent of the others.
__attribute__((target("sse2"))) inline std::uint16_t CrcOfFolded(__m128i folded) {
    alignas(16) std::uint8_t bytes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), folded);
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < 16; ++i) crc ^= kByteTables[i][bytes[i]];
    return crc;
}

// The shuffle that reverses 16 bytes as LoadBlock does and puts `z` zero
// bytes in front of the first 16 - z: 16 bytes from kZerosInFront + z.
constexpr std::uint8_t kZerosInFront[32] = {15,   14,   13,   12,   11,   10,   9,    8,    7,    6,    5,
                                            4,    3,    2,    1,    0,    0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
                                            0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};

__attribute__((target("pclmul,ssse3"))) std::uint16_t CarrylessCrc16FromZero(const std::uint8_t* data,
                                                                           std::size_t size) {
    // size >= 64: four blocks at least. Block 0 holds the first `partial`
    // bytes (all 16 when the size is a multiple of 16); the rest follow.
    const std::size_t partial = size % 16 != 0 ? size % 16 : 16;
    std::size_t blocks = (size + 15) / 16;
    const __m128i shuffle =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kZerosInFront + (16 - partial)));
    __m128i a0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)), shuffle);
    data += partial;
    __m128i a1 = LoadBlock(data);
    __m128i a2 = LoadBlock(data + 16);
    __m128i a3 = LoadBlock(data + 32);
    data += 48;
    blocks -= 4;
    const __m128i by512 = _mm_set_epi64x(PowerOfX(576), PowerOfX(512));
    for (; blocks >= 4; blocks -= 4, data += 64) {
        a0 = _mm_xor_si128(Fold(a0, by512), LoadBlock(data));
        a1 = _mm_xor_si128(Fold(a1, by512), LoadBlock(data + 16));
        a2 = _mm_xor_si128(Fold(a2, by512), LoadBlock(data + 32));
        a3 = _mm_xor_si128(Fold(a3, by512), LoadBlock(data + 48));
    }
    const __m128i by128 = _mm_set_epi64x(PowerOfX(192), PowerOfX(128));
    a1 = _mm_xor_si128(Fold(a0, by128), a1);
    a2 = _mm_xor_si128(Fold(a1, by128), a2);
    a3 = _mm_xor_si128(Fold(a2, by128), a3);
    for (; blocks > 0; --blocks, data += 16) a3 = _mm_xor_si128(Fold(a3, by128), LoadBlock(data));
    // a3 is the polynomial of 16 bytes with the CRC of all of them.
    return CrcOfFolded(a3);
}

// The same with the 512-bit multiplier, where the processor has one: its
// one instruction folds all four lanes of 16 bytes, so 64 bytes a step cost
// two multiplications and not eight. Block 0 (the partial one) is folded
// into block 1 first, so that every load after it is of four whole blocks.
#define QUORVANE_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,vpclmulqdq,pclmul,ssse3")))

// Four blocks of 16 bytes, each as LoadBlock gives it.
QUORVANE_WIDE_TARGET inline __m512i LoadFourBlocks(const std::uint8_t* data) {
    constexpr long long kHigh = 0x0001020304050607, kLow = 0x08090A0B0C0D0E0F;  // bytes 15 .. 0
    const __m512i reverse = _mm512_set_epi64(kHigh, kLow, kHigh, kLow, kHigh, kLow, kHigh, kLow);
    return _mm512_shuffle_epi8(_mm512_loadu_si512(data), reverse);
}

QUORVANE_WIDE_TARGET std::uint16_t WideCrc16FromZero(const std::uint8_t* data, std::size_t size) {
    // size >= 128: block 0 and at least seven more.
    const std::size_t partial = size % 16 != 0 ? size % 16 : 16;
    std::size_t blocks = (size - partial) / 16;  // after block 0
    const __m128i shuffle =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kZerosInFront + (16 - partial)));
    const __m128i first = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)), shuffle);
    const __m128i by128 = _mm_set_epi64x(PowerOfX(192), PowerOfX(128));
    data += partial;
    __m512i a = _mm512_xor_si512(LoadFourBlocks(data), _mm512_zextsi128_si512(Fold(first, by128)));
    data += 64;
    blocks -= 4;
    const __m512i by512 = _mm512_set_epi64(PowerOfX(576), PowerOfX(512), PowerOfX(576), PowerOfX(512),
                                           PowerOfX(576), PowerOfX(512), PowerOfX(576), PowerOfX(512));
    for (; blocks >= 4; blocks -= 4, data += 64)
        a = _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(a, by512, 0x11),
                                      _mm512_clmulepi64_epi128(a, by512, 0x00), LoadFourBlocks(data), 0x96);
    // Lane i (the lowest first) times x^(128 (3 - i)), all four added up.
    const __m512i toEnd = _mm512_set_epi64(PowerOfX(64), PowerOfX(0), PowerOfX(192), PowerOfX(128), PowerOfX(320),
                                           PowerOfX(256), PowerOfX(448), PowerOfX(384));
    const __m512i moved =
        _mm512_xor_si512(_mm512_clmulepi64_epi128(a, toEnd, 0x11), _mm512_clmulepi64_epi128(a, toEnd, 0x00));
    const __m256i halves = _mm256_xor_si256(_mm512_maskz_extracti64x4_epi64(0xFF, moved, 0),
                                            _mm512_maskz_extracti64x4_epi64(0xFF, moved, 1));
    __m128i folded = _mm_xor_si128(_mm256_castsi256_si128(halves), _mm256_extracti128_si256(halves, 1));
    for (; blocks > 0; --blocks, data += 16) folded = _mm_xor_si128(Fold(folded, by128), LoadBlock(data));
    return CrcOfFolded(folded);
}

bool HasWideCarrylessMultiply() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("vpclmulqdq");
}

bool HasCarrylessMultiply() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
}
#endif

}  // namespace

bool CrcMethodAvailable(CrcMethod method) {
    switch (method) {
    case CrcMethod::Table: return true;
#if QUORVANE_CARRYLESS_CRC
    case CrcMethod::Carryless: return HasCarrylessMultiply();
    case CrcMethod::WideCarryless: return HasCarrylessMultiply() && HasWideCarrylessMultiply();
#else
    case CrcMethod::Carryless:
    case CrcMethod::WideCarryless: return false;
#endif
    }
    return false;
}

std::uint16_t Crc16With(CrcMethod method, std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
#if QUORVANE_CARRYLESS_CRC
    switch (method) {
    case CrcMethod::Table: break;
    case CrcMethod::WideCarryless:
        if (crc == 0 && size >= 128) return WideCrc16FromZero(data, size);
        [[fallthrough]];
    case CrcMethod::Carryless:
        if (crc == 0 && size >= 64) return CarrylessCrc16FromZero(data, size);
        return CarrylessCrc16(crc, data, size);
    }
#else
    (void)method;
#endif
    return TableCrc16(crc, data, size);
}

std::uint16_t Crc16(std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
    static const CrcMethod fastest = CrcMethodAvailable(CrcMethod::WideCarryless) ? CrcMethod::WideCarryless
                                     : CrcMethodAvailable(CrcMethod::Carryless)   ? CrcMethod::Carryless
                                                                                  : CrcMethod::Table;
    return Crc16With(fastest, crc, data, size);
}


bool FrameCrcHolds(const FrameHeader& header, const std::uint8_t* frame) {
    const auto size = static_cast<std::size_t>(header.frameBytes);
    if (header.syntax == Syntax::Eac3) return Crc16(0, frame + 2, size - 2) == 0;
    const std::size_t split = Ac3FiveEighths(header.frameBytes);
    const std::uint16_t crc1 = Crc16(0, frame + 2, split - 2);
    if (crc1 != 0) return false;
    return Crc16(0, frame + split, size - split) == 0;
}

}  // namespace engine
