// The dialog's texts put together: the places filled, and counts of one or many.
#include <gtest/gtest.h>

#include "ui/Texts.h"

namespace {

TEST(Texts, FormatFillsEachPlaceInOrderAndNothingElse) {
    // Values go in as they are: a path holding "%s" is not filled again.
    EXPECT_EQ(ui::FormatText(ui::kReplaceQuestion, {"/tmp/100%s.ac3"}),
              "/tmp/100%s.ac3 exists. Do you want to replace it?");
    EXPECT_EQ(ui::FormatText(ui::kWritingFileOf, {"film_02.ac3", "2", "10"}), "Writing film_02.ac3 (2 of 10)");
    // A "%" that is not "%s" stays, also at the end of the text.
    EXPECT_EQ(ui::FormatText(ui::kReadingEveryFramePercent, {"50"}), "Reading every frame: 50%");
    // A place left without a value is empty, as the message boxes have it.
    EXPECT_EQ(ui::FormatText(ui::kOutputNotRegular.text, {}), " is not a regular file! Please choose another output.");
    EXPECT_EQ(ui::FormatText(ui::kBrowserFailed, {"https://example/"}),
              "The Program does not launch your web browser to access https://example/ ,\n"
              "Please launch your web browser and input the URL manually.");
}

TEST(Texts, CountSaysOneForPlusAndMinusOne) {
    EXPECT_EQ(ui::CountText(1, ui::kFrames), "1 frame");
    EXPECT_EQ(ui::CountText(-1, ui::kFrames), "-1 frame");
    EXPECT_EQ(ui::CountText(0, ui::kFrames), "0 frames");
    EXPECT_EQ(ui::CountText(-6, ui::kFrames), "-6 frames");
}

}  // namespace
