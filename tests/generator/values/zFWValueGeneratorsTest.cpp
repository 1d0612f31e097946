#include "generator/values/zFWValueGenerators.h"

#include "core/model/zDatatype.h"
#include "core/text/zDateUtils.h"
#include "generator/values/zFWGenerateValue.h"
#include "platform/rtl/rtlStrings.h"
#include "support/fixedRandom.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <regex>
#include <set>
#include <utility>
#include <vector>

using namespace fw;
using fwtest::HighestRandom;
using fwtest::LowestRandom;

namespace {

std::unique_ptr<TVORDataType> Type(const std::string& name, const std::string& length, int precision = 0) {
    auto type = std::make_unique<TVORDataType>(nullptr);
    type->ListName = name;
    type->Length = length;
    type->Precision = precision;
    return type;
}

} // namespace

TEST(ValueGenerators, RandomIntegerCoversItsWholeRange) {
    struct Case {
        int64_t from, to, lowest, highest;
    } cases[] = {
        {5, 5, 5, 5},
        {1, 100, 1, 100},
        {-50, -10, -50, -10},
        {-3, 3, -3, 3},
        {INT32_MIN, INT32_MAX, INT32_MIN, INT32_MAX},
        {10, 1, 10, 10}, // an upside-down range gives its start
    };
    for (const Case& c : cases) {
        auto low = LowestRandom();
        auto high = HighestRandom();
        EXPECT_EQ(c.lowest, GenerateRandomInteger(c.from, c.to, low)) << c.from << ".." << c.to;
        EXPECT_EQ(c.highest, GenerateRandomInteger(c.from, c.to, high)) << c.from << ".." << c.to;
    }
    TDefaultRandom random(7);
    std::set<int64_t> seen;
    for (int i = 0; i < 400; ++i) {
        const int64_t v = GenerateRandomInteger(-3, 3, random);
        ASSERT_GE(v, -3);
        ASSERT_LE(v, 3);
        seen.insert(v);
    }
    EXPECT_EQ(7u, seen.size());
}

TEST(ValueGenerators, RandomTextLengthsAndCharacters) {
    auto ten = Type("VARCHAR", "10");
    auto low = LowestRandom();
    auto high = HighestRandom();
    EXPECT_EQ("q", GenerateRandomText(ten.get(), low));            // a length of 0 makes 1 character
    EXPECT_EQ("8888888888", GenerateRandomText(ten.get(), high));  // index 60: the "9" never comes
    EXPECT_EQ(99u, GenerateRandomText(nullptr, high).size());
    EXPECT_EQ(253u, GenerateRandomText(Type("VARCHAR", "0").get(), high).size());
    EXPECT_EQ(253u, GenerateRandomText(Type("VARCHAR", "MAX").get(), high).size());
    EXPECT_EQ(128u, GenerateRandomText(Type("sysname", "0").get(), low).size());
    // The largest length a type can declare draws like any other.
    EXPECT_EQ("q", GenerateRandomText(Type("VARCHAR", "9223372036854775807").get(), low));

    TDefaultRandom random(11);
    for (int i = 0; i < 300; ++i) {
        const std::string text = GenerateRandomText(ten.get(), random);
        ASSERT_GE(text.size(), 1u);
        ASSERT_LE(text.size(), 10u);
        ASSERT_EQ(std::string::npos, text.find('9'));
    }
}

TEST(ValueGenerators, RandomNumbersStayInRangeAndReachAllOfIt) {
    struct Case {
        const char* length;
        int precision;
        double from, to;
        bool expectNegative, expectPositive;
        double reachAtLeast; // some value at or above this magnitude must come out
    } cases[] = {
        {"5", 2, 1.0, 99.0, false, true, 10.0},
        {"8", 2, -50.0, -10.0, true, false, 20.0},
        {"6", 1, -5.0, 5.0, true, true, 1.0},
        {"4", 0, 0.0, 9999.0, false, true, 1000.0},
    };
    for (const Case& c : cases) {
        auto type = Type("DECIMAL", c.length, c.precision);
        TDefaultRandom random(3);
        bool negative = false, positive = false;
        double largest = 0;
        for (int i = 0; i < 500; ++i) {
            const double v = GenerateRandomNumber(type.get(), c.from, c.to, random);
            ASSERT_GE(v, c.from);
            ASSERT_LE(v, c.to);
            // never more decimals than the type's precision
            const std::string text = FloatToStr(v);
            const size_t dot = text.find('.');
            if (dot != std::string::npos) {
                ASSERT_LE(static_cast<int>(text.size() - dot - 1), c.precision) << text;
            }
            negative = negative || v < 0;
            positive = positive || v > 0;
            largest = std::max(largest, std::fabs(v));
        }
        EXPECT_EQ(c.expectNegative, negative) << c.from << ".." << c.to;
        EXPECT_EQ(c.expectPositive, positive) << c.from << ".." << c.to;
        EXPECT_GE(largest, c.reachAtLeast) << c.from << ".." << c.to;
    }
    // Nothing can fall into the range: the upper bound cut to two whole digits and two decimals.
    auto narrow = Type("DECIMAL", "4", 2);
    auto low = LowestRandom();
    EXPECT_DOUBLE_EQ(12.56, GenerateRandomNumber(narrow.get(), 1000.0, 1234.567, low));
}

TEST(ValueGenerators, RandomDatesReachBothEndsOfTheRange) {
    auto low = LowestRandom();
    auto high = HighestRandom();
    EXPECT_EQ("2000-01-01 00:00:00", DateTimeToText(GenerateRandomDate("2000-01-01", "2000-01-31", low)));
    EXPECT_EQ("2000-01-31 10:58:00", DateTimeToText(GenerateRandomDate("2000-01-01", "2000-01-31", high)));
    EXPECT_EQ("2024-02-29 10:58:00", DateTimeToText(GenerateRandomDate("2024-02-29", "2024-02-29", high)));
    EXPECT_NE("(no error)", fwtest::ErrorOf([&] { GenerateRandomDate("", "2000-01-01", low); }));
    EXPECT_NE("(no error)", fwtest::ErrorOf([&] { GenerateRandomDate("2000-02-30", "2000-03-01", low); }));
}

// Before 1899-12-30 a date-time counts its time forward from midnight as well: a range far before
// that day keeps its draws inside it, at the same hours as any other range.
TEST(ValueGenerators, RandomDatesOfEveryCenturyStayInTheirRangeAtHoursBelow11) {
    const struct {
        const char *from, *to;
    } ranges[] = {
        {"1850-01-01", "1850-12-31"}, {"1950-01-01", "1950-12-31"}, {"0100-01-01", "0100-12-31"},
        {"1899-12-28", "1900-01-01"}, {"9999-12-01", "9999-12-31"},
    };
    for (const auto& r : ranges) {
        SCOPED_TRACE(std::string(r.from) + ".." + r.to);
        TDefaultRandom random(7);
        std::set<int> hours;
        std::set<std::string> days;
        const std::string first = std::string(r.from) + " 00:00:00", last = std::string(r.to) + " 10:58:00";
        for (int i = 0; i < 20000; ++i) {
            const TDateTime dt = GenerateRandomDate(r.from, r.to, random);
            const std::string text = DateTimeToText(dt);
            ASSERT_GE(text, first);
            ASSERT_LE(text, last);
            hours.insert(DecodeDateTime(dt).hour);
            days.insert(text.substr(0, 10));
        }
        EXPECT_EQ(11u, hours.size());
        EXPECT_EQ(0, *hours.begin());
        EXPECT_TRUE(days.count(r.from) && days.count(r.to));
    }
    auto low = LowestRandom();
    auto high = HighestRandom();
    EXPECT_EQ("1850-01-01 00:00:00", DateTimeToText(GenerateRandomDate("1850-01-01", "1850-12-31", low)));
    EXPECT_EQ("1850-12-31 10:58:00", DateTimeToText(GenerateRandomDate("1850-01-01", "1850-12-31", high)));
}

TEST(ValueGenerators, DateIncrementsByEveryUnit) {
    const TDateTime seed = EncodeDateTime(2000, 1, 31, 0, 0, 0, 0);
    struct Case {
        int type;
        int64_t n;
        const char* expected;
    } cases[] = {
        {0, 1, "2001-01-31 00:00:00"}, {1, 1, "2000-02-29 00:00:00"}, {1, 2, "2000-03-31 00:00:00"},
        {1, 13, "2001-02-28 00:00:00"}, {1, -2, "1999-11-30 00:00:00"}, {2, 2, "2000-02-14 00:00:00"},
        {3, 30, "2000-03-01 00:00:00"}, {4, 25, "2000-02-01 01:00:00"}, {5, 61, "2000-01-31 01:01:00"},
        {6, 3661, "2000-01-31 01:01:01"}, {7, 5, "2000-01-31 00:00:00"}, {-1, 5, "2000-01-31 00:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, DateTimeToText(IncrementDateTime(c.type, c.n, seed))) << c.type << " " << c.n;
    // Before 1899-12-30 the time of day still moves forward, across that day and far before it.
    const struct {
        const char* seed;
        int type;
        int64_t n;
        const char* expected;
    } early[] = {
        {"1899-12-29 23:00:00", 4, 2, "1899-12-30 01:00:00"},
        {"1899-12-29 18:00:00", 3, 1, "1899-12-30 18:00:00"},
        {"1899-12-29 18:00:00", 3, -1, "1899-12-28 18:00:00"},
        {"1899-12-30 06:00:00", 4, -12, "1899-12-29 18:00:00"},
        {"1899-12-29 06:00:00", 1, 1, "1900-01-29 06:00:00"},
        {"1850-06-15 12:00:00", 5, 780, "1850-06-16 01:00:00"},
        {"1800-06-15 12:00:00", 6, -43201, "1800-06-14 23:59:59"},
        {"0100-03-01 06:00:00", 3, -1, "0100-02-28 06:00:00"},
        {"0100-01-01 00:00:00", 0, 1799, "1899-01-01 00:00:00"},
        {"0100-01-01 10:00:00", 2, 1, "0100-01-08 10:00:00"},
    };
    for (const auto& c : early)
        EXPECT_EQ(c.expected, DateTimeToText(IncrementDateTime(c.type, c.n, TextToDateTime(c.seed))))
            << c.seed << " " << c.type << " " << c.n;
    EXPECT_NE("(no error)", fwtest::ErrorOf([&] { IncMonth(EncodeDate(9999, 12, 1), 1); }));
}

TEST(ValueGenerators, TextFormsAtTheirLowestAndHighestDraws) {
    auto low = LowestRandom();
    auto high = HighestRandom();
    struct Case {
        const char* name;
        std::string lowest, highest;
    } cases[] = {
        {"row id", GenerateRowID(low), GenerateRowID(high)},
        {"guid", GenerateGUID(low), GenerateGUID(high)},
        {"mac", GenerateMACAddress(low), GenerateMACAddress(high)},
        {"ip", GenerateIPAddress(low), GenerateIPAddress(high)},
        {"mssql", GenerateMSSQLGeometry(low), GenerateMSSQLGeometry(high)},
        {"geography", GenerateGeography(low), GenerateGeography(high)},
        {"mysql", GenerateMySQLPoint(low), GenerateMySQLPoint(high)},
        {"box", GeneratePostgreSQLGeometry(2, false, true, low), GeneratePostgreSQLGeometry(2, false, true, high)},
        {"circle", GeneratePostgreSQLGeometry(1, true, false, low), GeneratePostgreSQLGeometry(1, true, false, high)},
        {"path", GeneratePostgreSQLGeometry(0, false, false, low), GeneratePostgreSQLGeometry(3, false, false, high)},
        {"hierarchy", GenerateHierarchyID(low), GenerateHierarchyID(high)},
        {"interval", GenerateInterval(low), GenerateInterval(high)},
        {"money", GenerateMoneyAmount(false, low), GenerateMoneyAmount(true, high)},
        {"bits", GenerateBits(Type("BIT", "3").get(), low), GenerateBits(nullptr, high)},
    };
    const std::pair<const char*, const char*> expected[] = {
        {"000011.0000.0000", "8888ff.8888.8888"},
        {"11111111-1111-1111-1111-111111111111", "ffffffff-ffff-ffff-ffff-ffffffffffff"},
        {"11:11:11:11:11:11", "ff:ff:ff:ff:ff:ff"},
        {"1.0.0.0", "250.249.249.249"},
        {"LINESTRING (000 000 ,000 000 ,000 000 ,000 000 ,000 000 )",
         "LINESTRING (888 888 ,888 888 ,888 888 ,888 888 ,888 888 )"},
        {"LINESTRING (-00.000 00.000 ,-00.000 00.000 )", "LINESTRING (-88.888 88.888 ,-88.888 88.888 )"},
        {"POINT(0 0)", "POINT(99999 99999)"},
        {"(1,1)(1,1)", "(50,50)(50,50)"},
        {"1,1,0", "50,50,49"},
        {"1,1", "50,50,50,50,50,50"},
        {"/1/", "/10000/"},
        {"1 0:0:0", "3000 22:58:58"},
        {"0.0", "$9999999.98"},
        {"000", "1111111111111111"},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(expected[i].first, cases[i].lowest) << cases[i].name;
        EXPECT_EQ(expected[i].second, cases[i].highest) << cases[i].name;
    }
    TDefaultRandom random(5);
    EXPECT_TRUE(std::regex_match(GenerateGUID(random), std::regex("[0-9a-f]{8}(-[0-9a-f]{4}){3}-[0-9a-f]{12}")));
    EXPECT_TRUE(std::regex_match(GenerateRowID(random), std::regex("[0-8]{4}[0-9a-f]{2}\\.[0-8]{4}\\.[0-8]{4}")));
}

namespace {

// Hands out the draws of a seeded source and keeps them.
class TRecordingRandom : public TRandomSource {
public:
    explicit TRecordingRandom(uint64_t seed) : inner_(seed) {}
    int64_t Below(int64_t n) override {
        const int64_t v = inner_.Below(n);
        Draws.push_back({n, v});
        return v;
    }
    std::vector<std::pair<int64_t, int64_t>> Draws;

private:
    TDefaultRandom inner_;
};

} // namespace

TEST(ValueGenerators, RandomNumbersAreTheDigitsDrawnReadAsText) {
    // Each draw: a sign (for ranges below 0), a count, then that many digits; leading zeros are
    // dropped, the last `precision` digits are the decimals, and the text is read as a number.
    struct Case {
        const char* length;
        int precision;
        double from, to;
    } cases[] = {
        // up to 8 to 12 digits, and up to 19 to 29 digits (more than a double holds exactly)
        {"10", 2, 0.0, 1e12}, {"8", 3, -1e6, 1e6}, {"6", 6, 0.0, 1.0},
        {"30", 10, 0.0, 9e18}, {"20", 0, -9e18, 9e18}, {"38", 20, 0.0, 9e17},
    };
    for (const Case& c : cases) {
        auto type = Type("DECIMAL", c.length, c.precision);
        TRecordingRandom random(17);
        for (int i = 0; i < 2000; ++i) {
            random.Draws.clear();
            const double value = GenerateRandomNumber(type.get(), c.from, c.to, random);
            // Only draws inside the range are checked here: the first attempt's.
            size_t at = 0;
            bool negative = false;
            if (c.from < 0) negative = random.Draws[at++].second == 1;
            const int64_t count = 1 + random.Draws[at++].second;
            std::string text;
            for (int64_t k = 0; k < count; ++k) {
                const int64_t digit = random.Draws[at++].second;
                if (digit == 0 && text.empty()) continue;
                text += static_cast<char>('0' + digit);
            }
            if (at != random.Draws.size()) continue; // a later attempt gave the value
            const size_t fraction = std::min(text.size(), static_cast<size_t>(c.precision));
            if (c.precision > 0) text.insert(text.size() - fraction, ".");
            double expected = text.empty() || text == "." ? 0.0 : std::strtod(text.c_str(), nullptr);
            if (negative) expected = -expected;
            ASSERT_EQ(expected, value) << c.length << "," << c.precision << ": " << text;
        }
    }
}

// The default source is drawn from directly (without a virtual call) by the generators that draw
// many numbers: the values, and the draws they use up, are those of the same source reached as
// any other source.
TEST(ValueGenerators, TheDefaultSourceDrawnDirectlyGivesTheSameValues) {
    struct NumberCase {
        const char* length;
        int precision;
        double from, to;
    } numbers[] = {
        {"10", 2, 1.0, 500.0},      // the usual money column
        {"8", 3, -1e6, 1e6},        // a sign drawn first
        {"5", 0, -90.0, -10.0},     // a range below 0: always negative
        {"30", 10, 0.0, 9e18},      // more digits than a double holds: read as text
        {"4", 2, 200.0, 300.0},     // no draw falls into the range: the bound cut to the format
    };
    for (const NumberCase& c : numbers) {
        auto type = Type("NUMBER", c.length, c.precision);
        TDefaultRandom direct(31);
        TRecordingRandom wrapped(31);
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(GenerateRandomNumber(type.get(), c.from, c.to, wrapped),
                      GenerateRandomNumber(type.get(), c.from, c.to, direct))
                << c.length << "," << c.precision << " #" << i;
        EXPECT_EQ(wrapped.Below(1000000), direct.Below(1000000)) << c.length << "," << c.precision;
    }
    const std::pair<int64_t, int64_t> ranges[] = {{1, 20}, {0, 1}, {-5, 5}, {INT64_MIN, INT64_MAX}, {INT64_MIN + 1, INT64_MAX}};
    for (const auto& [from, to] : ranges) {
        TDefaultRandom direct(37);
        TRecordingRandom wrapped(37);
        for (int i = 0; i < 300; ++i)
            ASSERT_EQ(GenerateRandomInteger(from, to, wrapped), GenerateRandomInteger(from, to, direct)) << from << ".." << to;
        EXPECT_EQ(wrapped.Below(1000000), direct.Below(1000000)) << from << ".." << to;
    }
    for (int count : {0, 1, 4, 1000}) {
        TDefaultRandom direct(41);
        TRecordingRandom wrapped(41);
        int a = -1, b = -1;
        for (int i = 0; i < 300; ++i) {
            AdvanceListCursorInMode(a, count, false, wrapped);
            AdvanceListCursorInMode(b, count, false, direct);
            ASSERT_EQ(a, b) << count;
        }
        EXPECT_EQ(wrapped.Below(1000000), direct.Below(1000000)) << count;
    }
}
