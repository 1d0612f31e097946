#include "console/zConsole.h"

#include "console/CRT.h"
#include "core/text/zGlobals.h"
#include "generator/zFWGlobals.h"
#include "platform/console/consoleVirtualScreen.h"
#include "platform/registry/regRegistry.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "support/envGuard.h"
#include "support/testSupport.h"
#include "support/unreadableFile.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <vector>

using namespace fw;

namespace {

const char* const kFileDescription = "Vorlent Fillwright project file name.";
const char* const kOtDescription =
    "Output type. Generate a SQL file or insert data in database directly. Valid "
    "arguments are \"SQL\" or \"DB\". Default is \"DB\"";
const char* const kOfDescription = "Output file name or directory.";
const char* const kQuietDescription = "Writes nothing but errors.";
const char* const kVersionMessage =
    "Error opening project file. You are opening a file that has been saved in an "
    "application with an older/newer version number.";

// A console program with the parameters of the data-generation program and one flag; its work is
// whatever the test gives it.
class TTestConsole : public TVORConsole {
public:
    TTestConsole() {
        AddParameter("file", kFileDescription, "", false, true, true);
        AddParameter("ot", kOtDescription, "DB,SQL", false, true, false);
        AddParameter("of", kOfDescription, "", false, false, false);
        AddParameter("quiet", kQuietDescription, "", true, false, false);
        UsageExamples.Add("eg. fw -file \"c:\\test\\myproject.fwp\" ");
    }
    void SetUp() override { InitProductGlobals(); }
    void ValidateParameters() override {
        TVORConsole::ValidateParameters();
        RequireFileExists("file");
        RequireDirectoryExists("of");
        if (SameText(GivenParameters.GetValue("ot"), "SQL") && GivenParameters.GetValue("of").empty())
            throw std::runtime_error("Output specified is \"SQL\", but no valid output file was given.");
    }
    void Execute() override {
        ++Executions;
        if (Work) Work(*this);
    }

    std::function<void(TTestConsole&)> Work;
    int Executions = 0;
    int Waits = 0;

protected:
    void WaitForEnter() override { ++Waits; }
};

class Console : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fwtest::MakeTempDir("console");
        config_ = std::make_unique<fwtest::EnvGuard>("XDG_CONFIG_HOME", dir_ + "config");
        previous_ = InstallConsoleDevice(std::make_shared<TVirtualScreen>());
        Restart();
        project_ = dir_ + "p.fwp";
        fwtest::WriteFile(project_, "<fillwright>\r\n\r\n<FILEFORMATVERSION>50</FILEFORMATVERSION>\r\n\r\n"
                                    "<APPVERSION>6.1.0</APPVERSION>\r\n</fillwright>");
    }
    void TearDown() override {
        InstallConsoleDevice(previous_);
        ClearProductGlobals();
        SetRegistryFolderName("");
    }
    // The rows of the screen from the first to the last written one, each followed by "|". A row
    // ends with the last character written to it, so trailing blanks that were written count.
    std::string Screen() const {
        std::vector<std::string> rows;
        size_t used = 0;
        for (int y = 0; y < screen_->Height(); ++y) {
            const std::string cells = screen_->Row(y);
            size_t length = 0;
            for (int x = 0; x < screen_->Width(); ++x)
                if (screen_->CellAttribute(x, y) == kWritten) length = size_t(x) + 1;
            rows.push_back(cells.substr(0, length));
            if (length > 0) used = rows.size();
        }
        std::string text;
        for (size_t y = 0; y < used; ++y)
            text += rows[y] + "|";
        return text;
    }
    // A fresh screen, wide enough that no message line wraps: the rows are the lines written.
    // Written characters carry their own attribute, which tells them from the blank cells.
    void Restart() {
        screen_ = std::make_shared<TVirtualScreen>(kWidth, 300);
        InstallConsoleDevice(screen_);
        SetTextWindow(1, 1, kWidth, 300);
        screen_->SetAttributes(kWritten);
    }
    static constexpr int kWidth = 240;
    static constexpr uint16_t kWritten = 0x1F;

    std::string dir_;
    std::string project_;
    std::unique_ptr<fwtest::EnvGuard> config_;
    std::shared_ptr<TVirtualScreen> screen_;
    std::shared_ptr<TConsoleDevice> previous_;
};

const std::string kFirstLine = "Vorlent Fillwright for Oracle 6.1.0|";

} // namespace

TEST(ConsoleExitStatus, IsTheLowByteOfTheCode) {
    EXPECT_EQ(ProcessExitStatus(0), 0);
    EXPECT_EQ(ProcessExitStatus(1), 1);
    EXPECT_EQ(ProcessExitStatus(-1), 255);
    EXPECT_EQ(ProcessExitStatus(-2), 254);
    EXPECT_EQ(ProcessExitStatus(-13), 243);
}

TEST_F(Console, CommandLinesAndTheirOutcome) {
    const std::string other = dir_ + "other.fwp";
    fwtest::WriteFile(other, "<fillwright>\r\n<APPVERSION>6.0.9</APPVERSION>\r\n</fillwright>");
    const std::string missing = dir_ + "missing.fwp";

    struct Case {
        std::vector<std::string> args;
        std::string message; // the line after the program's first line; empty: none
        int exitCode;
        bool executed;
    };
    const std::vector<Case> cases = {
        {{"-file", project_}, "", 0, true},
        {{"-FILE", project_}, "", 0, true},
        {{"-file", "\"" + project_ + "\""}, "", 0, true},
        {{"stray", "-file", project_}, "", 0, true},
        {{"-file", missing, project_}, "", 0, true}, // a second value replaces the first
        {{"-file", project_, "-ot", "sql", "-of", dir_ + "out.sql"}, "", 0, true},
        {{"-file", project_, "-ot", " db "}, "", 0, true},
        {{"-file", project_, "-of", "out.sql"}, "", 0, true}, // the current folder
        {{"-file", project_, "-of", dir_}, "", 0, true},
        {{"-file", project_, "-quiet"}, "", 0, true},
        // A parameter named again takes the value that follows it.
        {{"-file", missing, "-ot", "DB", "-file", project_}, "", 0, true},
        {{"-file"}, std::string("Value required for parameter \"file\". ") + kFileDescription, -1, false},
        {{"-file", "  "},
         std::string("Value required for parameter \"file\". ") + kFileDescription,
         -1,
         false},
        {{"-file", project_, "-ot"},
         std::string("Value required for parameter \"ot\". ") + kOtDescription,
         -1,
         false},
        {{"-x"}, "Unknown parameter \"x\".", -1, false},
        {{"-file", project_, "-Out", "a"}, "Unknown parameter \"Out\".", -1, false},
        {{"-file", "-zz"}, "Unknown parameter \"zz\".", -1, false},
        {{"-ot", "DB"}, std::string("Missing required parameter \"file\". ") + kFileDescription, -1, false},
        {{"stray"}, std::string("Missing required parameter \"file\". ") + kFileDescription, -1, false},
        {{"-file", project_, "-ot", "XML"},
         "Value \"XML\" not allowed for parameter \"ot\". The following values are allowed: DB,SQL.",
         -1,
         false},
        {{"-file", project_, "-quiet", "yes"},
         std::string("Value not allowed for parameter (flag) \"quiet\". ") + kQuietDescription,
         -1,
         false},
        {{"-file", missing}, "Parameter \"file\". File \"" + missing + "\" does not exist.", -1, false},
        {{"-file", project_, "-of", dir_ + "nofolder/out.sql"},
         "Parameter \"of\". Directory \"" + dir_ + "nofolder/\" does not exist.",
         -1,
         false},
        // No file at all is not a file in the current folder.
        {{"-file", project_, "-of"}, "Parameter \"of\". Directory \"\" does not exist.", -1, false},
        {{"-file", project_, "-of", " "}, "Parameter \"of\". Directory \"\" does not exist.", -1, false},
        {{"-file", project_, "-ot", "SQL"},
         "Output specified is \"SQL\", but no valid output file was given.",
         -1,
         false},
        {{"-file", other}, kVersionMessage, -13, false},
        {{"-file", dir_}, "The project file \"" + dir_ + "\" cannot be read: Is a directory.", -1, false},
    };
    for (const Case& c : cases) {
        std::string args;
        for (const std::string& a : c.args)
            args += a + " ";
        Restart();
        TTestConsole console;
        console.Arguments = c.args;
        console.Run();
        EXPECT_EQ(Screen(), kFirstLine + (c.message.empty() ? "" : c.message + "|")) << args;
        EXPECT_EQ(console.ExitCode, c.exitCode) << args;
        EXPECT_EQ(console.Executions, c.executed ? 1 : 0) << args;
        EXPECT_EQ(console.Waits, 0) << args;
    }
}

TEST_F(Console, ParsedParameters) {
    TTestConsole console;
    console.Arguments = {"stray", "-file", "\"a b\"", "-quiet", "-ot", "x",
                         "sql",   "-FILE", "\"",      "-of",    "\"c"};
    console.ParseCommandLine();
    EXPECT_EQ(console.GivenParameters.AsText(), "file=;quiet=;ot=sql;of=\"c");

    TTestConsole again;
    again.Arguments = {"-file", project_, "-quiet"};
    again.ParseCommandLine();
    again.ValidateParameters();
    EXPECT_EQ(again.GivenParameters.AsText(), "file=" + project_ + ";quiet=1");
}

TEST_F(Console, FailuresOfTheWork) {
    struct Case {
        const char* what;
        std::function<void(TTestConsole&)> work;
        std::string message;
        int exitCode;
    };
    const std::vector<Case> cases = {
        {"runs through", [](TTestConsole& c) { c.WriteLines("done"); }, "done", 0},
        {"a failure", [](TTestConsole&) { throw std::runtime_error("Cannot connect."); }, "Cannot connect.",
         1},
        {"a failure with its own code",
         [](TTestConsole& c) {
             c.ExitCode = -2;
             throw std::runtime_error("Timing out due to no successful generation for 30 seconds.");
         },
         "Timing out due to no successful generation for 30 seconds.", -2},
        {"a list error", [](TTestConsole&) { TStringList().Strings(3); }, "List index out of bounds (3)", 1},
        {"a text thrown", [](TTestConsole&) { throw std::string("plain text"); }, "plain text", 1},
        {"an exception of no known type", [](TTestConsole&) { throw 42; }, "Unknown exception.", 1},
    };
    for (const Case& c : cases) {
        Restart();
        TTestConsole console;
        console.Arguments = {"-file", project_};
        console.Work = c.work;
        console.Run();
        EXPECT_EQ(Screen(), kFirstLine + c.message + "|") << c.what;
        EXPECT_EQ(console.ExitCode, c.exitCode) << c.what;
    }
}

TEST_F(Console, FailingSetUpEndsTheRunWithCodeOne) {
    struct TBroken : TTestConsole {
        void SetUp() override { throw std::runtime_error("no set-up"); }
    } console;
    console.Arguments = {"-file", project_};
    console.Run();
    EXPECT_EQ(Screen(), "no set-up|");
    EXPECT_EQ(console.ExitCode, 1);
    EXPECT_EQ(console.Executions, 0);
}

TEST_F(Console, UsageText) {
    const std::vector<std::string> lines = {
        "Vorlent Fillwright for Oracle 6.1.0",
        "",
        "",
        "Usage example:",
        "eg. fw -file \"c:\\test\\myproject.fwp\" ",
        "",
        "Parameters:",
        "",
        "-file \"value\"",
        kFileDescription,
        "",
        "-of",
        kOfDescription,
        "",
        "-ot \"value\"",
        kOtDescription,
        "",
        "-quiet",
        kQuietDescription,
        "",
        "",
        "Return codes:",
        "",
        "0 : Everything OK.",
        "-1 : Parameter error.",
        "-2 : Execution error.",
        std::string("-13 : ") + kVersionMessage,
    };
    std::string usage;
    for (const std::string& line : lines)
        usage += line + "|";
    for (const std::vector<std::string>& args :
         std::vector<std::vector<std::string>>{{}, {"/?"}, {"/help"}, {"/HELP", "-x"}, {"/Config"}}) {
        Restart();
        TTestConsole console;
        console.Arguments = args;
        console.Run();
        EXPECT_EQ(Screen(), usage) << (args.empty() ? "" : args[0]);
        EXPECT_EQ(console.Waits, 1);
        EXPECT_EQ(console.ExitCode, 0);
        EXPECT_EQ(console.Executions, 0);
        EXPECT_EQ(console.GivenParameters.Count(), 0);
    }
}

TEST_F(Console, ReturnCodesAreListedInDescendingOrder) {
    TTestConsole console;
    console.ReturnCodes.SetValue("-1", "Error found in settings.");
    console.ReturnCodes.SetValue("1", "Other failure.");
    console.ReturnCodes.SetValue("-20", "Far below.");
    console.ShowUsage();
    const std::string screen = Screen();
    const size_t codes = screen.find("Return codes:||");
    ASSERT_NE(codes, std::string::npos);
    EXPECT_EQ(screen.substr(codes), "Return codes:||"
                                    "1 : Other failure.|"
                                    "0 : Everything OK.|"
                                    "-1 : Error found in settings.|"
                                    "-2 : Execution error.|"
                                    "-13 : " +
                                        std::string(kVersionMessage) + "|" + "-20 : Far below.|");
}

TEST_F(Console, ProjectVersionCheck) {
    const std::string file = dir_ + "v.fwp";
    const std::string folder = dir_ + "folder.fwp";
    ASSERT_TRUE(CreateDir(folder));
    const std::string unreadable = "The project file \"" + file + "\" cannot be read: ";
    enum TKind { Written, Missing, Folder, Locked };
    struct Case {
        const char* what;
        std::string text;
        bool accepted;
        TKind kind = Written;
        // The message of a file that is no project of another version; empty: the version message
        // with the exit code -13.
        std::string message = std::string();
    };
    const std::vector<Case> cases = {
        {"this version", "<fillwright>\r\n<APPVERSION>6.1.0</APPVERSION>", true},
        {"older version", "<fillwright>\r\n<APPVERSION>6.0.0</APPVERSION>", false},
        {"tag in other case", "<fillwright>\r\n<appversion>6.1.0</appversion>", false},
        {"blank before the version", "<fillwright>\r\n<APPVERSION> 6.1.0</APPVERSION>", false},
        {"no version element", "<fillwright>\r\n<fillwright></fillwright>", false},
        {"only a version element", "<FileFormatVersion>10</FileFormatVersion>", false},
        {"missing file", "", false, Missing, unreadable + "No such file or directory."},
        {"a folder", "", false, Folder,
         "The project file \"" + folder + "\" cannot be read: Is a directory."},
        {"no permission", "<fillwright>\r\n<APPVERSION>6.1.0</APPVERSION>", false, Locked,
         unreadable + "Permission denied."},
        {"binary junk", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR<APP", 20), false, Written,
         "The file \"" + file + "\" cannot be read: it is not a project file."},
        {"empty file", "", false, Written, "The file \"" + file + "\" cannot be read: it is not a project file."},
    };
    InitProductGlobals();
    for (const Case& c : cases) {
        DeleteFile(file);
        if (c.kind == Written) fwtest::WriteFile(file, c.text);
        std::unique_ptr<fwtest::TUnreadableFile> locked;
        if (c.kind == Locked) locked = std::make_unique<fwtest::TUnreadableFile>(file, c.text);
        TTestConsole console;
        console.GivenParameters.SetValue("file", c.kind == Folder ? folder : file);
        if (c.accepted) {
            EXPECT_NO_THROW(console.CheckProjectVersion()) << c.what;
            EXPECT_EQ(console.ExitCode, 0) << c.what;
            continue;
        }
        EXPECT_EQ(fwtest::ErrorOf([&] { console.CheckProjectVersion(); }),
                  c.message.empty() ? std::string(kVersionMessage) : c.message)
            << c.what;
        EXPECT_EQ(console.ExitCode, c.message.empty() ? -13 : 0) << c.what;
    }
}

TEST_F(Console, WriteLinesRemembersTheCursor) {
    TTestConsole console;
    console.WriteLines("");
    EXPECT_EQ(console.SavedCursor, (TConsoleCursor{1, 2}));
    console.WriteLines("a\r\nb\nc");
    EXPECT_EQ(console.SavedCursor, (TConsoleCursor{1, 5}));
    EXPECT_EQ(Screen(), "|a|b|c|");
}

TEST_F(Console, ProgressLineIsWrittenInPlace) {
    TTestConsole console;
    console.WriteLines("Start data generation for database:");
    ConsoleWrite("Filling \"orders\" (2 of 5) ");
    const int x = WhereX(), y = WhereY();
    EXPECT_EQ(x, 27);
    console.WriteAtPosition("0% (Failures: 0)", x, y);
    console.WriteAtPosition("37% (Failures: 12)", x, y);
    EXPECT_EQ(screen_->RowText(1), "Filling \"orders\" (2 of 5)  37% (Failures: 12)");
    console.WriteAt("100%. Finished.");
    // The shorter text covers the longer one before it.
    EXPECT_EQ(console.LastProgressText, "100%. Finished.   ");
    EXPECT_EQ(screen_->Row(1).substr(0, 48), "Filling \"orders\" (2 of 5)  100%. Finished.      ");
    EXPECT_EQ(console.SavedCursor, (TConsoleCursor{27, 2}));
    // A line holding one blank ends the progress line (behind its padding); the next line starts
    // below it.
    console.WriteLines(" ");
    console.WriteLines("next");
    EXPECT_EQ(Screen(), "Start data generation for database:|"
                        "Filling \"orders\" (2 of 5)  100%. Finished.    |"
                        "next|");
}

TEST_F(Console, CommandLineArgumentsAreTakenAsWindows1252) {
    TTestConsole console;
    const char* argv[] = {"fw", "-file", "caf\xC3\xA9.fwp", nullptr};
    console.SetCommandLine(3, argv);
    EXPECT_EQ(console.Arguments, (std::vector<std::string>{"-file", "caf\xE9.fwp"}));
}

TEST_F(Console, AnyFailureOfTheCommandLineStepsGivesMinusOne) {
    struct TOdd : TTestConsole {
        void ValidateParameters() override { throw 7; }
    } console;
    console.Arguments = {"-file", project_};
    console.Run();
    EXPECT_EQ(Screen(), kFirstLine + "Unknown exception.|");
    EXPECT_EQ(console.ExitCode, -1);
    EXPECT_EQ(console.Executions, 0);
}
