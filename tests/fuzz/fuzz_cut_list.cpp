// Cut lists, the lists of other tools and chapter files from any text: the
// parsers never crash, an error always names a line of the text, a list
// read is saved and read back as it was (a name's line breaks as spaces;
// as an EDL, its times), every accepted time written back as a clock reads
// as the same time, and chapters come out in order.
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "cutlist/CutList.h"
#include "cutlist/ListFormats.h"
#include "FuzzCheck.h"

namespace {

int Lines(std::string_view text) { return 1 + static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

void CheckError(const std::optional<cutlist::ParseError>& error, std::string_view text) {
    if (!error) return;
    CHECK(error->line >= 1);
    CHECK(error->line <= Lines(text));
    CHECK(!error->what.empty());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);

    const cutlist::CutListResult list = cutlist::ParseCutList(text);
    CheckError(list.error, text);
    if (list.error) {
        CHECK(list.ranges.empty());
    } else {
        const cutlist::CutListResult again = cutlist::ParseCutList(cutlist::SaveCutList(list.ranges));
        CHECK(!again.error);
        CHECK(again.ranges.size() == list.ranges.size());
        for (std::size_t i = 0; i < list.ranges.size(); ++i) {
            std::string name = list.ranges[i].name;
            std::replace(name.begin(), name.end(), '\r', ' ');
            CHECK(again.ranges[i].startMilliseconds == list.ranges[i].startMilliseconds);
            CHECK(again.ranges[i].endMilliseconds == list.ranges[i].endMilliseconds);
            CHECK(again.ranges[i].name == name);
            CHECK(list.ranges[i].line >= 1 && list.ranges[i].line <= Lines(text));
        }
    }

    for (const char* name : {"list", "rec.edl", "marks", "rec.txt"}) {
        const cutlist::RangeListResult ranges = cutlist::ParseRangeList(text, name);
        CheckError(ranges.error, text);
        if (ranges.error) {
            CHECK(ranges.ranges.empty());
            continue;
        }
        const cutlist::RangeListResult edl = cutlist::ParseRangeList(cutlist::SaveEdl(ranges.ranges), "x.edl");
        CHECK(!edl.error);
        CHECK(edl.ranges.size() == ranges.ranges.size());
        for (std::size_t i = 0; i < ranges.ranges.size() && i < edl.ranges.size(); ++i) {
            CHECK(ranges.ranges[i].startMilliseconds >= 0);
            CHECK(edl.ranges[i].startMilliseconds == ranges.ranges[i].startMilliseconds);
            CHECK(edl.ranges[i].endMilliseconds == ranges.ranges[i].endMilliseconds);
        }
    }

    const cutlist::ParsedListTime time = cutlist::ParseListTime(text);
    if (time.milliseconds) {
        CHECK(*time.milliseconds >= 0);
        CHECK(cutlist::ParseListTime(cutlist::FormatListTime(*time.milliseconds)).milliseconds == time.milliseconds);
    }

    const cutlist::ChapterResult chapters = cutlist::ParseChapters(text);
    CheckError(chapters.error, text);
    CHECK(chapters.error.has_value() == chapters.chapters.empty());
    for (std::size_t i = 1; i < chapters.chapters.size(); ++i)
        CHECK(chapters.chapters[i].startMilliseconds > chapters.chapters[i - 1].startMilliseconds);
    return 0;
}
