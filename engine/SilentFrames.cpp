#include "engine/SilentFrames.h"

#include <optional>

#include "engine/BitStream.h"
#include "engine/Crc16.h"

namespace engine {
namespace {

// Exponent strategies (chexpstr): 0 reuses the last block's exponents.
constexpr int kReuse = 0;
constexpr int kD15 = 1;
constexpr int kD45 = 3;

// Every exponent at the largest value a first exponent can take (scale
// 2^-15), then deltas of 0: a group of three deltas codes 25 m1 + 5 m2 + m3
// with m = delta + 2.
constexpr int kQuietExponent = 15;
constexpr int kZeroDeltas = 25 * 2 + 5 * 2 + 2;
// chbwcod 0: the narrowest band a channel can send, 73 coefficients.
constexpr int kEndMantissa = 73;
// A frame ends with auxdatae, crcrsv and crc2.
constexpr int kTailBits = 1 + 1 + 16;
constexpr std::uint32_t kCrcPolynomial = 0x18005;  // x^16 + x^15 + x^2 + 1

constexpr int kBlocksOf[4] = {1, 2, 3, 6};  // numblkscod

int ExponentGroups(int strategy) {
    // A/52: D15 (endmant - 1) / 3, D25 (endmant + 2) / 6, D45 (endmant + 8) / 12.
    const int groupSize = 3 << (strategy - 1);
    return (kEndMantissa - 1 + groupSize - 3) / groupSize;
}

struct Choices {
    int strategy = kD45;      // chexpstr of the first block
    bool keepAddbsi = true;   // additional BSI only when it fits
};

// One silent frame written from its model.
class Builder {
public:
    Builder(const std::uint8_t* model, std::size_t size, const FrameHeader& header, int frameBytes, int sizeField,
            Choices choices)
        : in_(model, size), header_(header), frame_(static_cast<std::size_t>(frameBytes), 0), out_(frame_),
          sizeField_(sizeField), choices_(choices) {}

    std::optional<std::vector<std::uint8_t>> Build() {
        if (header_.syntax == Syntax::Ac3) {
            CopyAc3Bsi();
            WriteAc3Blocks();
        } else {
            CopyEac3Bsi();
            WriteEac3Frame();
        }
        if (in_.overrun() || out_.overflow() || out_.position() + kTailBits > frame_.size() * 8) return std::nullopt;
        // Decoders may start on the first blocks once crc1 is checked: in
        // AC3 they, with the header, must lie within the first 5/8.
        if (header_.syntax == Syntax::Ac3 && firstTwoBlocksEnd_ > Ac3FiveEighths(static_cast<int>(frame_.size())) * 8)
            return std::nullopt;
        Seal();
        return std::move(frame_);
    }

private:
    std::uint32_t Copy(int bits) {
        const std::uint32_t value = in_.Read(bits);
        out_.Put(value, bits);
        return value;
    }
    // A flag, and the field it announces when set.
    void CopyOptional(int bits) {
        if (Copy(1)) Copy(bits);
    }
    // Programs in the frame: two for dual mono (acmod 0), which repeats
    // some fields for its second channel.
    int Programs() const { return acmod_ == 0 ? 2 : 1; }

    void CopyAc3Bsi() {
        in_.Skip(32);
        out_.Put(0x0B77, 16);
        out_.Zeros(16);  // crc1, solved for once the frame is complete
        Copy(2);         // fscod
        in_.Read(6);
        out_.Put(static_cast<std::uint32_t>(sizeField_), 6);  // frmsizecod
        Copy(5);         // bsid
        Copy(3);         // bsmod
        acmod_ = static_cast<int>(Copy(3));
        if ((acmod_ & 1) && acmod_ != 1) Copy(2);  // cmixlev
        if (acmod_ & 4) Copy(2);                   // surmixlev
        if (acmod_ == 2) Copy(2);                  // dsurmod
        lfe_ = Copy(1) != 0;                       // lfeon
        for (int program = 0; program < Programs(); ++program) {
            Copy(5);           // dialnorm
            CopyOptional(8);   // compre, compr
            CopyOptional(8);   // langcode, langcod
            CopyOptional(7);   // audprodie: mixlevel, roomtyp
        }
        Copy(1);  // copyrightb
        Copy(1);  // origbs
        // timecod1e and timecod2e, or with bsid 6 xbsi1e and xbsi2e: the
        // same sizes either way.
        CopyOptional(14);
        CopyOptional(14);
        CopyAddbsi();
        blocks_ = 6;
        fullBand_ = header_.FullBandChannels();
    }

    void CopyEac3Bsi() {
        in_.Skip(16);
        out_.Put(0x0B77, 16);
        const auto strmtyp = static_cast<int>(Copy(2));
        Copy(3);  // substreamid
        in_.Read(11);
        out_.Put(static_cast<std::uint32_t>(sizeField_), 11);  // frmsiz
        const auto fscod = static_cast<int>(Copy(2));
        const auto numblkscod = static_cast<int>(Copy(2));  // fscod2 when fscod is 3
        blocks_ = fscod == 3 ? 6 : kBlocksOf[numblkscod];
        acmod_ = static_cast<int>(Copy(3));
        lfe_ = Copy(1) != 0;
        Copy(5);  // bsid
        for (int program = 0; program < Programs(); ++program) {
            Copy(5);          // dialnorm
            CopyOptional(8);  // compre, compr
        }
        if (strmtyp == 1) CopyOptional(16);  // chanmape, chanmap
        if (Copy(1)) {                       // mixmdate
            if (acmod_ > 2) Copy(2);         // dmixmod
            if ((acmod_ & 1) && acmod_ > 2) Copy(6);  // ltrtcmixlev, lorocmixlev
            if (acmod_ & 4) Copy(6);                  // ltrtsurmixlev, lorosurmixlev
            if (lfe_) CopyOptional(5);                // lfemixlevcode, lfemixlevcod
            if (strmtyp == 0) {
                for (int program = 0; program < Programs(); ++program) CopyOptional(6);  // pgmscle, pgmscl
                CopyOptional(6);  // extpgmscle, extpgmscl
                switch (Copy(2)) {  // mixdef
                case 1: Copy(5); break;  // premixcmpsel, drcsrc, premixcmpscl
                case 2: Copy(12); break;
                case 3: CopyBits(8 * (static_cast<int>(Copy(5)) + 2)); break;  // mixdeflen, mixdata
                default: break;
                }
                if (acmod_ < 2)
                    for (int program = 0; program < Programs(); ++program) CopyOptional(14);  // paninfoe
                if (Copy(1)) {  // frmmixcfginfoe
                    if (numblkscod == 0 && fscod != 3)
                        Copy(5);
                    else
                        for (int block = 0; block < blocks_; ++block) CopyOptional(5);  // blkmixcfginfo
                }
            }
        }
        if (Copy(1)) {  // infomdate
            Copy(3);    // bsmod
            Copy(2);    // copyrightb, origbs
            if (acmod_ == 2) Copy(4);  // dsurmod, dheadphonmod
            if (acmod_ >= 6) Copy(2);  // dsurexmod
            for (int program = 0; program < Programs(); ++program) CopyOptional(8);  // audprodie
            if (fscod < 3) Copy(1);    // sourcefscod
        }
        if (strmtyp == 0 && blocks_ != 6) Copy(1);  // convsync
        if (strmtyp == 2) {
            const bool blkid = blocks_ == 6 || Copy(1) != 0;
            if (blkid) Copy(6);  // frmsizecod of the AC3 frame it was
        }
        CopyAddbsi();
        strmtyp_ = strmtyp;
        fullBand_ = header_.FullBandChannels();
    }

    void CopyBits(int bits) {
        for (; bits > 16; bits -= 16) Copy(16);
        Copy(bits);
    }

    void CopyAddbsi() {
        if (!in_.Read(1)) {
            out_.Zeros(1);
            return;
        }
        const auto length = static_cast<int>(in_.Read(6));
        if (!choices_.keepAddbsi) {
            out_.Zeros(1);
            return;
        }
        out_.Put(1, 1);
        out_.Put(static_cast<std::uint32_t>(length), 6);
        CopyBits(8 * (length + 1));
    }

    // The first block's exponents (chbwcod, then each channel's, then the
    // LFE's): all quiet, sent once and reused by the blocks after it.
    void WriteExponents() {
        for (int channel = 0; channel < fullBand_; ++channel) out_.Put(0, 6);  // chbwcod
        for (int channel = 0; channel < fullBand_; ++channel) {
            out_.Put(kQuietExponent, 4);
            for (int group = 0; group < ExponentGroups(choices_.strategy); ++group) out_.Put(kZeroDeltas, 7);
            out_.Zeros(2);  // gainrng
        }
        if (lfe_) {
            out_.Put(kQuietExponent, 4);
            out_.Put(kZeroDeltas, 7);
            out_.Put(kZeroDeltas, 7);
        }
    }

    void WriteAc3Blocks() {
        for (int block = 0; block < 6; ++block) {
            const bool first = block == 0;
            out_.Zeros(fullBand_);  // blksw
            out_.Zeros(fullBand_);  // dithflag: no noise in place of the missing mantissas
            out_.Zeros(acmod_ == 0 ? 2 : 1);  // dynrnge (and dynrng2e)
            // cplstre: the first block must set a coupling strategy; none
            // is used.
            out_.Put(first ? 0b10 : 0, first ? 2 : 1);
            if (acmod_ == 2) out_.Put(first ? 0b10000 : 0, first ? 5 : 1);  // rematstr, four rematflg
            for (int channel = 0; channel < fullBand_; ++channel)
                out_.Put(static_cast<std::uint32_t>(first ? choices_.strategy : kReuse), 2);  // chexpstr
            if (lfe_) out_.Put(first ? 1 : 0, 1);  // lfeexpstr D15
            if (first) WriteExponents();
            if (first) {
                // baie with sdcycod 2, fdcycod 1, sgaincod 1, dbpbcod 2, floorcod 7.
                out_.Put(1, 1);
                out_.Put(0b10'01'01'10'111, 11);
                // snroffste: csnroffst and every fsnroffst 0, which allocates
                // no bits to any mantissa; fgaincod 4.
                out_.Put(1, 1);
                out_.Zeros(6);
                for (int channel = 0; channel < fullBand_ + (lfe_ ? 1 : 0); ++channel) out_.Put(0b0000'100, 7);
            } else {
                out_.Zeros(2);  // baie, snroffste
            }
            out_.Zeros(2);  // deltbaie, skiple
            if (block == 1) firstTwoBlocksEnd_ = out_.position();
        }
    }

    void WriteEac3Frame() {
        // audfrm
        if (blocks_ == 6) out_.Put(0b10, 2);  // expstre 1, ahte 0
        out_.Zeros(2);                        // snroffststr 0: one offset for the frame
        out_.Zeros(1);                        // transproce
        out_.Zeros(1);                        // blkswe
        out_.Put(1, 1);                       // dithflage: dithflag is sent, and is 0
        out_.Zeros(1);                        // bamode: default bit allocation parameters
        out_.Zeros(1);                        // frmfgaincode: fgaincod 4
        out_.Zeros(1);                        // dbaflde
        out_.Zeros(1);                        // skipflde
        out_.Zeros(1);                        // spxattene
        if (acmod_ > 1) out_.Zeros(blocks_);  // cplinu of the first block, cplstre of the others
        for (int block = 0; block < blocks_; ++block)
            for (int channel = 0; channel < fullBand_; ++channel)
                out_.Put(static_cast<std::uint32_t>(block == 0 ? choices_.strategy : kReuse), 2);  // chexpstr
        if (lfe_)
            for (int block = 0; block < blocks_; ++block) out_.Put(block == 0 ? 1 : 0, 1);  // lfeexpstr
        if (strmtyp_ == 0) {
            if (blocks_ == 6) {
                // convexpstr for a converter to AC3: the first combination,
                // D15 then five reuses, which is what the frame sends when
                // the frame has room for it.
                for (int channel = 0; channel < fullBand_; ++channel) out_.Zeros(5);
            } else {
                out_.Zeros(1);  // convexpstre
            }
        }
        out_.Zeros(6);  // frmcsnroffst
        out_.Zeros(4);  // frmfsnroffst: with frmcsnroffst 0, no mantissa gets bits
        if (blocks_ > 1) out_.Zeros(1);  // blkstrtinfoe

        for (int block = 0; block < blocks_; ++block) {
            const bool first = block == 0;
            out_.Zeros(fullBand_);            // dithflag
            out_.Zeros(acmod_ == 0 ? 2 : 1);  // dynrnge (and dynrng2e)
            out_.Zeros(1);                    // spxinu in the first block, spxstre after it
            if (acmod_ == 2) out_.Zeros(first ? 4 : 1);  // rematflg, then rematstr
            if (first) WriteExponents();
            if (strmtyp_ == 0) out_.Zeros(1);  // convsnroffste
        }
    }

    // crc1 and crc2 so that the CRC over each region, with its own CRC
    // word in it, comes out 0.
    void Seal() {
        const std::size_t size = frame_.size();
        const std::size_t crc2Start = header_.syntax == Syntax::Ac3 ? Ac3FiveEighths(static_cast<int>(size)) : 2;
        const std::uint16_t crc2 = Crc16(0, frame_.data() + crc2Start, size - crc2Start - 2);
        frame_[size - 2] = static_cast<std::uint8_t>(crc2 >> 8);
        frame_[size - 1] = static_cast<std::uint8_t>(crc2 & 0xFF);
        if (header_.syntax != Syntax::Ac3) return;
        // crc1 stands first in its region, so it cannot simply follow the
        // bytes it protects. The CRC is linear: with c the word and r the
        // CRC of the L bits after it, the region's CRC is
        // c x^(L+16) + r (mod P), which is 0 for c = r x^-(L+16): r divided
        // by x, L + 16 times.
        const std::size_t end = Ac3FiveEighths(static_cast<int>(size));
        std::uint32_t crc1 = Crc16(0, frame_.data() + 4, end - 4);
        for (std::size_t i = 0; i < 8 * (end - 4) + 16; ++i) crc1 = (crc1 & 1) ? (crc1 ^ kCrcPolynomial) >> 1 : crc1 >> 1;
        frame_[2] = static_cast<std::uint8_t>(crc1 >> 8);
        frame_[3] = static_cast<std::uint8_t>(crc1 & 0xFF);
    }

    BitReader in_;
    const FrameHeader& header_;
    std::vector<std::uint8_t> frame_;
    BitWriter out_;
    const int sizeField_;
    const Choices choices_;
    int acmod_ = 0;
    bool lfe_ = false;
    int blocks_ = 6;
    int fullBand_ = 0;
    int strmtyp_ = 0;
    std::size_t firstTwoBlocksEnd_ = 0;
};

// The frmsizecod of the model's bit-rate pair that gives `frameBytes`.
std::optional<int> Ac3SizeCode(const FrameHeader& model, int frameBytes) {
    const int even = model.frmsizecod & ~1;
    // The model's own code first: at 48 and 32 kHz both give one size.
    for (const int code : {model.frmsizecod, even, even + 1})
        if (2 * kAc3FrameSizeWords[code][model.fscod] == frameBytes) return code;
    return std::nullopt;
}

}  // namespace

SilentFrame MakeSilentFrame(const std::uint8_t* model, std::size_t size, int frameBytes) {
    SilentFrame result;
    const std::optional<FrameHeader> header = ParseHeader(model, size);
    if (!header || size < static_cast<std::size_t>(header->frameBytes)) {
        result.error = SilenceError::NotAFrame;
        return result;
    }
    if (frameBytes == 0) frameBytes = header->frameBytes;
    int sizeField = 0;
    if (header->syntax == Syntax::Ac3) {
        const std::optional<int> code = Ac3SizeCode(*header, frameBytes);
        if (!code) {
            result.error = SilenceError::NoSuchSize;
            return result;
        }
        sizeField = *code;
    } else {
        // frmsiz counts words, less one; E-AC3's own header ends at 8 bytes.
        if (frameBytes % 2 != 0 || frameBytes < static_cast<int>(kHeaderBytes) || frameBytes > kMaxFrameBytes) {
            result.error = SilenceError::NoSuchSize;
            return result;
        }
        sizeField = frameBytes / 2 - 1;
    }
    // In E-AC3 the first choice is D15, the strategy convexpstr names for
    // a converter; D45 sends the fewest bits. Additional BSI is dropped
    // only when the frame has no room for it.
    const std::vector<Choices> tries =
        header->syntax == Syntax::Ac3
            ? std::vector<Choices>{{kD45, true}, {kD45, false}}
            : std::vector<Choices>{{kD15, true}, {kD45, true}, {kD15, false}, {kD45, false}};
    // Only the model's own frame is read, never bytes after it.
    const auto modelBytes = static_cast<std::size_t>(header->frameBytes);
    for (const Choices& choices : tries) {
        if (std::optional<std::vector<std::uint8_t>> frame =
                Builder(model, modelBytes, *header, frameBytes, sizeField, choices).Build()) {
            result.bytes = std::move(*frame);
            return result;
        }
    }
    result.error = SilenceError::DoesNotFit;
    return result;
}

bool SameFrameKind(const FrameHeader& model, const FrameHeader& frame) {
    if (model.syntax != frame.syntax || model.streamType != frame.streamType ||
        model.substreamId != frame.substreamId || model.bsid != frame.bsid || model.fscod != frame.fscod ||
        model.sampleRate != frame.sampleRate || model.samples != frame.samples || model.acmod != frame.acmod ||
        model.lfe != frame.lfe)
        return false;
    return model.syntax != Syntax::Ac3 || model.frmsizecod / 2 == frame.frmsizecod / 2;
}

SilentUnit MakeSilentUnit(const std::vector<std::vector<std::uint8_t>>& models, const std::vector<int>& sizes) {
    SilentUnit unit;
    for (std::size_t i = 0; i < models.size(); ++i) {
        const SilentFrame frame =
            MakeSilentFrame(models[i].data(), models[i].size(), i < sizes.size() ? sizes[i] : 0);
        if (frame.error != SilenceError::None) {
            unit.bytes.clear();
            unit.error = frame.error;
            return unit;
        }
        unit.bytes.insert(unit.bytes.end(), frame.bytes.begin(), frame.bytes.end());
    }
    if (models.empty()) unit.error = SilenceError::NotAFrame;
    return unit;
}

}  // namespace engine
