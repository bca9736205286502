// What a job will write, worked out in full before the first file is
// created: every output's path and the pieces it is made of, in order.
// A piece is either a byte range of the source (or of another source file
// the plan names, in a join of whole files) or bytes the program made
// itself (the silent frames of a delay).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/FileIdentity.h"

namespace engine {

struct Piece {
    // Source bytes [begin, end) when the piece is not made.
    std::int64_t begin = 0;
    std::int64_t end = 0;
    // Bytes made by the program, written as they stand.
    std::vector<std::uint8_t> made;
    // Or made bytes written `repeat` times over. An hour of silent frames
    // is hundreds of MB of one frame again and again: the plan holds the
    // frame once, shared by every piece that repeats it.
    std::shared_ptr<const std::vector<std::uint8_t>> pattern;
    std::int64_t repeat = 0;
    // Which file a source range is of: 0 the job's source, k the plan's
    // otherSources[k - 1].
    std::size_t file = 0;

    static Piece FromSource(std::int64_t begin, std::int64_t end) {
        Piece piece;
        piece.begin = begin;
        piece.end = end;
        return piece;
    }
    static Piece FromFile(std::size_t file, std::int64_t begin, std::int64_t end) {
        Piece piece = FromSource(begin, end);
        piece.file = file;
        return piece;
    }
    static Piece Made(std::vector<std::uint8_t> bytes) {
        Piece piece;
        piece.made = std::move(bytes);
        return piece;
    }
    static Piece Repeated(std::shared_ptr<const std::vector<std::uint8_t>> pattern, std::int64_t times) {
        Piece piece;
        piece.pattern = std::move(pattern);
        piece.repeat = times;
        return piece;
    }
    bool IsRepeated() const { return pattern && !pattern->empty() && repeat > 0; }
    // Made by the program, once or repeated: not a range of the source.
    bool IsMade() const { return !made.empty() || IsRepeated(); }
    std::int64_t Size() const {
        if (IsRepeated()) return static_cast<std::int64_t>(pattern->size()) * repeat;
        return !made.empty() ? static_cast<std::int64_t>(made.size()) : end - begin;
    }
};

struct PlannedOutput {
    // Where the output goes; empty for an output that is written to a
    // descriptor (WritePlanToDescriptor), which no path names.
    std::string path;
    std::vector<Piece> pieces;
    // The source units the output holds, for reports ("344 frames").
    std::int64_t firstUnit = 0;
    std::int64_t unitCount = 0;
    // The output's duration when it is not that of units [firstUnit,
    // firstUnit + unitCount) of the source: an output joined from several
    // ranges holds unitCount units that lie apart. -1 otherwise.
    std::int64_t ticks = -1;

    std::int64_t Size() const {
        std::int64_t size = 0;
        for (const Piece& piece : pieces) size += piece.Size();
        return size;
    }
};

// A file besides the job's source that pieces copy from: opened, and
// checked to be the file that was measured, as the source is; no output is
// ever written onto it.
struct OtherSource {
    std::string path;
    FileIdentity identity;
};

struct JobPlan {
    std::vector<PlannedOutput> outputs;
    std::vector<OtherSource> otherSources;

    std::int64_t TotalBytes() const {
        std::int64_t total = 0;
        for (const PlannedOutput& output : outputs) total += output.Size();
        return total;
    }
};

}  // namespace engine
