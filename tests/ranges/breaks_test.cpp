// Finding the breaks of TV recordings: captures built from the white-noise
// media, a 5.1 programme with short quiet stretches in it and ad breaks of
// adverts set apart by half a second of digital silence, the adverts in
// 2.0 at 192 kbit/s or, in the captures that never change, in 5.1 too.
// Every break must be proposed with both edges within one unit of where
// the stream changes and nothing inside the programme; every silence
// between adverts found within two units of its edges, and none of the
// programme's quiet stretches, which are shorter than the shortest silence.
#include <gtest/gtest.h>

#include <random>

#include "../unit/CaptureFixtures.h"
#include "engine/BreakFinder.h"
#include "engine/SilentFrames.h"
#include "engine/Source.h"
#include "levels/Levels.h"
#include "levels/Silences.h"

namespace {

using fixtures::Bytes;

// Units [first, end) of a capture.
struct Span {
    std::int64_t first = 0;
    std::int64_t end = 0;
};

struct Capture {
    Bytes bytes;
    std::vector<Span> breaks;   // the adverts and the silences between them
    std::vector<Span> gaps;     // the silences between adverts
    std::vector<Span> quiet;    // the programme's short quiet stretches
};

// `count` silent frames made like frames of `media` from `first` on.
Bytes SilenceLike(const std::string& media, std::size_t first, std::size_t count) {
    const fixtures::MediaStream& stream = fixtures::NoiseMedia(media);
    Bytes out;
    for (std::size_t i = 0; i < count; ++i) {
        const fixtures::FrameSpan& frame = stream.frames.at(first + i);
        const engine::SilentFrame silent = engine::MakeSilentFrame(stream.bytes.data() + frame.offset, frame.size);
        EXPECT_EQ(silent.error, engine::SilenceError::None);
        out.insert(out.end(), silent.bytes.begin(), silent.bytes.end());
    }
    return out;
}

class CaptureBuilder {
public:
    CaptureBuilder(unsigned seed, const std::string& extension) : random_(seed), extension_(extension) {}

    std::size_t Between(std::size_t low, std::size_t high) {
        return std::uniform_int_distribution<std::size_t>(low, high)(random_);
    }

    // Noise of `media` for `count` units, from a frame of its own choosing.
    void Noise(const std::string& media, std::size_t count) {
        const std::string name = media + extension_;
        const std::size_t first = Between(0, fixtures::NoiseMedia(name).frames.size() - count);
        Add(fixtures::FramesOfMedia(name, first, count), count);
    }
    void Silence(const std::string& media, std::size_t count) {
        Add(SilenceLike(media + extension_, Between(0, 100), count), count);
    }

    // A stretch of programme with one or two quiet stretches of 0.1 to
    // 0.25 s (3 to 7 units) in it.
    void Programme(std::size_t units) {
        std::size_t left = units;
        const std::size_t quiet = Between(1, 2);
        for (std::size_t i = 0; i < quiet; ++i) {
            const std::size_t noise = Between(30, left / 2);
            Noise("noise51-448", noise);
            const std::size_t silent = Between(3, 7);
            capture_.quiet.push_back({units_, units_ + static_cast<std::int64_t>(silent)});
            Silence("noise51-448", silent);
            left -= noise + silent;
        }
        Noise("noise51-448", left);
    }

    // Two or three adverts with 0.5 s (16 units) of digital silence
    // between them.
    void Break(const std::string& advertMedia) {
        const std::int64_t start = units_;
        const std::size_t adverts = Between(2, 3);
        for (std::size_t i = 0; i < adverts; ++i) {
            if (i > 0) {
                capture_.gaps.push_back({units_, units_ + 16});
                Silence(advertMedia, 16);
            }
            Noise(advertMedia, Between(40, 90));
        }
        capture_.breaks.push_back({start, units_});
    }

    Capture Take() { return std::move(capture_); }

private:
    void Add(const Bytes& bytes, std::size_t units) {
        capture_.bytes.insert(capture_.bytes.end(), bytes.begin(), bytes.end());
        units_ += static_cast<std::int64_t>(units);
    }
    std::mt19937 random_;
    std::string extension_;
    Capture capture_;
    std::int64_t units_ = 0;
};

// Programme, break, programme, break, programme: about 35 s.
Capture MakeCapture(unsigned seed, const std::string& extension, const std::string& advertMedia) {
    CaptureBuilder builder(seed, extension);
    builder.Programme(builder.Between(200, 300));
    builder.Break(advertMedia);
    builder.Programme(builder.Between(200, 300));
    builder.Break(advertMedia);
    builder.Programme(builder.Between(150, 250));
    return builder.Take();
}

class BreaksTest : public ::testing::Test {
protected:
    std::shared_ptr<const engine::Source> Open(const std::string& name, const Bytes& bytes) {
        return fixtures::WrittenAndOpened(temp_ / name, bytes);
    }
    fixtures::TempFolder temp_;
};

void ExpectNear(const engine::UnitSpan& found, const Span& truth, std::int64_t units) {
    EXPECT_LE(std::abs(found.firstUnit - truth.first), units) << "starts at " << found.firstUnit << ", not " << truth.first;
    EXPECT_LE(std::abs(found.endUnit - truth.end), units) << "ends at " << found.endUnit << ", not " << truth.end;
}

constexpr unsigned kSeeds[] = {1, 7, 42, 2026};

TEST_F(BreaksTest, EveryStereoBreakIsProposedAtItsChangesAndNothingInTheProgramme) {
    for (const char* extension : {".ac3", ".ec3"}) {
        for (const unsigned seed : kSeeds) {
            SCOPED_TRACE(std::string(extension) + " seed " + std::to_string(seed));
            const Capture capture = MakeCapture(seed, extension, "noise20-192");
            const auto source = Open(std::string("capture") + extension, capture.bytes);
            ASSERT_TRUE(source);
            const engine::BreakProposals proposals = engine::FindBreaks(*source);
            ASSERT_EQ(proposals.breaks.size(), capture.breaks.size());
            for (std::size_t i = 0; i < capture.breaks.size(); ++i) {
                const engine::ProposedBreak& found = proposals.breaks[i];
                ExpectNear(found.span, capture.breaks[i], 1);
                EXPECT_EQ(found.span.startTick, source->index().UnitTime(found.span.firstUnit));
                EXPECT_EQ(found.span.endTick, source->index().UnitTime(found.span.endUnit));
                EXPECT_EQ(found.why, "2.0 at 192 kbit/s between 5.1");
            }
            ASSERT_EQ(proposals.changes.size(), 2 * capture.breaks.size());
            EXPECT_EQ(proposals.changes[0].from, "5.1 at 448 kbit/s");
            EXPECT_EQ(proposals.changes[0].to, "2.0 at 192 kbit/s");
            EXPECT_EQ(proposals.changes[1].unit, proposals.breaks[0].span.endUnit);
        }
    }
}

// Breaks at either end of a recording, and a programme that holds most of
// the time though it starts in the other stream.
TEST_F(BreaksTest, BreaksAtTheEdgesAndTheProgrammeByTime) {
    struct Case {
        const char* name;
        std::vector<fixtures::Stretch> stretches;
        std::vector<Span> breaks;
        std::vector<std::string> why;
    };
    const std::vector<Case> cases = {
        {"break_first", {{"noise20-192", 0, 100}, {"noise51-448", 0, 400}}, {{0, 100}}, {"2.0 at 192 kbit/s before 5.1"}},
        {"break_last", {{"noise51-448", 0, 400}, {"noise20-192", 0, 100}}, {{400, 500}}, {"2.0 at 192 kbit/s after 5.1"}},
        {"stereo_programme",
         {{"noise20-192", 0, 300}, {"noise51-448", 0, 50}, {"noise20-192", 300, 300}},
         {{300, 350}},
         {"5.1 at 448 kbit/s between 2.0"}},
        {"rates_in_a_row",
         {{"noise51-448", 0, 400}, {"noise20-192", 0, 60}, {"noise20-384", 0, 60}, {"noise51-448", 400, 400}},
         {{400, 520}},
         {"2.0 at 192 kbit/s, then 2.0 at 384 kbit/s between 5.1"}},
        {"no_change", {{"noise51-448", 0, 300}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fixtures::CaptureCase capture{c.name, c.stretches, {}, 0, {}};
        const auto source = Open(std::string(c.name) + ".ec3", fixtures::BuildCapture(capture, {"eac3", ".ec3"}));
        ASSERT_TRUE(source);
        const engine::BreakProposals proposals = engine::FindBreaks(*source);
        ASSERT_EQ(proposals.breaks.size(), c.breaks.size());
        for (std::size_t i = 0; i < c.breaks.size(); ++i) {
            ExpectNear(proposals.breaks[i].span, c.breaks[i], 0);
            EXPECT_EQ(proposals.breaks[i].why, c.why[i]);
        }
    }
}

// Measures a source a unit a slice, as breaks does, and finds its silences.
std::vector<engine::UnitSpan> SilencesOf(const engine::Source& source, const levels::SilenceOptions& options) {
    levels::Options measure;
    measure.sliceTicks = levels::SilenceSliceTicks(source);
    const levels::Result result = levels::Measure(source, measure);
    EXPECT_EQ(result.error, levels::Error::None);
    return levels::FindSilences(source.index(), result.slices, measure.sliceTicks, options);
}

TEST_F(BreaksTest, TheSilencesBetweenAdvertsAreFoundAndNotTheProgrammesQuietStretches) {
    for (const char* advert : {"noise51-448", "noise20-192"}) {
        for (const unsigned seed : kSeeds) {
            SCOPED_TRACE(std::string(advert) + " seed " + std::to_string(seed));
            const Capture capture = MakeCapture(seed, ".ac3", advert);
            const auto source = Open("capture.ac3", capture.bytes);
            ASSERT_TRUE(source);
            if (std::string(advert) == "noise51-448") {
                const engine::BreakProposals proposals = engine::FindBreaks(*source);
                EXPECT_TRUE(proposals.breaks.empty());
                EXPECT_TRUE(proposals.changes.empty());
            }
            const std::vector<engine::UnitSpan> silences = SilencesOf(*source, {});
            ASSERT_EQ(silences.size(), capture.gaps.size());
            for (std::size_t i = 0; i < silences.size(); ++i) {
                ExpectNear(silences[i], capture.gaps[i], 2);
                EXPECT_EQ(silences[i].startTick, source->index().UnitTime(silences[i].firstUnit));
            }
            // With a shortest silence of 0.05 s the quiet stretches count
            // too (less the unit the decoder fills with the sound before).
            levels::SilenceOptions shorter;
            shorter.minimumTicks = engine::kTicksPerSecond * 5 / 100;
            const std::vector<engine::UnitSpan> all = SilencesOf(*source, shorter);
            EXPECT_EQ(all.size(), capture.gaps.size() + capture.quiet.size());
        }
    }
}

TEST(SilenceOptionsTest, ReadsALevelAndAShortestSilence) {
    struct Case {
        const char* text;
        double db;
        std::int64_t ticks;  // 0: refused
    };
    const std::int64_t second = engine::kTicksPerSecond;
    const Case cases[] = {
        {"-50dB,0.3s", -50, second * 3 / 10},
        {"-60,1", -60, second},
        {"-45.5dBFS,250ms", -45.5, second / 4},
        {"0dB,2s", 0, 2 * second},
        {"-50dB", 0, 0},
        {"10dB,1s", 0, 0},
        {"-130dB,1s", 0, 0},
        {"-50dB,0s", 0, 0},
        {"-50dB,-1s", 0, 0},
        {"-50dB,1min", 0, 0},
        {"loud,1s", 0, 0},
        {"-5.0.1dB,1s", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        std::string error;
        const std::optional<levels::SilenceOptions> options = levels::ParseSilenceOptions(c.text, &error);
        if (c.ticks == 0) {
            EXPECT_FALSE(options);
            EXPECT_FALSE(error.empty());
            continue;
        }
        ASSERT_TRUE(options) << error;
        EXPECT_DOUBLE_EQ(options->thresholdDb, c.db);
        EXPECT_EQ(options->minimumTicks, c.ticks);
    }
}

}  // namespace
