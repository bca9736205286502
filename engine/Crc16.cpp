#include "engine/Crc16.h"

#include <array>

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

}  // namespace

std::uint16_t Crc16(std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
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

bool FrameCrcHolds(const FrameHeader& header, const std::uint8_t* frame) {
    const auto size = static_cast<std::size_t>(header.frameBytes);
    if (header.syntax == Syntax::Eac3) return Crc16(0, frame + 2, size - 2) == 0;
    const std::size_t split = Ac3FiveEighths(header.frameBytes);
    const std::uint16_t crc1 = Crc16(0, frame + 2, split - 2);
    if (crc1 != 0) return false;
    return Crc16(0, frame + split, size - split) == 0;
}

}  // namespace engine
