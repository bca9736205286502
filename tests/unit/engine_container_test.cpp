// Files that start as a container or as another audio format are refused by
// the container's name, even with whole AC3 frames right behind their first
// bytes, where the frame search would find them and a cut would copy the
// container's header in front. Streams behind junk or an ID3v2 tag, and
// streams whose bytes fall into step with a transport stream's sync bytes,
// still open.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "StreamFixtures.h"
#include "engine/ByteSource.h"
#include "engine/FrameChain.h"
#include "engine/Source.h"

namespace {

using namespace std::string_view_literals;
using engine::ContainerKind;
using fixtures::Bytes;
using fixtures::Concatenated;

// Bytes as written, NULs included. (A hex escape runs on over hex digits,
// so text after one starts a new literal: "\x20" "ftyp".)
Bytes Of(std::string_view bytes) { return Bytes(bytes.begin(), bytes.end()); }

Bytes Repeated(const Bytes& bytes, int count) {
    Bytes out;
    for (int i = 0; i < count; ++i) out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

// The first 64 frames of tone48.ac3 (AC3, 48 kHz, 1536 bytes each).
Bytes Ac3Frames() { return fixtures::TruncatedTo(fixtures::ReadMedia("tone48.ac3"), 64 * 1536); }

// A frame of `size` bytes: `header`, then zeros.
Bytes Frame(std::string_view header, std::size_t size) {
    Bytes frame = Of(header);
    frame.resize(size, 0);
    return frame;
}

// --- First bytes of each kind -----------------------------------------------

// The EBML header as matroskamux writes it: its ID 1A 45 DF A3 and an 8-byte
// size (20); DocType (42 82), 9 bytes, "matroska" and a NUL;
// DocTypeVersion (42 87) 2, DocTypeReadVersion (42 85) 2. Then the
// Segment's ID and an unknown size.
const Bytes kMatroska = Of("\x1A\x45\xDF\xA3\x01\x00\x00\x00\x00\x00\x00\x14"
                           "\x42\x82\x89" "matroska\0"
                           "\x42\x87\x81\x02\x42\x85\x81\x02"
                           "\x18\x53\x80\x67\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF"sv);
// A WebM header with 1-byte sizes: EBMLVersion (42 86) 1,
// EBMLReadVersion (42 F7) 1, EBMLMaxIDLength (42 F2) 4,
// EBMLMaxSizeLength (42 F3) 8, DocType "webm", DocTypeVersion 4,
// DocTypeReadVersion 2: 31 bytes.
const Bytes kWebM = Of("\x1A\x45\xDF\xA3\x9F"
                       "\x42\x86\x81\x01\x42\xF7\x81\x01\x42\xF2\x81\x04\x42\xF3\x81\x08"
                       "\x42\x82\x84" "webm"
                       "\x42\x87\x81\x04\x42\x85\x81\x02"
                       "\x18\x53\x80\x67\x01\xFF\xFF\xFF\xFF\xFF\xFF\xFF"sv);
// An MP4's 'ftyp' box (28 bytes: brand isom, version 0x200, compatible
// isom, iso2, mp41), an 8-byte 'free' box and the header of 'mdat', whose
// data (the frames) follows.
const Bytes kMp4 = Of("\x00\x00\x00\x1C" "ftypisom\x00\x00\x02\x00" "isomiso2mp41"
                      "\x00\x00\x00\x08" "free"
                      "\x00\x01\x80\x08" "mdat"sv);
// A QuickTime movie: 'ftyp' with the brand "qt  " (20 bytes), 'wide', 'mdat'.
const Bytes kMovBranded = Of("\x00\x00\x00\x14" "ftypqt  \x00\x00\x02\x00" "qt  "
                             "\x00\x00\x00\x08" "wide"
                             "\x00\x01\x80\x08" "mdat"sv);
// An older QuickTime movie, without 'ftyp': 'wide', then 'mdat'.
const Bytes kMovPlain = Of("\x00\x00\x00\x08" "wide"
                           "\x00\x01\x80\x08" "mdat"sv);
// An MPEG-2 pack header (start code 00 00 01 BA, SCR, mux rate), then the
// PES header of private stream 1 (00 00 01 BD) with a PTS and the AC3
// substream's 4 bytes (80, one frame, offset 1).
const Bytes kProgramStream = Of("\x00\x00\x01\xBA\x44\x00\x04\x00\x04\x01\x01\x89\xC3\xF8"
                                "\x00\x00\x01\xBD\x07\xEC\x81\x80\x05\x21\x00\x01\x00\x01"
                                "\x80\x01\x00\x01"sv);
// A WAVE file holding AC3: RIFF, its size, WAVE; 'fmt ' of 18 bytes with
// the format tag 0x2000 (AC3), 2 channels, 48000 Hz, 24000 bytes/s, blocks
// of 1536 bytes; then 'data' and its size.
const Bytes kWave = Of("RIFF\x26\x80\x01\x00" "WAVE"
                       "fmt \x12\x00\x00\x00\x00\x20\x02\x00\x80\xBB\x00\x00\xC0\x5D\x00\x00\x00\x06\x00\x00\x00\x00"
                       "data\x00\x80\x01\x00"sv);
// An AVI file: RIFF, its size, AVI, and the start of its header list.
const Bytes kAvi = Of("RIFF\x24\x80\x01\x00" "AVI "
                      "LIST\xC0\x00\x00\x00" "hdrlavih\x38\x00\x00\x00"sv);
// A Video CD's MPEG file: RIFF with the form CDXA.
const Bytes kCdxa = Of("RIFF\x24\x80\x01\x00" "CDXA"
                       "fmt \x10\x00\x00\x00\x00\x00\x00\x00\x11\x11UXA\x01\x00\x00\x00\x00\x00\x00"sv);
// The first page of an Ogg Vorbis file: OggS, version 0, first-page flag,
// granule 0, serial number, page 0, CRC, one segment of 30 bytes, then the
// start of the Vorbis identification header.
const Bytes kOgg = Of("OggS\x00\x02\x00\x00\x00\x00\x00\x00\x00\x00\x6B\x2C\x29\x3D\x00\x00\x00\x00"
                      "\x57\x1E\xA8\x43\x01\x1E\x01" "vorbis"sv);
// fLaC, then the STREAMINFO block header (last block, 34 bytes) and its
// block sizes and frame sizes.
const Bytes kFlac = Of("fLaC\x80\x00\x00\x22\x10\x00\x10\x00\x00\x00\x0E\x00\x36\x1C"sv);
// An ID3v2.4 tag of 22 bytes after its 10-byte header: one TIT2 frame, the
// title "white noise" in UTF-8.
const Bytes kId3 = Of("ID3\x04\x00\x00\x00\x00\x00\x16"
                      "TIT2\x00\x00\x00\x0C\x00\x00\x03" "white noise"sv);
// MPEG-1 layer III frames at 128 kbit/s and 44.1 kHz, joint stereo:
// 417 bytes each.
const Bytes kMp3Frame = Frame("\xFF\xFB\x90\x64"sv, 417);
// MPEG-1 layer II frames at 128 kbit/s and 48 kHz: 384 bytes each.
const Bytes kMp2Frame = Frame("\xFF\xFD\x84\x04"sv, 384);
// DTS core frames: the sync word 7FFE8001, then the frame header (a normal
// frame of 16 blocks of 32 samples, 1006 bytes, 5.1 at 48 kHz, 768 kbit/s),
// also stored little-endian. On DTS audio CDs the stream is packed in 14-bit
// words, where the sync word reads 1FFF E800 07Fx.
const Bytes kDts = Frame("\x7F\xFE\x80\x01\xFC\x3C\x3E\xD2\x75"sv, 1006);
const Bytes kDtsLittleEndian = Frame("\xFE\x7F\x01\x80\x3C\xFC\xD2\x3E\x00\x75"sv, 1006);
const Bytes kDts14Bit = Frame("\x1F\xFF\xE8\x00\x07\xFF"sv, 1006);
const Bytes kDts14BitLittleEndian = Frame("\xFF\x1F\x00\xE8\xFF\x07"sv, 1006);

// Transport stream packets: the PAT (PID 0, pointer 0, program 1 on PID
// 0x1000, its CRC) and null packets (PID 1FFF), each stuffed with FF to 188
// bytes, with `prefix` bytes in front (an M2TS time stamp) or `parity`
// bytes of Reed-Solomon parity behind.
Bytes TransportPackets(std::size_t prefix, std::size_t parity) {
    auto stuffed = [](std::string_view header) {
        Bytes packet = Of(header);
        packet.resize(188, 0xFF);
        return packet;
    };
    const Bytes pat = stuffed("\x47\x40\x00\x10\x00\x00\xB0\x0D\x00\x01\xC1\x00\x00\x00\x01\xF0\x00\x2A\xB1\x04\xB2"sv);
    const Bytes null = stuffed("\x47\x1F\xFF\x10"sv);
    Bytes out;
    for (int i = 0; i < 8; ++i) {
        out.insert(out.end(), prefix, 0);
        const Bytes& packet = i == 0 ? pat : null;
        out.insert(out.end(), packet.begin(), packet.end());
        out.insert(out.end(), parity, 0);
    }
    return out;
}

// --- Streams that look like transport streams -----------------------------

// E-AC3 frames of `size` bytes whose fifth byte is 0x47, the sync byte of a
// transport stream packet: fscod 1 (44.1 kHz), numblkscod 0 (one block),
// acmod 3, lfeon 1. Their bsid is 16, their CRC sealed.
Bytes Eac3FramesWith47(std::size_t size, int count) {
    Bytes frame(size, 0);
    const std::size_t frmsiz = size / 2 - 1;
    frame[0] = 0x0B;
    frame[1] = 0x77;
    frame[2] = static_cast<std::uint8_t>(frmsiz >> 8);  // strmtyp 0, substreamid 0
    frame[3] = static_cast<std::uint8_t>(frmsiz & 0xFF);
    frame[4] = 0x47;
    frame[5] = 16 << 3;
    fixtures::SealEac3Frame(frame.data(), frame.size());
    return Repeated(frame, count);
}

std::string WriteTemp(const test::TempFolder& temp, const std::string& name, const Bytes& bytes) {
    const std::string path = temp / name;
    fixtures::WriteFile(path, bytes);
    return path;
}

// A transport stream whose second packet holds three small E-AC3 frames in
// a row: a run of frames inside one packet is no sign against the packets.
Bytes TransportPacketsHoldingFrames() {
    Bytes packets = TransportPackets(0, 0);
    const Bytes frames = Eac3FramesWith47(40, 3);
    std::copy(frames.begin(), frames.end(), packets.begin() + 188 + 4);
    return packets;
}

struct RefusedCase {
    const char* what;
    Bytes head;
    ContainerKind kind;
    const char* name;
};

TEST(ContainerTest, FilesThatStartAsContainersAreRefusedByName) {
    const Bytes frames = Ac3Frames();
    const RefusedCase cases[] = {
        {"Matroska", kMatroska, ContainerKind::Matroska, "Matroska"},
        {"WebM", kWebM, ContainerKind::WebM, "WebM"},
        {"MP4", kMp4, ContainerKind::Mp4, "MP4"},
        {"QuickTime with ftyp", kMovBranded, ContainerKind::QuickTime, "QuickTime"},
        {"QuickTime without ftyp", kMovPlain, ContainerKind::QuickTime, "QuickTime"},
        {"MPEG-TS, 188-byte packets", TransportPackets(0, 0), ContainerKind::TransportStream, "MPEG transport stream"},
        {"M2TS, 192-byte packets", TransportPackets(4, 0), ContainerKind::TransportStream, "MPEG transport stream"},
        {"MPEG-TS, 204-byte packets", TransportPackets(0, 16), ContainerKind::TransportStream,
         "MPEG transport stream"},
        {"MPEG-TS with frames in a packet", TransportPacketsHoldingFrames(), ContainerKind::TransportStream,
         "MPEG transport stream"},
        {"MPEG-PS", kProgramStream, ContainerKind::ProgramStream, "MPEG program stream"},
        {"WAVE", kWave, ContainerKind::Wave, "WAVE"},
        {"AVI", kAvi, ContainerKind::Avi, "AVI"},
        {"other RIFF", kCdxa, ContainerKind::Riff, "RIFF"},
        {"Ogg", kOgg, ContainerKind::Ogg, "Ogg"},
        {"FLAC", kFlac, ContainerKind::Flac, "FLAC"},
        {"MP3", Repeated(kMp3Frame, 3), ContainerKind::Mp3, "MP3"},
        {"MP3 behind an ID3v2 tag", Concatenated(kId3, Repeated(kMp3Frame, 2)), ContainerKind::Mp3, "MP3"},
        {"MP2", Repeated(kMp2Frame, 3), ContainerKind::MpegAudio, "MPEG audio"},
        {"DTS", kDts, ContainerKind::Dts, "DTS"},
        {"DTS, little-endian", kDtsLittleEndian, ContainerKind::Dts, "DTS"},
        {"DTS, 14-bit words", kDts14Bit, ContainerKind::Dts, "DTS"},
        {"DTS, 14-bit words, little-endian", kDts14BitLittleEndian, ContainerKind::Dts, "DTS"},
    };
    test::TempFolder temp;
    for (const RefusedCase& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes withFrames = Concatenated(c.head, frames);
        // The frame search finds the frames behind the container's bytes:
        // only the container's name keeps the file from opening.
        engine::MemorySource memory(withFrames);
        engine::SourceWindow window(memory);
        engine::FrameReader reader(window);
        EXPECT_TRUE(reader.FindUnitStart(0, engine::kFirstFrameSearch).has_value());

        for (const Bytes& bytes : {withFrames, c.head}) {
            const engine::OpenResult opened = engine::OpenSource(WriteTemp(temp, "source", bytes));
            EXPECT_EQ(opened.source, nullptr);
            EXPECT_EQ(opened.error, engine::OpenError::Container);
            EXPECT_EQ(opened.container, c.kind);
            EXPECT_STREQ(engine::ContainerName(opened.container), c.name);
        }
    }
}

struct StreamCase {
    const char* what;
    Bytes bytes;
    std::int64_t firstFrame;
    const char* format;
};

TEST(ContainerTest, StreamsOpenWhateverIsInFront) {
    const Bytes ac3 = Ac3Frames();
    const Bytes eac3 = fixtures::ReadMedia("tone48.ec3");
    // An ID3v2.3 tag of 1024 bytes, all but its TIT2 frame padding.
    Bytes paddedTag = Of("ID3\x03\x00\x00\x00\x00\x08\x00" "TIT2\x00\x00\x00\x0C\x00\x00\x00" "white noise"sv);
    paddedTag.resize(10 + 1024, 0);
    Bytes g = fixtures::Junk(184);
    g[0] = 0x47;
    const StreamCase cases[] = {
        {"AC3", ac3, 0, "AC3"},
        {"AC3 behind junk", Concatenated(fixtures::Junk(100), ac3), 100, "AC3"},
        {"AC3 behind an ID3v2 tag", Concatenated(kId3, ac3), 32, "AC3"},
        {"AC3 behind a padded ID3v2 tag", Concatenated(paddedTag, ac3), 1034, "AC3"},
        {"E-AC3", eac3, 0, "E-AC3"},
        {"E-AC3 behind an ID3v2 tag", Concatenated(kId3, eac3), 32, "E-AC3"},
        // 0x47 at byte 4 of every 192-byte frame: where an M2TS file has its
        // sync bytes.
        {"E-AC3 in step with M2TS packets", Eac3FramesWith47(192, 64), 0, "E-AC3"},
        // A 'G' and 183 bytes of junk, then 188-byte frames: 0x47 every 188
        // bytes from byte 0, as in a transport stream.
        {"E-AC3 in step with MPEG-TS packets", Concatenated(g, Eac3FramesWith47(188, 64)), 184, "E-AC3"},
    };
    test::TempFolder temp;
    for (const StreamCase& c : cases) {
        SCOPED_TRACE(c.what);
        const engine::OpenResult opened = engine::OpenSource(WriteTemp(temp, "source", c.bytes));
        EXPECT_EQ(opened.error, engine::OpenError::None);
        EXPECT_EQ(opened.container, ContainerKind::None);
        if (opened.source == nullptr) {
            ADD_FAILURE() << "not opened";
            continue;
        }
        EXPECT_EQ(opened.source->firstFrameOffset(), c.firstFrame);
        EXPECT_EQ(opened.source->stream().FormatName(), c.format);
    }
}

}  // namespace
