// Levels: digital silence is -120 dBFS, white noise a level white noise
// has, every slice lies where its time is, a source measured in chunks on
// two threads gives the numbers one thread gives and, within a hair, those
// of one decoder from start to end; a source the decoder cannot read is an
// error.
#include <gtest/gtest.h>

#include "../unit/CaptureFixtures.h"
#include "engine/SilentFrames.h"
#include "engine/Source.h"
#include "levels/Levels.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

namespace {

using fixtures::Bytes;

constexpr std::int64_t kUnit = 1536 * (engine::kTicksPerSecond / 48000);  // 32 ms

// Silent frames made like the first `count` frames of a noise stream.
Bytes SilenceLike(const std::string& media, std::size_t count) {
    const fixtures::MediaStream& stream = fixtures::NoiseMedia(media);
    Bytes out;
    for (std::size_t i = 0; i < count; ++i) {
        const fixtures::FrameSpan& frame = stream.frames.at(i);
        const engine::SilentFrame silent = engine::MakeSilentFrame(stream.bytes.data() + frame.offset, frame.size);
        EXPECT_EQ(silent.error, engine::SilenceError::None);
        out.insert(out.end(), silent.bytes.begin(), silent.bytes.end());
    }
    return out;
}

class LevelsTest : public ::testing::Test {
protected:
    std::shared_ptr<const engine::Source> Make(const std::string& name, const Bytes& bytes) {
        return fixtures::WrittenAndOpened(temp_ / name, bytes);
    }
    fixtures::TempFolder temp_;
};

TEST_F(LevelsTest, NoiseIsLoudAndSilenceIsMinus120) {
    for (const char* media : {"noise51-448.ac3", "noise20-192.ac3", "noise51-448.ec3", "noise20-384.ec3"}) {
        SCOPED_TRACE(media);
        // 100 units of silence (3.2 s), then 300 of noise (9.6 s).
        const Bytes bytes = fixtures::Concatenated(SilenceLike(media, 100), fixtures::FramesOfMedia(media, 0, 300));
        const auto source = Make(media, bytes);
        ASSERT_TRUE(source);
        levels::Options options;
        options.sliceTicks = 10 * kUnit;  // 0.32 s
        const levels::Result result = levels::Measure(*source, options);
        ASSERT_EQ(result.error, levels::Error::None);
        EXPECT_EQ(result.undecoded, 0);
        ASSERT_EQ(result.slices.size(), 40u);
        for (std::size_t k = 0; k < result.slices.size(); ++k) {
            SCOPED_TRACE(k);
            const levels::Slice& slice = result.slices[k];
            EXPECT_EQ(slice.startTick, static_cast<std::int64_t>(k) * 10 * kUnit);
            if (k < 10) {
                EXPECT_EQ(slice.peakDb, levels::kSilenceDb);
                EXPECT_EQ(slice.rmsDb, levels::kSilenceDb);
            } else {
                // White noise, even between -0.8 and 0.8: an RMS of 0.46
                // (-6.7 dBFS) less what the encoder left out; peaks that
                // the coding error takes past full scale.
                EXPECT_GT(slice.rmsDb, -10.0);
                EXPECT_LT(slice.rmsDb, -5.5);
                EXPECT_GT(slice.peakDb, -2.0);
                EXPECT_LT(slice.peakDb, 9.0);
            }
        }
    }
}

TEST_F(LevelsTest, UnitsWithADependentSubstreamAreDecodedWhole) {
    // 5.1 with a 2.0 dependent substream: each unit is two frames, and the
    // decoder is given both.
    const auto source = Make("surround.ec3", fixtures::WithDependentSubstream(fixtures::ReadMedia("noise51.ec3"),
                                                                               fixtures::ReadMedia("noise48-96k.ec3")));
    ASSERT_TRUE(source);
    ASSERT_TRUE(source->stream().dependentSubstreams);
    levels::Options options;
    options.chunkUnits = 97;
    const levels::Result result = levels::Measure(*source, options);
    ASSERT_EQ(result.error, levels::Error::None);
    EXPECT_EQ(result.units, 400);
    EXPECT_EQ(result.undecoded, 0);
    ASSERT_EQ(result.slices.size(), 13u);  // 12.8 s
    for (const levels::Slice& slice : result.slices) {
        EXPECT_GT(slice.rmsDb, -10.0);
        EXPECT_LT(slice.rmsDb, -5.5);
    }
}

TEST_F(LevelsTest, SlicesDoNotHaveToMeetUnits) {
    // 0.5 s slices over 32 ms units: slice 6 (3 s to 3.5 s) holds the
    // last 0.2 s of silence and the first 0.3 s of noise.
    const auto source = Make("mixed.ac3", fixtures::Concatenated(SilenceLike("noise20-192.ac3", 100),
                                                                fixtures::FramesOfMedia("noise20-192.ac3", 0, 100)));
    ASSERT_TRUE(source);
    levels::Options options;
    options.sliceTicks = engine::kTicksPerSecond / 2;
    const levels::Result result = levels::Measure(*source, options);
    ASSERT_EQ(result.error, levels::Error::None);
    ASSERT_EQ(result.slices.size(), 13u);  // 6.4 s
    EXPECT_EQ(result.slices[5].peakDb, levels::kSilenceDb);
    EXPECT_GT(result.slices[6].peakDb, -6.0);
    // Over the whole slice the noise's RMS, diluted by the silence in it.
    EXPECT_LT(result.slices[6].rmsDb, result.slices[7].rmsDb - 1.0);
    EXPECT_GT(result.slices[6].rmsDb, result.slices[7].rmsDb - 4.0);
}

TEST_F(LevelsTest, TwoThreadsGiveWhatOneGives) {
    for (const char* media : {"noise51-448.ac3", "noise51-448.ec3"}) {
        SCOPED_TRACE(media);
        const auto source = Make(media, fixtures::FramesOfMedia(media, 0, 1500));
        ASSERT_TRUE(source);
        levels::Options options;
        options.sliceTicks = engine::kTicksPerSecond / 4;
        options.chunkUnits = 97;  // chunks that end inside slices
        options.threads = 1;
        const levels::Result one = levels::Measure(*source, options);
        options.threads = 2;
        const levels::Result two = levels::Measure(*source, options);
        // One decoder from the start to the end, no chunk at all.
        options.chunkUnits = 1 << 30;
        const levels::Result whole = levels::Measure(*source, options);
        ASSERT_EQ(one.error, levels::Error::None);
        ASSERT_EQ(two.error, levels::Error::None);
        ASSERT_EQ(whole.error, levels::Error::None);
        ASSERT_EQ(one.slices.size(), 192u);  // 48 s
        ASSERT_EQ(two.slices.size(), one.slices.size());
        ASSERT_EQ(whole.slices.size(), one.slices.size());
        for (std::size_t k = 0; k < one.slices.size(); ++k) {
            EXPECT_EQ(two.slices[k].peakDb, one.slices[k].peakDb) << k;
            EXPECT_EQ(two.slices[k].rmsDb, one.slices[k].rmsDb) << k;
            // The unit decoded first in each chunk and dropped gives each
            // chunk's decoder all it needs: the sound is the sound of one
            // decoder throughout, but for the order the squares are added in.
            EXPECT_EQ(whole.slices[k].peakDb, one.slices[k].peakDb) << k;
            EXPECT_NEAR(whole.slices[k].rmsDb, one.slices[k].rmsDb, 1e-9) << k;
        }
    }
}

TEST_F(LevelsTest, ASourceTheDecoderCannotReadIsAnError) {
    // Every frame's audio scrambled, its header left whole: the frames
    // still chain, their CRCs fail, and the decoder refuses them.
    Bytes bytes = fixtures::FramesOfMedia("noise20-192.ac3", 0, 200);
    for (const fixtures::FrameSpan& frame : fixtures::FramesOf(bytes))
        for (std::size_t i = 16; i < frame.size; i += 7) bytes[frame.offset + i] ^= 0xA5;
    const auto source = Make("scrambled.ac3", bytes);
    ASSERT_TRUE(source);
    const levels::Result result = levels::Measure(*source);
    EXPECT_EQ(result.error, levels::Error::CannotDecode);
    EXPECT_EQ(result.units, 200);
    EXPECT_GT(result.undecoded, 100);

    // A few damaged frames are counted, and measured as no sound.
    Bytes few = fixtures::FramesOfMedia("noise20-192.ac3", 0, 200);
    const std::vector<fixtures::FrameSpan> frames = fixtures::FramesOf(few);
    for (const std::size_t f : {10, 50, 51})
        for (std::size_t i = 16; i < frames[f].size; i += 7) few[frames[f].offset + i] ^= 0xA5;
    const levels::Result counted = levels::Measure(*Make("few.ac3", few));
    EXPECT_EQ(counted.error, levels::Error::None);
    EXPECT_EQ(counted.undecoded, 3);
}

// A cancel stops a chunk where it is: closing the window never waits for a
// long chunk to be measured to its end. One chunk of many minutes, one
// thread, cancelled soon after it began: it reports nothing.
TEST_F(LevelsTest, ACancelStopsAChunkWhereItIs) {
    const Bytes minute = fixtures::FramesOfMedia("noise51-448.ac3", 0, 1500);
    Bytes bytes;
    for (int i = 0; i < 20; ++i) bytes.insert(bytes.end(), minute.begin(), minute.end());
    const auto source = Make("long.ac3", bytes);
    ASSERT_TRUE(source);
    std::atomic<bool> cancel{false};
    std::atomic<int> chunks{0};
    levels::Options options;
    options.threads = 1;
    options.chunkUnits = source->unitCount();
    options.cancel = &cancel;
    options.onChunk = [&](const levels::ChunkReport&) { ++chunks; };
    std::thread canceller([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        cancel = true;
    });
    const levels::Result result = levels::Measure(*source, options);
    canceller.join();
    EXPECT_EQ(result.error, levels::Error::Cancelled);
    EXPECT_EQ(chunks.load(), 0);
}

TEST_F(LevelsTest, ARangeIsMeasuredFromItsFocusChunkByChunk) {
    const char* media = "noise20-192.ac3";
    const auto source = Make(media, fixtures::FramesOfMedia(media, 0, 400));
    ASSERT_TRUE(source);
    std::atomic<std::int64_t> focus{250};
    std::mutex mutex;
    std::vector<levels::ChunkReport> reports;
    levels::Options options;
    options.sliceTicks = kUnit;  // a slice a unit, as the dialog's strip
    options.threads = 1;
    options.chunkUnits = 50;
    options.firstUnit = 100;
    options.lastUnit = 330;
    options.focusUnit = &focus;
    options.onChunk = [&](const levels::ChunkReport& report) {
        const std::lock_guard<std::mutex> lock(mutex);
        reports.push_back(report);
        // The focus moves while the measure goes on: to the range's start.
        focus = 0;
    };
    const levels::Result result = levels::Measure(*source, options);
    ASSERT_EQ(result.error, levels::Error::None);
    // Chunks of 50 from unit 100: the one holding 250 first, then from
    // the new focus on, the last one short.
    const std::vector<std::pair<std::int64_t, std::int64_t>> expected = {
        {250, 300}, {100, 150}, {150, 200}, {200, 250}, {300, 330}};
    ASSERT_EQ(reports.size(), expected.size());
    for (std::size_t i = 0; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].firstUnit, expected[i].first) << i;
        EXPECT_EQ(reports[i].lastUnit, expected[i].second) << i;
        EXPECT_EQ(reports[i].firstSlice, expected[i].first) << i;
        ASSERT_EQ(static_cast<std::int64_t>(reports[i].sums.size()), expected[i].second - expected[i].first) << i;
        // Each report's slices are those of the result.
        for (std::size_t k = 0; k < reports[i].sums.size(); ++k) {
            const levels::Slice slice = levels::SliceOf(0, reports[i].sums[k]);
            const levels::Slice& whole = result.slices.at(static_cast<std::size_t>(reports[i].firstSlice) + k);
            EXPECT_EQ(slice.peakDb, whole.peakDb);
            EXPECT_NEAR(slice.rmsDb, whole.rmsDb, 1e-9);
        }
    }
    // Outside the range nothing is measured.
    ASSERT_EQ(result.slices.size(), 400u);
    EXPECT_EQ(result.slices[99].peakDb, levels::kSilenceDb);
    EXPECT_GT(result.slices[100].peakDb, -6.0);
    EXPECT_GT(result.slices[329].peakDb, -6.0);
    EXPECT_EQ(result.slices[330].peakDb, levels::kSilenceDb);
}

TEST_F(LevelsTest, MomentaryLoudnessOfNoiseAndSilenceIsTheSameInChunks) {
    for (const char* media : {"noise20-192.ac3", "noise51-448.ec3"}) {
        SCOPED_TRACE(media);
        // 100 units of silence, then 300 of noise.
        const auto source =
            Make(media, fixtures::Concatenated(SilenceLike(media, 100), fixtures::FramesOfMedia(media, 0, 300)));
        ASSERT_TRUE(source);
        levels::Options options;
        options.sliceTicks = kUnit;
        options.loudness = true;
        options.chunkUnits = 37;  // chunks whose first 400 ms come from the chunk before
        const levels::Result chunked = levels::Measure(*source, options);
        options.chunkUnits = 1 << 30;
        const levels::Result whole = levels::Measure(*source, options);
        ASSERT_EQ(chunked.error, levels::Error::None);
        ASSERT_EQ(whole.error, levels::Error::None);
        ASSERT_EQ(chunked.slices.size(), 400u);
        for (std::size_t k = 0; k < chunked.slices.size(); ++k) {
            SCOPED_TRACE(k);
            EXPECT_NEAR(chunked.slices[k].loudnessLufs, whole.slices[k].loudnessLufs, 0.01);
            if (k < 100) {
                EXPECT_LT(chunked.slices[k].loudnessLufs, -70.0);  // silence
            } else if (k >= 113) {
                // Noise this loud, a full 400 ms of it in the window; five
                // channels of it add up past 0 LUFS.
                EXPECT_GT(chunked.slices[k].loudnessLufs, -12.0);
                EXPECT_LT(chunked.slices[k].loudnessLufs, 8.0);
            }
        }
        // Without the loudness asked for, none is given.
        options.loudness = false;
        EXPECT_EQ(levels::Measure(*source, options).slices[200].loudnessLufs, levels::kSilenceDb);
    }
}

}  // namespace
