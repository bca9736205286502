// The lists of other tools as --ranges and Load list... read them: each
// format known by its content or its name, frame numbers turned into
// milliseconds to the nearest, the entries that are no ranges skipped and
// counted, and a line that fits no format or is wrong named with its line,
// its column and a short excerpt.
#include <gtest/gtest.h>

#include "cutlist/CutList.h"
#include "cutlist/ListFormats.h"

namespace {

using cutlist::ListFormat;

// Both fields take part in the defaulted ==, so EXPECT_EQ on vectors of Range compares each start
// and end in milliseconds.
struct Range {
    std::int64_t start;
    std::int64_t end;
    bool operator==(const Range&) const = default;
};

// Keeps only the start and end of each parsed CutRange, in order, so the cases compare
// milliseconds and nothing else.
std::vector<Range> RangesOf(const cutlist::RangeListResult& result) {
    std::vector<Range> ranges;
    for (const cutlist::CutRange& range : result.ranges) ranges.push_back({range.startMilliseconds, range.endMilliseconds});
    return ranges;
}

TEST(ListFormatsTest, ReadsEachFormatByContentOrName) {
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        double fps;
        ListFormat format;
        std::vector<Range> ranges;
        // skipped counts entries that parse but are no range; oddMarkLine is the line of a mark
        // left without a partner, 0 when every mark pairs.
        int skipped = 0;
        int oddMarkLine = 0;
    };
    const std::vector<Case> cases = {
        {"edl by name", "rec.edl", "12.5 30 3\n100\t160.25\t0\n", 25, ListFormat::Edl, {{12500, 30000}, {100000, 160250}}},
        {"edl by content", "cuts.txt", "12.5 30 3\n", 25, ListFormat::Edl, {{12500, 30000}}},
        {"edl other actions skipped", "rec.edl", "1 2 1\n5 6 3\n7 8 2\n", 25, ListFormat::Edl, {{5000, 6000}}, 2},
        {"edl rounds to the millisecond", "rec.edl", "1.23456 2.0004 3\r\n", 25, ListFormat::Edl, {{1235, 2000}}},
        {"edl without an action is a cut", "rec.edl", "4 5\n", 25, ListFormat::Edl, {{4000, 5000}}},
        {"frame list at 25 fps",
         "rec.txt",
         "FILE PROCESSING COMPLETE  53999 FRAMES AT  2500\n-------------------\n1 1000\n30000 31250\n",
         25,
         ListFormat::FrameList,
         {{40, 40000}, {1200000, 1250000}}},
        {"frame list at 29.97 fps",
         "rec.txt",
         "FILE PROCESSING COMPLETE  9000 FRAMES AT  2997\n---\n100 2997\n",
         25,
         ListFormat::FrameList,
         {{3337, 100000}}},
        {"vdr marks by name",
         "marks",
         "0:00:10.05 start of ad\n0:01:00.00\n0:10:00.24 end\n",
         25,
         ListFormat::VdrMarks,
         {{10200, 60000}},
         0,
         3},
        {"vdr marks at 50 fps", "marks", "0:00:01.25\n1:00:00.49\n", 50, ListFormat::VdrMarks, {{1500, 3600980}}},
        {"vdr marks by content", "rec.list", "0:00:01.00 a, b\n0:00:02.00\n", 25, ListFormat::VdrMarks, {{1000, 2000}}},
        {"csv of seconds", "cuts", "12.5,30,name\n40,50\n", 25, ListFormat::Csv, {{12500, 30000}, {40000, 50000}}},
        {"csv of clock times", "cuts.csv", "start,end,name\n00:00:01.000,0:02,x\n", 25, ListFormat::Csv, {{1000, 2000}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const cutlist::RangeListResult result = cutlist::ParseRangeList(c.text, c.file, c.fps);
        // The streamed message runs only when the assertion fails, so result.error is dereferenced
        // only when it is set.
        ASSERT_FALSE(result.error) << result.error->line << ": " << result.error->what;
        // Prints the name of the format found, since the enum value alone says little in a
        // failure.
        EXPECT_EQ(result.format, c.format) << cutlist::ListFormatName(result.format);
        EXPECT_EQ(RangesOf(result), c.ranges);
        EXPECT_EQ(result.skipped, c.skipped);
        EXPECT_EQ(result.oddMarkLine, c.oddMarkLine);
    }
}

TEST(ListFormatsTest, NamesTheLineColumnAndExcerptOfWhatCannotBeRead) {
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        int line;
        std::vector<std::string> words;  // each must be in the message
    };
    // 5000 characters, far over the 400 the message may hold, so the excerpt of the end field must
    // be cut short and end in "...".
    const std::string huge(5000, 'x');
    const std::vector<Case> cases = {
        {"no format", "list", "\nhello there\n", 2, {"fits no list format", "\"hello there\"", "column 1"}},
        {"edl start", "rec.edl", "1 2 3\n1x 2 3\n", 2, {"the start \"1x\" at column 1", "seconds"}},
        {"edl end", "rec.edl", "1  " + huge + " 3\n", 1, {"the end \"xxxx", "...\" at column 4"}},
        {"edl action", "rec.edl", "1 2 cut\n", 1, {"the action \"cut\" at column 5"}},
        {"edl fields", "rec.edl", "1 2 3 4\n", 1, {"4 fields"}},
        {"frame list rate", "rec.txt", "FILE PROCESSING COMPLETE 10 FRAMES\n", 1, {"FRAMES AT"}},
        {"frame list line", "rec.txt", "FILE PROCESSING COMPLETE 10 FRAMES AT 2500\n---\n10 2x\n", 3,
         {"the end frame \"2x\" at column 4"}},
        {"frame past any recording", "rec.txt", "FILE PROCESSING COMPLETE 1 FRAMES AT 1\n---\n999999999999 1\n", 3,
         {"past any recording"}},
        {"frame number too long", "rec.txt", "FILE PROCESSING COMPLETE 1 FRAMES AT 2500\n---\n1 9999999999999999\n",
         3, {"the end frame"}},
        {"vdr frame past the second", "marks", "0:00:01.30\n", 1, {"--fps", "column 1"}},
        {"vdr minutes", "marks", "0:61:01.00\n", 1, {"00 to 59"}},
        {"vdr not a mark", "marks", "0:00:01.00\nlater\n", 2, {"\"later\""}},
        {"csv", "cuts.csv", "1,2\n3,x\n", 2, {"the end \"x\" at column 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // No rate is passed, so the VDR case with frame 30 relies on the default rate and must
        // name --fps in its error.
        const cutlist::RangeListResult result = cutlist::ParseRangeList(c.text, c.file);
        ASSERT_TRUE(result.error);
        // A list with an error yields no ranges at all, even when earlier lines were read, as in
        // the "edl start" case.
        EXPECT_TRUE(result.ranges.empty());
        EXPECT_EQ(result.error->line, c.line);
        EXPECT_LT(result.error->what.size(), 400u);
        for (const std::string& word : c.words) EXPECT_NE(result.error->what.find(word), std::string::npos) << result.error->what;
    }
}

TEST(ListFormatsTest, FrameRates) {
    std::string error;
    EXPECT_DOUBLE_EQ(cutlist::ParseFrameRate("29.97", &error).value_or(0), 29.97);
    EXPECT_DOUBLE_EQ(cutlist::ParseFrameRate("50", &error).value_or(0), 50);
    // Rejected: zero, negative, non-numeric, clock-style, too high (2000) and empty input.
    for (const char* bad : {"0", "-25", "abc", "1:00", "2000", ""}) {
        SCOPED_TRACE(bad);
        EXPECT_FALSE(cutlist::ParseFrameRate(bad, &error));
    }
    // Frame 1 at 29.97 fps lies 33.37 ms in; 2997 frames are 100 s.
    EXPECT_EQ(cutlist::FrameMilliseconds(1, 2997), 33);
    // The rate is in hundredths of a frame per second: 2997 * 1000 * 100 / 2997 gives 100000 ms.
    EXPECT_EQ(cutlist::FrameMilliseconds(2997, 2997), 100000);
}

// What breaks writes as EDL, --ranges reads back as it was.
TEST(ListFormatsTest, AnEdlWrittenIsReadBack) {
    // SaveEdl writes seconds with three decimals, separated by tabs, with action 3, so 96032 ms
    // becomes "96.032". Reading that back must give the same milliseconds.
    const std::vector<cutlist::CutRange> ranges = {{0, 12480, "a", 0}, {96032, 150001, "b", 0}};
    const std::string edl = cutlist::SaveEdl(ranges);
    EXPECT_EQ(edl, "0.000\t12.480\t3\n96.032\t150.001\t3\n");
    const cutlist::RangeListResult read = cutlist::ParseRangeList(edl, "rec.edl");
    ASSERT_FALSE(read.error);
    EXPECT_EQ(RangesOf(read), (std::vector<Range>{{0, 12480}, {96032, 150001}}));
}

}  // namespace
