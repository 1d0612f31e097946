#include "generator/run/zFWRecordedValues.h"
#include "core/text/zGlobals.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

using namespace fw;

namespace {

// nullopt stands for NULL.
using Values = std::vector<std::optional<std::string>>;

void Record(TFWRecordedValues& store, const Values& values) {
    for (const auto& v : values) {
        if (v)
            store.Add(*v);
        else
            store.AddNull();
    }
}

// What Get hands out: the text, or NULL for a NULL and for the empty text.
std::optional<std::string> Read(const TFWRecordedValues& store, int64_t index) {
    TVariant v = TVariant(std::string("stale"));
    store.Get(index, v);
    if (v.IsNull()) return std::nullopt;
    EXPECT_EQ(TVarType::String, v.Type());
    return v.StringRef();
}

} // namespace

// Sets the memory limit of recorded texts for the scope of a test.
struct MemoryLimit {
    explicit MemoryLimit(size_t bytes) { TFWRecordedValues::SetMemoryLimit(bytes); }
    ~MemoryLimit() { TFWRecordedValues::SetMemoryLimit(0); }
};

TEST(RecordedValues, EveryValueReadsBackAsRecordedInAnyOrder) {
    // in memory, and moved on to the files after every few texts
    for (size_t limit : {size_t(0), size_t(12), size_t(40)}) {
        SCOPED_TRACE(limit);
        MemoryLimit scope(limit);
        const Values numbers = {"1", "2", "3", "4", "5", "6"};
        const Values cases[] = {
            numbers,
            {"10", "8", "6", "4", "2", "0", "-2", "-4"},        // a falling run through zero
            {"17", "3", "99", "-5", "42", "7", "7", "7"},       // no run, then a run of equal values
            {"1", "2", "x,y", "3", "4", std::nullopt, "5", ""}, // runs broken by texts and NULLs
            {"007", "+5", "-0", "1.0", "1e3", " 2", "08"},      // number-like texts stay as written
            {"9223372036854775806", "9223372036854775807", "-9223372036854775808", "9223372036854775808"},
            {"-9223372036854775808", "9223372036854775807", "1", "2", "3", "4", "5"},
            {"1", "2", "3", "4", "5", "100", "101", "102", "103", "104", "x", "7"},
            {std::nullopt, std::nullopt, "a", "a'b", "line\r\nbreak", "1", "3", "5", "7", "9", "11"},
        };
        for (const Values& values : cases) {
            TFWRecordedValues store;
            Record(store, values);
            ASSERT_EQ(static_cast<int64_t>(values.size()), store.Count());
            auto expected = [&](size_t k) -> std::optional<std::string> {
                return values[k] && !values[k]->empty() ? values[k] : std::nullopt;
            };
            for (size_t k = 0; k < values.size(); ++k)
                EXPECT_EQ(expected(k), Read(store, static_cast<int64_t>(k))) << k;
            // a value kept as a whole number is the number its text shows
            for (size_t k = 0; k < values.size(); ++k) {
                int64_t number = 0;
                const bool whole = store.GetWholeNumber(static_cast<int64_t>(k), number);
                if (whole) {
                    EXPECT_EQ(expected(k), IntToStr(number)) << k;
                }
                if (&values == &cases[0]) {
                    EXPECT_TRUE(whole) << k;
                }
            }
            // backwards and jumping, as random picks read them
            for (size_t k = values.size(); k-- > 0;)
                EXPECT_EQ(expected(k), Read(store, static_cast<int64_t>(k))) << k;
            for (size_t k = 0; k < values.size(); k += 3)
                EXPECT_EQ(expected(values.size() - 1 - k),
                          Read(store, static_cast<int64_t>(values.size() - 1 - k)));
        }
    }
}

TEST(RecordedValues, ManyTextsBeyondTheMemoryLimitReadBackExactly) {
    MemoryLimit scope(1000);
    std::vector<std::string> texts;
    uint64_t seed = 12345;
    for (int k = 0; k < 50000; ++k) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        std::string text = "code-" + std::to_string(seed >> 40);
        if (k % 9000 == 0) text.append(70000, 'x'); // longer than a block read back at a time
        texts.push_back(text);
    }
    TFWRecordedValues store;
    for (const std::string& text : texts)
        store.Add(text);
    ASSERT_EQ(static_cast<int64_t>(texts.size()), store.Count());
    for (size_t k = 0; k < texts.size(); ++k)
        ASSERT_EQ(std::optional<std::string>(texts[k]), Read(store, static_cast<int64_t>(k))) << k;
    for (size_t k = 0, at = 7; k < 5000; ++k, at = (at * 7919 + 13) % texts.size())
        ASSERT_EQ(std::optional<std::string>(texts[at]), Read(store, static_cast<int64_t>(at))) << at;
    store.Clear();
    store.Add("again");
    EXPECT_EQ(std::optional<std::string>("again"), Read(store, 0));
}

TEST(RecordedValues, OutsideTheValuesIsNullAndClearForgetsAll) {
    TFWRecordedValues store;
    Record(store, {"1", "2", "3"});
    EXPECT_EQ(std::nullopt, Read(store, -1));
    EXPECT_EQ(std::nullopt, Read(store, 3));
    store.Clear();
    EXPECT_EQ(0, store.Count());
    EXPECT_EQ(std::nullopt, Read(store, 0));
    Record(store, {"b"});
    EXPECT_EQ(std::optional<std::string>("b"), Read(store, 0));
}

TEST(RecordedValues, ManyKeysInSequenceReadBackExactly) {
    TFWRecordedValues store;
    for (int64_t k = 1; k <= 300000; ++k)
        store.Add(std::to_string(k));
    for (int64_t k = 0; k < 300000; k += 7919)
        EXPECT_EQ(std::optional<std::string>(std::to_string(k + 1)), Read(store, k));
}

TEST(RecordedValues, WholeNumbersAddedAsNumbersOrAsTheirDigitsAlike) {
    // Mixed with texts and NULLs, in runs and alone, up to the edges of 64 bits (twenty characters
    // are kept as a text).
    const std::vector<int64_t> numbers = {1, 2, 3, 4, 5, 0, -5, 7, 9, 11, INT64_MAX, INT64_MIN,
                                          -999999999999999999, -1000000000000000000, 12, 12, 12, 100, 99};
    TFWRecordedValues byNumber, byText;
    for (size_t k = 0; k < numbers.size(); ++k) {
        byNumber.AddWholeNumber(numbers[k]);
        byText.Add(std::to_string(numbers[k]));
        if (k % 5 == 4) {
            byNumber.Add("x");
            byText.Add("x");
            byNumber.AddNull();
            byText.AddNull();
        }
    }
    ASSERT_EQ(byText.Count(), byNumber.Count());
    for (int64_t i = 0; i < byText.Count(); ++i) {
        EXPECT_EQ(Read(byText, i), Read(byNumber, i)) << i;
        int64_t a = 0, b = 0;
        const bool wholeA = byText.GetWholeNumber(i, a);
        EXPECT_EQ(wholeA, byNumber.GetWholeNumber(i, b)) << i;
        if (wholeA) {
            EXPECT_EQ(a, b) << i;
        }
    }
    // The smallest number of nineteen characters still takes part in a run of numbers; below it
    // every value is a text.
    TFWRecordedValues low;
    for (int64_t k = 0; k < 5; ++k)
        low.AddWholeNumber(-999999999999999999 + k);
    low.AddWholeNumber(-1000000000000000000);
    low.AddWholeNumber(INT64_MIN);
    int64_t v = 0;
    EXPECT_TRUE(low.GetWholeNumber(0, v));
    EXPECT_EQ(-999999999999999999, v);
    EXPECT_TRUE(low.GetWholeNumber(4, v));
    EXPECT_EQ(-999999999999999995, v);
    EXPECT_FALSE(low.GetWholeNumber(5, v));
    EXPECT_FALSE(low.GetWholeNumber(6, v));
    EXPECT_EQ(std::optional<std::string>("-1000000000000000000"), Read(low, 5));
    EXPECT_EQ(std::optional<std::string>(std::to_string(INT64_MIN)), Read(low, 6));
}

// Values beyond the memory limit go into files of the private temporary folder, also when that
// folder's path holds accented letters or letters that Windows-1252 lacks.
TEST(RecordedValues, SpillFilesInAFolderNamedInAnyAlphabet) {
    const std::string folder = SystemToCoreText(fwtest::MakeTempDir("spill") + "Jérôme-пользователь/");
    ASSERT_TRUE(ForceDirectories(folder));
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // the child makes a temporary folder of its own below the folder named here
        UserDataFolder = folder;
        MemoryLimit scope(1000);
        TFWRecordedValues store;
        int status = 0;
        try {
            for (int k = 0; k < 2000; ++k)
                store.Add("value-" + std::to_string(k));
            for (int k = 0; k < 2000; ++k)
                if (Read(store, k) != std::optional<std::string>("value-" + std::to_string(k))) status = 2;
        } catch (...) {
            status = 1;
        }
        ::_exit(status);
    }
    int status = -1;
    ::waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(0, WEXITSTATUS(status)) << "1: the values could not be kept, 2: they read back wrong";
}
