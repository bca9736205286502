// Streams for the engine's tests: the encoded media of tests/make-media.sh,
// an E-AC3 stream with a dependent substream built from two of them, and
// damaged copies of any stream. Also a walk of a stream written the slow,
// obvious way, byte by byte, to hold the engine's chain and index against.
#pragma once
#include "TempFolder.h"
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "../fuzz/ChainModel.h"
#include "engine/ByteSource.h"
#include "engine/Crc16.h"
#include "engine/FrameHeader.h"
#include "engine/Source.h"
#include "engine/TimeUnits.h"

namespace fixtures {

using test::TempFolder;

using Bytes = std::vector<std::uint8_t>;

inline void WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_TRUE(out.good()) << "cannot write " << path;
}

inline std::string MediaPath(const std::string& name) { return std::string(QUORVANE_TEST_MEDIA_DIR) + "/" + name; }

// A file of the test media, whole. Fails the test when it is missing (the
// make_test_media fixture makes them).
inline Bytes ReadMedia(const std::string& name) {
    std::ifstream in(MediaPath(name), std::ios::binary | std::ios::ate);
    Bytes bytes(in ? static_cast<std::size_t>(in.tellg()) : 0);
    in.seekg(0);
    in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    EXPECT_FALSE(bytes.empty()) << MediaPath(name) << " is missing: run tests/make-media.sh";
    return bytes;
}

inline engine::FrameHeader HeaderAt(const Bytes& bytes, std::size_t offset) {
    const auto header = engine::ParseHeader(bytes.data() + offset, bytes.size() - offset);
    EXPECT_TRUE(header.has_value()) << "no frame at " << offset;
    return header.value_or(engine::FrameHeader{});
}

struct FrameSpan {
    std::size_t offset = 0;
    std::size_t size = 0;
};

// The frames of an undamaged stream that starts with a frame, one after
// the other by their own sizes.
inline std::vector<FrameSpan> FramesOf(const Bytes& bytes) {
    std::vector<FrameSpan> frames;
    for (std::size_t offset = 0; offset < bytes.size();) {
        const engine::FrameHeader header = HeaderAt(bytes, offset);
        if (header.frameBytes == 0) break;
        frames.push_back({offset, static_cast<std::size_t>(header.frameBytes)});
        offset += static_cast<std::size_t>(header.frameBytes);
    }
    return frames;
}

// Writes an E-AC3 frame's crc2, its last 16 bits, so that the CRC over its
// bytes from the third to the end comes out 0.
inline void SealEac3Frame(std::uint8_t* frame, std::size_t size) {
    const std::uint16_t crc = engine::Crc16(0, frame + 2, size - 4);
    frame[size - 2] = static_cast<std::uint8_t>(crc >> 8);
    frame[size - 1] = static_cast<std::uint8_t>(crc & 0xFF);
}

// An E-AC3 stream with a dependent substream: each unit is a frame of
// `independent` followed by the frame of `dependent` at the same place,
// marked as dependent substream 0 (strmtyp 1). Both must have as many
// frames of as many blocks.
inline Bytes WithDependentSubstream(const Bytes& independent, const Bytes& dependent) {
    const std::vector<FrameSpan> a = FramesOf(independent);
    const std::vector<FrameSpan> b = FramesOf(dependent);
    EXPECT_EQ(a.size(), b.size());
    Bytes out;
    out.reserve(independent.size() + dependent.size());
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        out.insert(out.end(), independent.begin() + static_cast<std::ptrdiff_t>(a[i].offset),
                   independent.begin() + static_cast<std::ptrdiff_t>(a[i].offset + a[i].size));
        const std::size_t start = out.size();
        out.insert(out.end(), dependent.begin() + static_cast<std::ptrdiff_t>(b[i].offset),
                   dependent.begin() + static_cast<std::ptrdiff_t>(b[i].offset + b[i].size));
        // strmtyp (2 bits) 1, substreamid (3 bits) 0; frmsiz's high bits stay.
        out[start + 2] = static_cast<std::uint8_t>(0x40 | (out[start + 2] & 0x07));
        SealEac3Frame(out.data() + start, b[i].size);
    }
    return out;
}

// Bytes that hold no syncword: junk wherever they are put.
inline Bytes Junk(std::size_t count) {
    Bytes junk(count);
    for (std::size_t i = 0; i < count; ++i) junk[i] = static_cast<std::uint8_t>("junk!"[i % 5]);
    return junk;
}

// The damaged copies.
inline Bytes WithByteFlipped(Bytes bytes, std::size_t offset) {
    bytes.at(offset) ^= 0x5A;
    return bytes;
}
inline Bytes WithoutBytes(Bytes bytes, std::size_t offset, std::size_t count) {
    bytes.erase(bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                bytes.begin() + static_cast<std::ptrdiff_t>(offset + count));
    return bytes;
}
inline Bytes WithInserted(Bytes bytes, std::size_t offset, const Bytes& inserted) {
    bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(offset), inserted.begin(), inserted.end());
    return bytes;
}
inline Bytes TruncatedTo(Bytes bytes, std::size_t size) {
    bytes.resize(size);
    return bytes;
}
inline Bytes Concatenated(Bytes first, const Bytes& second) {
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

// A stream walked the slow way: at every byte, a valid header whose frame
// is followed by another header, or ends the file (or runs past its end),
// or whose CRCs hold, is a frame, and the walk steps over it; anything else
// is stepped over one byte at a time. Damaged frames hold their time: where
// the bytes stepped over begin with a header of a unit whose frame runs
// into the next frame (a frame cut short), they are a unit timed as the
// unit before; where they lie right after a whole unit and are as long as
// whole units of the stream on both sides, they are that many units.
struct WalkedUnit {
    std::int64_t offset = 0;
    std::int64_t tick = 0;
    engine::FrameHeader header;  // of its first frame, or of the unit it is timed as
};

struct BruteForceWalk {
    std::vector<FrameSpan> frames;
    std::vector<WalkedUnit> units;
    std::int64_t durationTicks = 0;

    // The start of the last unit at or before `offset`, if any.
    std::optional<std::int64_t> UnitAtOrBefore(std::int64_t offset) const {
        const auto after = std::upper_bound(units.begin(), units.end(), offset,
                                            [](std::int64_t o, const WalkedUnit& unit) { return o < unit.offset; });
        if (after == units.begin()) return std::nullopt;
        return (after - 1)->offset;
    }
    // The index of the last unit whose time is at or before `tick`; 0
    // before the first.
    std::size_t UnitAtTime(std::int64_t tick) const {
        const auto after = std::upper_bound(units.begin(), units.end(), tick,
                                            [](std::int64_t t, const WalkedUnit& unit) { return t < unit.tick; });
        return after == units.begin() ? 0 : static_cast<std::size_t>(after - units.begin() - 1);
    }

    void AddUnit(std::int64_t offset, const engine::FrameHeader& header) {
        units.push_back({offset, durationTicks, header});
        durationTicks += header.samples * (engine::kTicksPerSecond / header.sampleRate);
    }
};

inline BruteForceWalk WalkByBytes(const Bytes& bytes) {
    BruteForceWalk walk;
    const std::size_t size = bytes.size();
    bool skipping = false;                   // over bytes no frame holds
    std::size_t skippedFrom = 0;             // since there
    std::size_t unitBegin = 0, unitEnd = 0;  // the last unit's frames, one after the other
    bool unitWhole = false;                  // that unit began with a whole frame and nothing broke it
    for (std::size_t offset = 0; offset < size;) {
        const auto header = engine::ParseHeader(bytes.data() + offset, size - offset);
        if (header) {
            const std::size_t end = offset + static_cast<std::size_t>(header->frameBytes);
            const bool real = end >= size || engine::ParseHeader(bytes.data() + end, size - end) ||
                              engine::FrameCrcHolds(*header, bytes.data() + offset);
            // Units start at the first independent frame: frames before it
            // are leading bytes.
            if (real && (header->StartsUnit() || !walk.units.empty())) {
                if (skipping && !walk.units.empty()) {
                    const std::size_t from = skippedFrom;
                    const auto hit = engine::ParseHeader(bytes.data() + from, size - from);
                    const engine::FrameHeader timed = walk.units.back().header;
                    if (hit && from + static_cast<std::size_t>(hit->frameBytes) > offset) {
                        if (hit->StartsUnit()) walk.AddUnit(static_cast<std::int64_t>(from), timed);
                    } else if (unitWhole && unitEnd == from) {
                        for (const std::int64_t start :
                             fuzzframes::DamagedUnitStarts(timed, static_cast<std::int64_t>(unitEnd - unitBegin),
                                                           *header, static_cast<std::int64_t>(offset - from)))
                            walk.AddUnit(static_cast<std::int64_t>(from) + start, timed);
                    }
                    unitWhole = false;
                }
                walk.frames.push_back({offset, static_cast<std::size_t>(header->frameBytes)});
                if (header->StartsUnit()) {
                    walk.AddUnit(static_cast<std::int64_t>(offset), *header);
                    unitBegin = offset;
                    unitEnd = end;
                    unitWhole = true;
                } else if (unitEnd == offset && !skipping) {
                    unitEnd = end;
                }
                skipping = false;
                offset = end;
                continue;
            }
        }
        if (!skipping) skippedFrom = offset;
        skipping = true;
        ++offset;
    }
    return walk;
}

// `bytes` written to `path` and opened as a source; null, failing the
// test, when it does not open.
inline std::shared_ptr<const engine::Source> WrittenAndOpened(const std::string& path, const Bytes& bytes) {
    WriteFile(path, bytes);
    engine::OpenResult opened = engine::OpenSource(path);
    EXPECT_TRUE(opened.source) << path << ": open error " << static_cast<int>(opened.error);
    return opened.source;
}

// The recordings damaged every way at once: AC3 at 48 kHz in 5.1, AC3 at
// 44.1 kHz, E-AC3 in 5.1; and a media name as a test's name.
inline constexpr const char* kDamagedRecordings[] = {"noise51-448.ac3", "noise44.ac3", "noise51.ec3"};
inline std::string TestNameOf(const ::testing::TestParamInfo<const char*>& info) {
    std::string name = info.param;
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

// A recording damaged as recordings are, every way at once: a frame whose
// header was hit, a frame zeroed from its start, a frame cut short, a CRC
// error, and 300 bytes of junk put in front of a frame. Each hits the unit
// of the recording named here.
inline constexpr std::size_t kHeaderHit = 40;
inline constexpr std::size_t kZeroed = 80;
inline constexpr std::size_t kCutShort = 120;
inline constexpr std::size_t kCrc = 160;
inline constexpr std::size_t kJunkBefore = 200;

struct EveryDamage {
    Bytes original;
    // The recording's units: where each starts in it, and when.
    BruteForceWalk recording;
    Bytes bytes;
};

// The damage is done the last first, so that each lands where the
// recording's units say.
inline EveryDamage WithEveryDamage(const Bytes& recording) {
    EveryDamage damaged{recording, WalkByBytes(recording), recording};
    const auto at = [&](std::size_t unit) { return static_cast<std::size_t>(damaged.recording.units.at(unit).offset); };
    const auto size = [&](std::size_t unit) { return at(unit + 1) - at(unit); };
    Bytes& b = damaged.bytes;
    b = WithInserted(b, at(kJunkBefore), Junk(300));
    b = WithByteFlipped(b, at(kCrc) + size(kCrc) / 2);
    b = WithoutBytes(b, at(kCutShort) + size(kCutShort) / 3, 100);
    std::fill_n(b.begin() + static_cast<std::ptrdiff_t>(at(kZeroed)), 64, 0);
    b = WithByteFlipped(b, at(kHeaderHit) + 1);
    return damaged;
}

// Bytes that cannot be read from `failFrom` on.
class FailingSource final : public engine::ByteSource {
public:
    FailingSource(Bytes bytes, std::int64_t failFrom) : memory_(std::move(bytes)), failFrom_(failFrom) {}
    std::int64_t Size() const override { return memory_.Size(); }
    std::int64_t ReadAt(std::int64_t position, std::uint8_t* buffer, std::size_t count) override {
        if (position + static_cast<std::int64_t>(count) > failFrom_ && position < Size()) return -1;
        return memory_.ReadAt(position, buffer, count);
    }

private:
    engine::MemorySource memory_;
    std::int64_t failFrom_;
};

}  // namespace fixtures
