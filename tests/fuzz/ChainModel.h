// The stream read by its rules alone, for the fuzz targets to compare the
// engine with: every byte position tested for a real frame on its own, the
// chain walked from frame to frame over the whole file, and from that walk
// the units, times, problems and the verdict on stray frames that the
// engine's walk must give exactly.
#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "FuzzFrames.h"
#include "engine/FrameChain.h"
#include "engine/FrameHeader.h"
#include "engine/StreamWalk.h"
#include "engine/TimeUnits.h"

namespace fuzzframes {

using engine::ChainElement;
using engine::FrameHeader;

// The file, read by the rules alone: every position tested on its own.
class Model {
public:
    // Tests every position once, up front: the searches below look the
    // answers up.
    explicit Model(const std::vector<std::uint8_t>& file) : file_(file), size_(static_cast<std::int64_t>(file.size())) {
        for (std::int64_t p = 0; p + 1 < size_; ++p)
            if (file_[static_cast<std::size_t>(p)] == 0x0B)
                if (std::optional<FrameHeader> h = RealFrameAt(p)) real_.push_back({p, *h});
    }

    const std::vector<std::uint8_t>& file() const { return file_; }

    std::optional<FrameHeader> HeaderAt(std::int64_t p) const {
        if (p < 0 || p >= size_) return std::nullopt;
        return engine::ParseHeader(file_.data() + p, file_.size() - static_cast<std::size_t>(p));
    }

    // Valid header, and the next frame right after it, or the end of the
    // file there or before, or its own CRCs.
    std::optional<FrameHeader> RealFrameAt(std::int64_t p) const {
        std::optional<FrameHeader> h = HeaderAt(p);
        if (!h) return std::nullopt;
        const std::int64_t end = p + h->frameBytes;
        if (end >= size_ || HeaderAt(end) || CrcHolds(p, *h)) return h;
        return std::nullopt;
    }

    bool CrcHolds(std::int64_t p, const FrameHeader& h) const {
        const std::uint8_t* f = file_.data() + p;
        const auto bytes = static_cast<std::size_t>(h.frameBytes);
        if (h.syntax == engine::Syntax::Eac3) return fuzzframes::Crc(f + 2, bytes - 2) == 0;
        const std::size_t words = bytes / 2, split = 2 * (words / 2 + words / 8);
        return fuzzframes::Crc(f + 2, split - 2) == 0 && fuzzframes::Crc(f + split, bytes - split) == 0;
    }

    // The first real frame in [from, limit) whose syncword lies whole in the file.
    std::optional<std::int64_t> FindRealFrame(std::int64_t from, std::int64_t limit, bool unitStart) const {
        auto it = std::lower_bound(real_.begin(), real_.end(), from,
                                   [](const RealStart& r, std::int64_t p) { return r.offset < p; });
        for (; it != real_.end() && it->offset < limit; ++it)
            if (!unitStart || it->header.StartsUnit()) return it->offset;
        return std::nullopt;
    }

    std::vector<ChainElement> Walk(std::int64_t from) const {
        std::vector<ChainElement> elements;
        for (std::int64_t p = from; p < size_;) {
            ChainElement e;
            e.offset = p;
            if (std::optional<FrameHeader> h = KnownRealFrameAt(p)) {
                e.kind = ChainElement::Kind::Frame;
                e.header = *h;
                e.truncated = p + h->frameBytes > size_;
                e.length = std::min<std::int64_t>(h->frameBytes, size_ - p);
            } else {
                const std::int64_t next = FindRealFrame(p + 1, size_, false).value_or(size_);
                const std::optional<FrameHeader> h2 = HeaderAt(p);
                e.length = next - p;
                e.kind = h2 && p + h2->frameBytes > next ? ChainElement::Kind::Short : ChainElement::Kind::Junk;
                if (h2) e.header = *h2;
            }
            elements.push_back(e);
            p += e.length;
        }
        return elements;
    }

private:
    struct RealStart {
        std::int64_t offset;
        FrameHeader header;
    };

    std::optional<FrameHeader> KnownRealFrameAt(std::int64_t p) const {
        auto it = std::lower_bound(real_.begin(), real_.end(), p,
                                   [](const RealStart& r, std::int64_t q) { return r.offset < q; });
        if (it == real_.end() || it->offset != p) return std::nullopt;
        return it->header;
    }
    const std::vector<std::uint8_t>& file_;
    std::int64_t size_;
    std::vector<RealStart> real_;  // every real frame, in order
};

// A unit as the model's walk finds it.
struct ModelUnit {
    std::int64_t offset = 0;
    std::int64_t tick = 0;
    // Of its first frame; for a unit damage stands in for, of the unit
    // whose duration it holds.
    FrameHeader header;
};

// What the walk of a stream must find, read from the model's walk alone:
// the units and their times, the damage and the frames whose CRCs fail, the
// changes of stream, and whether the frames make a stream at all.
struct ModelStream {
    std::vector<ModelUnit> units;
    std::int64_t duration = 0;
    // In the order of their offsets; at a unit's start, its change comes
    // before the problems of its first frame.
    std::vector<engine::StreamProblem> problems;  // crc ones only when asked for
    std::int64_t damagedDataBytes = 0;  // junk, frames cut short and damaged units, holes left out
    std::int64_t frameBytes = 0;        // real frames, up to the end of the file
    std::int64_t breaks = 0;            // stretches of junk, frames cut short and damaged units

    // Stray frames in something else: damage that holds more data than the
    // frames do, and the chain broken more often than once in four units.
    bool IsStream() const {
        return !(damagedDataBytes > frameBytes && 4 * breaks > static_cast<std::int64_t>(units.size()));
    }
};

inline std::int64_t UnitTicks(const FrameHeader& h) {
    return static_cast<std::int64_t>(h.samples) * engine::kTicksPerSecond / h.sampleRate;
}

// A unit as a change of stream sees it: its first frame, and the frames
// that follow it without a gap up to the next unit.
struct UnitMakeup {
    std::int64_t offset = 0, end = 0, tick = 0;
    FrameHeader first;
    int fullBand = 0;
    bool lfe = false;
    std::int64_t bytes = 0;
    int frames = 0;
    bool broken = false;  // damage or a truncated frame before the next unit
    bool crcFails = false;  // a whole frame of it fails its CRCs
};

// The units junk of `length` bytes holds between a whole unit whose first
// frame is `b` and which is `unitBytes` long, and a unit whose first frame
// is `after`: the start of each, relative to the junk's. None unless both
// sides are of one stream (format, rate, layout, duration and bit rate) and
// the junk is as long as whole units of it. AC3: as many frames as the bit
// rate gives the length, to the nearest (at 44.1 kHz frames come in two
// sizes a word apart, the longer ones spread evenly); E-AC3: units as long
// as the one before.
inline std::vector<std::int64_t> DamagedUnitStarts(const FrameHeader& b, std::int64_t unitBytes,
                                                   const FrameHeader& after, std::int64_t length) {
    if (!after.StartsUnit() || b.syntax != after.syntax || b.sampleRate != after.sampleRate ||
        b.samples != after.samples || b.acmod != after.acmod || b.lfe != after.lfe ||
        b.FullBandChannels() != after.FullBandChannels())
        return {};
    std::vector<std::int64_t> starts;
    if (b.syntax == engine::Syntax::Eac3) {
        if (b.frameBytes - after.frameBytes > 2 || after.frameBytes - b.frameBytes > 2) return {};
        if (unitBytes <= 0 || length % unitBytes != 0) return {};
        for (std::int64_t at = 0; at < length; at += unitBytes) starts.push_back(at);
        return starts;
    }
    if (b.frmsizecod / 2 != after.frmsizecod / 2) return {};
    const std::int64_t small = 2 * engine::kAc3FrameSizeWords[b.frmsizecod / 2 * 2][b.fscod];
    const std::int64_t large = 2 * engine::kAc3FrameSizeWords[b.frmsizecod / 2 * 2 + 1][b.fscod];
    std::int64_t count = length / small;
    if (small != large) {
        // length / (kbit/s x 1000 x 1536 / (8 x 44100)) bytes a frame, to
        // the nearest, a half up.
        const __int128 numerator = static_cast<__int128>(length) * 8 * 44100 * 2;
        const __int128 frame = static_cast<__int128>(engine::kAc3BitRateKbps[b.frmsizecod / 2]) * 1000 * 1536;
        count = static_cast<std::int64_t>((numerator / frame + 1) / 2);
    }
    if (count <= 0) return {};
    const std::int64_t longOnes = (length - count * small) / std::max<std::int64_t>(1, large - small);
    if (count * small + longOnes * (large - small) != length || longOnes < 0 || longOnes > count) return {};
    for (std::int64_t i = 0; i < count; ++i) starts.push_back(i * small + (large - small) * (i * longOnes / count));
    return starts;
}

// Whether two whole units are of another stream: format, rate, layout or
// bit rate. AC3 names its bit rate; E-AC3 units are compared by bytes per
// sample, with a word a frame of slack for the sizes a 44.1 kHz encoder
// alternates.
inline bool OtherStream(const UnitMakeup& a, const UnitMakeup& b) {
    if (a.first.syntax != b.first.syntax || a.first.sampleRate != b.first.sampleRate ||
        a.first.acmod != b.first.acmod || a.fullBand != b.fullBand || a.lfe != b.lfe)
        return true;
    if (a.first.syntax == engine::Syntax::Ac3) return a.first.bitRate != b.first.bitRate;
    const std::int64_t sa = a.first.samples, sb = b.first.samples;
    const std::int64_t slack = 2 * std::max(a.frames, b.frames) * std::max(sa, sb);
    const std::int64_t difference = a.bytes * sb - b.bytes * sa;
    return difference > slack || -difference > slack;
}

// Reads the walk from the first unit. `sparse`: the file is read as a
// sparse one, its aligned 512-byte blocks of zeros holes. `crcs`: the
// frames whose CRCs fail are problems too, as the check has them.
inline ModelStream ReadStream(const Model& model, const std::vector<ChainElement>& walk, bool sparse, bool crcs) {
    using Kind = engine::StreamProblem::Kind;
    const std::vector<std::uint8_t>& file = model.file();
    const auto size = static_cast<std::int64_t>(file.size());
    std::vector<bool> holes(file.size() / 512);
    for (std::size_t block = 0; sparse && block < holes.size(); ++block)
        holes[block] = std::all_of(file.begin() + static_cast<std::ptrdiff_t>(block * 512),
                                   file.begin() + static_cast<std::ptrdiff_t>(block * 512 + 512),
                                   [](std::uint8_t b) { return b == 0; });
    auto inHole = [&](std::int64_t p) {
        const auto block = static_cast<std::size_t>(p / 512);
        return block < holes.size() && holes[block];
    };
    ModelStream stream;
    std::vector<UnitMakeup> makeups;
    std::vector<std::size_t> waiting;  // damage that takes the time of the next unit
    bool gap = false;                  // damage since the current unit started
    bool open = false;                 // the last makeup is the unit the walk is in: no damaged unit since
    auto dataBytes = [&](std::int64_t from, std::int64_t length) {
        for (std::int64_t p = from; p < from + length; ++p)
            if (!inHole(p)) ++stream.damagedDataBytes;
    };
    // A unit damage stands in for, which holds the time `timed` gives it.
    // `timed` is a copy: it may be a unit of the list the unit goes into.
    auto damagedUnit = [&](Kind kind, std::int64_t offset, std::int64_t length, FrameHeader timed) {
        for (std::size_t i : waiting) stream.problems[i].tick = stream.duration;
        waiting.clear();
        stream.units.push_back({offset, stream.duration, timed});
        stream.problems.push_back({kind, offset, length, stream.duration});
        dataBytes(offset, length);
        stream.duration += UnitTicks(timed);
    };
    for (std::size_t i = 0; i < walk.size(); ++i) {
        const ChainElement& e = walk[i];
        // A frame cut short that starts a unit holds the time of the unit
        // before it.
        if (e.kind == ChainElement::Kind::Short && e.header.StartsUnit()) {
            damagedUnit(Kind::Short, e.offset, e.length, stream.units.empty() ? e.header : stream.units.back().header);
            ++stream.breaks;
            gap = true;
            open = false;
            continue;
        }
        // Junk right after a whole unit, before a unit of the same stream,
        // as long as whole units of it: damaged units.
        if (e.kind == ChainElement::Kind::Junk && !gap && !makeups.empty() && !makeups.back().broken &&
            makeups.back().end == e.offset && i + 1 < walk.size() && walk[i + 1].kind == ChainElement::Kind::Frame) {
            const std::vector<std::int64_t> starts =
                DamagedUnitStarts(makeups.back().first, makeups.back().bytes, walk[i + 1].header, e.length);
            if (!starts.empty()) {
                const FrameHeader timed = makeups.back().first;
                for (std::size_t k = 0; k < starts.size(); ++k) {
                    const std::int64_t end = k + 1 < starts.size() ? starts[k + 1] : e.length;
                    damagedUnit(Kind::Damaged, e.offset + starts[k], end - starts[k], timed);
                }
                ++stream.breaks;
                gap = true;
                open = false;
                continue;
            }
        }
        if (e.kind != ChainElement::Kind::Frame) {
            waiting.push_back(stream.problems.size());
            stream.problems.push_back({e.kind == ChainElement::Kind::Junk ? Kind::Junk : Kind::Short, e.offset,
                                       e.length, 0});
            dataBytes(e.offset, e.length);
            ++stream.breaks;
            if (open) makeups.back().broken = true;
            gap = true;
            continue;
        }
        stream.frameBytes += e.length;
        if (e.header.StartsUnit()) {
            for (std::size_t i : waiting) stream.problems[i].tick = stream.duration;
            waiting.clear();
            stream.units.push_back({e.offset, stream.duration, e.header});
            UnitMakeup m;
            m.offset = e.offset;
            m.end = e.offset + e.header.frameBytes;
            m.tick = stream.duration;
            m.first = e.header;
            m.fullBand = e.header.FullBandChannels();
            m.lfe = e.header.lfe;
            m.bytes = e.header.frameBytes;
            m.frames = 1;
            m.crcFails = !e.truncated && !model.CrcHolds(e.offset, e.header);
            makeups.push_back(m);
            open = true;
            gap = false;
            stream.duration += UnitTicks(e.header);
        } else if (!gap) {
            UnitMakeup& m = makeups.back();
            if (e.header.streamType == engine::StreamType::Dependent) {
                m.fullBand += e.header.FullBandChannels();
                m.lfe = m.lfe || e.header.lfe;
            }
            m.end += e.header.frameBytes;
            m.bytes += e.header.frameBytes;
            ++m.frames;
            if (!e.truncated && !model.CrcHolds(e.offset, e.header)) m.crcFails = true;
        }
        const std::int64_t tick = stream.units.back().tick;
        if (e.truncated) {
            stream.problems.push_back({Kind::Truncated, e.offset, e.length, tick});
            if (open) makeups.back().broken = true;
        } else if (crcs && !model.CrcHolds(e.offset, e.header)) {
            stream.problems.push_back({Kind::Crc, e.offset, e.length, tick});
        }
    }
    for (std::size_t i : waiting) stream.problems[i].tick = stream.duration;

    // A unit that may have lost frames to damage is not compared in E-AC3,
    // where a lost dependent frame would read as a change of layout. A unit
    // that reads as another stream but fails its CRCs changes nothing.
    const UnitMakeup* lastWhole = nullptr;
    for (const UnitMakeup& m : makeups) {
        if (m.broken && m.first.syntax == engine::Syntax::Eac3) continue;
        const bool other = lastWhole != nullptr && OtherStream(*lastWhole, m);
        if (other && m.crcFails) continue;
        if (other) stream.problems.push_back({Kind::Change, m.offset, std::min(m.end, size) - m.offset, m.tick});
        lastWhole = &m;
    }
    std::stable_sort(stream.problems.begin(), stream.problems.end(),
                     [](const engine::StreamProblem& a, const engine::StreamProblem& b) {
                         if (a.offset != b.offset) return a.offset < b.offset;
                         return a.kind == Kind::Change && b.kind != Kind::Change;
                     });
    return stream;
}

}  // namespace fuzzframes
