// The check of a whole source beyond one damage at a time: changes of
// stream, damage inside a unit with a dependent substream, several problems
// in one file, progress and cancel, the file opened again, read errors, and
// the CRC the check computes.
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <functional>
#include <cstdio>
#include <random>

#include "StreamFixtures.h"
#include "engine/ByteSource.h"
#include "engine/Crc16.h"
#include "engine/Source.h"
#include "engine/StreamCheck.h"

namespace {

using engine::CheckReport;
using engine::StreamProblem;
using fixtures::Bytes;
using fixtures::FailingSource;
using Kind = StreamProblem::Kind;

// Reads the header of the stream's first frame and returns its samples times the ticks of one
// sample at its rate. The tests multiply this by a unit count to get the tick at which a later
// unit starts, which takes every unit of the stream to last as long as the first.
std::int64_t TicksOfUnit(const Bytes& stream) {
    const engine::FrameHeader header = fixtures::HeaderAt(stream, 0);
    return header.samples * (engine::kTicksPerSecond / header.sampleRate);
}

// A signed size, so it can be compared with and added to the signed offsets and lengths of
// StreamProblem without casts at each use.
std::int64_t Size(const Bytes& bytes) { return static_cast<std::int64_t>(bytes.size()); }

// Every source in these tests is opened from memory under the same name. A failed open records a
// non-fatal failure with the error code and returns null, so callers still need their own
// ASSERT_TRUE before dereferencing.
std::shared_ptr<const engine::Source> Open(engine::ByteSource& bytes) {
    const engine::OpenResult opened = engine::OpenSourceFrom(bytes, "source");
    EXPECT_TRUE(opened.source) << "open error " << static_cast<int>(opened.error);
    return opened.source;
}

// Checks the problems in order: first their count, fatally, then each field. The ASSERT_EQ only
// returns from this helper, so the calling test goes on after a count mismatch.
void ExpectProblems(const std::vector<StreamProblem>& got, const std::vector<StreamProblem>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (std::size_t i = 0; i < got.size(); ++i) {
        SCOPED_TRACE("problem " + std::to_string(i));
        // Compared by name rather than by enum value, so a failure prints readable kinds.
        EXPECT_STREQ(engine::ProblemKindName(got[i].kind), engine::ProblemKindName(want[i].kind));
        EXPECT_EQ(got[i].offset, want[i].offset);
        EXPECT_EQ(got[i].length, want[i].length);
        EXPECT_EQ(got[i].tick, want[i].tick);
    }
}

// A surround stream with a dependent substream taken from the 96 kb/s stream. Each unit is two
// frames, an independent one followed by a dependent one, which is why a later test expects 2000
// frames for 1000 units.
Bytes Dependent() {
    return fixtures::WithDependentSubstream(fixtures::ReadMedia("surround48.ec3"),
                                            fixtures::ReadMedia("tone48-96k.ec3"));
}

// ---------------------------------------------------------------------------
// Changes of stream: one stream followed by another. The change lies in
// the second stream's first unit; opening counts the units of both.

TEST(StreamCheckTest, ReportsEachKindOfChangeAtTheFirstUnitOfTheNewStream) {
    // secondUnitBytes is the expected length of the Change problem, that is the byte size of the
    // second stream's first unit.
    struct Case {
        const char* name;
        std::function<Bytes()> first;
        std::function<Bytes()> second;
        std::int64_t secondUnitBytes;
    };
    // Wraps each file name in a factory, so every case reads its media afresh when the loop calls
    // it.
    const auto media = [](const char* name) { return [name] { return fixtures::ReadMedia(name); }; };
    // Unit sizes follow from the other cases: a surround frame is 1536 bytes and a 96 kb/s E-AC3
    // frame is 384. So once the dependent substream begins, a unit is 1536 + 384 = 1920 bytes;
    // once it ends, a unit is the bare 1536.
    const Case cases[] = {
        {"bit rate down", media("tone48.ec3"), media("tone48-96k.ec3"), 384},
        {"bit rate up", media("tone48-96k.ec3"), media("tone48.ec3"), 768},
        {"ac3 bit rate and rate", media("tone48.ac3"), media("tone44.ac3"), 834},
        {"rate", media("tone48.ac3"), media("tone32.ac3"), 2304},
        {"layout", media("tone48.ec3"), media("surround48.ec3"), 1536},
        {"format", media("tone48.ac3"), media("tone48.ec3"), 768},
        {"dependent substream ends", Dependent, media("surround48.ec3"), 1536},
        {"dependent substream begins", media("surround48.ec3"), Dependent, 1920},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes first = c.first();
        const Bytes second = c.second();
        const Bytes joined = fixtures::Concatenated(first, second);
        engine::MemorySource memory(joined);
        const auto source = Open(memory);
        ASSERT_TRUE(source);
        // The byte-by-byte walk is the reference the opened index is held to.
        const fixtures::BruteForceWalk walk = fixtures::WalkByBytes(joined);
        EXPECT_EQ(source->unitCount(), static_cast<std::int64_t>(walk.units.size()));
        EXPECT_EQ(source->durationTicks(), walk.durationTicks);

        const CheckReport report = engine::CheckStream(*source, memory);
        EXPECT_EQ(report.status, CheckReport::Status::Done);
        EXPECT_EQ(report.units, static_cast<std::int64_t>(walk.units.size()));
        // The change sits at the end of the first stream. Its tick is the first stream's unit
        // count times its unit ticks: for example 1000 units of 1536 samples at 48 kHz.
        const std::int64_t firstUnits = static_cast<std::int64_t>(fixtures::WalkByBytes(first).units.size());
        ExpectProblems(report.problems,
                       {{Kind::Change, Size(first), c.secondUnitBytes, firstUnits * TicksOfUnit(first)}});
    }
}

// Three runs of 1000 units each, so 3000 units in total. Both changes use a's unit ticks, which
// only holds because both streams are at 48 kHz.
TEST(StreamCheckTest, ReportsAStreamThatChangesAndChangesBackTwice) {
    const Bytes a = fixtures::ReadMedia("tone48.ec3");
    const Bytes b = fixtures::ReadMedia("tone48-96k.ec3");
    engine::MemorySource memory(fixtures::Concatenated(fixtures::Concatenated(a, b), a));
    const auto source = Open(memory);
    ASSERT_TRUE(source);
    const CheckReport report = engine::CheckStream(*source, memory);
    EXPECT_EQ(report.units, 3000);
    const std::int64_t t = TicksOfUnit(a);
    // The first change is b's first unit (384 bytes) at Size(a). The second is a's first unit
    // again (768 bytes) at Size(a) + Size(b).
    ExpectProblems(report.problems, {{Kind::Change, Size(a), 384, 1000 * t},
                                     {Kind::Change, Size(a) + Size(b), 768, 2000 * t}});
}

// ---------------------------------------------------------------------------
// With a dependent substream, damage can take a unit's second frame. The
// damage is reported; the unit it leaves incomplete is no change of layout.

TEST(StreamCheckTest, DamageInsideAUnitIsReportedOnceAndIsNoChange) {
    const Bytes clean = Dependent();
    const std::int64_t t = TicksOfUnit(clean);
    const std::vector<fixtures::FrameSpan> frames = fixtures::FramesOf(clean);
    // Frame 800 is unit 400's independent frame and frame 801 is its dependent frame.
    ASSERT_EQ(frames.size(), 2000u);
    // Unit 400: its independent frame, then its dependent frame.
    const fixtures::FrameSpan independent = frames[800];
    const fixtures::FrameSpan dependent = frames[801];
    struct Case {
        const char* name;
        Bytes bytes;
        std::vector<StreamProblem> problems;
    };
    // Junk between the frames and the shortened dependent frame both carry tick 401 * t, the start
    // of the unit after unit 400. The CRC failure in unit 400's own independent frame carries 400
    // * t. The truncation at the end is the last frame, at 999 * t.
    const Case cases[] = {
        {"junk between the unit's frames",
         fixtures::WithInserted(clean, dependent.offset, fixtures::Junk(100)),
         {{Kind::Junk, static_cast<std::int64_t>(dependent.offset), 100, 401 * t}}},
        {"dependent frame cut short",
         fixtures::WithoutBytes(clean, dependent.offset + 100, 50),
         {{Kind::Short, static_cast<std::int64_t>(dependent.offset), static_cast<std::int64_t>(dependent.size) - 50,
           401 * t}}},
        {"independent frame flipped and dependent frame truncated at the end",
         fixtures::TruncatedTo(fixtures::WithByteFlipped(clean, independent.offset + 600), clean.size() - 100),
         {{Kind::Crc, static_cast<std::int64_t>(independent.offset), static_cast<std::int64_t>(independent.size),
           400 * t},
          {Kind::Truncated, static_cast<std::int64_t>(frames.back().offset),
           static_cast<std::int64_t>(frames.back().size) - 100, 999 * t}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::MemorySource memory(c.bytes);
        const auto source = Open(memory);
        ASSERT_TRUE(source);
        // Damage inside a unit neither adds nor drops a unit: the count stays 1000 in every case.
        EXPECT_EQ(source->unitCount(), 1000);
        const CheckReport report = engine::CheckStream(*source, memory);
        EXPECT_EQ(report.units, 1000);
        ExpectProblems(report.problems, c.problems);
    }
}

// A unit with its dependent frame gone altogether is whole, only smaller:
// two changes of layout, there and back.
TEST(StreamCheckTest, AUnitWithoutItsDependentFrameIsAChangeThereAndBack) {
    const Bytes clean = Dependent();
    const std::vector<fixtures::FrameSpan> frames = fixtures::FramesOf(clean);
    const std::int64_t t = TicksOfUnit(clean);
    // Unit 400 loses its dependent frame, unit 401 keeps it.
    engine::MemorySource memory(fixtures::WithoutBytes(clean, frames[801].offset, frames[801].size));
    const auto source = Open(memory);
    ASSERT_TRUE(source);
    const CheckReport report = engine::CheckStream(*source, memory);
    // Unit 400 becomes a bare 1536-byte unit at its old offset. Unit 401 is whole again at 1920
    // bytes, at frame 802's clean offset minus the 384 bytes removed.
    ExpectProblems(report.problems, {{Kind::Change, static_cast<std::int64_t>(frames[800].offset), 1536, 400 * t},
                                     {Kind::Change, static_cast<std::int64_t>(frames[802].offset) - 384, 1920,
                                      401 * t}});
}

// Several problems in one file come in the order of their offsets. A unit
// whose CRCs fail changes nothing, even the first of a new stream: the
// change is the first whole unit's.
TEST(StreamCheckTest, ReportsSeveralProblemsInTheOrderOfTheFile) {
    const Bytes a = fixtures::ReadMedia("tone48.ac3");
    const Bytes b = fixtures::ReadMedia("tone32.ac3");
    const std::int64_t ta = TicksOfUnit(a);
    const std::int64_t tb = TicksOfUnit(b);
    // a: unit 10 flipped, junk before unit 500; b: its first frame flipped,
    // 200 bytes cut from unit 300.
    Bytes damaged = fixtures::WithInserted(fixtures::WithByteFlipped(a, 10 * 1536 + 700), 500 * 1536,
                                           fixtures::Junk(77));
    // bStart is where b begins in the damaged file, counting the 77 inserted bytes.
    const std::int64_t bStart = Size(damaged);
    damaged = fixtures::Concatenated(
        damaged, fixtures::WithoutBytes(fixtures::WithByteFlipped(b, 1000), 300 * 2304 + 1000, 200));
    engine::MemorySource memory(damaged);
    const auto source = Open(memory);
    ASSERT_TRUE(source);
    const CheckReport report = engine::CheckStream(*source, memory);
    EXPECT_EQ(report.units, 2000);
    // b's first frame fails its CRC at bStart, so the Change is reported on b's second unit, at
    // bStart + 2304 and tick 1000 * ta + tb. The 200 bytes cut inside unit 300 leave a Short unit
    // of 2104 bytes.
    ExpectProblems(report.problems, {{Kind::Crc, 10 * 1536, 1536, 10 * ta},
                                     {Kind::Junk, 500 * 1536, 77, 500 * ta},
                                     {Kind::Crc, bStart, 2304, 1000 * ta},
                                     {Kind::Change, bStart + 2304, 2304, 1000 * ta + tb},
                                     {Kind::Short, bStart + 300 * 2304, 2304 - 200, 1000 * ta + 300 * tb}});
}

// ---------------------------------------------------------------------------
// Progress, cancel, the file, read errors.

// tone48.ac3 ten times over: 15 MB of whole frames.
Bytes LongStream() {
    // Ten copies of 1000 units: the 10000 units the later tests expect.
    const Bytes tone = fixtures::ReadMedia("tone48.ac3");
    Bytes stream;
    for (int i = 0; i < 10; ++i) stream = fixtures::Concatenated(std::move(stream), tone);
    return stream;
}

// Records each (done, total) call. On the call whose 1-based count equals cancelAt, it sets the
// shared flag, so the check is cancelled from inside its own progress report. With cancelAt at 0
// it never cancels, since the count is at least 1 after recording.
class RecordedProgress : public engine::WalkProgress {
public:
    void OnWalked(std::int64_t done, std::int64_t total) override {
        calls.emplace_back(done, total);
        if (cancel != nullptr && calls.size() == cancelAt) cancel->store(true);
    }
    std::vector<std::pair<std::int64_t, std::int64_t>> calls;
    std::atomic<bool>* cancel = nullptr;
    std::size_t cancelAt = 0;
};

TEST(StreamCheckTest, ReportsProgressEveryFewMiBUpToTheWhole) {
    engine::MemorySource memory(LongStream());
    const auto source = Open(memory);
    ASSERT_TRUE(source);
    RecordedProgress progress;
    const CheckReport report = engine::CheckStream(*source, memory, &progress);
    EXPECT_EQ(report.status, CheckReport::Status::Done);
    EXPECT_EQ(report.units, 10000);
    // At least three reports, the last one exactly (size, size). Each report's total is the byte
    // size, done strictly rises, and no step exceeds 8 << 20 = 8 MiB.
    ASSERT_GE(progress.calls.size(), 3u);
    EXPECT_EQ(progress.calls.back(), std::make_pair(memory.Size(), memory.Size()));
    for (std::size_t i = 1; i < progress.calls.size(); ++i) {
        EXPECT_EQ(progress.calls[i].second, memory.Size());
        EXPECT_GT(progress.calls[i].first, progress.calls[i - 1].first);
        EXPECT_LE(progress.calls[i].first - progress.calls[i - 1].first, 8 << 20);
    }
}

TEST(StreamCheckTest, CancelStopsTheCheckWithWhatItFound) {
    // The flip at byte 700 lands in the first frame, so its CRC problem is found before any
    // progress report and is kept by the cancelled check.
    const Bytes stream = fixtures::WithByteFlipped(LongStream(), 700);
    engine::MemorySource memory(stream);
    const auto source = Open(memory);
    ASSERT_TRUE(source);
    {
        SCOPED_TRACE("cancelled at the second report");
        std::atomic<bool> cancel{false};
        RecordedProgress progress;
        progress.cancel = &cancel;
        progress.cancelAt = 2;
        const CheckReport report = engine::CheckStream(*source, memory, &progress, &cancel);
        EXPECT_EQ(report.status, CheckReport::Status::Cancelled);
        EXPECT_GT(report.units, 0);
        EXPECT_LT(report.units, 10000);
        ExpectProblems(report.problems, {{Kind::Crc, 0, 1536, 0}});
    }
    {
        SCOPED_TRACE("cancelled before it began");
        // The flag is already set, so the check stops before reading any unit and returns no
        // problems.
        std::atomic<bool> cancel{true};
        const CheckReport report = engine::CheckStream(*source, memory, nullptr, &cancel);
        EXPECT_EQ(report.status, CheckReport::Status::Cancelled);
        EXPECT_EQ(report.units, 0);
        EXPECT_TRUE(report.problems.empty());
    }
}

// 20 MB of junk between two streams: progress goes on through it, and a
// cancel in the middle of it is seen there.
TEST(StreamCheckTest, ProgressAndCancelGoOnThroughALongStretchOfJunk) {
    const Bytes tone = fixtures::ReadMedia("tone48.ac3");
    // 1000 units, then 20,000,000 bytes of junk, then the same 1000 units again.
    const Bytes stream = fixtures::Concatenated(fixtures::Concatenated(tone, fixtures::Junk(20'000'000)), tone);
    engine::MemorySource memory(stream);
    const auto source = Open(memory);
    ASSERT_TRUE(source);
    {
        SCOPED_TRACE("to the end");
        RecordedProgress progress;
        const CheckReport report = engine::CheckStream(*source, memory, &progress);
        EXPECT_EQ(report.status, CheckReport::Status::Done);
        ExpectProblems(report.problems, {{Kind::Junk, Size(tone), 20'000'000, 1000 * TicksOfUnit(tone)}});
        int inJunk = 0;
        for (const auto& call : progress.calls)
            if (call.first > Size(tone) && call.first < Size(tone) + 20'000'000) ++inJunk;
        // At least three reports fall strictly inside the junk, so progress does not wait for the
        // next frame.
        EXPECT_GE(inJunk, 3);
    }
    {
        SCOPED_TRACE("cancelled in the junk");
        std::atomic<bool> cancel{false};
        RecordedProgress progress;
        progress.cancel = &cancel;
        // The third report falls inside the junk. Only the first tone's 1000 units are counted,
        // and the junk is not yet reported, since it has no end when the check stops.
        progress.cancelAt = 3;
        const CheckReport report = engine::CheckStream(*source, memory, &progress, &cancel);
        EXPECT_EQ(report.status, CheckReport::Status::Cancelled);
        EXPECT_EQ(report.units, 1000);
        EXPECT_TRUE(report.problems.empty());
        EXPECT_LT(progress.calls.back().first, Size(tone) + 20'000'000);
    }
}

TEST(StreamCheckTest, ChecksTheFileOnlyWhileItIsTheSourceThatWasOpened) {
    fixtures::TempFolder temp;
    const std::string path = temp / "damaged.ac3";
    // One flipped byte inside a single frame of the 44.1 kHz stream gives exactly one CRC problem.
    const Bytes bytes = fixtures::WithByteFlipped(fixtures::ReadMedia("tone44.ac3"), 100 * 835 + 400);
    fixtures::WriteFile(path, bytes);
    const engine::OpenResult opened = engine::OpenSource(path);
    ASSERT_TRUE(opened.source);

    const CheckReport report = engine::CheckSourceFile(*opened.source);
    EXPECT_EQ(report.status, CheckReport::Status::Done);
    EXPECT_EQ(report.units, 1000);
    engine::MemorySource memory(bytes);
    // Reading the file by path gives the same problems as the check over the same bytes in memory.
    ExpectProblems(report.problems, engine::CheckStream(*opened.source, memory).problems);
    ASSERT_EQ(report.problems.size(), 1u);
    EXPECT_EQ(report.problems[0].kind, Kind::Crc);

    // Ten more bytes change the file's identity, so the check refuses it rather than checking
    // different bytes.
    fixtures::WriteFile(path, fixtures::Concatenated(bytes, fixtures::Junk(10)));
    EXPECT_EQ(engine::CheckSourceFile(*opened.source).status, CheckReport::Status::SourceChanged);
    std::filesystem::remove(path);
    // With the file gone, the status says it cannot be opened.
    EXPECT_EQ(engine::CheckSourceFile(*opened.source).status, CheckReport::Status::CannotOpen);
}

// The command line's check opens and checks in one walk; it must give the
// source an open gives and the report a check after it gives.
TEST(StreamCheckTest, OpeningAndCheckingInOneWalkGivesTheSourceAndTheReportOfBoth) {
    const Bytes tone = fixtures::ReadMedia("tone48.ac3");
    const Bytes eac3 = fixtures::ReadMedia("tone44.ec3");
    struct Case {
        const char* name;
        Bytes bytes;
    };
    const std::vector<Case> cases = {
        {"clean", tone},
        {"crc", fixtures::WithByteFlipped(fixtures::WithByteFlipped(tone, 3 * 1536 + 9), 700 * 1536 + 1200)},
        {"junk and crc", fixtures::WithInserted(fixtures::WithByteFlipped(tone, 20 * 1536 + 99), 40 * 1536,
                                                fixtures::Junk(300))},
        {"cut short", fixtures::WithoutBytes(tone, 100 * 1536 + 600, 200)},
        {"truncated", fixtures::TruncatedTo(fixtures::WithByteFlipped(tone, 998 * 1536 + 7), 999 * 1536 + 500)},
        {"change with crc", fixtures::Concatenated(tone, fixtures::WithByteFlipped(eac3, 2000))},
        {"tag in front", fixtures::Concatenated(fixtures::Junk(128), fixtures::WithByteFlipped(eac3, 90000))},
        {"no frames", fixtures::Junk(5000)},
    };
    fixtures::TempFolder temp;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = temp / (std::string(c.name) + ".ac3");
        fixtures::WriteFile(path, c.bytes);
        const engine::OpenResult apart = engine::OpenSource(path);
        CheckReport report;
        // Starting from Cancelled means a combined call that left the report untouched would not
        // match the separate check's Done.
        report.status = CheckReport::Status::Cancelled;
        const engine::OpenResult together = engine::OpenAndCheckSource(path, &report);
        EXPECT_EQ(together.error, apart.error);
        // Both opens fail, as for the junk-only case, or both give a source.
        ASSERT_EQ(!together.source, !apart.source);
        if (!apart.source) continue;
        const engine::Source& a = *apart.source;
        const engine::Source& t = *together.source;
        EXPECT_EQ(t.unitCount(), a.unitCount());
        EXPECT_EQ(t.durationTicks(), a.durationTicks());
        EXPECT_EQ(t.firstFrameOffset(), a.firstFrameOffset());
        EXPECT_EQ(t.stream().layout, a.stream().layout);
        EXPECT_EQ(t.stream().bitRate, a.stream().bitRate);
        EXPECT_TRUE(t.identity() == a.identity());
        ExpectProblems(t.damage(), a.damage());
        const CheckReport checked = engine::CheckSourceFile(a);
        EXPECT_EQ(report.status, checked.status);
        EXPECT_EQ(report.units, checked.units);
        ExpectProblems(report.problems, checked.problems);
    }
}

TEST(StreamCheckTest, AReadErrorEndsTheCheckAsFailed) {
    const Bytes stream = LongStream();
    engine::MemorySource memory(stream);
    const auto source = Open(memory);
    ASSERT_TRUE(source);
    // The failing source is built over the same bytes with 6 << 20, that is 6 MiB. The test
    // expects a read error to end the check with a status, fewer than all units and no problem
    // entries.
    FailingSource failing(stream, 6 << 20);
    const CheckReport report = engine::CheckStream(*source, failing);
    EXPECT_EQ(report.status, CheckReport::Status::ReadFailed);
    EXPECT_LT(report.units, 10000);
    EXPECT_TRUE(report.problems.empty());
}

// ---------------------------------------------------------------------------
// The frame CRC: every way this processor can compute it gives the CRC
// computed one bit at a time, for every length, alignment and value to
// continue from; and a frame's CRCs hold, and fail with any byte changed.

std::uint16_t BitwiseCrc(std::uint16_t crc, const std::uint8_t* data, std::size_t size) {
    // The reference CRC: MSB first, polynomial 0x8005, no reflection and no final XOR, continuing
    // from the given value. For each bit, from the top of each byte down, the top bit of crc is
    // XORed with the data bit; crc shifts left, and the polynomial is XORed in when that result
    // was 1.
    for (std::size_t i = 0; i < size; ++i)
        for (int bit = 7; bit >= 0; --bit) {
            const bool top = ((crc >> 15) ^ (data[i] >> bit)) & 1;
            crc = static_cast<std::uint16_t>(crc << 1);
            if (top) crc ^= 0x8005;
        }
    return crc;
}

TEST(CrcTest, EveryMethodEqualsTheCrcComputedBitByBit) {
    using engine::CrcMethod;
    // A fixed seed, so the random data and any failing length are the same on every run.
    std::mt19937 random(7);
    Bytes data(4200);
    for (std::uint8_t& byte : data) byte = static_cast<std::uint8_t>(random());
    int methods = 0;
    for (const auto& [method, name] : {std::pair{CrcMethod::Table, "table"}, std::pair{CrcMethod::Carryless, "carry-less"},
                                       std::pair{CrcMethod::WideCarryless, "wide carry-less"}}) {
        if (!engine::CrcMethodAvailable(method)) {
            std::printf("this processor has no %s CRC\n", name);
            continue;
        }
        ++methods;
        SCOPED_TRACE(name);
        // All lengths up to 1100, start offsets 0 to 3 and four start values, so every tail length
        // and misaligned start of the faster methods is compared.
        for (std::size_t length = 0; length <= 1100; ++length)
            for (std::size_t align = 0; align < 4; ++align)
                for (const std::uint16_t from : {0x0000, 0xFFFF, 0x8005, 0x1234}) {
                    ASSERT_EQ(engine::Crc16With(method, from, data.data() + align, length),
                              BitwiseCrc(from, data.data() + align, length))
                        << "length " << length << " align " << align << " from " << from;
                }
        // Longer runs at offset 2 exercise the bulk loops over several kilobytes.
        for (const std::size_t length : {2048u, 4094u, 4096u})
            EXPECT_EQ(engine::Crc16With(method, 0, data.data() + 2, length), BitwiseCrc(0, data.data() + 2, length));
    }
    // At least one method must have run. The last line checks the method Crc16 picks on its own.
    EXPECT_GE(methods, 1);
    EXPECT_EQ(engine::Crc16(0x1234, data.data() + 1, 3000), BitwiseCrc(0x1234, data.data() + 1, 3000));
}

TEST(CrcTest, FramesHoldAndFailWithAnyByteChanged) {
    for (const char* name : {"tone48.ac3", "tone44.ac3", "tone32.ac3", "tone48.ec3", "tone44.ec3", "surround48.ec3"}) {
        SCOPED_TRACE(name);
        Bytes stream = fixtures::ReadMedia(name);
        const std::vector<fixtures::FrameSpan> frames = fixtures::FramesOf(stream);
        // Every 37th frame keeps the run short while still covering frames throughout each stream.
        for (std::size_t i = 0; i < frames.size(); i += 37) {
            std::uint8_t* frame = stream.data() + frames[i].offset;
            const engine::FrameHeader header = fixtures::HeaderAt(stream, frames[i].offset);
            ASSERT_TRUE(engine::FrameCrcHolds(header, frame)) << "frame " << i;
            // A byte flipped in either part of an AC3 frame, or anywhere in E-AC3.
            for (const std::size_t at : {std::size_t{5}, frames[i].size / 3, frames[i].size - 1}) {
                frame[at] ^= 0x10;
                ASSERT_FALSE(engine::FrameCrcHolds(header, frame)) << "frame " << i << " byte " << at;
                // Restores the byte, so the next offset and the next frames are tested against an
                // intact frame.
                frame[at] ^= 0x10;
            }
        }
    }
}

}  // namespace
