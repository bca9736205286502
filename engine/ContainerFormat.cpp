#include "engine/ContainerFormat.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

#include "engine/ByteSource.h"
#include "engine/FrameHeader.h"

namespace engine {
namespace {

using namespace std::string_view_literals;

// The first bytes of a file, or of what follows its ID3v2 tag.
struct Head {
    const std::uint8_t* data = nullptr;
    std::size_t size = 0;         // bytes at hand, at most kContainerProbeBytes
    std::int64_t remaining = 0;   // bytes of the file from `data` on

    bool Has(std::size_t offset, std::size_t count) const { return offset <= size && count <= size - offset; }
    bool Is(std::size_t offset, std::string_view bytes) const {
        return Has(offset, bytes.size()) &&
               std::equal(bytes.begin(), bytes.end(), data + offset,
                          [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
    }
    std::uint8_t operator[](std::size_t offset) const { return data[offset]; }
    std::uint32_t Be32(std::size_t offset) const {
        return static_cast<std::uint32_t>(data[offset]) << 24 | static_cast<std::uint32_t>(data[offset + 1]) << 16 |
               static_cast<std::uint32_t>(data[offset + 2]) << 8 | data[offset + 3];
    }
    bool EndsAt(std::size_t offset) const { return static_cast<std::int64_t>(offset) >= remaining; }
};

// Where `count` AC3 or E-AC3 frames in a row from `offset` end, each frame
// where the one before it ends (or fewer that end the file); 0 when there
// are no such frames.
std::size_t FramesEnd(const Head& head, std::size_t offset, int count) {
    for (int i = 0; i < count; ++i) {
        if (i > 0 && head.EndsAt(offset)) return offset;
        if (offset >= head.size) return 0;
        const std::optional<FrameHeader> header = ParseHeader(head.data + offset, head.size - offset);
        if (!header) return 0;
        offset += static_cast<std::size_t>(header->frameBytes);
    }
    return offset;
}

// --- Matroska and WebM ------------------------------------------------------

// An EBML variable-length integer: its length in bytes and its value, the
// length marker kept (element IDs) or taken off (sizes).
struct Vint {
    std::size_t length = 0;
    std::uint64_t value = 0;
};

std::optional<Vint> ReadVint(const Head& head, std::size_t offset, bool keepMarker) {
    if (!head.Has(offset, 1) || head[offset] == 0) return std::nullopt;
    const std::uint8_t first = head[offset];
    std::size_t length = 1;
    while ((first & (0x80 >> (length - 1))) == 0) ++length;
    if (!head.Has(offset, length)) return std::nullopt;
    std::uint64_t value = keepMarker ? first : first & (0xFF >> length);
    for (std::size_t i = 1; i < length; ++i) value = value << 8 | head[offset + i];
    return Vint{length, value};
}

// The EBML header after its ID (1A 45 DF A3) names the document type.
ContainerKind Ebml(const Head& head) {
    constexpr std::uint64_t kDocTypeId = 0x4282;
    const std::optional<Vint> headerSize = ReadVint(head, 4, false);
    if (!headerSize) return ContainerKind::Matroska;
    std::size_t at = 4 + headerSize->length;
    const std::size_t end = at + static_cast<std::size_t>(std::min<std::uint64_t>(headerSize->value, head.size));
    while (at < end) {
        const std::optional<Vint> id = ReadVint(head, at, true);
        if (!id) break;
        const std::optional<Vint> size = ReadVint(head, at + id->length, false);
        if (!size || size->value > head.size) break;
        const std::size_t data = at + id->length + size->length;
        const std::size_t length = static_cast<std::size_t>(size->value);
        if (id->value == kDocTypeId) {
            if (!head.Has(data, length)) break;
            std::string_view docType(reinterpret_cast<const char*>(head.data + data), length);
            while (!docType.empty() && docType.back() == '\0') docType.remove_suffix(1);  // padded
            if (docType == "webm") return ContainerKind::WebM;
            if (docType == "matroska") return ContainerKind::Matroska;
            return ContainerKind::None;  // another EBML format
        }
        at = data + length;
    }
    // No DocType to read: EBML's files are Matroska in practice.
    return ContainerKind::Matroska;
}

// --- MP4 and QuickTime ------------------------------------------------------

// A box's size (4 bytes, big-endian) and type (4 letters) come first.
ContainerKind IsoMedia(const Head& head) {
    if (!head.Has(0, 12)) return ContainerKind::None;
    const std::uint32_t size = head.Be32(0);
    if (head.Is(4, "ftyp")) {
        // The major brand and its version, then the compatible brands.
        if (size < 16 || size > 4096) return ContainerKind::None;
        return head.Is(8, "qt  ") ? ContainerKind::QuickTime : ContainerKind::Mp4;
    }
    // QuickTime files from before 'ftyp' start with one of these. Size 0
    // runs to the end of the file, size 1 is followed by a 64-bit size.
    for (const std::string_view type : {"moov"sv, "mdat"sv, "free"sv, "skip"sv, "wide"sv, "pnot"sv})
        if (head.Is(4, type))
            return size == 0 || size == 1 || size >= 8 ? ContainerKind::QuickTime : ContainerKind::None;
    return ContainerKind::None;
}

// --- MPEG transport stream ----------------------------------------------------

// Packets of `packet` bytes, each with the sync byte 0x47 `syncAt` bytes in:
// 8 of them, or at least 5 in a shorter head. The bytes they span, or 0.
std::size_t TransportPackets(const Head& head, std::size_t packet, std::size_t syncAt) {
    if (head.size <= syncAt) return 0;
    const std::size_t count = std::min<std::size_t>((head.size - 1 - syncAt) / packet + 1, 8);
    if (count < 5) return 0;
    for (std::size_t i = 0; i < count; ++i)
        if (head[i * packet + syncAt] != 0x47) return 0;
    return count * packet;
}

// Three frames in a row, starting within the first `span` bytes, that run
// on over a sync byte of these packets: those bytes are frames whose header
// bytes fall into step with the packets by chance. A transport stream's
// packet headers break up any run of frames.
bool FramesAcrossPackets(const Head& head, std::size_t packet, std::size_t syncAt, std::size_t span) {
    for (std::size_t i = 0; i < span && i + 1 < head.size; ++i) {
        if (head[i] != kSyncByte0 || head[i + 1] != kSyncByte1) continue;
        const std::size_t end = FramesEnd(head, i, 3);
        const std::size_t nextSync = i < syncAt ? syncAt : syncAt + ((i - syncAt) / packet + 1) * packet;
        if (end > nextSync) return true;
    }
    return false;
}

bool TransportStream(const Head& head) {
    // Plain (188 bytes), with a 4-byte time stamp in front (M2TS, 192) or
    // with 16 bytes of parity behind (204).
    for (const auto& [packet, syncAt] : {std::pair<std::size_t, std::size_t>{188, 0}, {192, 4}, {204, 0}}) {
        const std::size_t span = TransportPackets(head, packet, syncAt);
        if (span > 0 && !FramesAcrossPackets(head, packet, syncAt, span)) return true;
    }
    return false;
}

// --- MPEG audio ---------------------------------------------------------------

struct MpegAudioHeader {
    int version = 0;  // the 2-bit field: 3 is MPEG-1, 2 MPEG-2, 0 MPEG-2.5
    int layer = 0;    // 1, 2 or 3
    int sampleRate = 0;
    int frameBytes = 0;
};

std::optional<MpegAudioHeader> ParseMpegAudio(const std::uint8_t* b, std::size_t size) {
    // kbit/s by [MPEG-1 or not][layer - 1][bit-rate index]; index 0 is the
    // free format, whose frame size the header does not give.
    static constexpr int kBitRates[2][3][15] = {
        {{0, 32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448},
         {0, 32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},
         {0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320}},
        {{0, 32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},
         {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}},
    };
    static constexpr int kSampleRates[3] = {44100, 48000, 32000};  // MPEG-1's; halved in MPEG-2, quartered in 2.5
    if (size < 4 || b[0] != 0xFF || (b[1] & 0xE0) != 0xE0) return std::nullopt;
    const int version = (b[1] >> 3) & 3;
    const int layerCode = (b[1] >> 1) & 3;  // 3 is layer I, 1 layer III
    const int bitRateIndex = b[2] >> 4;
    const int rateIndex = (b[2] >> 2) & 3;
    const int padding = (b[2] >> 1) & 1;
    const int emphasis = b[3] & 3;
    if (version == 1 || layerCode == 0 || bitRateIndex == 0 || bitRateIndex == 15 || rateIndex == 3 || emphasis == 2)
        return std::nullopt;
    const bool mpeg1 = version == 3;
    MpegAudioHeader header;
    header.version = version;
    header.layer = 4 - layerCode;
    header.sampleRate = kSampleRates[rateIndex] >> (mpeg1 ? 0 : version == 2 ? 1 : 2);
    const int bitRate = kBitRates[mpeg1 ? 0 : 1][header.layer - 1][bitRateIndex] * 1000;
    if (header.layer == 1)
        header.frameBytes = (12 * bitRate / header.sampleRate + padding) * 4;
    else if (header.layer == 3 && !mpeg1)
        header.frameBytes = 72 * bitRate / header.sampleRate + padding;  // 576 samples
    else
        header.frameBytes = 144 * bitRate / header.sampleRate + padding;  // 1152 samples
    return header;
}

// `count` MPEG audio frames in a row from `offset`, alike in version, layer
// and rate, or fewer that end the file; the first one's header.
std::optional<MpegAudioHeader> MpegAudioFrames(const Head& head, std::size_t offset, int count) {
    std::optional<MpegAudioHeader> first;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && head.EndsAt(offset)) return first;
        if (offset >= head.size) return std::nullopt;
        const std::optional<MpegAudioHeader> header = ParseMpegAudio(head.data + offset, head.size - offset);
        if (!header || (first && (header->version != first->version || header->layer != first->layer ||
                                  header->sampleRate != first->sampleRate)))
            return std::nullopt;
        if (!first) first = header;
        offset += static_cast<std::size_t>(header->frameBytes);
    }
    return first;
}

// The length of an ID3v2 tag at the start of `head`, its footer counted, or 0.
std::int64_t Id3v2Length(const Head& head) {
    if (!head.Is(0, "ID3") || !head.Has(0, 10) || head[3] == 0xFF || head[4] == 0xFF) return 0;
    std::int64_t size = 0;  // 4 bytes of 7 bits each
    for (std::size_t i = 6; i < 10; ++i) {
        if ((head[i] & 0x80) != 0) return 0;
        size = size << 7 | head[i];
    }
    const bool footer = (head[5] & 0x10) != 0;
    return 10 + size + (footer ? 10 : 0);
}

bool Dts(const Head& head) {
    // The core's sync word in 16-bit words, big- or little-endian.
    if (head.Is(0, "\x7F\xFE\x80\x01"sv) || head.Is(0, "\xFE\x7F\x01\x80"sv)) return true;
    // In 14-bit words (DTS audio CDs) the sync runs on into a third word,
    // 0x07Fx.
    if (!head.Has(0, 6)) return false;
    return (head.Is(0, "\x1F\xFF\xE8\x00"sv) && head[4] == 0x07 && (head[5] & 0xF0) == 0xF0) ||
           (head.Is(0, "\xFF\x1F\x00\xE8"sv) && (head[4] & 0xF0) == 0xF0 && head[5] == 0x07);
}

ContainerKind Classify(const Head& head, bool afterTag) {
    // A file that starts with frames is a stream, whatever else its first
    // bytes could be read as (an M2TS time stamp, a QuickTime box size).
    if (FramesEnd(head, 0, 2) != 0) return ContainerKind::None;
    if (head.Is(0, "\x1A\x45\xDF\xA3"sv)) return Ebml(head);
    if (const ContainerKind iso = IsoMedia(head); iso != ContainerKind::None) return iso;
    if (head.Is(0, "\x00\x00\x01\xBA"sv)) return ContainerKind::ProgramStream;  // a pack header
    if (head.Is(0, "RIFF") || head.Is(0, "RIFX") || head.Is(0, "RF64")) {
        if (head.Is(8, "WAVE")) return ContainerKind::Wave;
        if (head.Is(8, "AVI ")) return ContainerKind::Avi;
        return ContainerKind::Riff;
    }
    if (head.Is(0, "OggS\0"sv)) return ContainerKind::Ogg;
    if (head.Is(0, "fLaC")) return ContainerKind::Flac;
    if (Dts(head)) return ContainerKind::Dts;
    if (TransportStream(head)) return ContainerKind::TransportStream;
    // MPEG audio has only an 11-bit sync: behind a tag two frames in a row
    // tell it (after any zeros the tag was padded with), three without one.
    std::optional<MpegAudioHeader> mpeg;
    if (afterTag) {
        std::size_t at = 0;
        while (at < head.size && head[at] == 0) ++at;
        mpeg = MpegAudioFrames(head, at, 2);
    } else {
        mpeg = MpegAudioFrames(head, 0, 3);
    }
    if (mpeg) return mpeg->layer == 3 ? ContainerKind::Mp3 : ContainerKind::MpegAudio;
    return ContainerKind::None;
}

struct KindText {
    ContainerKind kind;
    const char* name;
    const char* phrase;
    const char* hint;
};

constexpr char kMkvextract[] = "extract its audio track first (for example with mkvextract)";
constexpr char kFfmpegCopy[] =
    "extract its audio track first (for example with ffmpeg -i FILE -map 0:a:0 -c copy out.ac3)";
// FLAC, MPEG audio and DTS hold no AC3 track to extract.
constexpr char kFfmpegEncode[] = "encode it as AC3 first (for example with ffmpeg -i FILE -c:a ac3 out.ac3)";

constexpr KindText kKinds[] = {
    {ContainerKind::Matroska, "Matroska", "a Matroska file", kMkvextract},
    {ContainerKind::WebM, "WebM", "a WebM file", kMkvextract},
    {ContainerKind::Mp4, "MP4", "an MP4 file", kFfmpegCopy},
    {ContainerKind::QuickTime, "QuickTime", "a QuickTime (MOV) file", kFfmpegCopy},
    {ContainerKind::TransportStream, "MPEG transport stream", "an MPEG transport stream", kFfmpegCopy},
    {ContainerKind::ProgramStream, "MPEG program stream", "an MPEG program stream", kFfmpegCopy},
    {ContainerKind::Wave, "WAVE", "a WAVE file", kFfmpegCopy},
    {ContainerKind::Avi, "AVI", "an AVI file", kFfmpegCopy},
    {ContainerKind::Riff, "RIFF", "a RIFF file", kFfmpegCopy},
    {ContainerKind::Ogg, "Ogg", "an Ogg file", kFfmpegCopy},
    {ContainerKind::Flac, "FLAC", "a FLAC file", kFfmpegEncode},
    {ContainerKind::Mp3, "MP3", "an MP3 file", kFfmpegEncode},
    {ContainerKind::MpegAudio, "MPEG audio", "an MPEG audio file", kFfmpegEncode},
    {ContainerKind::Dts, "DTS", "a DTS stream", kFfmpegEncode},
};

const KindText* TextOf(ContainerKind kind) {
    for (const KindText& text : kKinds)
        if (text.kind == kind) return &text;
    return nullptr;
}

}  // namespace

ContainerKind DetectContainer(SourceWindow& window) {
    std::int64_t at = 0;
    bool afterTag = false;
    // A tag may stand in front of another; a few are looked behind.
    for (int tags = 0; tags < 4 && at < window.Size(); ++tags) {
        std::size_t available = 0;
        const std::uint8_t* data = window.Bytes(at, kContainerProbeBytes, &available);
        if (data == nullptr || available == 0) return ContainerKind::None;
        const Head head{data, std::min(available, kContainerProbeBytes), window.Size() - at};
        const std::int64_t tag = Id3v2Length(head);
        if (tag == 0) return Classify(head, afterTag);
        at += tag;
        afterTag = true;
    }
    return ContainerKind::None;
}

const char* ContainerName(ContainerKind kind) {
    const KindText* text = TextOf(kind);
    return text != nullptr ? text->name : "";
}

const char* ContainerPhrase(ContainerKind kind) {
    const KindText* text = TextOf(kind);
    return text != nullptr ? text->phrase : "";
}

const char* ContainerHint(ContainerKind kind) {
    const KindText* text = TextOf(kind);
    return text != nullptr ? text->hint : "";
}

}  // namespace engine
