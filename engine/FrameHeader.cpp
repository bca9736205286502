#include "engine/FrameHeader.h"

#include "engine/BitStream.h"

namespace engine {

// Frame size code table of A/52: words per syncframe for each frmsizecod,
// in the columns fscod 0 (48 kHz), 1 (44.1 kHz), 2 (32 kHz). Two codes
// share each nominal bit rate; at 44.1 kHz the odd code of a pair is one
// word longer, and encoders alternate them to keep the average rate exact.
const std::uint16_t kAc3FrameSizeWords[kAc3FrameSizeCodes][kAc3SampleRateCodes] = {
    //  48k  44.1k   32k        kbit/s
    {64, 69, 96},       {64, 70, 96},        // 32
    {80, 87, 120},      {80, 88, 120},       // 40
    {96, 104, 144},     {96, 105, 144},      // 48
    {112, 121, 168},    {112, 122, 168},     // 56
    {128, 139, 192},    {128, 140, 192},     // 64
    {160, 174, 240},    {160, 175, 240},     // 80
    {192, 208, 288},    {192, 209, 288},     // 96
    {224, 243, 336},    {224, 244, 336},     // 112
    {256, 278, 384},    {256, 279, 384},     // 128
    {320, 348, 480},    {320, 349, 480},     // 160
    {384, 417, 576},    {384, 418, 576},     // 192
    {448, 487, 672},    {448, 488, 672},     // 224
    {512, 557, 768},    {512, 558, 768},     // 256
    {640, 696, 960},    {640, 697, 960},     // 320
    {768, 835, 1152},   {768, 836, 1152},    // 384
    {896, 975, 1344},   {896, 976, 1344},    // 448
    {1024, 1114, 1536}, {1024, 1115, 1536},  // 512
    {1152, 1253, 1728}, {1152, 1254, 1728},  // 576
    {1280, 1393, 1920}, {1280, 1394, 1920},  // 640
};

const std::uint16_t kAc3BitRateKbps[kAc3FrameSizeCodes / 2] = {
    32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384, 448, 512, 576, 640};

namespace {

constexpr int kRates[3] = {48000, 44100, 32000};
// E-AC3 fscod2, used when fscod is 3: the half rates.
constexpr int kReducedRates[3] = {24000, 22050, 16000};
constexpr int kBlocksPerFrame[4] = {1, 2, 3, 6};  // numblkscod
constexpr int kSamplesPerBlock = 256;

HeaderResult Fail(HeaderError error) { return {std::nullopt, error}; }

HeaderResult DecodeAc3(const std::uint8_t* data, int bsid) {
    BitReader bits(data, kHeaderBytes);
    bits.Skip(32);  // syncword, crc1
    FrameHeader h;
    h.syntax = Syntax::Ac3;
    h.bsid = bsid;
    h.fscod = bits.Read(2);
    h.frmsizecod = bits.Read(6);
    if (h.fscod == kFsReserved) return Fail(HeaderError::ReservedSampleRate);
    if (h.frmsizecod >= kAc3FrameSizeCodes) return Fail(HeaderError::FrameSizeCodeTooLarge);
    bits.Skip(8);  // bsid, bsmod
    h.acmod = bits.Read(3);
    if ((h.acmod & 1) && h.acmod != 1) bits.Skip(2);  // cmixlev
    if (h.acmod & 4) bits.Skip(2);                    // surmixlev
    if (h.acmod == 2) bits.Skip(2);                   // dsurmod
    h.lfe = bits.Read(1) != 0;
    h.frameBytes = 2 * kAc3FrameSizeWords[h.frmsizecod][h.fscod];
    // bsid 9 and 10 are the half- and quarter-rate variants: the same frames
    // at a lower rate, each frame still 1536 samples.
    const int shift = bsid > 8 ? bsid - 8 : 0;
    h.sampleRate = kRates[h.fscod] >> shift;
    h.samples = 6 * kSamplesPerBlock;
    h.bitRate = (kAc3BitRateKbps[h.frmsizecod / 2] * 1000) >> shift;
    return {h, HeaderError::None};
}

HeaderResult DecodeEac3(const std::uint8_t* data, int bsid) {
    BitReader bits(data, kHeaderBytes);
    bits.Skip(16);
    FrameHeader h;
    h.syntax = Syntax::Eac3;
    h.bsid = bsid;
    h.streamType = static_cast<StreamType>(bits.Read(2));
    if (h.streamType == StreamType::Reserved) return Fail(HeaderError::ReservedStreamType);
    h.substreamId = bits.Read(3);
    h.frameBytes = (bits.Read(11) + 1) * 2;
    if (h.frameBytes < static_cast<int>(kHeaderBytes)) return Fail(HeaderError::FrameTooSmall);
    h.fscod = bits.Read(2);
    int blocks = 6;
    if (h.fscod == kFsReserved) {
        const int fscod2 = bits.Read(2);
        if (fscod2 == 3) return Fail(HeaderError::ReservedSampleRate);
        h.sampleRate = kReducedRates[fscod2];
    } else {
        blocks = kBlocksPerFrame[bits.Read(2)];
        h.sampleRate = kRates[h.fscod];
    }
    h.acmod = bits.Read(3);
    h.lfe = bits.Read(1) != 0;
    h.samples = blocks * kSamplesPerBlock;
    h.bitRate = static_cast<int>(static_cast<std::int64_t>(h.frameBytes) * 8 * h.sampleRate / h.samples);
    return {h, HeaderError::None};
}

}  // namespace

int FrameHeader::FullBandChannels() const {
    static constexpr int kChannels[8] = {2, 1, 2, 3, 3, 4, 4, 5};
    return kChannels[acmod & 7];
}

HeaderResult DecodeHeader(const std::uint8_t* data, std::size_t size) {
    if (size < 2 || data[0] != kSyncByte0 || data[1] != kSyncByte1) return Fail(HeaderError::NoSyncword);
    if (size < kHeaderBytes) return Fail(HeaderError::TooShort);
    const int bsid = data[5] >> 3;
    if (bsid <= 10) return DecodeAc3(data, bsid);
    if (bsid <= 16) return DecodeEac3(data, bsid);
    return Fail(HeaderError::BadBsid);
}

std::string LayoutName(int acmod, int fullBandChannels, bool lfe) {
    if (acmod == 0 && fullBandChannels == 2) return lfe ? "1+1.1" : "1+1";
    return std::to_string(fullBandChannels) + (lfe ? ".1" : ".0");
}

}  // namespace engine
