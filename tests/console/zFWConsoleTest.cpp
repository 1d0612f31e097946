// The console program's object driven in process, with the generation replaced.
#include "console/CRT.h"
#include "console/zFWConsole.h"

#include "core/definitions/zDatabaseSettings.h"
#include "core/text/zFileUtils.h"
#include "core/text/zGlobals.h"
#include "generator/zFWGlobals.h"
#include "generator/project/zFWProject.h"
#include "generator/project/zFWUtils.h"
#include "platform/console/consoleVirtualScreen.h"
#include "platform/rtl/rtlFiles.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

using namespace fw;

namespace {

class FwConsole : public ::testing::Test {
protected:
    void SetUp() override {
        InitProductGlobals();
        SetDefinitionsFolder(ExtractFilePath(FW_PROGRAM) + "definitions/");
        previous_ = InstallConsoleDevice(std::make_shared<TVirtualScreen>(240, 300));
        SetTextWindow(1, 1, 240, 300);
        dir_ = fwtest::MakeTempDir("fwconsole");
        TFWProject project;
        project.DataDictionary->SetDBID("dbisam4");
        project.DBParams->SetValue("DBID", "dbisam4");
        project.SetFileName(dir_ + "empty.fwp");
        ASSERT_TRUE(project.SaveToFile()) << project.SaveError;
    }
    void TearDown() override {
        InstallConsoleDevice(previous_);
        SetDefinitionsFolder(std::string());
    }

    std::string dir_;
    std::shared_ptr<TConsoleDevice> previous_;
};

} // namespace

// Only a run that stopped on its time-out ends with -2, whatever its log says.
TEST_F(FwConsole, TimeOutCodeComesFromTheRunsFlag) {
    const struct {
        const char* what;
        bool timedOut;
        const char* logged;
        int exitCode;
    } cases[] = {
        {"time-out", true, "Timing out due to no successful generation for 30 seconds.", -2},
        {"a failed row whose message reads like one", false,
         "Timing out is not an error here. SQL: INSERT INTO T (A) VALUES ('x')", 0},
        {"time-out without its message", true, "", -2},
    };
    for (const auto& c : cases) {
        TVORFWConsole console;
        console.HandleSignals = false;
        console.Arguments = {"-file", dir_ + "empty.fwp"};
        console.Generate = [&](TFWProject& project, int) {
            project.Running = !c.timedOut;
            project.TimedOut = c.timedOut;
            if (*c.logged) project.Log(&project, 4, c.logged, nullptr);
            return project.Running;
        };
        console.Run();
        EXPECT_EQ(c.exitCode, console.ExitCode) << c.what;
    }
}

// Two fw processes running at once keep their temporary files (BLOB values read from a source) in
// folders of their own.
TEST(FwTemporaryFiles, EachProcessHasItsOwn) {
    const std::string mine = BlobTempFilePrefix(GetTempFolder(), 0);
    int fds[2];
    ASSERT_EQ(0, ::pipe(fds));
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string theirs = BlobTempFilePrefix(GetTempFolder(), 0);
        const bool written = ::write(fds[1], theirs.data(), theirs.size()) == static_cast<ssize_t>(theirs.size());
        ::_exit(written ? 0 : 1);
    }
    ::close(fds[1]);
    std::string theirs;
    char buffer[512];
    for (ssize_t n; (n = ::read(fds[0], buffer, sizeof buffer)) > 0;)
        theirs.append(buffer, static_cast<size_t>(n));
    ::close(fds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    ASSERT_FALSE(theirs.empty());
    EXPECT_NE(ExtractFilePath(mine), ExtractFilePath(theirs));
    EXPECT_NE(mine, theirs);
}
