// Files that are not AC3 or E-AC3 streams although AC3 frames may be found
// in them: containers (Matroska, MP4, MPEG transport and program streams,
// RIFF, Ogg) and other audio formats (FLAC, MPEG audio, DTS). Each is told
// by the well-known bytes it starts with, so that it can be refused by its
// name: opened as a stream, its framing would be copied into every output
// as junk.
//
// None of the signatures can be met by a file that starts with real AC3 or
// E-AC3 frames, nor by frames behind a few bytes of junk or an ID3v2 tag.
#pragma once
#include <cstddef>
#include <cstdint>

namespace engine {

class SourceWindow;

enum class ContainerKind {
    None,             // not a container this program knows: read as a stream
    Matroska,         // EBML, DocType "matroska"
    WebM,             // EBML, DocType "webm"
    Mp4,              // ISO base media file, 'ftyp' first
    QuickTime,        // 'ftyp' with the brand "qt  ", or the old boxes without 'ftyp'
    TransportStream,  // MPEG-TS: 188-byte packets, 192 (M2TS) or 204
    ProgramStream,    // MPEG-PS, VOB: a pack header first
    Wave,             // RIFF (or RF64) WAVE
    Avi,              // RIFF AVI
    Riff,             // any other RIFF form
    Ogg,
    Flac,
    Mp3,              // MPEG audio layer III, with or without an ID3v2 tag
    MpegAudio,        // MPEG audio layers I and II
    Dts,              // DTS core, 16- or 14-bit words, either byte order
};

// How many bytes from the start of a file (and from the end of an ID3v2 tag
// at its start) tell its container.
inline constexpr std::size_t kContainerProbeBytes = 16 * 1024;

// The container the file in `window` starts as, or None. A read error gives
// None: the caller finds the error when it reads the same bytes.
ContainerKind DetectContainer(SourceWindow& window);

// The kind's name: "Matroska", "MPEG transport stream" ...
const char* ContainerName(ContainerKind kind);
// The kind as a file is called one: "a Matroska file", "an MPEG transport
// stream" ...
const char* ContainerPhrase(ContainerKind kind);
// What to do to get an AC3 stream out of such a file, as a clause that goes
// after "not an AC3 stream:": "extract its audio track first (for example
// with mkvextract)". Audio formats that hold no AC3 are encoded instead.
// "FILE" stands for the file.
const char* ContainerHint(ContainerKind kind);

}  // namespace engine
