// SourceWindow, the read-ahead every frame test reads through, against
// plain indexing into the bytes: reads in any order, at any position and of
// any size up to the window, from sources that are whole, that fail at some
// read, or that turn out shorter than their measured size.
//
// Input: window size (word), source size (word, x 2), how the source
// misbehaves, then reads of (how to place it, position word, count word).
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "FuzzFrames.h"
#include "engine/ByteSource.h"
#include "FuzzCheck.h"

namespace {

// Holds `data` but claims `claimed` bytes (a file that shrank after it was
// measured), and fails the read numbered `failAt` (counting from 1; 0 never).
class UnreliableSource final : public engine::ByteSource {
public:
    UnreliableSource(const std::vector<std::uint8_t>& data, std::int64_t claimed, int failAt)
        : data_(data), claimed_(claimed), failAt_(failAt) {}
    std::int64_t Size() const override { return claimed_; }
    std::int64_t ReadAt(std::int64_t position, std::uint8_t* buffer, std::size_t count) override {
        ++reads;
        if (reads == failAt_ || position < 0) return -1;
        const auto have = static_cast<std::int64_t>(data_.size());
        if (position >= have) return 0;
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(static_cast<std::int64_t>(count), have - position));
        std::memcpy(buffer, data_.data() + position, n);
        return static_cast<std::int64_t>(n);
    }
    int reads = 0;

private:
    const std::vector<std::uint8_t>& data_;
    std::int64_t claimed_;
    int failAt_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzzframes::RecipeReader in(data, size);
    const unsigned windowCode = in.Word();
    // Mostly small windows, so that refills come often; now and then the
    // size the chain uses.
    const std::size_t window = windowCode >= 0xF000 ? 64 * 1024 : windowCode % 4096 + 1;
    const auto dataSize = static_cast<std::int64_t>(in.Word()) * 2 + in.Byte() % 2;
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(dataSize));
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>((i * 131 + (i >> 8) * 7) ^ (i >> 16));

    const unsigned mode = in.Byte();
    std::int64_t claimed = dataSize;
    int failAt = 0;
    if (mode % 4 == 1) claimed = dataSize + 1 + mode / 4 * 37;  // shrank after it was measured
    if (mode % 4 == 2) failAt = static_cast<int>(mode / 4 % 16) + 1;

    engine::MemorySource memory(bytes);
    UnreliableSource unreliable(bytes, claimed, failAt);
    engine::ByteSource& source = mode % 4 == 0 ? static_cast<engine::ByteSource&>(memory) : unreliable;
    engine::SourceWindow sourceWindow(source, window);
    CHECK(sourceWindow.Size() == claimed);

    bool failed = false;
    std::int64_t last = 0;
    while (!in.empty()) {
        const unsigned place = in.Byte();
        const unsigned where = in.Word();
        const std::size_t count = in.Word() % window + 1;
        std::int64_t position;
        switch (place % 5) {
        case 0: position = last + static_cast<std::int64_t>(where % 256) - 128; break;  // near the last read
        case 1: position = last + static_cast<std::int64_t>(count); break;               // the next piece
        case 2: position = claimed - static_cast<std::int64_t>(where % 300); break;      // near the end
        default: position = static_cast<std::int64_t>(fuzzframes::Scaled(where, static_cast<std::size_t>(claimed + 2))) - 1;
        }
        last = position;

        const int readsBefore = unreliable.reads;
        std::size_t available = 12345;
        const std::uint8_t* got = sourceWindow.Bytes(position, count, &available);
        if (failed || position < 0 || position >= claimed) {
            CHECK(got == nullptr && available == 0);
            CHECK(sourceWindow.failed() == failed);
            continue;
        }
        const std::int64_t want = std::min<std::int64_t>(static_cast<std::int64_t>(count), claimed - position);
        // Bytes past the real end, or a read the source failed: the window
        // fails from then on.
        const bool readFailed = failAt != 0 && readsBefore < failAt && unreliable.reads >= failAt;
        if (position + want > dataSize || readFailed) {
            CHECK(got == nullptr && available == 0);
            CHECK(sourceWindow.failed());
            failed = true;
            continue;
        }
        CHECK(got != nullptr);
        CHECK(!sourceWindow.failed());
        CHECK(static_cast<std::int64_t>(available) >= want);
        CHECK(static_cast<std::int64_t>(available) <= dataSize - position);
        CHECK(available <= window);
        CHECK(std::memcmp(got, bytes.data() + position, available) == 0);
    }

    // MemorySource by itself: reads past either end.
    std::uint8_t buffer[64];
    CHECK(memory.ReadAt(-1, buffer, sizeof buffer) == -1);
    CHECK(memory.ReadAt(dataSize, buffer, sizeof buffer) == 0);
    const std::int64_t tail = std::max<std::int64_t>(0, dataSize - 10);
    CHECK(memory.ReadAt(tail, buffer, sizeof buffer) == dataSize - tail);
    return 0;
}
