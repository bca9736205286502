#include "engine/StreamWalk.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "engine/Crc16.h"
#include "engine/FrameChain.h"

#if defined(__x86_64__)
#include <immintrin.h>
#define QUORVANE_CARRYLESS_CRC 1
#endif

namespace engine {
namespace {

#if QUORVANE_CARRYLESS_CRC
// The CRC by folding, as carry-less multiplication allows: the bytes read
// so far, as a polynomial, are kept reduced to 128 bits that are congruent
// to it modulo the CRC's polynomial, so the CRC of those 16 bytes is the CRC
// of all of them. Multiplying by x^n to make room for the next bytes is a
// carry-less multiply by x^n mod P. Four lanes of 16 bytes go side by side,
// 64 bytes a step, so that the multiplier is never idle; the table takes
// over for the last few bytes.

// x^n mod (x^16 + x^15 + x^2 + 1), bit i the coefficient of x^i.
constexpr long long PowerOfX(int n) {
    std::uint32_t r = 1;
    for (int i = 0; i < n; ++i) {
        r <<= 1;
        if (r & 0x10000) r ^= 0x18005;
    }
    return r;
}

// 16 bytes as a polynomial of degree below 128, the first bit highest.
__attribute__((target("pclmul,ssse3"))) inline __m128i LoadBlock(const std::uint8_t* data) {
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)), reverse);
}

// `a` times x^n, with `k` holding x^(n+64) mod P high and x^n mod P low.
__attribute__((target("pclmul,ssse3"))) inline __m128i Fold(__m128i a, __m128i k) {
    return _mm_xor_si128(_mm_clmulepi64_si128(a, k, 0x11), _mm_clmulepi64_si128(a, k, 0x00));
}

__attribute__((target("pclmul,ssse3"))) std::uint16_t CarrylessCrc16(std::uint16_t crc, const std::uint8_t* data,
                                                                   std::size_t size) {
    if (size < 64) return Crc16(crc, data, size);
    // A CRC to continue from is the same as those bits added to the first
    // 16 of the bytes.
    __m128i a0 = _mm_xor_si128(LoadBlock(data), _mm_set_epi64x(static_cast<long long>(crc) << 48, 0));
    __m128i a1 = LoadBlock(data + 16);
    __m128i a2 = LoadBlock(data + 32);
    __m128i a3 = LoadBlock(data + 48);
    data += 64;
    size -= 64;
    const __m128i by512 = _mm_set_epi64x(PowerOfX(576), PowerOfX(512));
    while (size >= 64) {
        a0 = _mm_xor_si128(Fold(a0, by512), LoadBlock(data));
        a1 = _mm_xor_si128(Fold(a1, by512), LoadBlock(data + 16));
        a2 = _mm_xor_si128(Fold(a2, by512), LoadBlock(data + 32));
        a3 = _mm_xor_si128(Fold(a3, by512), LoadBlock(data + 48));
        data += 64;
        size -= 64;
    }
    const __m128i by128 = _mm_set_epi64x(PowerOfX(192), PowerOfX(128));
    a1 = _mm_xor_si128(Fold(a0, by128), a1);
    a2 = _mm_xor_si128(Fold(a1, by128), a2);
    a3 = _mm_xor_si128(Fold(a2, by128), a3);
    while (size >= 16) {
        a3 = _mm_xor_si128(Fold(a3, by128), LoadBlock(data));
        data += 16;
        size -= 16;
    }
    alignas(16) std::uint8_t folded[16];
    const __m128i reverse = _mm_set_epi8(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
    _mm_store_si128(reinterpret_cast<__m128i*>(folded), _mm_shuffle_epi8(a3, reverse));
    return Crc16(Crc16(0, folded, sizeof folded), data, size);
}

// The check's own case, a CRC from 0 of a frame's bytes, without the table's
// byte-by-byte steps at either end. Zero bytes in front leave a CRC from 0
// as it is, so the bytes are taken as whole blocks of 16, the first made
// whole by as many zeros in front as it lacks; and the CRC of the 16 bytes
// folding leaves is a sum of one look-up for each byte, none of which waits
// for another.

// kByteTables[n][b]: the CRC of byte b followed by n zero bytes.
using ByteTables = std::array<std::array<std::uint16_t, 256>, 16>;

constexpr ByteTables MakeByteTables() {
    ByteTables t{};
    for (int b = 0; b < 256; ++b) {
        auto crc = static_cast<std::uint16_t>(b << 8);
        for (int i = 0; i < 8; ++i)
            crc = static_cast<std::uint16_t>((crc & 0x8000) ? (crc << 1) ^ 0x8005 : crc << 1);
        t[0][b] = crc;
    }
    for (std::size_t n = 1; n < t.size(); ++n)
        for (std::size_t b = 0; b < 256; ++b) {
            const std::uint16_t previous = t[n - 1][b];
            t[n][b] = static_cast<std::uint16_t>((previous << 8) ^ t[0][previous >> 8]);
        }
    return t;
}

constexpr ByteTables kByteTables = MakeByteTables();

// The shuffle that reverses 16 bytes as LoadBlock does and puts `z` zero
// bytes in front of the first 16 - z: 16 bytes from kZerosInFront + z.
constexpr std::uint8_t kZerosInFront[32] = {15,   14,   13,   12,   11,   10,   9,    8,    7,    6,    5,
                                            4,    3,    2,    1,    0,    0x80, 0x80, 0x80, 0x80, 0x80, 0x80,
                                            0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};

__attribute__((target("pclmul,ssse3"))) std::uint16_t CarrylessCrc16FromZero(const std::uint8_t* data,
                                                                           std::size_t size) {
    // size >= 64: four blocks at least. Block 0 holds the first `partial`
    // bytes (all 16 when the size is a multiple of 16); the rest follow.
    const std::size_t partial = size % 16 != 0 ? size % 16 : 16;
    std::size_t blocks = (size + 15) / 16;
    const __m128i shuffle =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kZerosInFront + (16 - partial)));
    __m128i a0 = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)), shuffle);
    data += partial;
    __m128i a1 = LoadBlock(data);
    __m128i a2 = LoadBlock(data + 16);
    __m128i a3 = LoadBlock(data + 32);
    data += 48;
    blocks -= 4;
    const __m128i by512 = _mm_set_epi64x(PowerOfX(576), PowerOfX(512));
    for (; blocks >= 4; blocks -= 4, data += 64) {
        a0 = _mm_xor_si128(Fold(a0, by512), LoadBlock(data));
        a1 = _mm_xor_si128(Fold(a1, by512), LoadBlock(data + 16));
        a2 = _mm_xor_si128(Fold(a2, by512), LoadBlock(data + 32));
        a3 = _mm_xor_si128(Fold(a3, by512), LoadBlock(data + 48));
    }
    const __m128i by128 = _mm_set_epi64x(PowerOfX(192), PowerOfX(128));
    a1 = _mm_xor_si128(Fold(a0, by128), a1);
    a2 = _mm_xor_si128(Fold(a1, by128), a2);
    a3 = _mm_xor_si128(Fold(a2, by128), a3);
    for (; blocks > 0; --blocks, data += 16) a3 = _mm_xor_si128(Fold(a3, by128), LoadBlock(data));
    // a3 is the polynomial of 16 bytes with the CRC of all of them, the
    // first byte in its highest bits.
    alignas(16) std::uint8_t folded[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(folded), a3);
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < 16; ++i) crc ^= kByteTables[i][folded[i]];
    return crc;
}

// The same with the 512-bit multiplier, where the processor has one: its
// one instruction folds all four lanes of 16 bytes, so 64 bytes a step cost
// two multiplications and not eight. Block 0 (the partial one) is folded
// into block 1 first, so that every load after it is of four whole blocks.
#define QUORVANE_WIDE_TARGET __attribute__((target("avx512f,avx512bw,avx512vl,vpclmulqdq,pclmul,ssse3")))

// Four blocks of 16 bytes, each as LoadBlock gives it.
QUORVANE_WIDE_TARGET inline __m512i LoadFourBlocks(const std::uint8_t* data) {
    constexpr long long kHigh = 0x0001020304050607, kLow = 0x08090A0B0C0D0E0F;  // bytes 15 .. 0
    const __m512i reverse = _mm512_set_epi64(kHigh, kLow, kHigh, kLow, kHigh, kLow, kHigh, kLow);
    return _mm512_shuffle_epi8(_mm512_loadu_si512(data), reverse);
}

QUORVANE_WIDE_TARGET std::uint16_t WideCrc16FromZero(const std::uint8_t* data, std::size_t size) {
    // size >= 128: block 0 and at least seven more.
    const std::size_t partial = size % 16 != 0 ? size % 16 : 16;
    std::size_t blocks = (size - partial) / 16;  // after block 0
    const __m128i shuffle =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kZerosInFront + (16 - partial)));
    const __m128i first = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)), shuffle);
    const __m128i by128 = _mm_set_epi64x(PowerOfX(192), PowerOfX(128));
    data += partial;
    __m512i a = _mm512_xor_si512(LoadFourBlocks(data), _mm512_zextsi128_si512(Fold(first, by128)));
    data += 64;
    blocks -= 4;
    const __m512i by512 = _mm512_set_epi64(PowerOfX(576), PowerOfX(512), PowerOfX(576), PowerOfX(512),
                                           PowerOfX(576), PowerOfX(512), PowerOfX(576), PowerOfX(512));
    for (; blocks >= 4; blocks -= 4, data += 64)
        a = _mm512_ternarylogic_epi64(_mm512_clmulepi64_epi128(a, by512, 0x11),
                                      _mm512_clmulepi64_epi128(a, by512, 0x00), LoadFourBlocks(data), 0x96);
    // Lane i (the lowest first) times x^(128 (3 - i)), all four added up.
    const __m512i toEnd = _mm512_set_epi64(PowerOfX(64), PowerOfX(0), PowerOfX(192), PowerOfX(128), PowerOfX(320),
                                           PowerOfX(256), PowerOfX(448), PowerOfX(384));
    const __m512i moved =
        _mm512_xor_si512(_mm512_clmulepi64_epi128(a, toEnd, 0x11), _mm512_clmulepi64_epi128(a, toEnd, 0x00));
    const __m256i halves = _mm256_xor_si256(_mm512_maskz_extracti64x4_epi64(0xFF, moved, 0),
                                            _mm512_maskz_extracti64x4_epi64(0xFF, moved, 1));
    __m128i folded = _mm_xor_si128(_mm256_castsi256_si128(halves), _mm256_extracti128_si256(halves, 1));
    for (; blocks > 0; --blocks, data += 16) folded = _mm_xor_si128(Fold(folded, by128), LoadBlock(data));
    alignas(16) std::uint8_t bytes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), folded);
    std::uint16_t crc = 0;
    for (std::size_t i = 0; i < 16; ++i) crc ^= kByteTables[i][bytes[i]];
    return crc;
}

bool HasWideCarrylessMultiply() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
           __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("vpclmulqdq");
}

bool HasCarrylessMultiply() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("pclmul") && __builtin_cpu_supports("ssse3");
}
#endif

// Reads of 1 MiB: large enough to go at the speed of the disk, small enough
// that what was just read is still in the processor's cache when its CRCs
// are computed.
constexpr std::size_t kWindowBytes = std::size_t{1} << 20;
// How often progress is reported and the cancel flag looked at.
constexpr std::int64_t kReportBytes = std::int64_t{4} << 20;
// A whole frame and the header after it, in one view of the window: asking
// for them separately would make the window read its last frame twice.
constexpr std::size_t kFrameView = kMaxFrameBytes + kHeaderBytes;

// What a unit is made of, as far as a change of stream is concerned.
struct UnitShape {
    Syntax syntax = Syntax::Ac3;
    int sampleRate = 0;
    int samples = 0;
    int acmod = 0;
    int fullBand = 0;
    bool lfe = false;
    int nominalBitRate = 0;  // AC3: from the frame-size code
    std::int64_t bytes = 0;  // every frame of the unit, by their headers
    int frames = 0;

    explicit UnitShape(const FrameHeader& h)
        : syntax(h.syntax), sampleRate(h.sampleRate), samples(h.samples), acmod(h.acmod),
          fullBand(h.FullBandChannels()), lfe(h.lfe), nominalBitRate(h.bitRate), bytes(h.frameBytes), frames(1) {}

    // A frame after the unit's first: a dependent substream adds its
    // channels, as the source's description counts them.
    void Add(const FrameHeader& h) {
        if (h.streamType == StreamType::Dependent) {
            fullBand += h.FullBandChannels();
            lfe = lfe || h.lfe;
        }
        bytes += h.frameBytes;
        ++frames;
    }

    bool SameBitRate(const UnitShape& other) const {
        if (syntax == Syntax::Ac3) return nominalBitRate == other.nominalBitRate;
        // E-AC3 has no rate code, only sizes. At 44.1 kHz an encoder keeps
        // the rate by making some frames a word longer than others, so
        // units of one rate differ by up to a word a frame; bytes per sample
        // are compared with that much slack.
        const std::int64_t a = bytes * other.samples;
        const std::int64_t b = other.bytes * samples;
        const std::int64_t slack = 2 * std::max(frames, other.frames) * std::max(samples, other.samples);
        return std::abs(a - b) <= slack;
    }

    bool SameStream(const UnitShape& other) const {
        return syntax == other.syntax && sampleRate == other.sampleRate && acmod == other.acmod &&
               fullBand == other.fullBand && lfe == other.lfe && SameBitRate(other);
    }
};

// The headers of the last two frames decoded, by their bytes. A stream
// repeats one header frame after frame, or two (at 44.1 kHz, frames of two
// sizes), so most frames need no decoding. A header is decided by its first
// kHeaderBytes alone, AC3's crc1 (bytes 2 and 3) aside, which the key
// leaves out: a frame found here decodes as it would have been decoded.
class HeaderCache {
public:
    std::optional<FrameHeader> Parse(const std::uint8_t* bytes, std::size_t available) {
        if (available < kHeaderBytes) return ParseHeader(bytes, available);
        std::uint64_t key = 0;
        std::memcpy(&key, bytes, sizeof key);
        if ((bytes[5] >> 3) <= 10) {  // AC3
            constexpr std::uint8_t kCrc1Zeroed[8] = {0xFF, 0xFF, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF};
            std::uint64_t mask = 0;
            std::memcpy(&mask, kCrc1Zeroed, sizeof mask);
            key &= mask;
        }
        for (const Entry& entry : entries_)
            if (entry.filled && entry.key == key) return entry.header;
        std::optional<FrameHeader> header = ParseHeader(bytes, available);
        if (header) {
            entries_[next_] = {key, *header, true};
            next_ ^= 1;
        }
        return header;
    }

private:
    struct Entry {
        std::uint64_t key = 0;
        FrameHeader header;
        bool filled = false;
    };
    Entry entries_[2];
    int next_ = 0;
};

struct OpenUnit {
    std::int64_t offset = 0;
    std::int64_t end = 0;  // where its frames, one right after the other, end
    std::int64_t tick = 0;
    std::size_t firstProblem = 0;  // where in the report its problems begin
    bool broken = false;           // damage before the next unit: frames of it may be lost
    UnitShape shape;
};

class Walker {
public:
    Walker(ByteSource& bytes, const WalkOptions& options)
        : bytes_(bytes), window_(bytes, kWindowBytes), reader_(window_), size_(window_.Size()), options_(options) {}

    StreamWalk Run(std::int64_t from) {
        std::int64_t position = from;
        nextReport_ = position;
        // The header at `position` when the step before decoded it already.
        std::optional<FrameHeader> known;
        while (position < size_) {
            if (position >= nextReport_ && Cancelled(position)) return Finish();
            std::size_t available = 0;
            const std::uint8_t* bytes = window_.Bytes(position, kFrameView, &available);
            if (bytes == nullptr) break;
            const std::optional<FrameHeader> header = known ? known : headers_.Parse(bytes, available);
            known.reset();
            // The common case, decided from the bytes in view: a frame
            // followed by the next, or the frame the file ends with.
            if (header) {
                const auto frameBytes = static_cast<std::size_t>(header->frameBytes);
                const std::int64_t end = position + header->frameBytes;
                if (end > size_) {
                    OnFrame(position, *header, true, true);
                    position = size_;
                    continue;
                }
                if (end == size_ || (known = headers_.Parse(bytes + frameBytes, available - frameBytes))) {
                    OnFrame(position, *header, false, !options_.verifyCrc || CheckCrcHolds(*header, bytes));
                    position = end;
                    continue;
                }
            }
            // A good frame before junk, as the chain has it.
            if (const std::optional<Frame> frame = reader_.RealFrameAt(position)) {
                OnFrame(position, frame->header, false, true);
                position = frame->End();
                continue;
            }
            if (window_.failed()) break;
            // Junk, or a frame cut short, up to the next real frame. That is
            // looked for a few MiB at a time, so that progress and cancel go
            // on through a long stretch of junk; holes are stepped over whole.
            const std::optional<FrameHeader> damaged = reader_.HeaderAt(position);
            std::int64_t next = size_;
            for (std::int64_t searched = position + 1; searched < size_;) {
                searched = std::max(searched, window_.NextData(searched));
                if (searched >= size_) break;
                const std::int64_t limit = std::min(size_, searched + kReportBytes);
                if (const std::optional<Frame> found = reader_.FindRealFrame(searched, limit)) {
                    next = found->offset;
                    break;
                }
                if (window_.failed() || Cancelled(limit)) break;
                searched = limit;
            }
            if (window_.failed() || walk_.status == StreamWalk::Status::Cancelled) break;
            // A header that claims bytes of the next real frame (or runs
            // past the end) starts a frame that was cut short.
            const bool cutShort = damaged && position + damaged->frameBytes > next;
            OnDamage(cutShort ? StreamProblem::Kind::Short : StreamProblem::Kind::Junk, position, next - position);
            position = next;
        }
        if (window_.failed()) walk_.status = StreamWalk::Status::ReadFailed;
        else if (walk_.status == StreamWalk::Status::Done && options_.progress != nullptr)
            options_.progress->OnWalked(size_, size_);
        return Finish();
    }

private:
    void OnFrame(std::int64_t offset, const FrameHeader& header, bool truncated, bool crcHolds) {
        if (header.StartsUnit()) {
            StartUnit(offset, header);
        } else if (unit_ && unit_->end == offset) {
            unit_->shape.Add(header);
            unit_->end += header.frameBytes;
        }
        const std::int64_t tick = unit_ ? unit_->tick : nextTick_;
        if (truncated) {
            walk_.frameBytes += size_ - offset;
            Add(StreamProblem::Kind::Truncated, offset, size_ - offset, tick);
            if (unit_) unit_->broken = true;
        } else {
            walk_.frameBytes += header.frameBytes;
            if (!crcHolds) Add(StreamProblem::Kind::Crc, offset, header.frameBytes, tick);
        }
    }

    void OnDamage(StreamProblem::Kind kind, std::int64_t offset, std::int64_t length) {
        Add(kind, offset, length, nextTick_);
        walk_.damagedDataBytes += DataBytesIn(offset, offset + length);
        if (unit_) unit_->broken = true;
    }

    // The bytes of [begin, end) that are not in holes.
    std::int64_t DataBytesIn(std::int64_t begin, std::int64_t end) {
        std::int64_t data = 0;
        for (std::int64_t at = begin; at < end;) {
            const std::int64_t dataStart = std::min(end, bytes_.NextData(at));
            const std::int64_t dataEnd = std::min(end, std::max(dataStart + 1, bytes_.NextHole(dataStart)));
            if (dataStart >= end) break;
            data += dataEnd - dataStart;
            at = dataEnd;
        }
        return data;
    }

    void StartUnit(std::int64_t offset, const FrameHeader& header) {
        FinishUnit();
        unit_.emplace(OpenUnit{offset, offset + header.frameBytes, nextTick_, walk_.problems.size(), false,
                               UnitShape(header)});
        walk_.index.AddUnit(offset, header);
        nextTick_ += UnitTicksOf(header);
    }

    // Compares the unit just ended with the last whole one. An E-AC3 unit
    // with damage before the next unit may have lost a substream to it: its
    // damage is reported, and it is not compared, lest every damaged unit
    // also count as two changes of layout.
    void FinishUnit() {
        if (!unit_) return;
        if (!unit_->broken || unit_->shape.syntax == Syntax::Ac3) {
            if (lastWhole_ && !lastWhole_->SameStream(unit_->shape)) {
                // A unit whose last frame is truncated ends with the file.
                const StreamProblem change{StreamProblem::Kind::Change, unit_->offset,
                                           std::min(unit_->end, size_) - unit_->offset, unit_->tick};
                walk_.problems.insert(walk_.problems.begin() + static_cast<std::ptrdiff_t>(unit_->firstProblem),
                                      change);
            }
            lastWhole_ = unit_->shape;
        }
        unit_.reset();
    }

    // Reports progress at `position` and says whether the walk is to stop.
    bool Cancelled(std::int64_t position) {
        if (options_.progress != nullptr) options_.progress->OnWalked(position, size_);
        nextReport_ = position + kReportBytes;
        if (options_.cancel == nullptr || !options_.cancel->load(std::memory_order_relaxed)) return false;
        walk_.status = StreamWalk::Status::Cancelled;
        return true;
    }

    void Add(StreamProblem::Kind kind, std::int64_t offset, std::int64_t length, std::int64_t tick) {
        walk_.problems.push_back({kind, offset, length, tick});
    }

    StreamWalk Finish() {
        FinishUnit();
        return std::move(walk_);
    }

    ByteSource& bytes_;
    SourceWindow window_;
    FrameReader reader_;
    HeaderCache headers_;
    std::int64_t size_;
    WalkOptions options_;
    StreamWalk walk_;
    std::optional<OpenUnit> unit_;
    std::optional<UnitShape> lastWhole_;
    std::int64_t nextTick_ = 0;  // the time of the next unit to start
    std::int64_t nextReport_ = 0;
};

}  // namespace

std::uint16_t CheckCrc16(std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
#if QUORVANE_CARRYLESS_CRC
    static const bool carryless = HasCarrylessMultiply();
    static const bool wide = carryless && HasWideCarrylessMultiply();
    if (crc == 0 && size >= 128 && wide) return WideCrc16FromZero(data, size);
    if (crc == 0 && size >= 64 && carryless) return CarrylessCrc16FromZero(data, size);
    if (carryless) return CarrylessCrc16(crc, data, size);
#endif
    return Crc16(crc, data, size);
}

bool CheckCrcHolds(const FrameHeader& header, const std::uint8_t* frame) {
    const auto size = static_cast<std::size_t>(header.frameBytes);
    if (header.syntax == Syntax::Eac3) return CheckCrc16(0, frame + 2, size - 2) == 0;
    const std::size_t split = Ac3FiveEighths(header.frameBytes);
    return CheckCrc16(0, frame + 2, split - 2) == 0 && CheckCrc16(0, frame + split, size - split) == 0;
}

const char* ProblemKindName(StreamProblem::Kind kind) {
    switch (kind) {
    case StreamProblem::Kind::Crc: return "crc";
    case StreamProblem::Kind::Short: return "short";
    case StreamProblem::Kind::Junk: return "junk";
    case StreamProblem::Kind::Truncated: return "truncated";
    case StreamProblem::Kind::Change: return "change";
    }
    return "?";
}

StreamWalk WalkStream(ByteSource& bytes, std::int64_t from, const WalkOptions& options) {
    Walker walker(bytes, options);
    return walker.Run(from);
}

bool WalkFoundStream(const StreamWalk& walk) {
    std::int64_t breaks = 0;
    for (const StreamProblem& problem : walk.problems)
        if (problem.kind == StreamProblem::Kind::Junk || problem.kind == StreamProblem::Kind::Short) ++breaks;
    const bool mostlyDamage = walk.damagedDataBytes > walk.frameBytes;
    const bool brokenChain = 4 * breaks > walk.index.UnitCount();
    return !(mostlyDamage && brokenChain);
}

}  // namespace engine
