// Frames made from scratch for the fuzz targets and their seeds: AC3 and
// E-AC3 syncframes with chosen header fields, sealed with CRCs that hold,
// and the recipes that string them together into damaged files.
//
// Nothing here uses the engine: the frame sizes come from the bit rates by
// arithmetic and the CRC is computed a byte at a time, so a fault in the
// engine's tables or CRC cannot hide in frames made the same wrong way.
#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace fuzzframes {

// Nominal AC3 bit rates in kbit/s, one per pair of frame-size codes.
inline constexpr int kAc3Kbps[19] = {32, 40, 48, 56, 64, 80, 96, 112, 128, 160,
                                     192, 224, 256, 320, 384, 448, 512, 576, 640};
inline constexpr int kAc3Rates[3] = {48000, 44100, 32000};

// Bytes of an AC3 frame: 1536 samples at the nominal rate, in 16-bit
// words. At 44.1 kHz that is no whole number of words, so the even code of
// a pair rounds down and the odd one adds a word.
inline int Ac3FrameBytes(int fscod, int frmsizecod) {
    const long long bits = 1536LL * kAc3Kbps[frmsizecod / 2] * 1000;
    const long long words = bits / (16LL * kAc3Rates[fscod]);
    return static_cast<int>(2 * (words + (fscod == 1 ? (frmsizecod & 1) : 0)));
}

// CRC x^16 + x^15 + x^2 + 1, most significant bit first, from `crc`.
inline std::uint16_t Crc(const std::uint8_t* data, std::size_t size, std::uint16_t crc = 0) {
    static const auto table = [] {
        std::vector<std::uint16_t> t(256);
        for (int b = 0; b < 256; ++b) {
            std::uint16_t c = static_cast<std::uint16_t>(b << 8);
            for (int i = 0; i < 8; ++i) c = static_cast<std::uint16_t>(c & 0x8000 ? (c << 1) ^ 0x8005 : c << 1);
            t[b] = c;
        }
        return t;
    }();
    for (std::size_t i = 0; i < size; ++i)
        crc = static_cast<std::uint16_t>((crc << 8) ^ table[((crc >> 8) ^ data[i]) & 0xFF]);
    return crc;
}

// a x b in GF(2)[t] modulo t^16 + t^15 + t^2 + 1.
inline std::uint16_t MulMod(std::uint16_t a, std::uint16_t b) {
    std::uint16_t product = 0;
    for (int i = 15; i >= 0; --i) {
        product = static_cast<std::uint16_t>(product & 0x8000 ? (product << 1) ^ 0x8005 : product << 1);
        if (b >> i & 1) product ^= a;
    }
    return product;
}

inline std::uint16_t PowMod(std::uint16_t base, std::uint64_t exponent) {
    std::uint16_t result = 1;
    for (; exponent != 0; exponent >>= 1, base = MulMod(base, base))
        if (exponent & 1) result = MulMod(result, base);
    return result;
}

// crc1 sits at the front of the bytes it protects. With the CRC linear and
// starting from 0, the CRC of the region is crc1(t) x t^(8L+16) plus the CRC
// of the rest, L the bytes after crc1; t is invertible (t^-1 = t^15 + t^14
// + t), so crc1 is the rest's CRC times t^-(8L+16).
inline std::uint16_t LeadingCrcWord(const std::uint8_t* region, std::size_t size) {
    const std::uint16_t rest = Crc(region + 2, size - 2);
    return MulMod(rest, PowMod(0xC002, 8 * static_cast<std::uint64_t>(size - 2) + 16));
}

inline void PutWord(std::uint8_t* at, std::uint16_t word) {
    at[0] = static_cast<std::uint8_t>(word >> 8);
    at[1] = static_cast<std::uint8_t>(word & 0xFF);
}

// Makes the CRCs of a whole frame hold.
inline void SealAc3(std::vector<std::uint8_t>& frame) {
    const std::size_t words = frame.size() / 2;
    const std::size_t split = 2 * (words / 2 + words / 8);
    PutWord(&frame[2], LeadingCrcWord(&frame[2], split - 2));
    PutWord(&frame[frame.size() - 2], Crc(&frame[split], frame.size() - split - 2));
}

inline void SealEac3(std::vector<std::uint8_t>& frame) {
    PutWord(&frame[frame.size() - 2], Crc(&frame[2], frame.size() - 4));
}

class BitWriter {
public:
    explicit BitWriter(std::vector<std::uint8_t>& bytes) : bytes_(bytes) {}
    void Put(unsigned value, int count) {
        for (int i = count - 1; i >= 0; --i, ++bit_) {
            const std::uint8_t mask = static_cast<std::uint8_t>(0x80 >> (bit_ & 7));
            if (value >> i & 1)
                bytes_[bit_ >> 3] |= mask;
            else
                bytes_[bit_ >> 3] &= static_cast<std::uint8_t>(~mask);
        }
    }
    void Skip(int count) { bit_ += count; }

private:
    std::vector<std::uint8_t>& bytes_;
    std::size_t bit_ = 0;
};

// Payload that never holds a syncword of its own (0x0B becomes 0x0C), so a
// recipe's frames are where the recipe put them.
inline void Fill(std::vector<std::uint8_t>& frame, std::size_t from, std::uint32_t seed) {
    std::uint32_t state = seed * 2654435761u + 1;
    for (std::size_t i = from; i < frame.size(); ++i) {
        state = state * 1664525u + 1013904223u;
        std::uint8_t b = static_cast<std::uint8_t>(state >> 24);
        frame[i] = b == 0x0B ? 0x0C : b;
    }
}

struct Ac3Fields {
    int fscod = 0;       // 0 to 2
    int frmsizecod = 0;  // 0 to 37
    int bsid = 8;        // 0 to 10
    int bsmod = 0;
    int acmod = 2;
    int lfe = 0;
};

inline std::vector<std::uint8_t> MakeAc3(const Ac3Fields& f, std::uint32_t seed, bool seal) {
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(Ac3FrameBytes(f.fscod, f.frmsizecod)));
    Fill(frame, 0, seed);
    BitWriter bits(frame);
    bits.Put(0x0B77, 16);
    bits.Skip(16);  // crc1
    bits.Put(static_cast<unsigned>(f.fscod), 2);
    bits.Put(static_cast<unsigned>(f.frmsizecod), 6);
    bits.Put(static_cast<unsigned>(f.bsid), 5);
    bits.Put(static_cast<unsigned>(f.bsmod), 3);
    bits.Put(static_cast<unsigned>(f.acmod), 3);
    if ((f.acmod & 1) && f.acmod != 1) bits.Put(0, 2);
    if (f.acmod & 4) bits.Put(0, 2);
    if (f.acmod == 2) bits.Put(0, 2);
    bits.Put(static_cast<unsigned>(f.lfe), 1);
    bits.Put(27, 5);  // dialnorm
    if (seal) SealAc3(frame);
    return frame;
}

struct Eac3Fields {
    int strmtyp = 0;      // 0 to 2
    int substreamid = 0;  // 0 to 7
    int frmsiz = 383;     // words - 1; 3 or more
    int fscod = 0;        // 3 takes the reduced rates of fscod2
    int numblkscod = 3;   // or fscod2 when fscod is 3
    int acmod = 7;
    int lfe = 1;
    int bsid = 16;
};

inline std::vector<std::uint8_t> MakeEac3(const Eac3Fields& f, std::uint32_t seed, bool seal) {
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(2 * (f.frmsiz + 1)));
    Fill(frame, 0, seed);
    BitWriter bits(frame);
    bits.Put(0x0B77, 16);
    bits.Put(static_cast<unsigned>(f.strmtyp), 2);
    bits.Put(static_cast<unsigned>(f.substreamid), 3);
    bits.Put(static_cast<unsigned>(f.frmsiz), 11);
    bits.Put(static_cast<unsigned>(f.fscod), 2);
    bits.Put(static_cast<unsigned>(f.numblkscod), 2);
    bits.Put(static_cast<unsigned>(f.acmod), 3);
    bits.Put(static_cast<unsigned>(f.lfe), 1);
    bits.Put(static_cast<unsigned>(f.bsid), 5);
    bits.Put(27, 5);  // dialnorm
    if (seal) SealEac3(frame);
    return frame;
}

// Reads a recipe front to back; past its end every value is 0.
class RecipeReader {
public:
    RecipeReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    bool empty() const { return at_ >= size_; }
    unsigned Byte() { return at_ < size_ ? data_[at_++] : 0; }
    unsigned Word() { return Byte() << 8 | Byte(); }
    // Up to `count` bytes of the recipe itself.
    std::vector<std::uint8_t> Bytes(std::size_t count) {
        count = std::min(count, size_ - std::min(at_, size_));
        std::vector<std::uint8_t> out(data_ + at_, data_ + at_ + count);
        at_ += count;
        return out;
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t at_ = 0;
};

// The operations of a recipe: its first byte of each step, modulo kOps.
enum Op : unsigned {
    kOpAc3 = 0,          // fscod, frmsizecod, flags, seed: one AC3 frame
    kOpEac3,             // flags, frmsiz (word), rate, seed: one E-AC3 frame
    kOpRepeat,           // count (word): the last frame again, count times
    kOpAc3At44k,         // bit rate, count (word): frames whose sizes alternate as an encoder's do
    kOpEac3Units,        // dependent frames per unit, count: substream 0 with dependents
    kOpJunk,             // length, then that many bytes of the recipe
    kOpFlip,             // where (word), mask: one byte changed
    kOpTruncate,         // how much (word): the file's tail cut off
    kOpRawHeader,        // six header bytes after a syncword, then the length of junk after it
    kOpCopy,             // from (word), length (word): bytes of the file so far again
    kOpInsert,           // where (word), count: bytes inserted, shifting the rest
    kOpErase,            // where (word), count: bytes removed, shifting the rest
    kOpZeros,            // count: count x 256 zero bytes, holes when the file is sparse
    kOps
};

// Large enough for long regular stretches and for the walk to read its
// 1 MiB blocks more than once (frames and junk across their edges), small
// enough that the brute-force model keeps up.
inline constexpr std::size_t kMaxRecipeFile = 3 << 19;

// Position `where` (0..65535) scaled into [0, size).
inline std::size_t Scaled(unsigned where, std::size_t size) {
    return size == 0 ? 0 : static_cast<std::size_t>(static_cast<std::uint64_t>(where) * size / 65536);
}

inline Ac3Fields Ac3FromFlags(unsigned fscod, unsigned frmsizecod, unsigned flags) {
    static constexpr int kBsids[8] = {8, 8, 8, 6, 4, 0, 9, 10};
    Ac3Fields f;
    f.fscod = static_cast<int>(fscod % 3);
    f.frmsizecod = static_cast<int>(frmsizecod % 38);
    f.bsid = kBsids[flags & 7];
    f.acmod = static_cast<int>(flags >> 3 & 7);
    f.lfe = static_cast<int>(flags >> 6 & 1);
    return f;
}

// Turns a recipe into the bytes of a file.
inline std::vector<std::uint8_t> Cook(const std::uint8_t* data, std::size_t size) {
    RecipeReader in(data, size);
    std::vector<std::uint8_t> file;
    // Grown a frame at a time, the file would be moved again and again.
    file.reserve(kMaxRecipeFile + 64);
    std::vector<std::uint8_t> last;  // the last frame emitted, for kOpRepeat
    auto append = [&](const std::vector<std::uint8_t>& bytes) {
        if (file.size() + bytes.size() <= kMaxRecipeFile) file.insert(file.end(), bytes.begin(), bytes.end());
    };
    std::uint32_t seed = 1;
    while (!in.empty() && file.size() < kMaxRecipeFile) {
        switch (in.Byte() % kOps) {
        case kOpAc3: {
            const unsigned fscod = in.Byte(), code = in.Byte(), flags = in.Byte();
            last = MakeAc3(Ac3FromFlags(fscod, code, flags), seed += in.Byte() + 1, !(flags & 0x80));
            append(last);
            break;
        }
        case kOpEac3: {
            const unsigned flags = in.Byte();
            Eac3Fields f;
            f.strmtyp = static_cast<int>(flags % 3);
            f.substreamid = static_cast<int>(flags >> 2 & 7);
            f.lfe = static_cast<int>(flags >> 5 & 1);
            f.frmsiz = static_cast<int>(std::max(3u, in.Word() % 2048));
            const unsigned rate = in.Byte();
            f.fscod = static_cast<int>(rate & 3);
            f.numblkscod = static_cast<int>(rate >> 2 & 3);
            if (f.fscod == 3 && f.numblkscod == 3) f.numblkscod = 0;
            f.acmod = static_cast<int>(rate >> 4 & 7);
            f.bsid = 11 + static_cast<int>((rate >> 7) * 5);
            last = MakeEac3(f, seed += in.Byte() + 1, !(flags & 0x80));
            append(last);
            break;
        }
        case kOpRepeat: {
            const unsigned count = in.Word() % 2048;
            for (unsigned i = 0; i < count && !last.empty() && file.size() + last.size() <= kMaxRecipeFile; ++i)
                append(last);
            break;
        }
        case kOpAc3At44k: {
            // An encoder pads a frame whenever the bytes so far fall behind
            // the nominal rate, so every frame ends within a word of it.
            const unsigned pair = in.Byte() % 19, count = in.Word() % 2048, flags = in.Byte();
            const long long nominalNum = 1536LL * kAc3Kbps[pair] * 1000;  // bits per frame x 44100
            const std::vector<std::uint8_t> frames[2] = {MakeAc3(Ac3FromFlags(1, 2 * pair, flags & 0x7F), seed += 1, true),
                                                         MakeAc3(Ac3FromFlags(1, 2 * pair + 1, flags & 0x7F), seed += 1, true)};
            long long written = 0;
            for (unsigned i = 0; i < count && file.size() < kMaxRecipeFile; ++i) {
                const long long due = nominalNum * (i + 1) / (8LL * 44100);
                const bool pad = written + static_cast<long long>(frames[0].size()) < due - ((flags & 0x80) ? 2 : 0);
                last = frames[pad ? 1 : 0];
                written += static_cast<long long>(last.size());
                append(last);
            }
            break;
        }
        case kOpEac3Units: {
            const unsigned dependents = in.Byte() % 4, count = in.Word() % 512;
            Eac3Fields main;
            main.frmsiz = 95;
            Eac3Fields extra = main;
            extra.strmtyp = 1;
            extra.frmsiz = 63;
            extra.acmod = 2;
            extra.lfe = 0;
            const std::vector<std::uint8_t> mainFrame = MakeEac3(main, seed += 1, true);
            const std::vector<std::uint8_t> extraFrame = MakeEac3(extra, seed += 1, true);
            for (unsigned i = 0; i < count && file.size() < kMaxRecipeFile; ++i) {
                append(last = mainFrame);
                for (unsigned d = 0; d < dependents; ++d) append(last = extraFrame);
            }
            break;
        }
        case kOpJunk: append(in.Bytes(in.Byte() + 1)); break;
        case kOpFlip: {
            const unsigned where = in.Word(), mask = in.Byte();
            if (!file.empty()) file[Scaled(where, file.size())] ^= static_cast<std::uint8_t>(mask ? mask : 1);
            break;
        }
        case kOpTruncate: file.resize(file.size() - Scaled(in.Word(), file.size()) / 4); break;
        case kOpRawHeader: {
            std::vector<std::uint8_t> bytes = {0x0B, 0x77};
            const std::vector<std::uint8_t> header = in.Bytes(6);
            bytes.insert(bytes.end(), header.begin(), header.end());
            bytes.resize(bytes.size() + in.Byte(), 0x55);
            append(bytes);
            break;
        }
        case kOpCopy: {
            const std::size_t from = Scaled(in.Word(), file.size());
            const std::size_t length = std::min<std::size_t>(in.Word(), file.size() - from);
            append(std::vector<std::uint8_t>(file.begin() + static_cast<std::ptrdiff_t>(from),
                                             file.begin() + static_cast<std::ptrdiff_t>(from + length)));
            break;
        }
        case kOpInsert: {
            const std::size_t where = Scaled(in.Word(), file.size());
            const std::vector<std::uint8_t> bytes = in.Bytes(in.Byte() % 16 + 1);
            file.insert(file.begin() + static_cast<std::ptrdiff_t>(where), bytes.begin(), bytes.end());
            break;
        }
        case kOpErase: {
            const std::size_t where = Scaled(in.Word(), file.size());
            const std::size_t count = std::min<std::size_t>(in.Byte() % 64 + 1, file.size() - where);
            file.erase(file.begin() + static_cast<std::ptrdiff_t>(where),
                       file.begin() + static_cast<std::ptrdiff_t>(where + count));
            break;
        }
        case kOpZeros: append(std::vector<std::uint8_t>((in.Byte() % 64 + 1) * 256, 0)); break;
        default: break;
        }
    }
    return file;
}

// Recipes written by the seed maker, in the same format Cook reads.
class RecipeWriter {
public:
    RecipeWriter& Ac3(int fscod, int frmsizecod, int flags = 0, int seed = 0) {
        return Put({kOpAc3, static_cast<unsigned>(fscod), static_cast<unsigned>(frmsizecod),
                    static_cast<unsigned>(flags), static_cast<unsigned>(seed)});
    }
    RecipeWriter& Eac3(int flags, int frmsiz, int rate, int seed = 0) {
        return Put({kOpEac3, static_cast<unsigned>(flags), static_cast<unsigned>(frmsiz >> 8),
                    static_cast<unsigned>(frmsiz & 0xFF), static_cast<unsigned>(rate), static_cast<unsigned>(seed)});
    }
    RecipeWriter& Repeat(int count) { return Put({kOpRepeat, Hi(count), Lo(count)}); }
    RecipeWriter& Ac3At44k(int pair, int count, int flags = 0) {
        return Put({kOpAc3At44k, static_cast<unsigned>(pair), Hi(count), Lo(count), static_cast<unsigned>(flags)});
    }
    RecipeWriter& Eac3Units(int dependents, int count) {
        return Put({kOpEac3Units, static_cast<unsigned>(dependents), Hi(count), Lo(count)});
    }
    RecipeWriter& Junk(const std::vector<std::uint8_t>& bytes) {
        Put({kOpJunk, static_cast<unsigned>(bytes.size() - 1)});
        recipe_.insert(recipe_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    RecipeWriter& Flip(int where, int mask) { return Put({kOpFlip, Hi(where), Lo(where), static_cast<unsigned>(mask)}); }
    RecipeWriter& Truncate(int amount) { return Put({kOpTruncate, Hi(amount), Lo(amount)}); }
    RecipeWriter& Insert(int where, const std::vector<std::uint8_t>& bytes) {
        Put({kOpInsert, Hi(where), Lo(where), static_cast<unsigned>(bytes.size() - 1)});
        recipe_.insert(recipe_.end(), bytes.begin(), bytes.end());
        return *this;
    }
    RecipeWriter& Erase(int where, int count) {
        return Put({kOpErase, Hi(where), Lo(where), static_cast<unsigned>(count - 1)});
    }
    RecipeWriter& Zeros(int blocks) { return Put({kOpZeros, static_cast<unsigned>(blocks - 1)}); }
    const std::vector<std::uint8_t>& bytes() const { return recipe_; }

private:
    static unsigned Hi(int v) { return static_cast<unsigned>(v >> 8 & 0xFF); }
    static unsigned Lo(int v) { return static_cast<unsigned>(v & 0xFF); }
    RecipeWriter& Put(std::initializer_list<unsigned> values) {
        for (unsigned v : values) recipe_.push_back(static_cast<std::uint8_t>(v));
        return *this;
    }
    std::vector<std::uint8_t> recipe_;
};

}  // namespace fuzzframes
