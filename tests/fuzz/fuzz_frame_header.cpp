// DecodeHeader against a slow reader that takes every field bit by bit from
// its place in the A/52 layouts, and Crc16 against a CRC computed one bit at
// a time, on arbitrary bytes.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

#include "FuzzFrames.h"
#include "engine/Crc16.h"
#include "engine/FrameHeader.h"
#include "FuzzCheck.h"

namespace {

// Bit `first` .. `first + count - 1` of the bytes, most significant first.
unsigned Field(const std::uint8_t* data, int first, int count) {
    unsigned value = 0;
    for (int bit = first; bit < first + count; ++bit) value = value << 1 | (data[bit / 8] >> (7 - bit % 8) & 1u);
    return value;
}

struct Expected {
    engine::HeaderError error = engine::HeaderError::None;
    engine::Syntax syntax = engine::Syntax::Ac3;
    int frameBytes = 0, sampleRate = 0, samples = 0, bsid = 0, acmod = 0, lfe = 0;
    int streamType = 0, substreamId = 0, fscod = 0, frmsizecod = 0;
    long long bitRate = 0;
};

// The fields in the order the bitstream carries them; the first that holds
// a reserved or impossible value refuses the header.
Expected Reference(const std::uint8_t* data, std::size_t size) {
    using engine::HeaderError;
    Expected e;
    if (size < 2 || Field(data, 0, 16) != 0x0B77) return e.error = HeaderError::NoSyncword, e;
    if (size < 8) return e.error = HeaderError::TooShort, e;
    e.bsid = static_cast<int>(Field(data, 40, 5));
    if (e.bsid > 16) return e.error = HeaderError::BadBsid, e;
    if (e.bsid <= 10) {
        e.syntax = engine::Syntax::Ac3;
        e.fscod = static_cast<int>(Field(data, 32, 2));
        e.frmsizecod = static_cast<int>(Field(data, 34, 6));
        if (e.fscod == 3) return e.error = HeaderError::ReservedSampleRate, e;
        if (e.frmsizecod > 37) return e.error = HeaderError::FrameSizeCodeTooLarge, e;
        e.acmod = static_cast<int>(Field(data, 48, 3));
        int bit = 51;
        if ((e.acmod & 1) && e.acmod != 1) bit += 2;  // cmixlev
        if (e.acmod & 4) bit += 2;                    // surmixlev
        if (e.acmod == 2) bit += 2;                   // dsurmod
        e.lfe = static_cast<int>(Field(data, bit, 1));
        e.frameBytes = fuzzframes::Ac3FrameBytes(e.fscod, e.frmsizecod);
        // bsid 9 halves the rate, 10 quarters it.
        const int divisor = e.bsid == 9 ? 2 : e.bsid == 10 ? 4 : 1;
        e.sampleRate = fuzzframes::kAc3Rates[e.fscod] / divisor;
        e.samples = 1536;
        e.bitRate = fuzzframes::kAc3Kbps[e.frmsizecod / 2] * 1000LL / divisor;
        return e;
    }
    e.syntax = engine::Syntax::Eac3;
    e.streamType = static_cast<int>(Field(data, 16, 2));
    if (e.streamType == 3) return e.error = HeaderError::ReservedStreamType, e;
    e.substreamId = static_cast<int>(Field(data, 18, 3));
    e.frameBytes = 2 * (static_cast<int>(Field(data, 21, 11)) + 1);
    if (e.frameBytes < 8) return e.error = HeaderError::FrameTooSmall, e;
    e.fscod = static_cast<int>(Field(data, 32, 2));
    const unsigned code = Field(data, 34, 2);
    int blocks = 6;
    if (e.fscod == 3) {
        if (code == 3) return e.error = HeaderError::ReservedSampleRate, e;
        e.sampleRate = fuzzframes::kAc3Rates[code] / 2;
    } else {
        blocks = code == 3 ? 6 : static_cast<int>(code) + 1;
        e.sampleRate = fuzzframes::kAc3Rates[e.fscod];
    }
    e.acmod = static_cast<int>(Field(data, 36, 3));
    e.lfe = static_cast<int>(Field(data, 39, 1));
    e.samples = 256 * blocks;
    e.bitRate = 8LL * e.frameBytes * e.sampleRate / e.samples;
    return e;
}

std::uint16_t BitwiseCrc(std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
    for (std::size_t i = 0; i < size; ++i)
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = ((crc >> 15) ^ (data[i] >> bit)) & 1;
            crc = static_cast<std::uint16_t>(crc << 1);
            if (top) crc ^= 0x8005;
        }
    return crc;
}

int FullBand(int acmod) {
    // 1+1, 1/0, 2/0, 3/0, 2/1, 3/1, 2/2, 3/2: the front, then the surround.
    static const int front[8] = {2, 1, 2, 3, 2, 3, 2, 3};
    static const int rear[8] = {0, 0, 0, 0, 1, 1, 2, 2};
    return front[acmod] + rear[acmod];
}

void CheckHeader(const std::uint8_t* data, std::size_t size) {
    const engine::HeaderResult got = engine::DecodeHeader(data, size);
    const Expected want = Reference(data, size);
    CHECK(got.error == want.error);
    CHECK(got.header.has_value() == (want.error == engine::HeaderError::None));
    CHECK(engine::ParseHeader(data, size).has_value() == got.header.has_value());
    if (!got.header) return;
    const engine::FrameHeader& h = *got.header;
    CHECK(h.syntax == want.syntax);
    CHECK(h.frameBytes == want.frameBytes);
    CHECK(h.sampleRate == want.sampleRate);
    CHECK(h.samples == want.samples);
    CHECK(h.bsid == want.bsid);
    CHECK(h.acmod == want.acmod);
    CHECK(h.lfe == (want.lfe != 0));
    CHECK(h.bitRate == want.bitRate);
    CHECK(h.FullBandChannels() == FullBand(want.acmod));
    CHECK(h.Channels() == FullBand(want.acmod) + want.lfe);
    CHECK(h.frameBytes >= static_cast<int>(engine::kHeaderBytes) && h.frameBytes <= engine::kMaxFrameBytes);
    if (want.syntax == engine::Syntax::Ac3) {
        CHECK(h.fscod == want.fscod);
        CHECK(h.frmsizecod == want.frmsizecod);
        CHECK(h.StartsUnit());
    } else {
        CHECK(static_cast<int>(h.streamType) == want.streamType);
        CHECK(h.substreamId == want.substreamId);
        CHECK(h.StartsUnit() == (want.streamType != 1 && want.substreamId == 0));
    }
    // A header is decoded from its first eight bytes alone.
    CHECK(engine::DecodeHeader(data, engine::kHeaderBytes).error == engine::HeaderError::None);

    // A whole frame's CRCs, over the regions they protect.
    if (size < static_cast<std::size_t>(h.frameBytes)) return;
    const auto bytes = static_cast<std::size_t>(h.frameBytes);
    bool holds;
    if (h.syntax == engine::Syntax::Ac3) {
        const std::size_t words = bytes / 2, split = 2 * (words / 2 + words / 8);
        CHECK(engine::Ac3FiveEighths(h.frameBytes) == split);
        holds = BitwiseCrc(0, data + 2, split - 2) == 0 && BitwiseCrc(0, data + split, bytes - split) == 0;
    } else {
        holds = BitwiseCrc(0, data + 2, bytes - 2) == 0;
    }
    CHECK(engine::FrameCrcHolds(h, data) == holds);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    CheckHeader(data, size);
    // Headers at a few places inside the input too, so that one input holds
    // more than one try.
    for (std::size_t at = 1; at + 1 < size && at < 64; ++at)
        if (data[at] == 0x0B && data[at + 1] == 0x77) CheckHeader(data + at, size - at);

    // Crc16 over the whole input, from a starting value the input gives,
    // and continued across a split point.
    const std::uint16_t init = size >= 2 ? static_cast<std::uint16_t>(data[0] << 8 | data[size - 1]) : 0;
    const std::uint16_t whole = BitwiseCrc(init, data, size);
    CHECK(engine::Crc16(init, data, size) == whole);
    const std::size_t split = size == 0 ? 0 : data[size / 2] % (size + 1);
    CHECK(engine::Crc16(engine::Crc16(init, data, split), data + split, size - split) == whole);
    CHECK(fuzzframes::Crc(data, size, init) == whole);
    return 0;
}
