// Cut lists and chapter files: what each form reads as, what each bad line
// is refused with (its number and what is wrong), and a list saved and read
// back as it was.
#include <gtest/gtest.h>

#include <functional>

#include "cutlist/ClockTime.h"
#include "cutlist/CutList.h"

namespace {

using cutlist::ParseError;

// Builds the message shown when an assertion on a parse fails. A present error reads as "line N:
// what", and an absent one reads as "no error", so a failure shows where the parse stopped and
// why.
std::string Describe(const std::optional<ParseError>& error) {
    return error ? "line " + std::to_string(error->line) + ": " + error->what : "no error";
}

// Worked example for the first row: 1 h (3,600,000) + 2 min (120,000) + 3.456 s (3,456) =
// 3,723,456 ms. The second row's one fraction digit ".4" means 400 ms, so it reads as 3,723,400.
TEST(ListTimeTest, ReadsTheThreeFormsAndRefusesTheRest) {
    const struct {
        const char* text;
        // Every accepted row expects zero or more, so -1 cannot clash with a real expected value.
        std::int64_t milliseconds;  // -1: refused
        // A fragment that the refusal message must contain. It is searched for with find, so the
        // wording around it can change freely; accepted rows leave it empty and it is not read for
        // them.
        const char* error;
    } cases[] = {
        {"01:02:03.456", 3'723'456, ""},
        {"1:02:03.4", 3'723'400, ""},
        {"02:03", 123'000, ""},
        {"2:03.5", 123'500, ""},
        {"90:00", 5'400'000, ""},  // the first field may run over
        {"75", 75'000, ""},
        {"75.25", 75'250, ""},
        {"0.5000", 500, ""},
        {"0", 0, ""},
        {"", -1, "no time given"},
        {"1:60", -1, "go from 00 to 59"},
        {"1:2:3:4", -1, "not a time"},
        {"0.0001", -1, "finer than a millisecond"},
        {"12.", -1, "not a time"},
        {"1h", -1, "not a time"},
        {"-5", -1, "not a time"},
        {"1:-5", -1, "not a time"},
        {"99999999999999999", -1, "not a time"},
        {"9999999999", -1, "too large"},
    };
    for (const auto& c : cases) {
        // Labels every failure inside this iteration with the input text, since the table rows
        // have no names of their own.
        SCOPED_TRACE(c.text);
        const cutlist::ParsedListTime time = cutlist::ParseListTime(c.text);
        if (c.milliseconds < 0) {
            // A refused reading must leave milliseconds empty, not merely set an error. The two
            // limits differ: seventeen digits is "not a time", while ten digits (9,999,999,999 s =
            // 9,999,999,999,000 ms) is "too large".
            EXPECT_FALSE(time.milliseconds);
            EXPECT_NE(time.error.find(c.error), std::string::npos) << time.error;
        } else {
            // The error text is printed so that an unexpected refusal of an accepted row shows its
            // reason.
            EXPECT_EQ(time.milliseconds, c.milliseconds) << time.error;
        }
    }
    // The saved form always has hours, two-digit minutes and seconds, and three-digit
    // milliseconds. At 360,000,000 ms, which is 100 h, the hours widen to three digits rather than
    // wrapping.
    EXPECT_EQ(cutlist::FormatListTime(3'723'456), "01:02:03.456");
    EXPECT_EQ(cutlist::FormatListTime(0), "00:00:00.000");
    EXPECT_EQ(cutlist::FormatListTime(360'000'000), "100:00:00.000");
}

TEST(CutListTest, ReadsRangesWithOrWithoutHeaderAndNames) {
    const struct {
        const char* name;
        std::string text;
        std::vector<cutlist::CutRange> ranges;
    } cases[] = {
        {"plain", "0:10,0:20\n1:00,1:30.5,Scene two\n", {{10'000, 20'000, "", 1}, {60'000, 90'500, "Scene two", 2}}},
        {"header and blank lines", "start,end,name\n\n00:00:10.000,00:00:20.000,Intro\n  \n30,40,\n",
         {{10'000, 20'000, "Intro", 3}, {30'000, 40'000, "", 5}}},
        {"quoted with commas and quotes", "Start,End,Name\n10,20,\"Act 1, \"\"the call\"\"\"\n",
         {{10'000, 20'000, "Act 1, \"the call\"", 2}}},
        // A spreadsheet's CSV: byte-order mark, CRLF, quoted everything,
        // empty columns after the name.
        {"spreadsheet", "\xEF\xBB\xBF\"start\",\"end\",\"name\"\r\n\"0:10\",\"0:20\",\"A\",,\r\n",
         {{10'000, 20'000, "A", 2}}},
        {"spaces around fields", " 10 , 20 ,  Intro  \n", {{10'000, 20'000, "Intro", 1}}},
        {"no last line end", "10,20", {{10'000, 20'000, "", 1}}},
        {"empty", "", {}},
        {"header only", "start,end,name\n", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const cutlist::CutListResult result = cutlist::ParseCutList(c.text);
        // ASSERT returns from the whole test, so one case that fails to parse hides the later
        // cases.
        ASSERT_FALSE(result.error) << Describe(result.error);
        // The sizes are checked first so that the loop below never indexes past result.ranges.
        ASSERT_EQ(result.ranges.size(), c.ranges.size());
        for (std::size_t i = 0; i < c.ranges.size(); ++i) {
            EXPECT_EQ(result.ranges[i].startMilliseconds, c.ranges[i].startMilliseconds) << i;
            EXPECT_EQ(result.ranges[i].endMilliseconds, c.ranges[i].endMilliseconds) << i;
            EXPECT_EQ(result.ranges[i].name, c.ranges[i].name) << i;
            EXPECT_EQ(result.ranges[i].line, c.ranges[i].line) << i;
        }
    }
}

TEST(CutListTest, RefusesBadLinesByNumber) {
    const struct {
        const char* name;
        std::string text;
        int line;
        // Matched as a substring, like the fragments above.
        const char* what;
    } cases[] = {
        {"bad start", "start,end\n10,20\n1x:00,30\n", 3, "the start \"1x:00\" at column 1: not a time"},
        {"bad end", "10,20\n30,4:75\n", 2, "the end \"4:75\" at column 4: minutes and seconds"},
        {"one field", "10,20\n\n30\n", 3, "one field"},
        {"too many fields", "10,20,Act 1, the call\n", 1, "more than three fields"},
        {"unclosed quote", "10,20,\"Intro\n30,40\n", 1, "the quoted field at column 7 is not closed"},
        {"text after quotes", "10,20,\"Intro\" again\n", 1, "text after a quoted field at column 15"},
        {"stray quote", "10,20,The \"best\" bit\n", 1, "a quote inside a field that is not quoted, at column 11"},
        {"header later", "10,20\nstart,end\n", 2, "the start \"start\" at column 1: not a time"},
        {"millionth", "10.0001,20\n", 1, "finer than a millisecond"},
        {"CRLF counted once", "start,end\r\n10,20\r\n30,x\r\n", 3, "the end \"x\" at column 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const cutlist::CutListResult result = cutlist::ParseCutList(c.text);
        // ASSERT_TRUE stops before the dereferences below when a bad text is wrongly accepted.
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->line, c.line);
        EXPECT_NE(result.error->what.find(c.what), std::string::npos) << result.error->what;
        // A refused list yields no ranges at all, not even those parsed before the bad line.
        EXPECT_TRUE(result.ranges.empty());
    }
}

// The line field is 0 in these inputs and the save does not use it, as the expected text shows.
// Worked example: 4,000,000 ms = 1 h 6 min 40 s, saved as "01:06:40.000".
TEST(CutListTest, SavedListsReadBackAsTheyWere) {
    const std::vector<cutlist::CutRange> ranges = {
        {0, 1'500, "", 0},
        {10'000, 3'723'456, "Act 1, \"the call\"", 0},
        {4'000'000, 4'100'000, "Ünïcödé", 0},
    };
    const std::string saved = cutlist::SaveCutList(ranges);
    // The expected text shows the save writing the header first and omitting the name column when
    // the name is empty. A non-empty name is quoted, with its inner quotes doubled.
    EXPECT_EQ(saved,
              "start,end,name\n00:00:00.000,00:00:01.500\n00:00:10.000,01:02:03.456,\"Act 1, \"\"the call\"\"\"\n"
              "01:06:40.000,01:08:20.000,\"Ünïcödé\"\n");
    const cutlist::CutListResult read = cutlist::ParseCutList(saved);
    // Reading the saved text back must succeed before the per-range comparison.
    ASSERT_FALSE(read.error) << Describe(read.error);
    ASSERT_EQ(read.ranges.size(), ranges.size());
    for (std::size_t i = 0; i < ranges.size(); ++i) {
        // Only start, end and name are compared, because the line numbers read back count the
        // header and differ from the 0 given.
        EXPECT_EQ(read.ranges[i].startMilliseconds, ranges[i].startMilliseconds);
        EXPECT_EQ(read.ranges[i].endMilliseconds, ranges[i].endMilliseconds);
        EXPECT_EQ(read.ranges[i].name, ranges[i].name);
    }
    // A name's line break would end the line: it is saved as a space.
    EXPECT_EQ(cutlist::ParseCutList(cutlist::SaveCutList({{0, 1000, "two\nlines", 0}})).ranges.at(0).name,
              "two lines");
}

// ---------------------------------------------------------------------------

struct ChapterCase {
    // Label for the trace; ExpectChapters does not read it.
    const char* name;
    // The text to parse. It is left empty where the case is only a holder for expected chapters.
    std::string text;
    // The expected chapters in order, each as a start in milliseconds paired with a name; an
    // absent name is the empty string.
    std::vector<std::pair<std::int64_t, std::string>> chapters;
};

// Asserts that the parse succeeded, then compares every chapter's start and name in order. The
// size ASSERT comes first so that both vectors can be indexed by the same i.
void ExpectChapters(const ChapterCase& c, const cutlist::ChapterResult& result) {
    ASSERT_FALSE(result.error) << Describe(result.error);
    ASSERT_EQ(result.chapters.size(), c.chapters.size());
    for (std::size_t i = 0; i < c.chapters.size(); ++i) {
        EXPECT_EQ(result.chapters[i].startMilliseconds, c.chapters[i].first) << i;
        EXPECT_EQ(result.chapters[i].name, c.chapters[i].second) << i;
    }
}

// The first edition holds three chapters and the second holds one. Times carry nanosecond digits:
// 00:05:10.500400000 is 310,500.4 ms and reads as 310,500, and "01:00:00.1" reads as 3,600,100.
// "&amp;" is decoded to "&", and an atom without ChapterDisplay gets an empty name.
const char kMatroska[] = R"(<?xml version="1.0"?>
<!DOCTYPE Chapters SYSTEM "matroskachapters.dtd">
<Chapters>
  <EditionEntry>
    <ChapterAtom>
      <ChapterTimeStart>00:00:00.000000000</ChapterTimeStart>
      <ChapterDisplay>
        <ChapterString>Intro</ChapterString>
        <ChapterLanguage>eng</ChapterLanguage>
      </ChapterDisplay>
    </ChapterAtom>
    <ChapterAtom>
      <ChapterTimeStart>00:05:10.500400000</ChapterTimeStart>
      <ChapterDisplay><ChapterString>The &amp; call</ChapterString></ChapterDisplay>
    </ChapterAtom>
    <ChapterAtom>
      <ChapterTimeStart>01:00:00.1</ChapterTimeStart>
    </ChapterAtom>
  </EditionEntry>
  <EditionEntry>
    <ChapterAtom><ChapterTimeStart>00:00:01.000000000</ChapterTimeStart></ChapterAtom>
  </EditionEntry>
</Chapters>
)";

TEST(ChaptersTest, ReadsSimpleAndMatroskaChapters) {
    // In the simple form, each CHAPTERnn=time line may be followed by a CHAPTERnnNAME=name line.
    // In the second case the key is read case-insensitively, the number needs no leading zero, the
    // name is trimmed, and "00:01:00" with no fraction reads as 60,000.
    const ChapterCase cases[] = {
        {"simple",
         "CHAPTER01=00:00:00.000\nCHAPTER01NAME=Intro\nCHAPTER02=00:05:10.500\nCHAPTER02NAME=The call\n"
         "CHAPTER03=01:00:00.000\n",
         {{0, "Intro"}, {310'500, "The call"}, {3'600'000, ""}}},
        {"simple, CRLF, BOM, lower case, blank lines",
         "\xEF\xBB\xBF" "Chapter1=00:00:10.000\r\n\r\nchapter1name=  Start  \r\nCHAPTER2=00:01:00\r\n",
         {{10'000, "Start"}, {60'000, ""}}},
        // The first edition's chapters; times to the nearest millisecond.
        {"matroska", kMatroska, {{0, "Intro"}, {310'500, "The & call"}, {3'600'100, ""}}},
    };
    for (const ChapterCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The same check serves both the simple form and the Matroska form, so the reader is
        // expected to tell them apart from the text itself.
        ExpectChapters(c, cutlist::ParseChapters(c.text));
    }
}

// `text` as an editor saves it in `encoding` ("UTF-8", "UTF-16LE",
// "UTF-16BE", "UTF-32LE" or "UTF-32BE"), its byte-order mark first.
std::string Encoded(std::u32string_view text, std::string_view encoding) {
    std::string bytes;
    // Byte order is taken from the name's suffix. UTF-8 never reaches unit, so its value does not
    // matter there.
    const bool big = encoding.ends_with("BE");
    // Appends value as size bytes, most significant first when big and least significant first
    // otherwise. For example, 0xFEFF in two bytes becomes FF FE little-endian and FE FF
    // big-endian.
    const auto unit = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = 8 * (big ? size - 1 - i : i);
            bytes += static_cast<char>(value >> shift & 0xFF);
        }
    };
    const auto put = [&](char32_t c) {
        // Uses one to four bytes depending on the code point's range. Worked example for U+00DC
        // (below 0x800): 0xC0|0x03 = 0xC3, then 0x80|0x1C = 0x9C.
        if (encoding == "UTF-8") {
            if (c < 0x80) {
                bytes += static_cast<char>(c);
            } else if (c < 0x800) {
                bytes += static_cast<char>(0xC0 | c >> 6);
                bytes += static_cast<char>(0x80 | (c & 0x3F));
            } else if (c < 0x10000) {
                bytes += static_cast<char>(0xE0 | c >> 12);
                bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
                bytes += static_cast<char>(0x80 | (c & 0x3F));
            } else {
                bytes += static_cast<char>(0xF0 | c >> 18);
                bytes += static_cast<char>(0x80 | (c >> 12 & 0x3F));
                bytes += static_cast<char>(0x80 | (c >> 6 & 0x3F));
                bytes += static_cast<char>(0x80 | (c & 0x3F));
            }
        } else if (encoding.starts_with("UTF-16")) {
            // A code point in the BMP is one 16-bit unit; one above it becomes a surrogate pair.
            // Worked example for U+1F3B5: 0x1F3B5 - 0x10000 = 0xF3B5. Its top bits 0x3C give
            // 0xD83C, and its low ten bits 0x3B5 give 0xDFB5.
            if (c < 0x10000) {
                unit(c, 2);
            } else {
                unit(0xD800 + ((c - 0x10000) >> 10), 2);
                unit(0xDC00 + ((c - 0x10000) & 0x3FF), 2);
            }
        } else {
            // UTF-32: every code point is one 4-byte unit in the chosen order.
            unit(c, 4);
        }
    };
    // The mark goes first in every encoding, so the UTF-8 output also starts with one.
    put(0xFEFF);
    for (const char32_t c : text) put(c);
    return bytes;
}

// Widens each byte to a code point of the same value, so it is only meant for ASCII text such as
// kMatroska.
std::u32string Wide(std::string_view ascii) { return std::u32string(ascii.begin(), ascii.end()); }

// Editors on Windows save "Unicode" text as UTF-16 with a byte-order mark;
// others put a UTF-8 mark first. Whichever, the chapters are the same, in
// either form, names outside ASCII and outside the BMP included.
TEST(ChaptersTest, ReadsChaptersInAnyUnicodeEncodingWithItsMark) {
    // The name holds U+00DC, which takes two bytes in UTF-8, and U+1F3B5, which lies outside the
    // BMP and is a surrogate pair in UTF-16. Between them they exercise every branch of put except
    // the three-byte one.
    const std::u32string simple = U"CHAPTER01=00:00:00.000\r\nCHAPTER01NAME=\u00DCberblick \U0001F3B5\r\n"
                                  U"CHAPTER02=00:05:10.500\r\n";
    const std::vector<std::pair<std::int64_t, std::string>> simpleChapters = {{0, "\u00DCberblick \U0001F3B5"}, {310'500, ""}};
    const std::u32string matroska = Wide(kMatroska);
    const std::vector<std::pair<std::int64_t, std::string>> matroskaChapters = {{0, "Intro"}, {310'500, "The & call"}, {3'600'100, ""}};
    for (const char* encoding : {"UTF-8", "UTF-16LE", "UTF-16BE", "UTF-32LE", "UTF-32BE"}) {
        SCOPED_TRACE(encoding);
        // The text field is left empty because only the expected chapters are read from the case.
        ExpectChapters({"simple", "", simpleChapters}, cutlist::ParseChapters(Encoded(simple, encoding)));
        ExpectChapters({"matroska", "", matroskaChapters}, cutlist::ParseChapters(Encoded(matroska, encoding)));
    }
    // Errors count lines and columns in the text, not in its bytes.
    const cutlist::ChapterResult bad =
        cutlist::ParseChapters(Encoded(U"CHAPTER01=00:00:00.000\nCHAPTER02=\u00DC:00\n", "UTF-16LE"));
    ASSERT_TRUE(bad.error);
    EXPECT_EQ(bad.error->line, 2);
    // "CHAPTER02=" is 10 characters, so U+00DC is at column 11, although in UTF-16LE it starts 20
    // bytes into the line. The quoted time also comes back as text, not as UTF-16 bytes.
    EXPECT_NE(bad.error->what.find("the time of chapter 02 \"\u00DC:00\" at column 11"), std::string::npos)
        << bad.error->what;
    const cutlist::ChapterResult badXml = cutlist::ParseChapters(
        Encoded(U"<Chapters><EditionEntry>\n<ChapterAtom><ChapterTimeStart>later</ChapterTimeStart>"
                U"</ChapterAtom></EditionEntry></Chapters>",
                "UTF-16BE"));
    ASSERT_TRUE(badXml.error);
    EXPECT_EQ(badXml.error->line, 2);
    // The column points at the element's opening tag: "<ChapterAtom>" is 13 characters, so
    // "<ChapterTimeStart>" starts at column 14, not where "later" starts.
    EXPECT_NE(badXml.error->what.find("<ChapterTimeStart> \"later\" at column 14"), std::string::npos)
        << badXml.error->what;
    // Half a UTF-16 character: said, not read as the simple form's lines.
    const cutlist::ChapterResult broken = cutlist::ParseChapters(Encoded(U"CHAPTER01=00:00:00.000\n", "UTF-16LE") + "C");
    ASSERT_TRUE(broken.error);
    EXPECT_NE(broken.error->what.find("not valid UTF-16LE text"), std::string::npos) << broken.error->what;
}

// A field of megabytes is refused with its first 40 characters and where
// it starts, never with the whole of it.
TEST(ListErrorsTest, QuoteAShortExcerptOfAnyField) {
    // 15 << 20 = 15,728,640 bytes of 'x' after the leading "1".
    const std::string huge = "1" + std::string(15 << 20, 'x');
    // The excerpt is the field's first 40 characters ("1" and 39 x), then "...", inside quotes.
    const std::string excerpt = "\"1" + std::string(39, 'x') + "...\"";
    const struct {
        const char* name;
        // Each case wraps its parse in a lambda that captures huge by reference, so the megabyte
        // text is assembled only when that case runs.
        std::function<std::optional<ParseError>()> parse;
        int line;
        std::string what;
    } cases[] = {
        {"cut list start", [&] { return cutlist::ParseCutList("10,20\n" + huge + ",30\n").error; }, 2,
         "the start " + excerpt + " at column 1: not a time"},
        {"cut list end", [&] { return cutlist::ParseCutList("10,20\n30, " + huge + "\n").error; }, 2,
         "the end " + excerpt + " at column 5: not a time"},
        {"simple chapter", [&] { return cutlist::ParseChapters("CHAPTER01=" + huge + "\n").error; }, 1,
         "the time of chapter 01 " + excerpt + " at column 11: not a time"},
        {"matroska chapter",
         [&] {
             return cutlist::ParseChapters("<Chapters><EditionEntry><ChapterAtom>\n<ChapterTimeStart>" + huge +
                                           "</ChapterTimeStart></ChapterAtom></EditionEntry></Chapters>")
                 .error;
         },
         2, "<ChapterTimeStart> " + excerpt + " at column 1: not a time"},
        // Cut between characters, never inside one; a control character
        // cannot reach the terminal.
        {"cut list of wide characters",
         [&] { return cutlist::ParseCutList("10,20\n1\x1B" + std::string(60, 'a') + "\u00DC\u00DC,3\n").error; }, 2,
         "the start \"1?" + std::string(38, 'a') + "...\" at column 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // In the last case the escape byte shows as '?', so the excerpt is "1", "?" and 38 'a',
        // which is 40 characters. Both U+00DC characters fall beyond the cut.
        const std::optional<ParseError> error = c.parse();
        ASSERT_TRUE(error);
        EXPECT_EQ(error->line, c.line);
        // Only the first 300 bytes are printed on failure, so a message that quoted the whole
        // field would not flood the log.
        EXPECT_NE(error->what.find(c.what), std::string::npos) << error->what.substr(0, 300);
        // A 200-byte bound on the message shows the field was cut, not quoted whole.
        EXPECT_LT(error->what.size(), 200u);
    }
}

TEST(ChaptersTest, RefusesBadLinesByNumber) {
    const struct {
        const char* name;
        std::string text;
        int line;
        const char* what;
    } cases[] = {
        {"not a chapter line", "CHAPTER01=00:00:00.000\nTITLE=Film\n", 2, "not a chapter line"},
        {"no number", "CHAPTER=00:00:00.000\n", 1, "not a chapter line"},
        {"no equals sign", "CHAPTER01 00:00:00.000\n", 1, "not a chapter line"},
        {"bad time", "CHAPTER01=00:00:00.000\nCHAPTER02= 00:0x:00\n", 2,
         "the time of chapter 02 \"00:0x:00\" at column 12"},
        {"empty time", "CHAPTER01=\n", 1, "no time given"},
        {"name first", "CHAPTER01NAME=Intro\nCHAPTER01=00:00:00.000\n", 1, "the name of chapter 01"},
        {"twice", "CHAPTER01=00:00:00.000\nCHAPTER02=00:01:00.000\nCHAPTER01=00:02:00.000\n", 3,
         "chapter 01 is given twice (line 1)"},
        {"going back", "CHAPTER01=00:05:00.000\nCHAPTER02=00:01:00.000\n", 2,
         "starts at 00:01:00.000, not after the chapter before it (00:05:00.000, line 1)"},
        {"empty file", "\n\n", 2, "no chapter in the file"},
        {"xml not well-formed", "<Chapters>\n<EditionEntry>\n<ChapterAtom>\n</EditionEntry>\n", 4,
         "not well-formed XML"},
        {"xml of something else", "<Tags><Tag/></Tags>", 1, "no <Chapters> element"},
        {"xml without time", "<Chapters>\n<EditionEntry>\n<ChapterAtom>\n</ChapterAtom>\n</EditionEntry>\n</Chapters>",
         3, "without <ChapterTimeStart>"},
        {"xml bad time",
         "<Chapters><EditionEntry>\n<ChapterAtom>\n<ChapterTimeStart>5 minutes</ChapterTimeStart>\n</ChapterAtom>\n"
         "</EditionEntry></Chapters>",
         3, "<ChapterTimeStart> \"5 minutes\" at column 1"},
        {"xml bad time after a name",
         "<Chapters><EditionEntry><ChapterAtom><ChapterDisplay><ChapterString>\u00DC</ChapterString></ChapterDisplay>"
         "<ChapterTimeStart>x</ChapterTimeStart></ChapterAtom></EditionEntry></Chapters>",
         1, "<ChapterTimeStart> \"x\" at column 103"},
        {"xml too fine", "<Chapters><EditionEntry><ChapterAtom>\n<ChapterTimeStart>00:00:01.0000000001</ChapterTimeStart>"
         "</ChapterAtom></EditionEntry></Chapters>",
         2, "not a time"},
        {"xml going back",
         "<Chapters><EditionEntry>\n<ChapterAtom><ChapterTimeStart>00:01:00</ChapterTimeStart></ChapterAtom>\n"
         "<ChapterAtom><ChapterTimeStart>00:00:30</ChapterTimeStart></ChapterAtom>\n</EditionEntry></Chapters>",
         3, "not after the chapter before it (00:01:00.000, line 2)"},
        {"xml no chapter", "<Chapters>\n<EditionEntry>\n</EditionEntry>\n</Chapters>", 2, "no chapter in the file"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const cutlist::ChapterResult result = cutlist::ParseChapters(c.text);
        ASSERT_TRUE(result.error);
        EXPECT_EQ(result.error->line, c.line) << result.error->what;
        EXPECT_NE(result.error->what.find(c.what), std::string::npos) << result.error->what;
        // As with cut lists, a refusal returns no chapters at all.
        EXPECT_TRUE(result.chapters.empty());
    }
}

}  // namespace

// The one clock the cut lists, the chapter files and the command line
// read. Each used to read it its own way: a list took a time a fraction
// past the limit that the command line refused, and a field of too many
// digits is "too large" on the command line but "not a time" in a list;
// the reading now says which, and each words it.
TEST(ClockTimeTest, OneReadingForListsAndTheCommandLine) {
    using cutlist::ClockError;
    // The error is reported alongside an optional value. The limit is 277,777 h (999,997,200,000
    // ms) + 46 min (2,760,000) + 40 s (40,000) = 1,000,000,000,000 ms. "999999999.9995" is under
    // that limit and is refused only for its fourth fraction digit. Leading zeros do not count
    // toward the digit limit, and an empty text here is NotAClock.
    const struct {
        const char* text;
        std::int64_t milliseconds;  // -1: refused
        // None exactly when a value is expected, as every row shows.
        ClockError error;
    } cases[] = {
        {"01:02:03.456", 3'723'456, ClockError::None},
        {"90:00", 5'400'000, ClockError::None},
        {"007.5000", 7'500, ClockError::None},
        {"277777:46:40", 1'000'000'000'000, ClockError::None},  // the limit itself
        {"277777:46:40.001", -1, ClockError::TooLarge},         // a millisecond past it
        {"999999999.9995", -1, ClockError::FinerThanMillisecond},
        {"99999999999999", -1, ClockError::TooManyDigits},
        {"00000000000000000010", 10'000, ClockError::None},  // leading zeros are no digits
        {"9999999999", -1, ClockError::TooLarge},
        {"1:60", -1, ClockError::PlaceOver59},
        {"1:005", -1, ClockError::PlaceOver59},
        {"1:2:60.5", -1, ClockError::PlaceOver59},
        {"1:2:3:4", -1, ClockError::NotAClock},
        {"1::2", -1, ClockError::NotAClock},
        {"12.", -1, ClockError::NotAClock},
        {".5", -1, ClockError::NotAClock},
        {"1:-5", -1, ClockError::NotAClock},
        {"", -1, ClockError::NotAClock},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const cutlist::ClockReading reading = cutlist::ReadClock(c.text);
        // The error kind is checked first and on every row, so a refused text must name the right
        // kind, not just any.
        EXPECT_EQ(reading.error, c.error);
        // A refused reading must have no value at all, not a zero.
        if (c.milliseconds < 0)
            EXPECT_FALSE(reading.milliseconds.has_value());
        else
            EXPECT_EQ(reading.milliseconds, c.milliseconds);
    }
    // The two readers word what is not of the form, and too many digits,
    // each its own way; the rest in the same words.
    EXPECT_NE(cutlist::ParseListTime("99999999999999").error.find("not a time"), std::string::npos);
    // The list reader says "not a time" for a fourteen-digit field that ReadClock calls
    // TooManyDigits, but keeps "too large" for a value past the limit.
    EXPECT_NE(cutlist::ParseListTime("277777:46:40.001").error.find("too large"), std::string::npos);
}
