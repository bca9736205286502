// The command line's times and counts against a slow reference that reads
// each accepted form with a regular expression and adds the fields up in
// 128 bits; and round trips: an accepted time, written back as a clock, in
// milliseconds or in seconds, parses to the same value.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <regex>
#include <string>
#include <string_view>

#include "cli/TimeArgument.h"
#include "engine/TimeUnits.h"
#include "FuzzCheck.h"

namespace {

using Wide = __int128;
constexpr Wide kHuge = Wide{1} << 100;

// Decimal digits as a number; anything past 30 digits is "huge", far past
// every limit.
Wide Digits(const std::string& digits) {
    std::size_t first = digits.find_first_not_of('0');
    if (first == std::string::npos) return 0;
    if (digits.size() - first > 30) return kHuge;
    Wide value = 0;
    for (std::size_t i = first; i < digits.size(); ++i) value = value * 10 + (digits[i] - '0');
    return value;
}

// Up to three decimals as milliseconds; nothing when a later one is not 0.
std::optional<Wide> Decimals(const std::string& decimals) {
    if (decimals.find_first_not_of('0', 3) != std::string::npos && decimals.size() > 3) return std::nullopt;
    std::string three = decimals.substr(0, 3);
    three.resize(3, '0');
    return Digits(three);
}

std::optional<Wide> Limit(std::optional<Wide> ms) {
    if (ms && *ms > cli::kMaxTimeMilliseconds) return std::nullopt;
    return ms;
}

std::optional<Wide> ReferenceTime(const std::string& text) {
    static const std::regex ms(R"((\d+)ms)");
    static const std::regex seconds(R"((\d+)(?:\.(\d+))?s)");
    static const std::regex clock(R"((?:(\d+):)?(?:(\d+):)?(\d+)(?:\.(\d+))?)");
    std::smatch m;
    if (std::regex_match(text, m, ms)) return Limit(Digits(m[1]));
    if (std::regex_match(text, m, seconds)) {
        const std::optional<Wide> fraction = m[2].matched ? Decimals(m[2]) : Wide{0};
        if (!fraction) return std::nullopt;
        return Limit(std::min(kHuge, Digits(m[1])) * 1000 + *fraction);
    }
    if (std::regex_match(text, m, clock)) {
        const std::optional<Wide> fraction = m[4].matched ? Decimals(m[4]) : Wide{0};
        if (!fraction) return std::nullopt;
        // The fields: H, M, S with both colons; M, S with one; S alone. After
        // a colon, a field has one or two digits and stays below 60.
        std::string fields[3];
        int count = 0;
        for (int i = 1; i <= 3; ++i)
            if (m[i].matched) fields[count++] = m[i];
        for (int i = 1; i < count; ++i)
            if (fields[i].size() > 2 || Digits(fields[i]) >= 60) return std::nullopt;
        Wide total = 0;
        for (int i = 0; i < count; ++i) total = std::min(kHuge, total * 60 + Digits(fields[i]));
        return Limit(total * 1000 + *fraction);
    }
    return std::nullopt;
}

std::optional<Wide> ReferenceCount(const std::string& text) {
    static const std::regex count(R"(\d+)");
    if (!std::regex_match(text, count)) return std::nullopt;
    const Wide value = Digits(text);
    // Thirteen digits are the most a count may have.
    if (value < 1 || value >= Wide{10'000'000'000'000}) return std::nullopt;
    return value;
}

void CheckRoundTrip(std::int64_t ms) {
    // The clock the program prints for a time, and the other spellings.
    const std::string clock = engine::FormatClockMs(engine::TicksFromMilliseconds(ms));
    CHECK(cli::ParseTime(clock).milliseconds == ms);
    CHECK(cli::ParseTime(std::to_string(ms) + "ms").milliseconds == ms);
    char seconds[64];
    std::snprintf(seconds, sizeof seconds, "%lld.%03llds", static_cast<long long>(ms / 1000),
                  static_cast<long long>(ms % 1000));
    CHECK(cli::ParseTime(seconds).milliseconds == ms);
    CHECK(cli::ParseSignedTime("-" + clock).milliseconds == -ms);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size > 200) return 0;
    const std::string text(reinterpret_cast<const char*>(data), size);

    const cli::ParsedTime time = cli::ParseTime(text);
    const std::optional<Wide> want = text.starts_with('-') ? std::nullopt : ReferenceTime(text);
    CHECK(time.milliseconds.has_value() == want.has_value());
    CHECK(time.milliseconds.has_value() == time.error.empty());
    if (time.milliseconds) {
        CHECK(*time.milliseconds == *want);
        CheckRoundTrip(*time.milliseconds);
    }

    const cli::ParsedTime signedTime = cli::ParseSignedTime(text);
    std::optional<Wide> signedWant = want;
    if (text.starts_with('-')) {
        signedWant = text.starts_with("--") ? std::nullopt : ReferenceTime(text.substr(1));
        if (signedWant) *signedWant = -*signedWant;
    }
    // A signed time needs its unit when it is a number alone.
    static const std::regex bareNumber(R"(-?\d+(?:\.\d+)?)");
    if (std::regex_match(text, bareNumber)) signedWant = std::nullopt;
    CHECK(signedTime.milliseconds.has_value() == signedWant.has_value());
    CHECK(signedTime.milliseconds.has_value() == signedTime.error.empty());
    if (signedTime.milliseconds) CHECK(*signedTime.milliseconds == *signedWant);

    const cli::ParsedCount count = cli::ParseCount(text);
    const std::optional<Wide> countWant = ReferenceCount(text);
    CHECK(count.value.has_value() == countWant.has_value());
    CHECK(count.value.has_value() == count.error.empty());
    if (count.value) {
        CHECK(*count.value == *countWant);
        CHECK(cli::ParseCount(std::to_string(*count.value)).value == count.value);
    }
    return 0;
}
