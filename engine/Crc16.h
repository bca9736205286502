// The CRC of AC3 and E-AC3 frames: x^16 + x^15 + x^2 + 1 (0x8005), most
// significant bit first, starting from 0. A frame's CRC words are chosen so
// that the CRC over the bytes they protect comes out 0.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/FrameHeader.h"

namespace engine {

// Continues `crc` over `size` bytes, the fastest way this processor has:
// by carry-less multiplication, 64 bytes a step, where it can (the check
// computes the CRC of every byte), else from tables, eight bytes a step.
std::uint16_t Crc16(std::uint16_t crc, const std::uint8_t* data, std::size_t size);

// The ways Crc16 can compute, each giving the same value: for the tests
// and the benchmarks, which hold every way this processor has to the
// others.
enum class CrcMethod { Table, Carryless, WideCarryless };
bool CrcMethodAvailable(CrcMethod method);
std::uint16_t Crc16With(CrcMethod method, std::uint16_t crc, const std::uint8_t* data, std::size_t size);

// The AC3 "5/8 point": crc1 covers bytes 2 up to here, crc2 the rest.
inline std::size_t Ac3FiveEighths(int frameBytes) {
    const int words = frameBytes / 2;
    return static_cast<std::size_t>(2 * (words / 2 + words / 8));
}

// True when the frame at `frame` (all header.frameBytes of it) has valid
// CRCs: crc1 and crc2 in AC3, crc2 in E-AC3.
bool FrameCrcHolds(const FrameHeader& header, const std::uint8_t* frame);

}  // namespace engine
