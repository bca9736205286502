/*
 * Checks that platform::ParseIntegerField returns the int for whole signed numbers, allowing
 * blanks around them, and nullopt for empty, partial, fractional, split or out-of-range text.
 */
#include <gtest/gtest.h>

#include "platform/IntegerField.h"

namespace {

TEST(IntegerField, ReadsWhatTheDialogAcceptsAsAnInteger) {
    struct Case {
        const char* text;
        // Nullopt means the text must be rejected; the lowest int is written as -2147483647 - 1
        // because 2147483648 alone is not an int literal.
        std::optional<int> value;
    } cases[] = {
        {"0", 0},
        {"42", 42},
        {"  7 ", 7},            // blanks around the number
        {"-30", -30},
        {"+5", 5},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"2147483648", std::nullopt},   // does not fit an int
        {"99999999999999999999", std::nullopt},
        {"", std::nullopt},
        {"  ", std::nullopt},
        {"-", std::nullopt},
        {"1a", std::nullopt},           // a letter after the digits
        {"a", std::nullopt},
        {"1 2", std::nullopt},
        {"1.5", std::nullopt},
    };
    // The quoted text names the failing case.
    for (const auto& c : cases) EXPECT_EQ(platform::ParseIntegerField(c.text), c.value) << '"' << c.text << '"';
}

}  // namespace
