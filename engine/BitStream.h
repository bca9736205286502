// Bits most significant first, as AC3 and E-AC3 lay out every field: one
// reader for the frame headers and the silent frames' models, one writer
// for the silent frames.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

namespace engine {

// Reads the bits of `size` bytes at `data`. Past the end it reads zeros and
// remembers that it ran over.
class BitReader {
public:
    BitReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    // The next `count` bits (at most 32) as a number.
    std::uint32_t Read(int count) {
        // The five bytes that hold them, from the byte of the first.
        std::uint64_t window = 0;
        const std::size_t first = bit_ >> 3;
        for (std::size_t i = first; i < first + 5; ++i) window = window << 8 | (i < size_ ? data_[i] : 0);
        const int shift = 40 - static_cast<int>(bit_ & 7) - count;
        bit_ += static_cast<std::size_t>(count);
        if (bit_ > size_ * 8) overrun_ = true;
        return static_cast<std::uint32_t>((window >> shift) & ((std::uint64_t{1} << count) - 1));
    }
    void Skip(int count) { bit_ += static_cast<std::size_t>(count); }
    bool overrun() const { return overrun_; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t bit_ = 0;
    bool overrun_ = false;
};

// Writes bits into a frame of zeros. Past the end it writes nothing and
// remembers that the frame was too small.
class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& frame) : frame_(frame), bits_(frame.size() * 8) {}

    // The low `count` bits of `value`.
    void Put(std::uint32_t value, int count) {
        for (int i = count - 1; i >= 0; --i, ++bit_) {
            if (bit_ >= bits_) {
                overflow_ = true;
                continue;
            }
            if ((value >> i) & 1) frame_[bit_ >> 3] |= static_cast<std::uint8_t>(0x80 >> (bit_ & 7));
        }
    }
    void Zeros(int count) { Put(0, count); }
    std::size_t position() const { return bit_; }
    bool overflow() const { return overflow_; }

private:
    std::vector<std::uint8_t>& frame_;
    std::size_t bits_;
    std::size_t bit_ = 0;
    bool overflow_ = false;
};

}  // namespace engine
