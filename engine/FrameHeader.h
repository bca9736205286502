// The syncframe header of AC3 (ATSC A/52) and E-AC3 (A/52 Annex E), decoded
// from bytes. Both start with the syncword 0x0B 0x77 and carry `bsid` at
// bit 40, which tells them apart: 10 or lower is AC3, 11 to 16 is E-AC3.
//
// AC3 header, from the first byte of the syncword:
//   0-1  syncword
//   2-3  crc1
//   4    fscod (2 bits), frmsizecod (6)
//   5    bsid (5), bsmod (3)
//   6..  acmod (3), [cmixlev 2], [surmixlev 2], [dsurmod 2], lfeon (1), dialnorm (5)
// E-AC3 header:
//   0-1  syncword
//   2..  strmtyp (2), substreamid (3), frmsiz (11), fscod (2),
//        fscod2 or numblkscod (2), acmod (3), lfeon (1), bsid (5), dialnorm (5)
#pragma once
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace engine {

inline constexpr std::uint8_t kSyncByte0 = 0x0B;
inline constexpr std::uint8_t kSyncByte1 = 0x77;
// Enough bytes to decode any header field the program reads.
inline constexpr std::size_t kHeaderBytes = 8;
// The largest frame of either syntax: E-AC3's 2048 words.
inline constexpr int kMaxFrameBytes = 4096;

// fscod, the sample-rate code; also the column of kAc3FrameSizeWords. 0 is
// 48 kHz, not the lowest rate.
enum SampleRateCode : std::uint8_t {
    kFs48kHz = 0,
    kFs44_1kHz = 1,
    kFs32kHz = 2,
    kFsReserved = 3,
};

inline constexpr int kAc3FrameSizeCodes = 38;  // frmsizecod 0 to 37
inline constexpr int kAc3SampleRateCodes = 3;  // fscod 0 to 2

// Syncframe length in 16-bit words, indexed [frmsizecod][fscod]: the frame
// size code table of A/52.
extern const std::uint16_t kAc3FrameSizeWords[kAc3FrameSizeCodes][kAc3SampleRateCodes];
// Nominal bit rate in kbit/s of each frmsizecod pair, [frmsizecod / 2].
extern const std::uint16_t kAc3BitRateKbps[kAc3FrameSizeCodes / 2];

enum class Syntax : std::uint8_t { Ac3, Eac3 };

// E-AC3 strmtyp.
enum class StreamType : std::uint8_t {
    Independent = 0,  // also every AC3 frame
    Dependent = 1,
    Ac3Convert = 2,  // independent, converted from AC3
    Reserved = 3,
};

struct FrameHeader {
    Syntax syntax = Syntax::Ac3;
    int frameBytes = 0;
    int sampleRate = 0;     // Hz, after the half- and quarter-rate variants
    int samples = 0;        // audio samples per channel the frame holds
    int bsid = 0;
    int acmod = 0;          // audio coding mode: 0 is 1+1, 1 is 1/0 ... 7 is 3/2
    bool lfe = false;
    StreamType streamType = StreamType::Independent;
    int substreamId = 0;    // E-AC3 only
    int fscod = 0;
    int frmsizecod = 0;     // AC3 only
    int bitRate = 0;        // bit/s: AC3 from the table, E-AC3 from the frame's size

    // True for the frames that start a unit: every AC3 frame, and an
    // independent frame of substream 0 in E-AC3.
    bool StartsUnit() const {
        return syntax == Syntax::Ac3 || ((streamType == StreamType::Independent ||
                                          streamType == StreamType::Ac3Convert) &&
                                         substreamId == 0);
    }
    int FullBandChannels() const;
    int Channels() const { return FullBandChannels() + (lfe ? 1 : 0); }
};

// Why bytes give no header.
enum class HeaderError {
    None,
    NoSyncword,
    TooShort,              // fewer than kHeaderBytes bytes
    BadBsid,               // above 16
    ReservedSampleRate,    // AC3 fscod 3, or E-AC3 fscod2 3
    FrameSizeCodeTooLarge, // AC3 frmsizecod 38 to 63
    ReservedStreamType,    // E-AC3 strmtyp 3
    FrameTooSmall,         // E-AC3 frmsiz too small to hold its own header
};

struct HeaderResult {
    std::optional<FrameHeader> header;
    HeaderError error = HeaderError::None;
};

// Decodes the header at `data` (`size` bytes available, kHeaderBytes needed).
HeaderResult DecodeHeader(const std::uint8_t* data, std::size_t size);

inline std::optional<FrameHeader> ParseHeader(const std::uint8_t* data, std::size_t size) {
    return DecodeHeader(data, size).header;
}

// The name of a channel layout: "5.1", "2.0", "1+1" (dual mono) ...
// `fullBand` and `lfe` as a unit carries them.
std::string LayoutName(int acmod, int fullBandChannels, bool lfe);

}  // namespace engine
