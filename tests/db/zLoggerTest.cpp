#include "db/zLogger.h"

#include "core/model/zNamedObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

using namespace fw;

namespace {

// Schema objects with a given display name, owned by the test.
class Objects {
public:
    TVORNamedObject* Named(const std::string& displayName) {
        objects_.push_back(std::make_unique<TVORNamedObject>(nullptr));
        objects_.back()->Name = displayName;
        return objects_.back().get();
    }

private:
    std::vector<std::unique_ptr<TVORNamedObject>> objects_;
};

} // namespace

TEST(Logger, Defaults) {
    TVORLogger logger;
    EXPECT_EQ(logger.Messages.Count(), 0);
    EXPECT_EQ(logger.ErrorCount, 0);
    EXPECT_TRUE(logger.ContinueOnError);
    EXPECT_TRUE(logger.Enabled);
    EXPECT_FALSE(logger.OnLog);
    EXPECT_EQ(logger.Options, 5);
    EXPECT_EQ(std::vector<std::string>(LogLevelNames, LogLevelNames + 5),
              (std::vector<std::string>{"Found", "Hint", "Warning", "Error", "Info"}));
}

TEST(Logger, StoredLines) {
    Objects objects;
    TVORNamedObject* column = objects.Named("T.C");
    TVORNamedObject* unnamed = objects.Named("");
    struct Case {
        uint8_t options;
        uint8_t level;
        TVORNamedObject* object;
        std::string text;
        std::string line;
    };
    const std::vector<Case> cases = {
        // The defaults: errors carry "Error : " and the object's name, other levels are bare.
        {5, 3, nullptr, "x", "Error : x"},
        {5, 3, column, "x", "Error : T.C : x"},
        {5, 3, unnamed, "x", "Error : x"},
        {5, 4, column, "x", "x"},
        {5, 0, column, "x", "x"},
        {5, 2, nullptr, "x", "x"},
        {5, 4, nullptr, "a\r\nb", "a\r\nb\r\n?"},
        {5, 3, column, "a\r\nb", "Error : T.C : a\r\nb\r\n?"},
        {5, 4, nullptr, "a\nb", "a\nb"},
        {5, 4, nullptr, "", ""},
        // Object names on other levels.
        {2, 1, column, "x", "T.C : x"},
        {2, 4, unnamed, "x", "x"},
        {2, 4, nullptr, "x", "x"},
        {2, 3, column, "x", "x"},
        {3, 3, column, "x", "Error : T.C : x"},
        {7, 2, column, "a\r\nb", "T.C : a\r\nb\r\n?"},
        // No formatting at all.
        {0, 3, column, "a\r\nb", "a\r\nb"},
    };
    for (const Case& c : cases) {
        TVORLogger logger;
        logger.Options = c.options;
        logger.Log(c.level, c.object, c.text);
        ASSERT_EQ(logger.Messages.Count(), 1);
        EXPECT_EQ(logger.Messages[0], c.line) << int(c.options) << "/" << int(c.level) << "/" << c.text;
    }
}

TEST(Logger, CountsErrorsAndKeepsEveryLine) {
    TVORLogger logger;
    logger.Log(3, nullptr, "one");
    logger.Log(4, nullptr, "info");
    logger.Log(2, nullptr, "warning");
    logger.Log(3, nullptr, "two");
    EXPECT_EQ(logger.ErrorCount, 2);
    EXPECT_EQ(logger.Messages.Text(), "Error : one\r\ninfo\r\nwarning\r\nError : two\r\n");
}

TEST(Logger, OnLogReceivesTheRawText) {
    Objects objects;
    TVORNamedObject* column = objects.Named("T.C");
    TVORLogger logger;
    std::vector<std::string> seen;
    logger.OnLog = [&](TVORLogger* sender, uint8_t level, TVORNamedObject* object, const std::string& text) {
        EXPECT_EQ(sender, &logger);
        EXPECT_EQ(object, column);
        // The error is counted before the handler runs, the line stored after it.
        seen.push_back(std::to_string(level) + ":" + text + ":" + std::to_string(sender->ErrorCount) + ":" +
                       std::to_string(sender->Messages.Count()));
    };
    logger.Log(3, column, "a\r\nb");
    logger.Log(4, column, "c");
    EXPECT_EQ(seen, (std::vector<std::string>{"3:a\r\nb:1:0", "4:c:1:1"}));
}

TEST(Logger, HandlerExceptionPassesBeforeAnythingIsStored) {
    TVORLogger logger;
    logger.OnLog = [](TVORLogger*, uint8_t, TVORNamedObject*, const std::string&) {
        throw std::runtime_error("handler");
    };
    EXPECT_THROW(logger.Log(3, nullptr, "x"), std::runtime_error);
    EXPECT_EQ(logger.ErrorCount, 1);
    EXPECT_EQ(logger.Messages.Count(), 0);
}

TEST(Logger, ErrorsRaiseWhenContinueOnErrorIsOff) {
    Objects objects;
    TVORLogger logger;
    logger.ContinueOnError = false;
    logger.Log(4, nullptr, "info");
    try {
        logger.Log(3, objects.Named("T.C"), "ORA-00942: table or view does not exist");
        ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "ORA-00942: table or view does not exist"); // the unformatted text
    }
    EXPECT_EQ(logger.ErrorCount, 1);
    EXPECT_EQ(logger.Messages.Text(), "info\r\nError : T.C : ORA-00942: table or view does not exist\r\n");
}

TEST(Logger, DisabledLoggerCountsAndPassesOnButStoresAndRaisesNothing) {
    TVORLogger logger;
    logger.Enabled = false;
    logger.ContinueOnError = false;
    int calls = 0;
    logger.OnLog = [&](TVORLogger*, uint8_t, TVORNamedObject*, const std::string&) { ++calls; };
    EXPECT_NO_THROW(logger.Log(3, nullptr, "x"));
    logger.Log(4, nullptr, "y");
    EXPECT_EQ(logger.ErrorCount, 1);
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(logger.Messages.Count(), 0);
}

TEST(Logger, NamesTheObjectByItsDisplayName) {
    // Columns, indexes and constraints are shown with their owner's name in front.
    struct TColumn : TVORNamedObject {
        TColumn() : TVORNamedObject(nullptr) { Name = "C"; }
        std::string GetDisplayName() const override { return "T." + Name; }
    } column;
    TVORLogger logger;
    logger.Log(3, &column, "x");
    EXPECT_EQ(logger.Messages.Text(), "Error : T.C : x\r\n");
}
