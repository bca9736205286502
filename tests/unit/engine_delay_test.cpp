// The delay: how a time rounds to whole units, what it refuses, the silent
// units it puts in front (their fields, sizes and CRCs, and what two
// decoders make of them), and the writer's repeated pieces that carry an
// hour of silence in one frame of memory.
//
// Decoding runs GStreamer's own decoders on the outputs: libav's report
// errors on the debug log, which the tests read; a52dec is a second,
// independent AC3 decoder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "StreamFixtures.h"
#include "engine/ByteSource.h"
#include "engine/Crc16.h"
#include "engine/DelayPlanner.h"
#include "engine/OutputWriter.h"
#include "engine/SilentFrames.h"
#include "engine/Source.h"
#include "engine/SourceAccess.h"
#include "engine/StreamCheck.h"

namespace {

using engine::DelayPlan;
using engine::FrameHeader;
using engine::Piece;
using engine::PlanError;
using fixtures::Bytes;
using fixtures::TempFolder;

// Ticks per millisecond, so the tests can write delays in milliseconds and hand the engine ticks.
constexpr std::int64_t kMs = engine::kTicksPerMillisecond;
constexpr std::int64_t kFrame48 = 1536;  // bytes of a tone48.ac3 frame

// A failed open records a non-fatal failure with the error code and returns null, so every caller
// checks the pointer, or asserts on it, before using it.
std::shared_ptr<const engine::Source> Open(const std::string& path) {
    const engine::OpenResult opened = engine::OpenSource(path);
    EXPECT_TRUE(opened.source) << path << ": open error " << static_cast<int>(opened.error);
    return opened.source;
}

// A file that cannot be opened reads as no bytes rather than failing, so a decoder run that wrote
// nothing gives empty samples and an empty log.
Bytes ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Both bounds are clamped: `to` to the size and `from` to `to`. Bounds past the end therefore give
// a shorter or empty slice instead of reading out of range. For example, Slice of 5 bytes from 10
// is empty, and the default `to` means up to the end.
Bytes Slice(const Bytes& bytes, std::size_t from, std::size_t to = std::string::npos) {
    to = std::min(to, bytes.size());
    return Bytes(bytes.begin() + static_cast<std::ptrdiff_t>(std::min(from, to)),
                 bytes.begin() + static_cast<std::ptrdiff_t>(to));
}

// `count` bits from bit `bit` of `bytes`, most significant first.
unsigned BitsAt(const Bytes& bytes, std::size_t bit, int count) {
    // Bit `bit` lives in byte bit/8 at shift 7 - bit%8, so bit 34 is byte 4 shifted right by 5.
    // The at() call throws rather than reading past the end of a short frame.
    unsigned value = 0;
    for (int i = 0; i < count; ++i, ++bit) value = value << 1 | ((bytes.at(bit / 8) >> (7 - bit % 8)) & 1);
    return value;
}

// The fields of an AC3 header a decoder plays by, read the plain way.
struct Ac3Fields {
    // `mixlevels` holds cmixlev, surmixlev and dsurmod read as one number, in the order the header
    // stores them. This is only meaningful when two headers of one layout are compared.
    unsigned fscod, frmsizecod, bsid, bsmod, acmod, mixlevels, lfeon, dialnorm;
    // The defaulted comparison covers every field, so one EXPECT_EQ compares a whole header.
    bool operator==(const Ac3Fields&) const = default;
};

// The offsets follow the AC3 header: a 16-bit syncword and a 16-bit CRC come first, so fscod
// starts at bit 32, then frmsizecod, bsid, bsmod and acmod.
Ac3Fields Ac3FieldsOf(const Bytes& frame) {
    Ac3Fields f{};
    f.fscod = BitsAt(frame, 32, 2);
    f.frmsizecod = BitsAt(frame, 34, 6);
    f.bsid = BitsAt(frame, 40, 5);
    f.bsmod = BitsAt(frame, 45, 3);
    f.acmod = BitsAt(frame, 48, 3);
    // Bit 51 is the first bit after acmod (48 + 3). From here the positions depend on the layout.
    std::size_t bit = 51;
    // cmixlev, surmixlev and dsurmod, each there for some layouts only.
    const int mixBits = ((f.acmod & 1) && f.acmod != 1 ? 2 : 0) + (f.acmod & 4 ? 2 : 0) + (f.acmod == 2 ? 2 : 0);
    // As worked examples of the count: acmod 7 (3/2) gives 2 + 2 = 4 bits, acmod 2 gives the 2
    // bits of dsurmod, and acmod 1 gives none. lfeon and dialnorm then move with it.
    f.mixlevels = BitsAt(frame, bit, mixBits);
    bit += static_cast<std::size_t>(mixBits);
    f.lfeon = BitsAt(frame, bit, 1);
    f.dialnorm = BitsAt(frame, bit + 1, 5);
    return f;
}

// What GStreamer decoded: its exit status, the samples as 32-bit floats,
// and the decoder's complaints on the debug log.
struct Decoded {
    // -1 stands for a pipeline that did not exit normally, for example one killed by a signal.
    int status = -1;
    std::vector<float> samples;
    std::string log;
};

// Decodes `path` with `decoder` (avdec_ac3, avdec_eac3, a52dec). With
// `wholeUnits` the parser hands the decoder whole E-AC3 units, dependent
// frames included, instead of frame by frame.
Decoded Decode(const TempFolder& folder, const std::string& path, const std::string& decoder,
               bool wholeUnits = false) {
    // The counter gives each call its own pair of file names in a shared folder, so a control
    // decode and a later decode do not overwrite each other. The pcm and log names share one
    // number, because the increment happens only after the log name is built.
    static int serial = 0;
    const std::string pcm = folder / ("decoded" + std::to_string(serial) + ".f32");
    const std::string log = folder / ("decoded" + std::to_string(serial++) + ".log");
    const std::string caps = wholeUnits ? " ! audio/x-eac3,alignment=iec61937" : "";
    // Level 2 on the libav and a52dec debug categories writes only their errors and warnings to
    // stderr, which goes to the log. Stdout is thrown away. timeout bounds a pipeline that hangs.
    const std::string command = "GST_DEBUG=libav:2,a52dec:2 GST_DEBUG_NO_COLOR=1 timeout 120 gst-launch-1.0 -q filesrc "
                                "location='" + path + "' ! ac3parse" + caps + " ! " + decoder +
                                " ! audioconvert ! audio/x-raw,format=F32LE ! filesink location='" + pcm + "' 2>'" +
                                log + "' >/dev/null";
    Decoded decoded;
    // On POSIX, std::system returns a wait status. A normal exit yields its code, including
    // timeout's own nonzero code when the limit is hit.
    const int status = std::system(command.c_str());
    decoded.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const Bytes raw = ReadFile(pcm);
    // Integer division drops a trailing partial float. memcpy reads the raw F32LE bytes as floats
    // without aliasing the byte buffer.
    decoded.samples.resize(raw.size() / sizeof(float));
    std::memcpy(decoded.samples.data(), raw.data(), decoded.samples.size() * sizeof(float));
    const Bytes text = ReadFile(log);
    decoded.log.assign(text.begin(), text.end());
    return decoded;
}

// The debug log's lines from libav's decoders: their errors and warnings.
std::string DecoderComplaints(const std::string& log) {
    // Only lines that name one of the two decoders' categories are kept. An empty result means
    // neither decoder warned or erred.
    std::istringstream lines(log);
    std::string line, complaints;
    while (std::getline(lines, line))
        if (line.find("libav") != std::string::npos || line.find("a52dec") != std::string::npos)
            complaints += line + "\n";
    return complaints;
}

// Only exact zeros count as silent, so a quiet but nonzero decode still fails the silence checks.
// `to` must not pass the number of samples.
std::size_t NonZeroIn(const std::vector<float>& samples, std::size_t from, std::size_t to) {
    return static_cast<std::size_t>(std::count_if(samples.begin() + static_cast<std::ptrdiff_t>(from),
                                                  samples.begin() + static_cast<std::ptrdiff_t>(to),
                                                  [](float s) { return s != 0.0f; }));
}

// A delay planned and written from the file at `sourcePath`.
struct Written {
    // Fields stay default-constructed past the step that failed, so tests check the source, then
    // the plan's error, then the write's error, in that order.
    std::shared_ptr<const engine::Source> source;
    DelayPlan delay;
    engine::WriteResult result;
    Bytes output;
};

// The steps run in order: open, plan with a reader over the opened source, write the plan, then
// read the output back from disk. An open failure or a refused plan returns early, leaving
// `result` and `output` empty.
Written DelayFile(const std::string& sourcePath, std::int64_t delayTicks, const std::string& outputPath) {
    Written written;
    written.source = Open(sourcePath);
    if (!written.source) return written;
    engine::SourceAccess access(*written.source);
    written.delay = engine::PlanDelay(*written.source, access.reader(), delayTicks, outputPath);
    if (written.delay.planned.error != PlanError::None) return written;
    written.result = engine::WritePlan(written.source->path(), written.source->identity(), written.delay.planned.plan);
    written.output = ReadFile(outputPath);
    return written;
}

// The written output is reopened and checked like any source. A file that cannot be opened yields
// no problems, but Open has already recorded a failure.
std::vector<engine::StreamProblem> ProblemsOf(const std::string& path) {
    const std::shared_ptr<const engine::Source> source = Open(path);
    if (!source) return {};
    const engine::CheckReport report = engine::CheckSourceFile(*source);
    EXPECT_EQ(report.status, engine::CheckReport::Status::Done);
    return report.problems;
}

// Each problem is written as its kind and byte offset, for failure messages only.
std::string Describe(const std::vector<engine::StreamProblem>& problems) {
    std::string text;
    for (const engine::StreamProblem& p : problems)
        text += std::string(engine::ProblemKindName(p.kind)) + " at " + std::to_string(p.offset) + "; ";
    return text;
}

// Runs an encoder pipeline into `path`, for layouts the shared media lack.
void Encode(const std::string& path, const std::string& pipeline) {
    // The assertion returns only from this helper, not from the test, so callers go on to assert
    // that the encoded file is not empty.
    const std::string command = "timeout 120 gst-launch-1.0 -q " + pipeline + " ! filesink location='" + path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// ---------------------------------------------------------------------------
// Rounding and refusals.

TEST(DelayTest, RoundsToTheNearestUnitHalvesAwayFromZero) {
    const auto tone48 = Open(fixtures::MediaPath("tone48.ac3"));  // 32 ms units
    const auto tone44 = Open(fixtures::MediaPath("tone44.ac3"));  // 1536 / 44100 s: 491,520 ticks
    const auto tone32 = Open(fixtures::MediaPath("tone32.ac3"));  // 48 ms units
    ASSERT_TRUE(tone48 && tone44 && tone32);
    // Each case gives a delay in ticks and the whole units it should round to. For example, 200 ms
    // over 32 ms units is 6.25 and becomes 6. 16 ms is exactly 0.5 and becomes 1, -16 ms becomes
    // -1, and 15 ms becomes 0.
    const struct {
        const engine::Source* source;
        std::int64_t ticks;
        std::int64_t units;
    } cases[] = {
        {tone48.get(), 200 * kMs, 6},  // 6.25
        {tone48.get(), 16 * kMs, 1},   // exactly half a unit
        {tone48.get(), 15 * kMs, 0},
        {tone48.get(), -100 * kMs, -3},
        {tone48.get(), -16 * kMs, -1},
        {tone48.get(), -15 * kMs, 0},
        {tone48.get(), 0, 0},
        {tone48.get(), 48 * kMs, 2},  // 1.5
        {tone48.get(), 47 * kMs, 1},
        {tone44.get(), 1000 * kMs, 29},  // 28.71
        {tone44.get(), 245'760, 1},      // half a unit to the tick
        {tone44.get(), 245'759, 0},
        {tone44.get(), -245'760, -1},
        {tone44.get(), -245'759, 0},
        {tone32.get(), 24 * kMs, 1},
        {tone32.get(), 200 * kMs, 4},  // 4.17
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.source->path() + " " + std::to_string(c.ticks) + " ticks");
        EXPECT_EQ(engine::DelayUnits(*c.source, c.ticks), c.units);
    }
    // The extremes neither overflow nor lose their sign.
    for (const std::int64_t ticks : {INT64_MAX, INT64_MIN, INT64_MIN + 1}) {
        const std::int64_t units = engine::DelayUnits(*tone48, ticks);
        // The product is taken in 128 bits because units times unit length can pass the int64
        // range at these extremes. The check is that the rounding error stays within half a unit.
        const __int128 error = static_cast<__int128>(units) * tone48->unitTicks() - ticks;
        EXPECT_EQ(units > 0, ticks > 0);
        EXPECT_LE(error < 0 ? -error : error, tone48->unitTicks() / 2);
    }
}

TEST(DelayTest, RefusesDroppingEveryUnitAndMoreThanAnHourOfSilence) {
    const auto source = Open(fixtures::MediaPath("tone48.ac3"));  // 1000 units of 32 ms
    ASSERT_TRUE(source);
    engine::SourceAccess access(*source);
    TempFolder folder;
    const std::string out = folder / "out.ac3";
    // With 1000 units of 32 ms, -31,968 ms is exactly 999 units, leaving one unit. -31,984 ms is
    // 999.5 units and rounds away from zero to all 1000, which is refused. 3,600,000 ms is exactly
    // 112,500 units. 15 ms more still rounds down, while 16 ms more is half a unit and rounds up
    // past the hour.
    const struct {
        std::int64_t ticks;
        PlanError error;
        std::int64_t units;
    } cases[] = {
        {-31'968 * kMs, PlanError::None, -999},  // one unit left
        {-31'984 * kMs, PlanError::DelayPastEnd, -1000},  // 999.5 units: all of them
        {-40'000 * kMs, PlanError::DelayPastEnd, -1250},
        {3'600'000 * kMs, PlanError::None, 112'500},  // an hour exactly
        {3'600'015 * kMs, PlanError::None, 112'500},
        {3'600'016 * kMs, PlanError::DelayOverAnHour, 112'501},  // rounds past the hour
        {INT64_MAX, PlanError::DelayOverAnHour, engine::DelayUnits(*source, INT64_MAX)},
        {INT64_MIN, PlanError::DelayPastEnd, engine::DelayUnits(*source, INT64_MIN)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.ticks) + " ticks");
        const DelayPlan delay = engine::PlanDelay(*source, access.reader(), c.ticks, out);
        EXPECT_EQ(delay.planned.error, c.error);
        // What was asked for, also when refused, for the message.
        EXPECT_EQ(delay.units, c.units);
        // The applied time is compared only when units times unit length fits in int64. The
        // INT64_MAX and INT64_MIN cases skip the comparison.
        if (c.units > -INT64_MAX / source->unitTicks() && c.units < INT64_MAX / source->unitTicks()) {
            EXPECT_EQ(delay.appliedTicks, c.units * source->unitTicks());
        }
        // A plan holds outputs exactly when it was accepted.
        EXPECT_EQ(delay.planned.plan.outputs.empty(), c.error != PlanError::None);
    }
    // Planning alone writes nothing, so no case, refused or accepted, leaves a file.
    EXPECT_FALSE(std::filesystem::exists(out));
}

// Dropping units reports the time they held: where the rate changes among
// them, that is not their count times the first unit's duration.
TEST(DelayTest, DroppedTimeIsTheTimeOfTheUnitsDropped) {
    const Bytes slow = ReadFile(fixtures::MediaPath("tone32.ac3"));  // units of 48 ms
    const Bytes fast = ReadFile(fixtures::MediaPath("tone48.ac3"));  // units of 32 ms
    TempFolder folder;
    const std::string path = folder / "joined.ac3";
    // Two frames of the 48 ms stream, each 2304 bytes, followed by the whole 32 ms stream.
    Bytes joined = Slice(slow, 0, 2 * 2304);
    joined.insert(joined.end(), fast.begin(), fast.end());
    fixtures::WriteFile(path, joined);
    const auto source = Open(path);
    ASSERT_TRUE(source);
    engine::SourceAccess access(*source);
    // 192 ms is 4 units of the first one's 48 ms: two of 48 ms and two of 32.
    const DelayPlan delay = engine::PlanDelay(*source, access.reader(), -192 * kMs, folder / "out.ac3");
    ASSERT_EQ(delay.planned.error, PlanError::None);
    EXPECT_EQ(delay.units, -4);
    // The dropped units hold 48 + 48 + 32 + 32 = 160 ms, not 4 × 48 = 192 ms.
    EXPECT_EQ(delay.appliedTicks, -160 * kMs);
    // The kept source starts after the four dropped frames: 2 × 2304 + 2 × 1536 bytes in.
    EXPECT_EQ(delay.planned.plan.outputs.at(0).pieces.back().begin, 2 * 2304 + 2 * 1536);
}

// An hour of silence is one silent unit in memory, repeated: at 44.1 kHz,
// where the sizes alternate, a run per stretch of one size.
TEST(DelayTest, AnHourOfSilenceIsPlannedInBoundedMemory) {
    TempFolder folder;
    for (const char* name : {"tone48.ac3", "tone44.ac3", "surround48.ec3", "tone44.ec3"}) {
        SCOPED_TRACE(name);
        const auto source = Open(fixtures::MediaPath(name));
        ASSERT_TRUE(source);
        engine::SourceAccess access(*source);
        const DelayPlan delay = engine::PlanDelay(*source, access.reader(), 3'600'000 * kMs, folder / "out");
        ASSERT_EQ(delay.planned.error, PlanError::None);
        const engine::PlannedOutput& output = delay.planned.plan.outputs.at(0);
        // Patterns are counted by address, so pieces that share one silent frame count once toward
        // the memory held.
        std::set<const Bytes*> patterns;
        // The memory estimate is the piece list itself plus each distinct pattern once, however
        // many times the pattern is repeated.
        std::int64_t held = static_cast<std::int64_t>(output.pieces.size() * sizeof(Piece));
        std::int64_t silentBytes = 0;
        for (const Piece& piece : output.pieces) {
            if (!piece.IsRepeated()) continue;
            if (patterns.insert(piece.pattern.get()).second) held += static_cast<std::int64_t>(piece.pattern->size());
            silentBytes += piece.Size();
        }
        // There is at most one pattern per frame size. At 44.1 kHz the sizes alternate, so two
        // patterns.
        EXPECT_LE(patterns.size(), 2u);
        EXPECT_LT(held, std::int64_t{1} << 20);
        // Output size equals the silence plus the whole source, so only repeated pieces were added
        // and no source byte was dropped.
        EXPECT_EQ(output.Size(), silentBytes + source->size());
        // For tone48, an hour is 112,500 units × 1536 bytes, about 172.8 MB, which would be far
        // more than 40 MiB held as one piece.
        EXPECT_GT(silentBytes, std::int64_t{40} << 20);  // what it would have cost in one piece
    }
}

// ---------------------------------------------------------------------------
// Outputs: the silence passes the check and decodes to zeros; the source
// follows byte for byte, or loses exactly the units dropped.

struct DelayCase {
    // `channels` sizes the interleaved decoded unit. `units` is the rounding expected for
    // `milliseconds`, for example 1000 ms at 44.1 kHz is 28.71, giving 29.
    const char* file;
    std::int64_t milliseconds;
    std::int64_t units;
    const char* decoder;
    int channels;
};

TEST(DelayTest, OutputsPassTheCheckAndDecodeToSilenceThenTheSource) {
    const DelayCase cases[] = {
        {"tone48.ac3", 200, 6, "avdec_ac3", 2},
        {"tone48.ac3", 200, 6, "a52dec", 2},
        {"tone48.ac3", -100, -3, "avdec_ac3", 2},
        {"tone44.ac3", 1000, 29, "avdec_ac3", 2},
        {"tone44.ac3", 1000, 29, "a52dec", 2},
        {"tone32.ac3", 200, 4, "avdec_ac3", 2},
        {"surround48.ec3", 320, 10, "avdec_eac3", 6},
        {"tone48.ec3", 200, 6, "avdec_eac3", 2},
        {"tone48-96k.ec3", -100, -3, "avdec_eac3", 2},
        {"tone44.ec3", 1000, 29, "avdec_eac3", 2},
        {"tone32.ec3", 200, 4, "avdec_eac3", 2},
    };
    for (const DelayCase& c : cases) {
        SCOPED_TRACE(std::string(c.file) + " by " + std::to_string(c.milliseconds) + " ms, " + c.decoder);
        TempFolder folder;
        const std::string out = folder / "out";
        const Written written = DelayFile(fixtures::MediaPath(c.file), c.milliseconds * kMs, out);
        ASSERT_TRUE(written.source);
        ASSERT_EQ(written.delay.planned.error, PlanError::None);
        ASSERT_EQ(written.result.error, engine::WriteError::None);
        EXPECT_EQ(written.delay.units, c.units);
        EXPECT_EQ(written.delay.appliedTicks, c.units * written.source->unitTicks());

        const Bytes source = fixtures::ReadMedia(c.file);
        const std::vector<fixtures::FrameSpan> frames = fixtures::FramesOf(source);
        const std::int64_t count = written.source->unitCount();
        // A negative delay must only drop frames: the output equals the source from frame -units
        // on. For -3 that is from frame 3's offset.
        if (c.units < 0) {
            EXPECT_TRUE(written.output == Slice(source, frames.at(static_cast<std::size_t>(-c.units)).offset));
        } else {
            // Every frame of the silence is a frame of the source's kind.
            const std::vector<fixtures::FrameSpan> out_frames = fixtures::FramesOf(written.output);
            ASSERT_EQ(out_frames.size(), frames.size() + static_cast<std::size_t>(c.units));
            // The first source frame in the output comes after exactly `units` silent frames, and
            // from there the output must equal the source byte for byte.
            const std::size_t silence = out_frames.at(static_cast<std::size_t>(c.units)).offset;
            EXPECT_TRUE(Slice(written.output, silence) == source);
            // The source's first frame is the model for the stream-wide fields of every silent
            // frame.
            const FrameHeader model = fixtures::HeaderAt(source, 0);
            for (std::size_t i = 0; i < static_cast<std::size_t>(c.units); ++i) {
                const FrameHeader h = fixtures::HeaderAt(written.output, out_frames[i].offset);
                EXPECT_EQ(h.syntax, model.syntax);
                EXPECT_EQ(h.sampleRate, model.sampleRate);
                EXPECT_EQ(h.samples, model.samples);
                EXPECT_EQ(h.acmod, model.acmod);
                EXPECT_EQ(h.lfe, model.lfe);
                EXPECT_EQ(h.bsid, model.bsid);
                // Silent unit i is as long as the source's unit i.
                const FrameHeader own = fixtures::HeaderAt(source, frames[i].offset);
                EXPECT_EQ(h.frameBytes, own.frameBytes);
                EXPECT_EQ(h.frmsizecod, own.frmsizecod);
                EXPECT_TRUE(engine::FrameCrcHolds(h, written.output.data() + out_frames[i].offset)) << "frame " << i;
            }
        }
        const std::vector<engine::StreamProblem> problems = ProblemsOf(out);
        EXPECT_TRUE(problems.empty()) << Describe(problems);
        // The unit count moves by the delay: it grows for silence and shrinks for dropped units.
        EXPECT_EQ(Open(out)->unitCount(), count + c.units);
        // Decoding is only done for added silence. A dropped-unit output was already shown to be
        // an exact suffix of the source.
        if (c.units < 0) continue;

        const Decoded decoded = Decode(folder, out, c.decoder);
        EXPECT_EQ(decoded.status, 0) << decoded.log;
        EXPECT_EQ(DecoderComplaints(decoded.log), "");
        // Samples are interleaved, so one unit decodes to samplesPerUnit × channels floats.
        const std::size_t perUnit = static_cast<std::size_t>(written.source->stream().samplesPerUnit * c.channels);
        // For tone48.ac3 at 200 ms that is (1000 + 6) × 1536 × 2 = 3,090,432 floats, which proves
        // that no unit was lost or added in decoding.
        ASSERT_EQ(decoded.samples.size(), static_cast<std::size_t>(count + c.units) * perUnit);
        const std::size_t silent = static_cast<std::size_t>(c.units) * perUnit;
        EXPECT_EQ(NonZeroIn(decoded.samples, 0, silent), 0u);
        // And the tone after it.
        EXPECT_GT(NonZeroIn(decoded.samples, silent, silent + perUnit), perUnit / 2);
    }
}

TEST(DelayTest, LeadingBytesStayInFront) {
    TempFolder folder;
    const Bytes tag = fixtures::Junk(100);
    const Bytes frames = Slice(fixtures::ReadMedia("tone48.ac3"), 0, 50 * kFrame48);
    const std::string tagged = folder / "tagged.ac3";
    fixtures::WriteFile(tagged, fixtures::Concatenated(tag, frames));

    // 64 ms is exactly 2 units of 32 ms. The two silent frames go after the 100-byte tag, not
    // before it, so the total is 100 + 2 × 1536 bytes plus the frames.
    const Written later = DelayFile(tagged, 64 * kMs, folder / "later.ac3");
    ASSERT_EQ(later.result.error, engine::WriteError::None);
    ASSERT_EQ(later.output.size(), tag.size() + 2 * kFrame48 + frames.size());
    EXPECT_TRUE(Slice(later.output, 0, tag.size()) == tag);
    EXPECT_TRUE(Slice(later.output, tag.size() + 2 * kFrame48) == frames);
    for (std::size_t i = 0; i < 2; ++i) {
        const std::size_t at = tag.size() + i * kFrame48;
        const FrameHeader h = fixtures::HeaderAt(later.output, at);
        EXPECT_EQ(h.frameBytes, kFrame48);
        EXPECT_TRUE(engine::FrameCrcHolds(h, later.output.data() + at));
    }

    const Written earlier = DelayFile(tagged, -64 * kMs, folder / "earlier.ac3");
    ASSERT_EQ(earlier.result.error, engine::WriteError::None);
    // Dropping two units removes frames, never the tag in front of them.
    EXPECT_TRUE(earlier.output == fixtures::Concatenated(tag, Slice(frames, 2 * kFrame48)));

    // Less than half a unit: the source as it is, tag and all.
    const Written same = DelayFile(tagged, 15 * kMs, folder / "same.ac3");
    ASSERT_EQ(same.result.error, engine::WriteError::None);
    EXPECT_EQ(same.delay.units, 0);
    EXPECT_TRUE(same.output == fixtures::Concatenated(tag, frames));
}

// ---------------------------------------------------------------------------
// The silent frames themselves.

// Silent unit i takes the size of the stream's unit i: at 44.1 kHz, the
// encoder's own pattern of short and long frames; past the end of a short
// stream, its pattern again from the start.
TEST(DelayTest, SilenceAt44_1kHzFollowsTheStreamsFrameSizes) {
    TempFolder folder;
    const Bytes tone44 = fixtures::ReadMedia("tone44.ac3");
    const std::vector<fixtures::FrameSpan> all = fixtures::FramesOf(tone44);
    const std::string short44 = folder / "short44.ac3";
    fixtures::WriteFile(short44, Slice(tone44, 0, all.at(30).offset));  // 30 frames: sizes 834 at 0 and 25

    // `period` is how many source units the sizes are taken from before wrapping. Silent unit i
    // takes the size of source unit i mod period. 2000 ms is 57.42 units of 1536/44100 s and
    // rounds to 57, so the 30-frame file wraps after unit 29.
    const struct {
        std::string path;
        std::int64_t milliseconds;
        std::size_t units;
        std::size_t period;  // source units the pattern repeats after
    } cases[] = {
        {fixtures::MediaPath("tone44.ac3"), 1000, 29, 1000},
        {fixtures::MediaPath("tone44.ec3"), 1000, 29, 1000},
        {short44, 2000, 57, 30},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Written written = DelayFile(c.path, c.milliseconds * kMs, folder / "out");
        ASSERT_EQ(written.result.error, engine::WriteError::None);
        ASSERT_EQ(written.delay.units, static_cast<std::int64_t>(c.units));
        const Bytes source = ReadFile(c.path);
        const std::vector<fixtures::FrameSpan> sourceFrames = fixtures::FramesOf(source);
        const std::vector<fixtures::FrameSpan> outFrames = fixtures::FramesOf(written.output);
        std::set<std::size_t> sizes;
        for (std::size_t i = 0; i < c.units; ++i) {
            const FrameHeader silent = fixtures::HeaderAt(written.output, outFrames.at(i).offset);
            const FrameHeader own = fixtures::HeaderAt(source, sourceFrames.at(i % c.period).offset);
            EXPECT_EQ(silent.frameBytes, own.frameBytes) << "unit " << i;
            EXPECT_EQ(silent.frmsizecod, own.frmsizecod) << "unit " << i;
            EXPECT_TRUE(engine::FrameCrcHolds(silent, written.output.data() + outFrames[i].offset));
            sizes.insert(static_cast<std::size_t>(silent.frameBytes));
        }
        // Both 44.1 kHz sizes must appear, showing that the alternation was copied and not one
        // size used throughout.
        EXPECT_EQ(sizes, (std::set<std::size_t>{834, 836}));
        const std::vector<engine::StreamProblem> problems = ProblemsOf(folder / "out");
        EXPECT_TRUE(problems.empty()) << Describe(problems);
        const Decoded decoded = Decode(folder, folder / "out", written.source->stream().syntax == engine::Syntax::Ac3
                                                                   ? "avdec_ac3"
                                                                   : "avdec_eac3");
        EXPECT_EQ(DecoderComplaints(decoded.log), "");
        // The check covers the silent units only: 1536 samples of two channels each.
        EXPECT_EQ(NonZeroIn(decoded.samples, 0, c.units * 1536 * 2), 0u);
    }
}

// bsid, bsmod, dialnorm, the layout and the mixing levels come from the
// stream's first frame, for each layout; and each layout's silence decodes
// to zeros.
TEST(SilentFramesTest, Ac3KeepsTheFieldsOfItsModelInEveryLayout) {
    const struct {
        const char* name;
        int channels;
        const char* mask;
        int rate;
        const char* encoder;  // avenc_ac3 and its settings
    } layouts[] = {
        {"mono", 1, "0x0", 48000, "avenc_ac3 bitrate=96000 dialnorm=-27 audio-service-type=vi"},
        {"mono at 32 kbit/s, the smallest frame", 1, "0x0", 48000, "avenc_ac3 bitrate=32000 dialnorm=-5"},
        {"stereo", 2, "0x3", 48000, "avenc_ac3 bitrate=192000 dialnorm=-20 audio-service-type=hi dsur-mode=on"},
        {"stereo at 44.1 kHz", 2, "0x3", 44100, "avenc_ac3 bitrate=128000 dialnorm=-24 audio-service-type=di"},
        {"3.0", 3, "0x7", 48000, "avenc_ac3 bitrate=256000 dialnorm=-18"},
        {"5.1", 6, "0x3f", 48000, "avenc_ac3 bitrate=448000 dialnorm=-11 audio-service-type=ef"},
        // bsid 6: the alternate bit stream information.
        {"5.1, alternate BSI", 6, "0x3f", 48000,
         "avenc_ac3 bitrate=448000 dialnorm=-9 dsurex-mode=on dheadphone-mode=on ad-conv-type=hdcd dmix-mode=loro"},
    };
    // Each layout is encoded fresh into 20 frames of 1536 samples with the encoder settings
    // listed.
    for (const auto& layout : layouts) {
        SCOPED_TRACE(layout.name);
        TempFolder folder;
        const std::string path = folder / "source.ac3";
        Encode(path, "audiotestsrc samplesperbuffer=1536 num-buffers=20 ! 'audio/x-raw,rate=" +
                         std::to_string(layout.rate) + ",channels=" + std::to_string(layout.channels) +
                         ",channel-mask=(bitmask)" + layout.mask + "' ! audioconvert ! " + layout.encoder);
        const Bytes source = ReadFile(path);
        ASSERT_FALSE(source.empty());
        const FrameHeader model = fixtures::HeaderAt(source, 0);

        // With no size asked for, the silent frame takes the model's own size.
        const engine::SilentFrame silent = engine::MakeSilentFrame(source.data(), source.size());
        ASSERT_EQ(silent.error, engine::SilenceError::None);
        ASSERT_EQ(silent.bytes.size(), static_cast<std::size_t>(model.frameBytes));
        EXPECT_EQ(Ac3FieldsOf(silent.bytes), Ac3FieldsOf(source));
        // The CRC is checked against the model's header, which is valid only because the silent
        // frame has the model's size.
        EXPECT_TRUE(engine::FrameCrcHolds(model, silent.bytes.data()));

        // 100 ms over 32 ms units is 3.125, which gives 3 silent units.
        const Written written = DelayFile(path, 100 * kMs, folder / "out.ac3");
        ASSERT_EQ(written.result.error, engine::WriteError::None);
        ASSERT_EQ(written.delay.units, 3);
        // The delay's first frame is byte for byte the frame MakeSilentFrame makes from the same
        // model.
        EXPECT_TRUE(Slice(written.output, 0, silent.bytes.size()) == silent.bytes);
        const std::vector<engine::StreamProblem> problems = ProblemsOf(folder / "out.ac3");
        EXPECT_TRUE(problems.empty()) << Describe(problems);
        const Decoded decoded = Decode(folder, folder / "out.ac3", "avdec_ac3");
        EXPECT_EQ(decoded.status, 0);
        EXPECT_EQ(DecoderComplaints(decoded.log), "");
        const std::size_t perUnit = 1536 * static_cast<std::size_t>(layout.channels);
        ASSERT_EQ(decoded.samples.size(), (20 + 3) * perUnit);
        EXPECT_EQ(NonZeroIn(decoded.samples, 0, 3 * perUnit), 0u);
    }
}

// The other size of the same bit rate is the only other size an AC3
// silent frame takes; E-AC3 takes any size that holds it.
TEST(SilentFramesTest, SizesAFrameCanAndCannotTake) {
    const Bytes tone44 = fixtures::ReadMedia("tone44.ac3");  // first frame: code 20, 834 bytes
    const Bytes tone48 = fixtures::ReadMedia("tone48.ac3");  // 1536 bytes, codes 28 and 29 alike
    const Bytes eac3 = fixtures::ReadMedia("surround48.ec3");
    const struct {
        const char* name;
        const Bytes& model;
        int frameBytes;
        engine::SilenceError error;
        int frmsizecod;  // AC3 only
    } cases[] = {
        {"44.1 kHz, its own size", tone44, 0, engine::SilenceError::None, 20},
        {"44.1 kHz, the longer size", tone44, 836, engine::SilenceError::None, 21},
        {"44.1 kHz, another rate's size", tone44, 1394, engine::SilenceError::NoSuchSize, 0},
        {"48 kHz, its own", tone48, 1536, engine::SilenceError::None, 28},
        {"48 kHz, one word more", tone48, 1538, engine::SilenceError::NoSuchSize, 0},
        {"E-AC3 5.1, smaller", eac3, 1024, engine::SilenceError::None, 0},
        {"E-AC3 5.1, the largest", eac3, 4096, engine::SilenceError::None, 0},
        {"E-AC3, an odd size", eac3, 1025, engine::SilenceError::NoSuchSize, 0},
        {"E-AC3 5.1, too small for six blocks of six channels", eac3, 64, engine::SilenceError::DoesNotFit, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const engine::SilentFrame silent = engine::MakeSilentFrame(c.model.data(), c.model.size(), c.frameBytes);
        ASSERT_EQ(silent.error, c.error);
        // A refusal carries no bytes at all, not a partial frame.
        if (c.error != engine::SilenceError::None) {
            EXPECT_TRUE(silent.bytes.empty());
            continue;
        }
        const FrameHeader h = fixtures::HeaderAt(silent.bytes, 0);
        const int size = c.frameBytes != 0 ? c.frameBytes : fixtures::HeaderAt(c.model, 0).frameBytes;
        EXPECT_EQ(h.frameBytes, size);
        EXPECT_EQ(silent.bytes.size(), static_cast<std::size_t>(size));
        // frmsizecod exists only in AC3 headers. The E-AC3 cases leave it 0 and skip this check.
        if (h.syntax == engine::Syntax::Ac3) {
            EXPECT_EQ(h.frmsizecod, c.frmsizecod);
        }
        EXPECT_TRUE(engine::FrameCrcHolds(h, silent.bytes.data()));
    }
    // Not a frame at all, or less of one than its header claims.
    const Bytes junk = fixtures::Junk(2000);
    EXPECT_EQ(engine::MakeSilentFrame(junk.data(), junk.size()).error, engine::SilenceError::NotAFrame);
    // These are the first 1000 bytes of a frame whose header claims 1536.
    EXPECT_EQ(engine::MakeSilentFrame(tone48.data(), 1000).error, engine::SilenceError::NotAFrame);
}

// A unit with a dependent substream gets a silent dependent frame with the
// dependent's own parameters after its silent independent frame. The
// decoder is handed whole units so that it decodes the dependent frames:
// the fixture's own dependents, independent frames relabelled, trip it,
// which shows that it reads them; the silent ones do not.
TEST(DelayTest, DependentSubstreamsGetSilentDependentFrames) {
    TempFolder folder;
    const Bytes stream =
        fixtures::WithDependentSubstream(fixtures::ReadMedia("surround48.ec3"), fixtures::ReadMedia("tone48-96k.ec3"));
    const std::string path = folder / "dependent.ec3";
    fixtures::WriteFile(path, stream);
    // One unit in this fixture is a 1536-byte independent frame followed by a 384-byte dependent
    // frame.
    constexpr std::size_t kUnitBytes = 1536 + 384;

    const Written written = DelayFile(path, 320 * kMs, folder / "out.ec3");
    ASSERT_EQ(written.result.error, engine::WriteError::None);
    ASSERT_EQ(written.delay.units, 10);
    // Ten silent units of both frames are added in front, and the source follows unchanged.
    ASSERT_EQ(written.output.size(), stream.size() + 10 * kUnitBytes);
    EXPECT_TRUE(Slice(written.output, 10 * kUnitBytes) == stream);
    const FrameHeader independent = fixtures::HeaderAt(stream, 0);
    const FrameHeader dependent = fixtures::HeaderAt(stream, 1536);
    for (std::size_t unit = 0; unit < 10; ++unit) {
        SCOPED_TRACE("silent unit " + std::to_string(unit));
        const std::size_t at = unit * kUnitBytes;
        // In each silent unit the independent frame sits at the unit's start and the dependent
        // frame 1536 bytes later. Each is held to its own model's header.
        for (const auto& [offset, model] : {std::pair{at, independent}, std::pair{at + 1536, dependent}}) {
            const FrameHeader h = fixtures::HeaderAt(written.output, offset);
            EXPECT_EQ(h.streamType, model.streamType);
            EXPECT_EQ(h.substreamId, model.substreamId);
            EXPECT_EQ(h.acmod, model.acmod);
            EXPECT_EQ(h.lfe, model.lfe);
            EXPECT_EQ(h.frameBytes, model.frameBytes);
            EXPECT_EQ(h.bsid, model.bsid);
            EXPECT_TRUE(engine::FrameCrcHolds(h, written.output.data() + offset));
        }
    }
    const std::vector<engine::StreamProblem> problems = ProblemsOf(folder / "out.ec3");
    EXPECT_TRUE(problems.empty()) << Describe(problems);

    const std::string silence = folder / "silence.ec3";
    const std::string sourceStart = folder / "source-start.ec3";
    fixtures::WriteFile(silence, Slice(written.output, 0, 10 * kUnitBytes));
    fixtures::WriteFile(sourceStart, Slice(stream, 0, 10 * kUnitBytes));
    // The control decode of the source's first 10 units must complain, which shows the decoder
    // really parses dependent frames when given whole units.
    const Decoded control = Decode(folder, sourceStart, "avdec_eac3", true);
    EXPECT_NE(DecoderComplaints(control.log), "") << "the decoder did not read the dependent frames";
    const Decoded decoded = Decode(folder, silence, "avdec_eac3", true);
    EXPECT_EQ(decoded.status, 0);
    EXPECT_EQ(DecoderComplaints(decoded.log), "");
    // 10 units × 1536 samples × 6 channels, all of which must be exact zeros.
    ASSERT_EQ(decoded.samples.size(), 10u * 1536 * 6);
    EXPECT_EQ(NonZeroIn(decoded.samples, 0, decoded.samples.size()), 0u);
}

// ---------------------------------------------------------------------------
// The writer's repeated pieces.

Bytes Pattern(std::size_t size, std::uint8_t seed) {
    Bytes bytes(size);
    // Seeds keep different patterns apart. The XOR with i >> 8 breaks the 256-byte period of the
    // linear term, so a piece written at a wrong offset shows up.
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<std::uint8_t>((i * 131 + seed) ^ (i >> 8));
    return bytes;
}

struct Progress : engine::WriteProgress {
    std::vector<std::int64_t> done;
    std::int64_t total = 0;
    engine::CancelFlag* cancelAfterFirst = nullptr;
    // Each report appends the running byte count. With `cancelAfterFirst` set, the first report
    // already raises the cancel flag.
    void OnBytesWritten(std::int64_t bytes, std::int64_t all) override {
        done.push_back(bytes);
        total = all;
        if (cancelAfterFirst) *cancelAfterFirst = true;
    }
};

TEST(RepeatedPieceTest, WritesThePatternOverAndOverAmongOtherPieces) {
    TempFolder folder;
    const Bytes source = Pattern(300, 7);
    const std::string sourcePath = folder / "source";
    fixtures::WriteFile(sourcePath, source);
    // A frame that does not divide the writer's MiB, and one larger than it.
    const auto frame = std::make_shared<const Bytes>(Pattern(2786, 1));
    // The large pattern is 1.5 MiB plus 5 bytes, so a single repeat spans more than one of the
    // writer's MiB.
    const auto large = std::make_shared<const Bytes>(Pattern((std::size_t{3} << 19) + 5, 2));
    engine::JobPlan plan;
    plan.outputs.push_back({folder / "out", {}, 0, 0});
    std::vector<Piece>& pieces = plan.outputs[0].pieces;
    pieces = {Piece::FromSource(0, 100), Piece::Repeated(frame, 1000), Piece::Made({'x', 'y', 'z'}),
              Piece::Repeated(frame, 1),  Piece::Repeated(large, 3),   Piece::Repeated(frame, 0),
              Piece::FromSource(100, 300)};
    Bytes expected = Slice(source, 0, 100);
    for (int i = 0; i < 1000; ++i) expected.insert(expected.end(), frame->begin(), frame->end());
    expected.insert(expected.end(), {'x', 'y', 'z'});
    expected.insert(expected.end(), frame->begin(), frame->end());
    for (int i = 0; i < 3; ++i) expected.insert(expected.end(), large->begin(), large->end());
    expected.insert(expected.end(), source.begin() + 100, source.end());

    // The test expects a repeated piece also to count as made.
    EXPECT_TRUE(pieces[1].IsMade());
    EXPECT_EQ(pieces[1].Size(), 2786 * 1000);
    // A repeat count of 0 gives an empty piece that is not treated as repeated, and it adds
    // nothing to the output.
    EXPECT_FALSE(pieces[5].IsRepeated());
    EXPECT_EQ(pieces[5].Size(), 0);
    EXPECT_EQ(plan.TotalBytes(), static_cast<std::int64_t>(expected.size()));

    Progress progress;
    const auto identity = engine::IdentityOf(sourcePath);
    ASSERT_TRUE(identity);
    const engine::WriteResult result = engine::WritePlan(sourcePath, *identity, plan, &progress);
    ASSERT_EQ(result.error, engine::WriteError::None);
    EXPECT_TRUE(ReadFile(folder / "out") == expected);
    ASSERT_FALSE(progress.done.empty());
    EXPECT_EQ(progress.done.back(), static_cast<std::int64_t>(expected.size()));
    // Reported counts are running totals, so they never go down, and the last one equals the
    // output size.
    EXPECT_TRUE(std::is_sorted(progress.done.begin(), progress.done.end()));
    // Seen as it goes, not once at the end of 2.7 MB of frames.
    EXPECT_GE(progress.done.size(), 4u);
}

TEST(RepeatedPieceTest, CancelStopsARunAndLeavesNothing) {
    TempFolder folder;
    const std::string sourcePath = folder / "source";
    fixtures::WriteFile(sourcePath, Pattern(10, 3));
    const auto frame = std::make_shared<const Bytes>(Pattern(1536, 4));
    engine::JobPlan plan;
    // 100,000 repeats of a 1536-byte frame is about 153.6 MB, far more than one report's worth, so
    // the cancel lands in the middle of the run.
    plan.outputs.push_back({folder / "out", {Piece::Repeated(frame, 100'000), Piece::FromSource(0, 10)}, 0, 0});
    engine::CancelFlag cancel{false};
    Progress progress;
    progress.cancelAfterFirst = &cancel;
    const auto identity = engine::IdentityOf(sourcePath);
    ASSERT_TRUE(identity);
    const engine::WriteResult result = engine::WritePlan(sourcePath, *identity, plan, &progress, &cancel);
    EXPECT_EQ(result.error, engine::WriteError::Cancelled);
    // Exactly one report means the writer sees the flag before it writes and reports again.
    EXPECT_EQ(progress.done.size(), 1u);
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder.Path()))
        names.push_back(entry.path().filename().string());
    // Only the source remains: a cancelled write leaves neither the output nor any partial file.
    EXPECT_EQ(names, std::vector<std::string>{"source"});
}

}  // namespace
