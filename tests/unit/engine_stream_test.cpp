// The stream rules held against real encoded streams, AC3 and E-AC3, clean
// and damaged: what opening finds (units, duration, leading bytes), where
// times and bytes fall, that the parts of a split join to the source, and
// what the check reports. Every expectation comes from how the damaged
// stream was made and from a byte-by-byte walk of it, never from the engine.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <tuple>

#include "StreamFixtures.h"
#include "engine/ByteSource.h"
#include "engine/FrameChain.h"
#include "engine/JobPlanner.h"
#include "engine/Source.h"
#include "engine/StreamCheck.h"

namespace {

using engine::StreamProblem;
using fixtures::Bytes;

// ---------------------------------------------------------------------------
// The header decoder, on headers made by hand.

// Writes fields most significant bit first, as the headers hold them.
class HeaderBits {
public:
    // Sets only the bits that are 1, by ORing into a buffer that starts at zero, so each bit
    // position may be written just once; bit_ carries over between calls so chained Puts lay
    // fields end to end. Example: Put(2, 3) on a fresh writer sets the top two bits of byte 0
    // (0xC0) and leaves bit_ at 2.
    HeaderBits& Put(int bits, int value) {
        // Counts i down from bits - 1, so the highest of the low `bits` bits of value goes out
        // first; bits above that in value are ignored.
        for (int i = bits - 1; i >= 0; --i, ++bit_)
            if ((value >> i) & 1) bytes_[bit_ / 8] |= static_cast<std::uint8_t>(0x80 >> (bit_ % 8));
        return *this;
    }
    // Always the whole 16-byte buffer, whatever was written; bytes past the last field stay zero.
    const Bytes& bytes() const { return bytes_; }

private:
    // 128 bits of room; the longest header built here, AC3 with acmod 7, takes 58 bits.
    Bytes bytes_ = Bytes(16, 0);
    std::size_t bit_ = 0;
};

// Lays out an AC3 header as the decoder reads it: syncword, a zero 16-bit CRC word, fscod,
// frmsizecod, bsid, a zero 3-bit field, acmod, then the 2-bit fields whose presence depends on
// acmod (all zero), then the lfe bit.
Bytes Ac3Header(int fscod, int frmsizecod, int bsid, int acmod, bool lfe) {
    HeaderBits h;
    h.Put(16, 0x0B77).Put(16, 0).Put(2, fscod).Put(6, frmsizecod).Put(5, bsid).Put(3, 0).Put(3, acmod);
    // These three conditions decide where the lfe bit lands. For acmod 7 the first two hold (4
    // extra bits), for acmod 2 only the third (2 bits), for acmod 1 none.
    if ((acmod & 1) && acmod != 1) h.Put(2, 0);
    if (acmod & 4) h.Put(2, 0);
    if (acmod == 2) h.Put(2, 0);
    h.Put(1, lfe ? 1 : 0);
    return h.bytes();
}

// fscod 3 takes fscod2 in place of numblkscod.
Bytes Eac3Header(int strmtyp, int substreamid, int frmsiz, int fscod, int numblkscod, int acmod, bool lfe,
                 int bsid = 16) {
    HeaderBits h;
    // frmsiz is the frame length in 16-bit words less one, so 767 gives 768 words, or 1536 bytes,
    // as the table below expects; 63 gives 128 bytes and 383 gives 768.
    h.Put(16, 0x0B77).Put(2, strmtyp).Put(3, substreamid).Put(11, frmsiz).Put(2, fscod).Put(2, numblkscod);
    // bsid comes last here and defaults to 16, so a caller changes it only to test a refused
    // value.
    h.Put(3, acmod).Put(1, lfe ? 1 : 0).Put(5, bsid);
    return h.bytes();
}

// Takes its argument by value and shrinks that copy; here it cuts a full header down to 7 bytes
// for the TooShort case.
Bytes FirstBytes(Bytes bytes, std::size_t count) {
    bytes.resize(count);
    return bytes;
}

// One row of the decoder table; for a refused header only name, bytes and error matter, since the
// test stops before reading the rest.
struct HeaderCase {
    const char* name;
    Bytes bytes;
    engine::HeaderError error;
    // For a valid header:
    engine::Syntax syntax = engine::Syntax::Ac3;
    int frameBytes = 0;
    int sampleRate = 0;
    int samples = 0;
    int bitRate = 0;
    int channels = 0;
    // Defaults to true; only the dependent frame and the frame of independent substream 1 set it
    // false.
    bool startsUnit = true;
};

// The sizes follow from rate and samples. AC3 at 48 kHz and 384k: 384000 * 1536 / (8 * 48000) =
// 1536 bytes. At 44.1 kHz and 192k that is about 835.9, so the even code gives 834 and the odd
// code one 16-bit word more, 836. For E-AC3 the rate comes from the size: 128 bytes * 8 * 48000 /
// 256 samples = 192000.
TEST(FrameHeaderTest, DecodesAndRefusesHandMadeHeaders) {
    using E = engine::HeaderError;
    using S = engine::Syntax;
    // bsid 9 and 10 keep the frame size but divide the sample rate and bit rate by 2 and 4: fscod
    // 2 with size code 0 gives 192 bytes at 8 kHz and 8000 bits a second.
    const HeaderCase cases[] = {
        {"ac3 bsid 8, 48 kHz 384k 2.0", Ac3Header(0, 28, 8, 2, false), E::None, S::Ac3, 1536, 48000, 1536, 384000, 2},
        {"ac3 44.1 kHz odd size code", Ac3Header(1, 21, 8, 7, true), E::None, S::Ac3, 836, 44100, 1536, 192000, 6},
        {"ac3 44.1 kHz even size code", Ac3Header(1, 20, 8, 7, true), E::None, S::Ac3, 834, 44100, 1536, 192000, 6},
        {"ac3 bsid 9 halves the rate", Ac3Header(0, 28, 9, 2, false), E::None, S::Ac3, 1536, 24000, 1536, 192000, 2},
        {"ac3 bsid 10 quarters it", Ac3Header(2, 0, 10, 1, false), E::None, S::Ac3, 192, 8000, 1536, 8000, 1},
        {"ac3 fscod 3", Ac3Header(3, 28, 8, 2, false), E::ReservedSampleRate},
        {"ac3 frmsizecod 38", Ac3Header(0, 38, 8, 2, false), E::FrameSizeCodeTooLarge},
        {"eac3 bsid 16, 5.1", Eac3Header(0, 0, 767, 0, 3, 7, true), E::None, S::Eac3, 1536, 48000, 1536, 384000, 6},
        {"eac3 one block", Eac3Header(0, 0, 63, 0, 0, 2, false), E::None, S::Eac3, 128, 48000, 256, 192000, 2},
        {"eac3 fscod2 1 is 22.05 kHz", Eac3Header(0, 0, 383, 3, 1, 2, false), E::None, S::Eac3, 768, 22050, 1536,
         88200, 2},
        {"eac3 dependent frame", Eac3Header(1, 0, 191, 0, 3, 2, false), E::None, S::Eac3, 384, 48000, 1536, 96000,
         2, false},
        {"eac3 independent substream 1", Eac3Header(0, 1, 191, 0, 3, 2, false), E::None, S::Eac3, 384, 48000, 1536,
         96000, 2, false},
        {"eac3 converted from ac3", Eac3Header(2, 0, 191, 0, 3, 2, false), E::None, S::Eac3, 384, 48000, 1536,
         96000, 2, true},
        {"eac3 strmtyp 3", Eac3Header(3, 0, 767, 0, 3, 7, true), E::ReservedStreamType},
        {"eac3 fscod2 3", Eac3Header(0, 0, 767, 3, 3, 7, true), E::ReservedSampleRate},
        {"eac3 frame smaller than its header", Eac3Header(0, 0, 2, 0, 3, 2, false), E::FrameTooSmall},
        {"bsid 17", Eac3Header(0, 0, 767, 0, 3, 7, true, 17), E::BadBsid},
        {"no syncword", Bytes(16, 0x0B), E::NoSyncword},
        {"seven bytes", FirstBytes(Ac3Header(0, 28, 8, 2, false), 7), E::TooShort},
    };
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each buffer is the full 16 bytes except for the 7-byte case, so only that one tests the
        // length check.
        const engine::HeaderResult result = engine::DecodeHeader(c.bytes.data(), c.bytes.size());
        EXPECT_EQ(result.error, c.error);
        // ASSERT, not EXPECT: a header present with an error, or missing without one, would make
        // the field checks below meaningless.
        ASSERT_EQ(result.header.has_value(), c.error == E::None);
        // Refused headers end here; the table gives no field values for them.
        if (!result.header) continue;
        const engine::FrameHeader& h = *result.header;
        EXPECT_EQ(h.syntax, c.syntax);
        EXPECT_EQ(h.frameBytes, c.frameBytes);
        EXPECT_EQ(h.sampleRate, c.sampleRate);
        EXPECT_EQ(h.samples, c.samples);
        EXPECT_EQ(h.bitRate, c.bitRate);
        // Channels include the lfe channel: acmod 7 with lfe gives 6, acmod 1 gives 1.
        EXPECT_EQ(h.Channels(), c.channels);
        EXPECT_EQ(h.StartsUnit(), c.startsUnit);
    }
}

// ---------------------------------------------------------------------------
// The streams: the media of tests/make-media.sh, and one built from two.

struct Format {
    const char* name;
    // Called only once per format, through Clean, which keeps the result.
    std::function<Bytes()> make;
    // Becomes the extension of the path the scenario tests open the source under.
    const char* extension;
};

const Format kFormats[] = {
    {"ac3_48k", [] { return fixtures::ReadMedia("tone48.ac3"); }, ".ac3"},
    {"ac3_44k", [] { return fixtures::ReadMedia("tone44.ac3"); }, ".ac3"},
    {"ac3_32k", [] { return fixtures::ReadMedia("tone32.ac3"); }, ".ac3"},
    {"eac3_stereo", [] { return fixtures::ReadMedia("tone48.ec3"); }, ".ec3"},
    {"eac3_5_1", [] { return fixtures::ReadMedia("surround48.ec3"); }, ".ec3"},
    {"eac3_44k", [] { return fixtures::ReadMedia("tone44.ec3"); }, ".ec3"},
    {"eac3_32k", [] { return fixtures::ReadMedia("tone32.ec3"); }, ".ec3"},
    {"eac3_dependent",
     [] {
         // Built from two files: the 5.1 stream and a 96k stereo stream, which takes the role of
         // the dependent substream.
         return fixtures::WithDependentSubstream(fixtures::ReadMedia("surround48.ec3"),
                                                 fixtures::ReadMedia("tone48-96k.ec3"));
     },
     ".ec3"},
};

// A clean stream by its units: where each starts, and its frames.
struct CleanStream {
    // The source stream, kept whole so scenarios can damage copies of it.
    Bytes bytes;
    struct Unit {
        std::size_t offset;
        // The unit's first frame and any frames that follow it up to the next unit start, such as
        // a dependent substream's frame.
        std::vector<fixtures::FrameSpan> frames;
    };
    // Each starts at a frame whose header starts a unit; frames ahead of the first such frame
    // belong to no unit, which the empty check below enforces.
    std::vector<Unit> units;
    // Ticks a unit lasts, taken from the first frame alone; a clean stream is taken to start with
    // a frame at offset 0.
    std::int64_t unitTicks = 0;

    explicit CleanStream(Bytes stream) : bytes(std::move(stream)) {
        for (const fixtures::FrameSpan& frame : fixtures::FramesOf(bytes)) {
            if (fixtures::HeaderAt(bytes, frame.offset).StartsUnit()) units.push_back({frame.offset, {}});
            if (!units.empty()) units.back().frames.push_back(frame);
        }
        const engine::FrameHeader first = fixtures::HeaderAt(bytes, 0);
        // Divides before multiplying, in the same form as the 44.1 kHz duration expected at the
        // end of this file.
        unitTicks = first.samples * (engine::kTicksPerSecond / first.sampleRate);
    }
    std::size_t count() const { return units.size(); }
};

// Builds each format's stream once, on first request, and keeps it for the rest of the run; the
// returned reference stays valid because the map holds the stream through a unique_ptr.
const CleanStream& Clean(const Format& format) {
    static std::map<std::string, std::unique_ptr<CleanStream>> made;
    // operator[] inserts an empty pointer the first time a name is seen, which the next line
    // fills.
    std::unique_ptr<CleanStream>& stream = made[format.name];
    if (!stream) stream = std::make_unique<CleanStream>(format.make());
    return *stream;
}

// ---------------------------------------------------------------------------
// The damage, one kind a scenario.

struct ExpectedProblem {
    StreamProblem::Kind kind;
    // Where the problem starts in the damaged stream.
    std::int64_t offset;
    // Bytes the problem covers, from offset.
    std::int64_t length;
    std::int64_t unitsBefore;  // the time, in units of the stream
};

struct Damaged {
    Bytes bytes;
    // Checked in SetUp against the independent walk before any engine test runs.
    std::size_t units;  // units of the damaged stream
    std::vector<ExpectedProblem> problems;
};

struct Scenario {
    const char* name;
    // Builds its damage from the cached clean stream and gives back a new byte vector, leaving the
    // cache untouched.
    std::function<Damaged(const CleanStream&)> make;
};

// Bytes inserted by both mid-stream junk scenarios.
constexpr std::size_t kJunk = 333;

// Positions are fractions of the unit count, so with 1000 units the junk goes before unit 333, the
// cut into unit 500 and the flip into unit 666.
const Scenario kScenarios[] = {
    {"clean", [](const CleanStream& s) { return Damaged{s.bytes, s.count(), {}}; }},
    // Leading bytes are no problem: they go in front of every part.
    {"junk_before",
     [](const CleanStream& s) {
         // 1000 junk bytes at offset 0 move every unit by 1000 but add none and report nothing.
         return Damaged{fixtures::WithInserted(s.bytes, 0, fixtures::Junk(1000)), s.count(), {}};
     }},
    // A few units in, where the index's first run has barely begun.
    {"junk_near_start",
     [](const CleanStream& s) {
         // Index 5 is safe because SetUp requires at least 100 units; the junk sits before unit 5
         // and is timed at 5 units.
         const std::size_t at = s.units[5].offset;
         return Damaged{fixtures::WithInserted(s.bytes, at, fixtures::Junk(kJunk)),
                        s.count(),
                        {{StreamProblem::Kind::Junk, static_cast<std::int64_t>(at), kJunk, 5}}};
     }},
    {"junk_between",
     [](const CleanStream& s) {
         const std::size_t k = s.count() / 3;
         // Inserting exactly at a unit start leaves every frame whole, so the only problem is the
         // junk itself.
         const std::size_t at = s.units[k].offset;
         return Damaged{fixtures::WithInserted(s.bytes, at, fixtures::Junk(kJunk)),
                        s.count(),
                        {{StreamProblem::Kind::Junk, static_cast<std::int64_t>(at), kJunk,
                          static_cast<std::int64_t>(k)}}};
     }},
    // 100 bytes gone from the middle of a unit's first frame: the frame cut
    // short keeps the unit's time.
    {"frame_cut_short",
     [](const CleanStream& s) {
         const std::size_t k = s.count() / 2;
         const fixtures::FrameSpan frame = s.units[k].frames.front();
         // Removes 100 bytes from the middle of the frame: for a 1536-byte frame, bytes 768 to
         // 867, which leaves a 1436-byte frame at the same offset.
         return Damaged{fixtures::WithoutBytes(s.bytes, frame.offset + frame.size / 2, 100),
                        s.count(),
                        {{StreamProblem::Kind::Short, static_cast<std::int64_t>(frame.offset),
                          static_cast<std::int64_t>(frame.size - 100), static_cast<std::int64_t>(k)}}};
     }},
    // The very first frame cut short is only leading bytes.
    {"first_frame_cut_short",
     [](const CleanStream& s) {
         const fixtures::FrameSpan frame = s.units[0].frames.front();
         // One unit fewer and no problems: the remaining bytes of that frame count as leading
         // bytes.
         return Damaged{fixtures::WithoutBytes(s.bytes, frame.offset + frame.size / 2, 100), s.count() - 1, {}};
     }},
    {"truncated_last_frame",
     [](const CleanStream& s) {
         const fixtures::FrameSpan frame = s.units.back().frames.back();
         // Cuts the file at the half of its last frame: of a 1536-byte frame 768 bytes remain,
         // reported at the last unit's time; the unit count does not drop.
         return Damaged{fixtures::TruncatedTo(s.bytes, frame.offset + frame.size / 2),
                        s.count(),
                        {{StreamProblem::Kind::Truncated, static_cast<std::int64_t>(frame.offset),
                          static_cast<std::int64_t>(frame.size / 2), static_cast<std::int64_t>(s.count() - 1)}}};
     }},
    {"trailing_junk",
     [](const CleanStream& s) {
         // Junk starts at the old end, timed at the end of the stream, count units in.
         return Damaged{fixtures::Concatenated(s.bytes, fixtures::Junk(500)),
                        s.count(),
                        {{StreamProblem::Kind::Junk, static_cast<std::int64_t>(s.bytes.size()), 500,
                          static_cast<std::int64_t>(s.count())}}};
     }},
    // In the unit's last frame: with a dependent substream, a frame that
    // starts no unit and lies in one.
    {"flipped_byte",
     [](const CleanStream& s) {
         const std::size_t k = 2 * s.count() / 3;
         const fixtures::FrameSpan frame = s.units[k].frames.back();
         // Flips a byte mid-frame, so the whole frame, not just that byte, is reported.
         return Damaged{fixtures::WithByteFlipped(s.bytes, frame.offset + frame.size / 2),
                        s.count(),
                        {{StreamProblem::Kind::Crc, static_cast<std::int64_t>(frame.offset),
                          static_cast<std::int64_t>(frame.size), static_cast<std::int64_t>(k)}}};
     }},
};

// ---------------------------------------------------------------------------
// Every scenario on every format.

// By name, in the test's messages.
void PrintTo(const Format* format, std::ostream* out) { *out << format->name; }
// Gives each test parameter by name in messages, instead of as a pointer value.
void PrintTo(const Scenario* scenario, std::ostream* out) { *out << scenario->name; }

// Each test pairs one format with one scenario; SetUp builds the damaged stream, checks it with
// the walk, and opens it in the engine.
class StreamScenarioTest : public ::testing::TestWithParam<std::tuple<const Format*, const Scenario*>> {
protected:
    void SetUp() override {
        format_ = std::get<0>(GetParam());
        const CleanStream& clean = Clean(*format_);
        // Guarantees the unit indexes and fractions the scenarios use exist and differ.
        ASSERT_GE(clean.count(), 100u);
        unitTicks_ = clean.unitTicks;
        damaged_ = std::get<1>(GetParam())->make(clean);
        // The walk is the test's own reading of the damaged bytes; every expected boundary comes
        // from it.
        walk_ = fixtures::WalkByBytes(damaged_.bytes);
        // The damage is what the scenario meant it to be.
        ASSERT_EQ(walk_.units.size(), damaged_.units);
        memory_ = std::make_unique<engine::MemorySource>(damaged_.bytes);
        // The path sits in this test's temp folder and carries the format's extension.
        const engine::OpenResult opened = engine::OpenSourceFrom(*memory_, temp_ / (std::string("source") + format_->extension));
        ASSERT_TRUE(opened.source) << "open error " << static_cast<int>(opened.error);
        source_ = opened.source;
        window_ = std::make_unique<engine::SourceWindow>(*memory_);
        reader_ = std::make_unique<engine::FrameReader>(*window_);
    }

    std::int64_t Size() const { return static_cast<std::int64_t>(damaged_.bytes.size()); }

    // Where a boundary must fall: the start of a unit, 0 for the first
    // (its part holds the leading bytes), the end of the file past the last.
    std::int64_t PositionOfUnit(std::size_t unit) const {
        // Any index past the last unit maps to the end of the file, which lets time and byte
        // lookups past the stream agree.
        if (unit >= walk_.units.size()) return Size();
        return unit == 0 ? 0 : walk_.units[unit].offset;
    }
    std::int64_t ExpectedOfTime(std::int64_t tick) const {
        // Ticks at or past the duration map to the end of the file, so the last part always closes
        // there.
        if (tick >= walk_.durationTicks) return Size();
        return PositionOfUnit(walk_.UnitAtTime(tick));
    }
    std::int64_t ExpectedOfByte(std::int64_t offset) const {
        if (offset >= Size()) return Size();
        const std::optional<std::int64_t> start = walk_.UnitAtOrBefore(offset);
        // Offsets in the leading bytes, or in the first unit, map to 0. With 1000 junk bytes in
        // front, offsets 500 and 1200 both give 0; an offset in the second unit gives that unit's
        // start.
        return !start || *start == walk_.units.front().offset ? 0 : *start;
    }

    // The parts, joined with the leading bytes left out of all but the
    // first, are the source byte for byte; each starts where `expected`
    // says.
    void ExpectPartsJoinToSource(const engine::PlanResult& planned, const std::vector<std::int64_t>& expectedStarts) {
        // The message names which output failed.
        ASSERT_EQ(planned.error, engine::PlanError::None) << "output " << planned.output;
        const std::vector<engine::PlannedOutput>& outputs = planned.plan.outputs;
        ASSERT_EQ(outputs.size(), expectedStarts.size());
        // Leading bytes are whatever precedes the first frame, as the engine found it on opening;
        // the opening test checks that against the walk.
        const std::int64_t leading = source_->firstFrameOffset();
        std::int64_t joined = 0;
        for (std::size_t i = 0; i < outputs.size(); ++i) {
            SCOPED_TRACE("part " + std::to_string(i));
            const std::vector<engine::Piece>& pieces = outputs[i].pieces;
            ASSERT_FALSE(pieces.empty());
            // A part's last piece is its run of source bytes; any earlier piece is the copied
            // leading bytes.
            const engine::Piece& range = pieces.back();
            // Parts after the first get the leading bytes as a separate piece, [0, leading); the
            // first part already holds them, since its range starts at 0.
            if (i > 0 && leading > 0) {
                ASSERT_EQ(pieces.size(), 2u);
                EXPECT_EQ(pieces[0].begin, 0);
                EXPECT_EQ(pieces[0].end, leading);
            } else {
                EXPECT_EQ(pieces.size(), 1u);
            }
            EXPECT_EQ(range.begin, expectedStarts[i]);
            // Each range starts where the previous ended, so the ranges cover the file with no gap
            // or overlap.
            EXPECT_EQ(range.begin, joined);
            // No part may be empty.
            EXPECT_LT(range.begin, range.end);
            joined = range.end;
        }
        // The last range must end at the file's end.
        EXPECT_EQ(joined, Size());
    }

    const Format* format_ = nullptr;
    std::int64_t unitTicks_ = 0;
    Damaged damaged_;
    fixtures::BruteForceWalk walk_;
    fixtures::TempFolder temp_;
    std::unique_ptr<engine::MemorySource> memory_;
    std::shared_ptr<const engine::Source> source_;
    // Declared after memory_, so it is destroyed before it.
    std::unique_ptr<engine::SourceWindow> window_;
    // Declared last, so it is destroyed before the window it was built on.
    std::unique_ptr<engine::FrameReader> reader_;
};

TEST_P(StreamScenarioTest, OpeningCountsTheUnitsOfTheWalk) {
    EXPECT_EQ(source_->unitCount(), static_cast<std::int64_t>(walk_.units.size()));
    EXPECT_EQ(source_->durationTicks(), walk_.durationTicks);
    // Ties the duration to the count the scenario declared: for first_frame_cut_short, one unit
    // less than the clean stream.
    EXPECT_EQ(source_->durationTicks(), static_cast<std::int64_t>(damaged_.units) * unitTicks_);
    // For junk_before this is 1000; for a clean stream, 0.
    EXPECT_EQ(source_->firstFrameOffset(), walk_.units.front().offset);
    EXPECT_EQ(source_->size(), Size());
}

TEST_P(StreamScenarioTest, TimesFallOnUnitStarts) {
    // A negative tick, and ticks up to two units past the end, are asked too.
    const engine::Boundaries at(*source_);
    const std::int64_t duration = walk_.durationTicks;
    // A step of a third of a unit and a tick more lands at every phase
    // within the units; each unit's first tick and the tick before it are
    // the edges.
    for (std::int64_t tick = -unitTicks_; tick <= duration + 2 * unitTicks_; tick += unitTicks_ / 3 + 1)
        ASSERT_EQ(at.OfTime(tick), ExpectedOfTime(tick)) << "tick " << tick;
    for (const fixtures::WalkedUnit& unit : walk_.units) {
        // The first tick of each unit and the tick before it must fall on different sides of its
        // start.
        ASSERT_EQ(at.OfTime(unit.tick), ExpectedOfTime(unit.tick)) << "tick " << unit.tick;
        ASSERT_EQ(at.OfTime(unit.tick - 1), ExpectedOfTime(unit.tick - 1)) << "tick " << unit.tick - 1;
    }
}

TEST_P(StreamScenarioTest, BytesFallOnUnitStarts) {
    const engine::Boundaries at(*source_);
    std::int64_t previous = 0;
    // 331 bytes a step, running 10 bytes past the end of the file.
    for (std::int64_t offset = 0; offset <= Size() + 10; offset += 331) {
        const std::int64_t position = at.OfByte(offset);
        ASSERT_EQ(position, ExpectedOfByte(offset)) << "byte " << offset;
        // Boundaries never decrease as the offset grows.
        ASSERT_GE(position, previous) << "byte " << offset;
        previous = position;
    }
    // Probes one byte either side of each unit start; for a unit at offset 0 this includes offset
    // -1.
    for (const fixtures::WalkedUnit& unit : walk_.units)
        for (std::int64_t offset = unit.offset - 1; offset <= unit.offset + 1; ++offset)
            ASSERT_EQ(at.OfByte(offset), ExpectedOfByte(offset)) << "byte " << offset;
}

TEST_P(StreamScenarioTest, EqualPartsJoinToTheSource) {
    // 16 parts is still fewer than the 100 units SetUp requires.
    for (const long long count : {1LL, 2LL, 3LL, 7LL, 16LL}) {
        SCOPED_TRACE(std::to_string(count) + " parts");
        std::vector<std::int64_t> starts;
        for (long long k = 0; k < count; ++k)
            starts.push_back(ExpectedOfByte(static_cast<std::int64_t>(static_cast<__int128>(Size()) * k / count)));
        ExpectPartsJoinToSource(engine::PlanEqualParts(*source_, count, temp_.Path()), starts);
    }
}

TEST_P(StreamScenarioTest, PartsByDurationJoinToTheSource) {
    const std::int64_t duration = walk_.durationTicks;
    for (const std::int64_t partTicks : {engine::TicksFromSeconds(5), engine::TicksFromMilliseconds(7250),
                                         100 * unitTicks_, duration - 1, duration}) {
        SCOPED_TRACE(std::to_string(partTicks) + " ticks a part");
        std::vector<std::int64_t> starts;
        // A part starts at every multiple of partTicks below the duration, each snapped to its
        // unit's start.
        for (std::int64_t k = 0; k * partTicks < duration; ++k) starts.push_back(ExpectedOfTime(k * partTicks));
        ExpectPartsJoinToSource(engine::PlanPartsByDuration(*source_, partTicks, temp_.Path()), starts);
    }
}

TEST_P(StreamScenarioTest, CheckReportsExactlyTheDamage) {
    // Reads the bytes through memory_, not through the opened source's path.
    const engine::CheckReport report = engine::CheckStream(*source_, *memory_);
    EXPECT_EQ(report.status, engine::CheckReport::Status::Done);
    EXPECT_EQ(report.units, static_cast<std::int64_t>(walk_.units.size()));
    // Problems are compared in order, so the check must report them sorted as the scenarios list
    // them.
    ASSERT_EQ(report.problems.size(), damaged_.problems.size());
    for (std::size_t i = 0; i < report.problems.size(); ++i) {
        const StreamProblem& got = report.problems[i];
        const ExpectedProblem& want = damaged_.problems[i];
        SCOPED_TRACE("problem " + std::to_string(i));
        EXPECT_EQ(got.kind, want.kind) << engine::ProblemKindName(got.kind);
        EXPECT_EQ(got.offset, want.offset);
        EXPECT_EQ(got.length, want.length);
        // The expected time is the scenario's unit count before the damage, in ticks.
        EXPECT_EQ(got.tick, want.unitsBefore * unitTicks_);
    }
}

// Every format with every scenario: 8 formats and 9 scenarios make 72 tests. The pointers are into
// the constant arrays, so they stay valid for the whole run.
std::vector<std::tuple<const Format*, const Scenario*>> AllCases() {
    std::vector<std::tuple<const Format*, const Scenario*>> cases;
    for (const Format& format : kFormats)
        for (const Scenario& scenario : kScenarios) cases.emplace_back(&format, &scenario);
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Streams, StreamScenarioTest, ::testing::ValuesIn(AllCases()),
                         [](const ::testing::TestParamInfo<StreamScenarioTest::ParamType>& info) {
                             // Joins the two names with an underscore, as in ac3_48k_junk_before;
                             // both parts hold only letters, digits and underscores.
                             return std::string(std::get<0>(info.param)->name) + "_" +
                                    std::get<1>(info.param)->name;
                         });

// ---------------------------------------------------------------------------
// The facts of each clean stream, as the encoder made them.

TEST(StreamFormatTest, OpeningDescribesEachCleanStream) {
    // What opening should report for one clean stream, matched to a format by name.
    struct Expected {
        const char* format;
        const char* name;
        int sampleRate;
        const char* layout;
        int bitRate;
        bool dependent;
        std::int64_t durationTicks;
    };
    // 1000 units of 1536 samples last 32 s at 48 kHz and 48 s at 32 kHz; 44.1 kHz gives no whole
    // number of seconds, so that row uses the same tick arithmetic as unitTicks.
    const Expected expected[] = {
        {"ac3_48k", "AC3", 48000, "2.0", 384000, false, 32 * engine::kTicksPerSecond},
        {"ac3_44k", "AC3", 44100, "2.0", 192000, false, 1000 * 1536 * (engine::kTicksPerSecond / 44100)},
        {"ac3_32k", "AC3", 32000, "2.0", 384000, false, 48 * engine::kTicksPerSecond},
        {"eac3_stereo", "E-AC3", 48000, "2.0", 192000, false, 32 * engine::kTicksPerSecond},
        {"eac3_5_1", "E-AC3", 48000, "5.1", 384000, false, 32 * engine::kTicksPerSecond},
        {"eac3_32k", "E-AC3", 32000, "2.0", 192000, false, 48 * engine::kTicksPerSecond},
        // 5.1 and a dependent stereo pair: 1920 bytes a unit.
        {"eac3_dependent", "E-AC3", 48000, "7.1", 480000, true, 32 * engine::kTicksPerSecond},
    };
    for (const Expected& e : expected) {
        SCOPED_TRACE(e.format);
        const Format* format = nullptr;
        for (const Format& f : kFormats)
            if (std::string(f.name) == e.format) format = &f;
        // A name here that no format carries fails this row.
        ASSERT_NE(format, nullptr);
        engine::MemorySource memory(Clean(*format).bytes);
        // Unlike the scenario tests, the path has no folder and no extension.
        const engine::OpenResult opened = engine::OpenSourceFrom(memory, "source");
        ASSERT_TRUE(opened.source);
        const engine::Source& source = *opened.source;
        EXPECT_EQ(source.stream().FormatName(), e.name);
        EXPECT_EQ(source.stream().sampleRate, e.sampleRate);
        EXPECT_EQ(source.stream().layout, e.layout);
        EXPECT_EQ(source.stream().bitRate, e.bitRate);
        EXPECT_EQ(source.stream().dependentSubstreams, e.dependent);
        // One unit per independent frame, however many frames a unit has.
        EXPECT_EQ(source.unitCount(), 1000);
        EXPECT_EQ(source.durationTicks(), e.durationTicks);
    }
}

}  // namespace
