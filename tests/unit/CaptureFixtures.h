// Sources like the ones people cut, built from stretches of the white-noise
// media of tests/make-media.sh: TV captures whose ad breaks drop from 5.1
// at 448 kbit/s to 2.0 at 192 kbit/s for a multiple of 7 frames (7 x 768
// bytes are 3 x 1792, so the bytes fall back into step after each break),
// recordings of three rates joined, and such captures damaged the ways
// captures are: bytes lost and as many regained further on, a header hit,
// frames missing or doubled. Also files that hold a few stray frames in
// something else, and real streams with heavy damage, for the question of
// what is a stream at all. The engine's tests and quorvane-cli's share
// them, and hold both to the byte-by-byte walk of StreamFixtures.h.
#pragma once
#include "StreamFixtures.h"

#include <fcntl.h>
#include <unistd.h>

#include <map>
#include <random>

#include "engine/StreamWalk.h"

namespace fixtures {

// A clean stream of the media with its frames, read once per test program.
struct MediaStream {
    Bytes bytes;
    std::vector<FrameSpan> frames;
};

inline const MediaStream& NoiseMedia(const std::string& name) {
    static std::map<std::string, MediaStream> read;
    auto found = read.find(name);
    if (found == read.end()) {
        MediaStream stream;
        stream.bytes = ReadMedia(name);
        stream.frames = FramesOf(stream.bytes);
        found = read.emplace(name, std::move(stream)).first;
    }
    return found->second;
}

// Frames [first, first + count) of a noise stream, named without its
// extension ("noise51-448"): the format of the case adds it.
struct Stretch {
    const char* media;
    std::size_t first;
    std::size_t count;
};

// What is done to the joined stretches, at frame `frame` of them (counted
// before any change).
struct Edit {
    enum class Kind {
        Erase,        // `count` bytes gone, from `within` bytes into the frame
        InsertJunk,   // `count` bytes of junk in front of the frame
        HitSyncword,  // the syncword overwritten with zeros
        HitSizeCode,  // the frame size in the header made larger
        Drop,         // `count` frames gone from this one on
        Double,       // the frame `count` more times right after itself
    };
    Kind kind;
    std::size_t frame;
    std::size_t count = 0;
    std::size_t within = 0;
};

using Kind = engine::StreamProblem::Kind;

struct CaptureCase {
    const char* name;
    std::vector<Stretch> stretches;
    std::vector<Edit> edits;
    // What the damage does to the count of units (-1 for a unit lost).
    int unitsGained = 0;
    // What the walk of the stream must meet, in the order of the file.
    std::vector<Kind> problems;
};

// A programme in 5.1, an ad break in 2.0, the programme again.
inline std::vector<Stretch> OneBreak() {
    return {{"noise51-448", 0, 620}, {"noise20-192", 0, 350}, {"noise51-448", 620, 620}};
}

inline const std::vector<CaptureCase>& CaptureCases() {
    static const std::vector<CaptureCase> cases = {
        {"tv_one_break", OneBreak(), {}, 0, {Kind::Change, Kind::Change}},
        // Breaks of 210, 287 and 7 frames.
        {"tv_three_breaks",
         {{"noise51-448", 0, 400},
          {"noise20-192", 0, 210},
          {"noise51-448", 400, 300},
          {"noise20-192", 210, 287},
          {"noise51-448", 700, 500},
          {"noise20-192", 497, 7},
          {"noise51-448", 1200, 300}},
         {},
         0,
         {Kind::Change, Kind::Change, Kind::Change, Kind::Change, Kind::Change, Kind::Change}},
        // 384k stereo, 640k 5.1, 384k stereo: 5 frames of 1536 bytes are 3
        // of 2560.
        {"three_files_joined",
         {{"noise20-384", 0, 300}, {"noise51-640", 0, 600}, {"noise20-384", 300, 300}},
         {},
         0,
         {Kind::Change, Kind::Change}},
        // 1000 bytes gone from the middle of frame 100, which is cut short
        // and keeps its time, and 1000 bytes of junk before frame 1000: from
        // there on every frame is where it was.
        {"bytes_lost_and_regained",
         OneBreak(),
         {{Edit::Kind::Erase, 100, 1000, 400}, {Edit::Kind::InsertJunk, 1000, 1000}},
         0,
         {Kind::Short, Kind::Change, Kind::Change, Kind::Junk}},
        // Frames of the regular size with a header byte hit: two syncwords
        // (one in the break), each a damaged frame, and a frame size that
        // claims more than the frame has, a frame cut short. All three keep
        // their time.
        {"header_hit",
         OneBreak(),
         {{Edit::Kind::HitSyncword, 300}, {Edit::Kind::HitSyncword, 720}, {Edit::Kind::HitSizeCode, 1300}},
         0,
         {Kind::Damaged, Kind::Change, Kind::Damaged, Kind::Change, Kind::Short}},
        // The break 347 frames long, no longer a multiple of 7.
        {"frames_missing",
         OneBreak(),
         {{Edit::Kind::Drop, 200, 1}, {Edit::Kind::Drop, 700, 3}, {Edit::Kind::Drop, 1500, 2}},
         -6,
         {Kind::Change, Kind::Change}},
        {"frames_doubled",
         OneBreak(),
         {{Edit::Kind::Double, 150, 1}, {Edit::Kind::Double, 800, 2}, {Edit::Kind::Double, 1400, 1}},
         4,
         {Kind::Change, Kind::Change}},
    };
    return cases;
}

// AC3 or E-AC3: the media's extension, and the sources'.
struct CaptureFormat {
    const char* name;
    const char* extension;
};
inline constexpr CaptureFormat kCaptureFormats[] = {{"ac3", ".ac3"}, {"eac3", ".ec3"}};

inline std::size_t UnitsOf(const CaptureCase& c) {
    std::size_t units = 0;
    for (const Stretch& stretch : c.stretches) units += stretch.count;
    return static_cast<std::size_t>(static_cast<long>(units) + c.unitsGained);
}

// The frame size the header of `frame` claims, made larger: AC3 by the
// next rate's size code, E-AC3 by 64 words.
inline void ClaimMore(std::uint8_t* frame) {
    const engine::FrameHeader header = engine::ParseHeader(frame, engine::kHeaderBytes).value();
    if (header.syntax == engine::Syntax::Ac3) {
        EXPECT_LT(header.frmsizecod + 2, engine::kAc3FrameSizeCodes) << "already the highest rate";
        frame[4] = static_cast<std::uint8_t>((frame[4] & 0xC0) | ((header.frmsizecod + 2) & 0x3F));
    } else {
        const int frmsiz = (((frame[2] & 0x07) << 8) | frame[3]) + 64;
        frame[2] = static_cast<std::uint8_t>((frame[2] & 0xF8) | (frmsiz >> 8));
        frame[3] = static_cast<std::uint8_t>(frmsiz & 0xFF);
    }
}

inline Bytes BuildCapture(const CaptureCase& c, const CaptureFormat& format) {
    Bytes bytes;
    std::vector<FrameSpan> frames;
    for (const Stretch& stretch : c.stretches) {
        const MediaStream& media = NoiseMedia(std::string(stretch.media) + format.extension);
        EXPECT_LE(stretch.first + stretch.count, media.frames.size()) << stretch.media;
        if (stretch.first + stretch.count > media.frames.size()) return {};
        const std::size_t begin = media.frames[stretch.first].offset;
        const FrameSpan& last = media.frames[stretch.first + stretch.count - 1];
        for (std::size_t i = 0; i < stretch.count; ++i) {
            const FrameSpan& frame = media.frames[stretch.first + i];
            frames.push_back({bytes.size() + frame.offset - begin, frame.size});
        }
        bytes.insert(bytes.end(), media.bytes.begin() + static_cast<std::ptrdiff_t>(begin),
                     media.bytes.begin() + static_cast<std::ptrdiff_t>(last.offset + last.size));
    }
    // From the back, so that the frames before each edit stay where they are.
    std::vector<Edit> edits = c.edits;
    std::sort(edits.begin(), edits.end(), [](const Edit& a, const Edit& b) { return a.frame > b.frame; });
    for (const Edit& edit : edits) {
        const FrameSpan frame = frames.at(edit.frame);
        const auto at = bytes.begin() + static_cast<std::ptrdiff_t>(frame.offset);
        switch (edit.kind) {
        case Edit::Kind::Erase:
            bytes.erase(at + static_cast<std::ptrdiff_t>(edit.within),
                        at + static_cast<std::ptrdiff_t>(edit.within + edit.count));
            break;
        case Edit::Kind::InsertJunk: bytes = WithInserted(std::move(bytes), frame.offset, Junk(edit.count)); break;
        case Edit::Kind::HitSyncword:
            bytes[frame.offset] = 0;
            bytes[frame.offset + 1] = 0;
            break;
        case Edit::Kind::HitSizeCode: ClaimMore(bytes.data() + frame.offset); break;
        case Edit::Kind::Drop: {
            const FrameSpan& end = frames.at(edit.frame + edit.count - 1);
            bytes.erase(at, bytes.begin() + static_cast<std::ptrdiff_t>(end.offset + end.size));
            break;
        }
        case Edit::Kind::Double: {
            const Bytes copy(at, at + static_cast<std::ptrdiff_t>(frame.size));
            for (std::size_t i = 0; i < edit.count; ++i)
                bytes = WithInserted(std::move(bytes), frame.offset + frame.size, copy);
            break;
        }
        }
    }
    return bytes;
}

// ---------------------------------------------------------------------------
// What the byte-by-byte walk says a job must write and report.

class Reference {
public:
    explicit Reference(const Bytes& bytes) : bytes_(bytes), walk_(WalkByBytes(bytes)) {}

    const BruteForceWalk& walk() const { return walk_; }
    std::size_t Units() const { return walk_.units.size(); }
    std::int64_t Size() const { return static_cast<std::int64_t>(bytes_.size()); }
    std::int64_t Leading() const { return walk_.units.empty() ? 0 : walk_.units.front().offset; }

    // Where an output that starts or ends at `unit` does: the first at byte
    // 0, past the last at the end of the file.
    std::int64_t Position(std::size_t unit) const {
        if (unit >= Units()) return Size();
        return unit == 0 ? 0 : walk_.units[unit].offset;
    }
    std::int64_t Tick(std::size_t unit) const {
        return unit >= Units() ? walk_.durationTicks : walk_.units[unit].tick;
    }
    // The unit that holds `tick`; Units() at or past the duration.
    std::size_t UnitOfTime(std::int64_t tick) const {
        return tick >= walk_.durationTicks ? Units() : walk_.UnitAtTime(tick);
    }
    // The last unit that starts at or before byte `offset`; 0 before the
    // first, Units() at or past the end of the file.
    std::size_t UnitOfByte(std::int64_t offset) const {
        if (offset >= Size()) return Units();
        const auto after = std::upper_bound(walk_.units.begin(), walk_.units.end(), offset,
                                            [](std::int64_t o, const WalkedUnit& unit) { return o < unit.offset; });
        return after == walk_.units.begin() ? 0 : static_cast<std::size_t>(after - walk_.units.begin() - 1);
    }
    // What an output of units [first, last) holds: the leading bytes in
    // front when it starts later than byte 0.
    std::string OutputOf(std::size_t first, std::size_t last) const {
        std::string out;
        if (Position(first) != 0) out.append(bytes_.begin(), bytes_.begin() + Leading());
        out.append(bytes_.begin() + Position(first), bytes_.begin() + Position(last));
        return out;
    }

private:
    const Bytes& bytes_;
    BruteForceWalk walk_;
};

// "HH:MM:SS.mmm" of ticks, rounded to the nearest millisecond.
inline std::string Clock(std::int64_t ticks) {
    const std::int64_t ms = (ticks + engine::kTicksPerMillisecond / 2) / engine::kTicksPerMillisecond;
    char text[64];
    std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld.%03lld", static_cast<long long>(ms / 3600000),
                  static_cast<long long>(ms / 60000 % 60), static_cast<long long>(ms / 1000 % 60),
                  static_cast<long long>(ms % 1000));
    return text;
}

// ---------------------------------------------------------------------------
// Stray frames, and real streams with heavy damage.

// A file as runs of bytes and holes (of a sparse file: nothing written).
struct FilePiece {
    Bytes bytes;
    std::int64_t hole = 0;
};

struct StrayCase {
    const char* name;
    std::vector<FilePiece> pieces;
    bool opens;
};

// Bytes of a fixed pseudo-random sequence.
inline Bytes Noise(std::size_t count, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (std::uint8_t& byte : bytes) byte = static_cast<std::uint8_t>(random() >> 24);
    return bytes;
}

inline Bytes Text(std::size_t count) {
    static const std::string line = "Recorded on channel 4, 20:15 to 22:00. Ad breaks at 20:41 and 21:23.\n";
    Bytes text(count);
    for (std::size_t i = 0; i < count; ++i) text[i] = static_cast<std::uint8_t>(line[i % line.size()]);
    return text;
}

// Frames [first, first + count) of a noise stream, by its full name.
inline Bytes FramesOfMedia(const std::string& name, std::size_t first, std::size_t count) {
    const MediaStream& media = NoiseMedia(name);
    const FrameSpan& last = media.frames.at(first + count - 1);
    return Bytes(media.bytes.begin() + static_cast<std::ptrdiff_t>(media.frames.at(first).offset),
                 media.bytes.begin() + static_cast<std::ptrdiff_t>(last.offset + last.size));
}

// `filler` with `frames` frames at a time of a noise stream put in at each
// of `at` (offsets into the filler), frame 40 on.
inline Bytes WithFramesAt(Bytes filler, const std::string& media, std::size_t frames,
                          const std::vector<std::size_t>& at) {
    for (std::size_t i = at.size(); i-- > 0;)
        filler = WithInserted(std::move(filler), at[i], FramesOfMedia(media, 40 + 10 * i, frames));
    return filler;
}

// `count` frames of a noise stream from `first`, with `junk` bytes of
// noise after every `every` frames.
inline Bytes WithBursts(const std::string& media, std::size_t first, std::size_t count, std::size_t every,
                        std::size_t junk) {
    Bytes out;
    for (std::size_t i = 0; i < count; i += every) {
        const Bytes frames = FramesOfMedia(media, first + i, std::min(every, count - i));
        out.insert(out.end(), frames.begin(), frames.end());
        const Bytes burst = Noise(junk, static_cast<unsigned>(i));
        out.insert(out.end(), burst.begin(), burst.end());
    }
    return out;
}

inline const std::vector<StrayCase>& StrayCases() {
    constexpr std::size_t kMiB = 1 << 20;
    static const std::vector<StrayCase> cases = {
        // A few frames with their CRCs whole, each on its own.
        {"noise_with_stray_frames",
         {{WithFramesAt(Noise(3 * kMiB, 1), "noise51-448.ac3", 1, {1000, 400000, 900000, 1500000, 2200000, 2900000})}},
         false},
        {"text_with_stray_frames",
         {{WithFramesAt(Text(kMiB), "noise20-192.ec3", 1, {5000, 300000, 600000, 1000000})}},
         false},
        // Frames in pairs that follow each other, still strays.
        {"noise_with_stray_pairs",
         {{WithFramesAt(Noise(2 * kMiB, 2), "noise20-192.ac3", 2, {100, 500000, 1000000, 1500000, 2000000})}},
         false},
        // More garbage than stream, in one burst: the chain breaks once.
        {"burst_larger_than_the_stream",
         {{Concatenated(Concatenated(FramesOfMedia("noise51-448.ac3", 0, 600), Noise(4 * kMiB, 3)),
                        FramesOfMedia("noise51-448.ac3", 600, 600))}},
         true},
        // Broken every 3 frames, by bursts smaller than the frames between.
        {"a_burst_every_three_frames", {{WithBursts("noise51-448.ec3", 0, 1200, 3, 2000)}}, true},
        {"zeroed_block",
         {{Concatenated(Concatenated(FramesOfMedia("noise51-448.ec3", 0, 700), Bytes(4 * kMiB, 0)),
                        FramesOfMedia("noise51-448.ec3", 700, 700))}},
         true},
        // Broken every 2 frames, and a hole a hundred times the stream's size:
        // counted as damage, the hole would make it stray frames.
        {"sparse_with_a_large_hole",
         {{WithBursts("noise20-192.ac3", 0, 100, 2, 300)},
          {{}, 16 * std::int64_t{kMiB}},
          {WithBursts("noise20-192.ac3", 100, 100, 2, 300)}},
         true},
    };
    return cases;
}

// The file's bytes, holes as zeros.
inline Bytes BytesOf(const StrayCase& c) {
    Bytes bytes;
    for (const FilePiece& piece : c.pieces) {
        bytes.insert(bytes.end(), piece.bytes.begin(), piece.bytes.end());
        bytes.resize(bytes.size() + static_cast<std::size_t>(piece.hole), 0);
    }
    return bytes;
}

// Writes the file with its holes left unwritten. Whether the file system
// keeps them as holes is up to it: HasHoles says.
inline void WriteSparse(const std::string& path, const StrayCase& c) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0) << path;
    off_t end = 0;
    for (const FilePiece& piece : c.pieces) {
        ASSERT_EQ(::pwrite(fd, piece.bytes.data(), piece.bytes.size(), end),
                  static_cast<ssize_t>(piece.bytes.size()));
        end += static_cast<off_t>(piece.bytes.size()) + piece.hole;
    }
    ASSERT_EQ(::ftruncate(fd, end), 0);
    ::close(fd);
}

inline bool HasHoles(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return false;
    const off_t size = ::lseek(fd, 0, SEEK_END);
    const off_t hole = ::lseek(fd, 0, SEEK_HOLE);
    ::close(fd);
    return hole >= 0 && hole < size;
}

}  // namespace fixtures
