/*
 * FrameReader runs every frame test against one shared SourceWindow. FindRealFrame scans for the
 * two syncword bytes and hands each candidate to RealFrameAt. FindUnitStart repeats that search
 * until a frame starts a unit. ChainWalker walks the source from a position and sorts each stretch
 * into a real frame, junk or a short frame. Any request for bytes may move the window, so a
 * pointer taken earlier must be fetched again after another test has run.
 */
#include "engine/FrameChain.h"

#include <algorithm>
#include <cstring>

#include "engine/Crc16.h"

namespace engine {

std::optional<FrameHeader> FrameReader::HeaderAt(std::int64_t position) {
    std::size_t available = 0;
    // Near the end the window may give fewer than kHeaderBytes bytes; the header decode then
    // refuses and no header is returned.
    const std::uint8_t* bytes = window_.Bytes(position, kHeaderBytes, &available);
    if (bytes == nullptr) return std::nullopt;
    return ParseHeader(bytes, available);
}

bool FrameReader::CrcHolds(std::int64_t position, const FrameHeader& header) {
    std::size_t available = 0;
    const std::uint8_t* bytes = window_.Bytes(position, static_cast<std::size_t>(header.frameBytes), &available);
    // A frame that runs past the bytes the window gives, such as a truncated last frame, fails
    // here before any CRC is computed.
    if (bytes == nullptr || available < static_cast<std::size_t>(header.frameBytes)) return false;
    return FrameCrcHolds(header, bytes);
}

std::optional<Frame> FrameReader::RealFrameAt(std::int64_t position) {
    const std::optional<FrameHeader> header = HeaderAt(position);
    if (!header) return std::nullopt;
    const Frame frame{position, *header};
    // A frame that ends at the end of the source or runs past it is accepted on its header alone,
    // so a truncated last frame still counts as real.
    if (frame.End() >= Size()) return frame;  // ends with the source, or runs past it
    if (HeaderAt(frame.End())) return frame;
    // The CRC is computed only when no valid header follows, which covers a good frame followed by
    // junk.
    if (CrcHolds(position, *header)) return frame;
    return std::nullopt;
}

std::optional<Frame> FrameReader::FindRealFrame(std::int64_t from, std::int64_t limit) {
    // The limit is clamped to the source so the scan never asks for bytes past the end.
    if (limit > Size()) limit = Size();
    constexpr std::size_t kScan = 32 * 1024;
    std::int64_t position = from < 0 ? 0 : from;
    while (position < limit) {
        // Holes of a sparse file hold no frame.
        position = std::max(position, window_.NextData(position));
        if (position >= limit) break;
        std::size_t available = 0;
        const std::uint8_t* bytes = window_.Bytes(position, kScan, &available);
        if (bytes == nullptr || available < 2) return std::nullopt;
        // A candidate needs its second byte in view; the last byte is looked
        // at again as the first of the next round.
        const auto candidates = static_cast<std::size_t>(
            std::min<std::int64_t>(static_cast<std::int64_t>(available) - 1, limit - position));
        for (std::size_t i = 0; i < candidates; ++i) {
            const void* hit = std::memchr(bytes + i, kSyncByte0, candidates - i);
            if (hit == nullptr) break;
            // i jumps to the hit; the loop's ++i then moves past it when the candidate fails.
            i = static_cast<std::size_t>(static_cast<const std::uint8_t*>(hit) - bytes);
            if (bytes[i + 1] != kSyncByte1) continue;
            if (std::optional<Frame> frame = RealFrameAt(position + static_cast<std::int64_t>(i))) return frame;
            // The test may have moved the window: take this stretch up again.
            bytes = window_.Bytes(position, kScan, &available);
            // bytes[i + 1] must stay in view for every remaining candidate, so a reread shorter
            // than candidates + 1 ends the search.
            if (bytes == nullptr || available < candidates + 1) return std::nullopt;
        }
        position += static_cast<std::int64_t>(candidates);
    }
    return std::nullopt;
}

std::optional<Frame> FrameReader::FindUnitStart(std::int64_t from, std::int64_t limit) {
    std::int64_t position = from;
    while (true) {
        std::optional<Frame> frame = FindRealFrame(position, limit);
        if (!frame || frame->header.StartsUnit()) return frame;
        // The search restarts one byte after the non-unit frame so that the same frame is not
        // found again.
        position = frame->offset + 1;
    }
}

std::optional<ChainElement> ChainWalker::Next() {
    const std::int64_t size = reader_.Size();
    if (position_ >= size) return std::nullopt;
    ChainElement element;
    element.offset = position_;
    if (std::optional<Frame> frame = reader_.RealFrameAt(position_)) {
        element.kind = ChainElement::Kind::Frame;
        element.header = frame->header;
        element.truncated = frame->End() > size;
        // A truncated frame covers only the bytes that remain, so the position lands exactly on
        // the size and the next call ends the walk.
        element.length = element.truncated ? size - position_ : frame->header.frameBytes;
        position_ += element.length;
        return element;
    }
    // A read failure ends the walk instead of reporting the rest of the source as junk.
    if (reader_.failed()) return std::nullopt;
    const std::optional<FrameHeader> header = reader_.HeaderAt(position_);
    // The search starts at position + 1 because the position itself has just failed RealFrameAt.
    // With no later frame, the stretch runs to the end of the source.
    const std::optional<Frame> next = reader_.FindRealFrame(position_ + 1, size);
    const std::int64_t nextOffset = next ? next->offset : size;
    element.length = nextOffset - position_;
    if (header && position_ + header->frameBytes > nextOffset) {
        // The header claims bytes that belong to the next real frame (or
        // runs past the end): the frame was cut short.
        element.kind = ChainElement::Kind::Short;
        element.header = *header;
    } else {
        element.kind = ChainElement::Kind::Junk;
    }
    // The walk resumes at the next real frame, or at the end of the source.
    position_ = nextOffset;
    return element;
}

}  // namespace engine
