/*
 * Pins down the fixed text form of date-times, YYYY-MM-DD HH:MM:SS, in both directions. Reading is
 * checked by writing the result out again, so those cases also depend on DateTimeToText, which the
 * first test covers by itself.
 */
#include "core/text/zDateUtils.h"

#include "platform/rtl/rtlStrings.h"

#include <gtest/gtest.h>

using namespace fw;

TEST(ZDateUtils, DateTimeToTextUsesTheFixedForm) {
    EXPECT_EQ(DateTimeToText(EncodeDateTime(2007, 3, 5, 9, 4, 3, 0)), "2007-03-05 09:04:03");
    // Milliseconds are dropped, never rounded into the next second.
    EXPECT_EQ(DateTimeToText(EncodeDateTime(1999, 12, 31, 23, 59, 59, 999)), "1999-12-31 23:59:59");
    EXPECT_EQ(DateTimeToText(EncodeDateTime(1, 1, 1, 0, 0, 0, 0)), "0001-01-01 00:00:00");
    // Zero is the starting day of the date-time count, 1899-12-30 at midnight.
    EXPECT_EQ(DateTimeToText(0), "1899-12-30 00:00:00");
}

// Blank text gives a fixed substitute one second past midnight. Otherwise each part is cut out by
// position: in 2007-3-5 the month's two characters are "3-", which is unreadable and so counts as
// 1.
TEST(ZDateUtils, TextToDateTimeReadsFixedPositions) {
    struct Case {
        const char* text;
        const char* want;
    } cases[] = {
        {"2007-03-05 09:04:03", "2007-03-05 09:04:03"},
        {"", "2000-01-01 00:00:01"},
        {"  \t ", "2000-01-01 00:00:01"},
        {"2007-03-05", "2007-03-05 00:00:00"},          // missing time parts count as 0
        {"2007/11/30T21.45.10", "2007-11-30 21:45:10"}, // separators are not looked at
        {"2007-ab-cd ef:gh:ij", "2007-01-01 00:00:00"}, // unreadable month and day are 1, the rest 0
        {"2007-3-5 1:2:3", "2007-01-01 00:00:00"},      // one-digit parts are not this form
        {"2007-03-05 09:04:03.250", "2007-03-05 09:04:03"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DateTimeToText(TextToDateTime(c.text)), c.want) << c.text;
}

TEST(ZDateUtils, TextToDateTimeRaisesForImpossibleValues) {
    struct Case {
        const char *text, *message;
    } cases[] = {
        {"2007-02-30 00:00:00", "Invalid argument to date encode"},
        {"abcd-03-05 00:00:00", "Invalid argument to date encode"}, // year 0
        {"2007-13-01 00:00:00", "Invalid argument to date encode"},
        {"2007-03-05 24:00:00", "Invalid argument to time encode"},
        {"2007-03-05 12:60:00", "Invalid argument to time encode"},
    };
    // The message is compared as well as the exception type, since it tells whether the date or
    // the time part was refused.
    for (const auto& c : cases) {
        try {
            TextToDateTime(c.text);
            ADD_FAILURE() << c.text;
        } catch (const EConvertError& e) {
            EXPECT_STREQ(e.what(), c.message) << c.text;
        }
    }
}
