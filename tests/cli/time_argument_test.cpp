// The TIME and N arguments: every spelling the tool documents, the text it
// refuses and why, and a randomized round trip that holds the four
// spellings of one time to the same millisecond.
#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

#include "cli/TimeArgument.h"

namespace {

using cli::ParseCount;
using cli::ParseSignedTime;
using cli::ParseTime;

struct Accepted {
    const char* text;
    long long milliseconds;
};

TEST(TimeArgument, AcceptsEverySpelling) {
    const Accepted cases[] = {
        {"10", 10'000},
        {"0", 0},
        {"0:10", 10'000},
        {"00:00:10.5", 10'500},
        {"10500ms", 10'500},
        {"10.5s", 10'500},
        {"10s", 10'000},
        {"0ms", 0},
        {"0.001", 1},
        {"0.1", 100},
        {"0.12", 120},
        {"1:02:03.004", 3'723'004},
        {"1:2:3", 3'723'000},  // single digits after a colon
        {"90", 90'000},        // seconds alone may run over a minute
        {"90:00", 5'400'000},  // and minutes over an hour
        {"100:00:00", 360'000'000},
        {"007", 7'000},       // leading zeros
        {"10.5000", 10'500},  // zeros past the millisecond change nothing
        {"2.25s", 2'250},
        {"59:59.999", 3'599'999},
        {"1000000000000ms", cli::kMaxTimeMilliseconds},
    };
    for (const Accepted& c : cases) {
        const cli::ParsedTime time = ParseTime(c.text);
        ASSERT_TRUE(time.milliseconds.has_value()) << c.text << ": " << time.error;
        EXPECT_EQ(*time.milliseconds, c.milliseconds) << c.text;
        EXPECT_TRUE(time.error.empty()) << c.text;
    }
}

struct Refused {
    const char* text;
    const char* reason;  // a piece of the error
};

TEST(TimeArgument, RefusesWithAReason) {
    const Refused cases[] = {
        {"", "not a time"},
        {"abc", "not a time"},
        {"10.", "not a time"},  // a point needs digits after it
        {".5", "not a time"},   // and before it
        {"1:75", "00 to 59"},
        {"1:60", "00 to 59"},
        {"1:00:60.5", "00 to 59"},
        {"1:100", "00 to 59"},
        {"1:005", "00 to 59"},  // three digits are no place of a clock
        {"1:2:3:4", "not a time"},
        {"1::2", "not a time"},
        {":10", "not a time"},
        {"10:", "not a time"},
        {"10.0001", "finer than a millisecond"},
        {"10.1234s", "finer than a millisecond"},
        {"10.5ms", "milliseconds are whole"},
        {"-1", "negative"},
        {"1:-1", "not a time"},
        {" 10", "not a time"},
        {"10 ", "not a time"},
        {"1e3", "not a time"},
        {"0x10", "not a time"},
        {"10m", "not a time"},
        {"10S", "not a time"},
        {"10sec", "not a time"},
        {"+10", "not a time"},
        {"ms", "not a time"},
        {"s", "not a time"},
        {"1:30s", "not a time"},
        {"1000000000001ms", "too large"},
        {"99999999999999999999", "too large"},
        {"99999999999:00:00", "too large"},
        {"9999999999999:00", "too large"},
    };
    for (const Refused& c : cases) {
        const cli::ParsedTime time = ParseTime(c.text);
        EXPECT_FALSE(time.milliseconds.has_value()) << "'" << c.text << "' gave " << *time.milliseconds;
        EXPECT_NE(time.error.find(c.reason), std::string::npos) << "'" << c.text << "': " << time.error;
    }
}

TEST(TimeArgument, SignedTimeTakesOneLeadingMinus) {
    const Accepted accepted[] = {{"-10.5s", -10'500}, {"-0s", 0},        {"10s", 10'000},     {"-1:00", -60'000},
                                 {"-250ms", -250},    {"0:00.2", 200}, {"-0:00.2", -200}};
    for (const Accepted& c : accepted) {
        const cli::ParsedTime time = ParseSignedTime(c.text);
        ASSERT_TRUE(time.milliseconds.has_value()) << c.text << ": " << time.error;
        EXPECT_EQ(*time.milliseconds, c.milliseconds) << c.text;
    }
    for (const char* text : {"--1s", "-", "- 1s", "-+1s", "-1:75"})
        EXPECT_FALSE(ParseSignedTime(text).milliseconds.has_value()) << text;
}

// A number alone could be seconds or milliseconds; a delay asks which,
// while a plain time keeps reading it as seconds.
TEST(TimeArgument, SignedTimeRefusesANumberWithoutItsUnit) {
    const Refused cases[] = {
        {"200", "give a unit: 200ms or 200s"},   {"-200", "give a unit: -200ms or -200s"},
        {"0", "give a unit: 0ms or 0s"},         {"-0", "give a unit: -0ms or -0s"},
        {"0.5", "give a unit: 0.5s"},            {"-0.016", "give a unit: -0.016s"},
        {"007", "give a unit: 007ms or 007s"},   {"10.0001", "give a unit: 10.0001s"},
    };
    EXPECT_EQ(ParseTime("200").milliseconds, 200'000);
    for (const Refused& c : cases) {
        const cli::ParsedTime time = ParseSignedTime(c.text);
        EXPECT_FALSE(time.milliseconds.has_value()) << c.text;
        EXPECT_NE(time.error.find(c.reason), std::string::npos) << "'" << c.text << "': " << time.error;
    }
}

TEST(CountArgument, AcceptsWholeNumbersFromOne) {
    EXPECT_EQ(ParseCount("3").value, 3);
    EXPECT_EQ(ParseCount("1").value, 1);
    EXPECT_EQ(ParseCount("0003").value, 3);
    EXPECT_EQ(ParseCount("1000000").value, 1'000'000);
    const Refused cases[] = {
        {"0", "1 or more"},     {"000", "1 or more"},
        {"-1", "1 or more"},    {"1.5", "whole number"},
        {"", "whole number"},   {"+3", "whole number"},
        {"3 ", "whole number"}, {"abc", "whole number"},
        {"3k", "whole number"}, {"99999999999999999999", "too large"},
    };
    for (const Refused& c : cases) {
        const cli::ParsedCount count = ParseCount(c.text);
        EXPECT_FALSE(count.value.has_value()) << "'" << c.text << "'";
        EXPECT_NE(count.error.find(c.reason), std::string::npos) << "'" << c.text << "': " << count.error;
    }
}

// The four spellings the help names, made from random times, must parse
// to the time they were made from; the parser and this formatter share no
// code.
TEST(TimeArgument, FourSpellingsOfRandomTimesAgree) {
    std::mt19937_64 random(20240611);
    std::uniform_int_distribution<long long> anyTime(0, 400LL * 3600 * 1000);
    for (int i = 0; i < 20'000; ++i) {
        const long long ms = i < 100 ? i * 997 % 100'000 : anyTime(random);
        char clock[64], minutes[64], milliseconds[64], seconds[64];
        std::snprintf(clock, sizeof clock, "%02lld:%02lld:%02lld.%03lld", ms / 3'600'000, ms / 60'000 % 60,
                      ms / 1000 % 60, ms % 1000);
        std::snprintf(minutes, sizeof minutes, "%lld:%02lld.%03lld", ms / 60'000, ms / 1000 % 60, ms % 1000);
        std::snprintf(milliseconds, sizeof milliseconds, "%lldms", ms);
        std::snprintf(seconds, sizeof seconds, "%lld.%03llds", ms / 1000, ms % 1000);
        for (const char* text : {clock, minutes, milliseconds, seconds}) {
            const cli::ParsedTime time = ParseTime(text);
            ASSERT_TRUE(time.milliseconds.has_value()) << text << ": " << time.error;
            ASSERT_EQ(*time.milliseconds, ms) << text;
        }
    }
}

// Whatever the text, the parser answers: a time within its limits, or a
// reason. Built from the characters a time is made of, so that most inputs
// come close to valid.
TEST(TimeArgument, AnyTextGivesATimeInRangeOrAReason) {
    std::mt19937 random(7);
    const std::string alphabet = "0123456789:.ms-+ 9x";
    std::uniform_int_distribution<std::size_t> length(0, 24);
    std::uniform_int_distribution<std::size_t> pick(0, alphabet.size() - 1);
    for (int i = 0; i < 200'000; ++i) {
        std::string text(length(random), ' ');
        for (char& c : text) c = alphabet[pick(random)];
        for (const cli::ParsedTime& time : {ParseTime(text), ParseSignedTime(text)}) {
            if (time.milliseconds) {
                ASSERT_LE(*time.milliseconds, cli::kMaxTimeMilliseconds) << text;
                ASSERT_GE(*time.milliseconds, -cli::kMaxTimeMilliseconds) << text;
                ASSERT_TRUE(time.error.empty()) << text;
            } else {
                ASSERT_FALSE(time.error.empty()) << text;
            }
        }
        const cli::ParsedTime plain = ParseTime(text);
        if (plain.milliseconds) {
            ASSERT_GE(*plain.milliseconds, 0) << text;
        }
    }
}

}  // namespace
