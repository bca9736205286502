// The stream read by its rules alone, for the fuzz targets to compare the
// engine with: every byte position tested for a real frame on its own, and
// the chain walked from frame to frame over the whole file.
#pragma once
#include <algorithm>
#include <cstdint>
#include <optional>
#include <vector>

#include "FuzzFrames.h"
#include "engine/ChainIndex.h"
#include "engine/FrameChain.h"
#include "engine/FrameHeader.h"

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

// The index predicts regular stretches and looks at them only here and
// there: what lies between its probes and leaves them where they were (a
// syncword overwritten, bytes lost and as many gained further on, a few
// units of another size, two encodings at 44.1 kHz joined so that the
// alternation of frame sizes drifts and comes back) goes unseen, and the
// stretch is counted as if it were regular. That is the price of opening
// without reading the whole file. This tells whether the walk finds a
// stretch the index took for regular to be otherwise: junk or a frame cut
// short in it, another number of units, a unit unlike the first, or a unit
// that does not start where the stretch's rule puts it. Where it finds none,
// the index must count exactly what the walk counts.
inline bool IrregularInsideRun(const std::vector<ChainElement>& walk, const std::vector<engine::UnitRun>& runs) {
    struct WalkedUnit {
        std::int64_t offset, end;
        FrameHeader header;
    };
    std::vector<WalkedUnit> units;
    std::vector<std::int64_t> damage;
    for (const ChainElement& e : walk) {
        if (e.kind != ChainElement::Kind::Frame)
            damage.push_back(e.offset);
        else if (e.header.StartsUnit())
            units.push_back({e.offset, e.offset + e.length, e.header});
        else if (!units.empty() && units.back().end == e.offset)
            units.back().end += e.length;
    }
    auto alike = [](const FrameHeader& a, const FrameHeader& b) {
        return a.syntax == b.syntax && a.sampleRate == b.sampleRate && a.samples == b.samples && a.acmod == b.acmod &&
               a.lfe == b.lfe && a.bitRate == b.bitRate;
    };
    for (const engine::UnitRun& run : runs) {
        if (run.count < 2) continue;
        for (std::int64_t at : damage)
            if (at > run.firstOffset && at < run.endOffset) return true;
        std::int64_t k = run.firstUnit - run.originUnit;
        std::int64_t count = 0;
        for (const WalkedUnit& u : units) {
            if (u.offset < run.firstOffset || u.offset >= run.endOffset) continue;
            const std::int64_t predicted =
                run.origin + static_cast<std::int64_t>(static_cast<__int128>(k++) * run.num / run.den);
            if (!alike(u.header, run.header) || u.offset < predicted - run.tolerance ||
                u.offset > predicted + run.tolerance)
                return true;
            if (run.den == 1 && run.tolerance == 0 && u.end - u.offset != run.num) return true;
            ++count;
        }
        if (count != run.count) return true;
    }
    return false;
}

}  // namespace fuzzframes
