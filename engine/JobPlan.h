// What a job will write, worked out in full before the first file is
// created: every output's path and the pieces it is made of, in order.
// A piece is either a byte range of the source or bytes the program made
// itself (the silent frames of a delay).
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

struct Piece {
    // Source bytes [begin, end) when `made` is empty.
    std::int64_t begin = 0;
    std::int64_t end = 0;
    // Bytes made by the program, written as they stand.
    std::vector<std::uint8_t> made;

    static Piece FromSource(std::int64_t begin, std::int64_t end) { return {begin, end, {}}; }
    static Piece Made(std::vector<std::uint8_t> bytes) { return {0, 0, std::move(bytes)}; }
    bool IsMade() const { return !made.empty(); }
    std::int64_t Size() const { return IsMade() ? static_cast<std::int64_t>(made.size()) : end - begin; }
};

struct PlannedOutput {
    std::string path;
    std::vector<Piece> pieces;
    // The source units the output holds, for reports ("344 frames").
    std::int64_t firstUnit = 0;
    std::int64_t unitCount = 0;

    std::int64_t Size() const {
        std::int64_t size = 0;
        for (const Piece& piece : pieces) size += piece.Size();
        return size;
    }
};

struct JobPlan {
    std::vector<PlannedOutput> outputs;

    std::int64_t TotalBytes() const {
        std::int64_t total = 0;
        for (const PlannedOutput& output : outputs) total += output.Size();
        return total;
    }
};

}  // namespace engine
