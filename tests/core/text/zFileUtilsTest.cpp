#include "core/text/zFileUtils.h"

#include "core/text/zGlobals.h"
#include "core/text/zStringUtils.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "support/envGuard.h"
#include "support/testSupport.h"

#include <csignal>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace fw;
using fwtest::EnvGuard;

namespace {

std::string Lines(const TStringList& list, const std::string& strip = "") {
    std::string out;
    for (const auto& s : list)
        out += (StartsStr(strip, s) ? s.substr(strip.size()) : s) + "|";
    return out;
}

std::string Env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

} // namespace

TEST(ZFileUtils, PathParts) {
    struct Case {
        const char *path, *base, *folder;
        bool bare;
    } cases[] = {
        {"/data/projects/customers.fwp", "customers", "/data/projects/", false},
        {"archive.tar.gz", "archive.tar", "", false},
        {"project", "project", "", true},
        {"PROJECT", "PROJECT", "", true},
        {"sub/project", "project", "sub/", false},
        {"/a.b/noext", "noext", "/a.b/", false},
        {"folder/", "", "folder/", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFileBaseName(c.path), c.base) << c.path;
        EXPECT_EQ(ExtractFolder(c.path), c.folder) << c.path;
        EXPECT_EQ(IsBareFileName(c.path), c.bare) << c.path;
    }
}

TEST(ZFileUtils, SpecialFoldersFollowTheXdgVariables) {
    const std::string home = Env("HOME");
    EXPECT_EQ(GetLocalAppDataFolder(), Env("XDG_DATA_HOME") + "/");
    EXPECT_EQ(GetSpecialFolder(CSIDL_LOCAL_APPDATA), Env("XDG_DATA_HOME"));
    EXPECT_EQ(GetSpecialFolder(26), "");
    {
        EnvGuard data("XDG_DATA_HOME", nullptr);
        EnvGuard docs("XDG_DOCUMENTS_DIR", nullptr);
        EXPECT_EQ(GetLocalAppDataFolder(), home + "/.local/share/");
        EXPECT_EQ(GetDocumentsFolder(), home + "/Documents");
        EXPECT_EQ(AddDocumentsFolder("out.sql"), home + "/Documents/out.sql");
        EXPECT_FALSE(DirectoryExists(home + "/Documents")); // never created
        EnvGuard noHome("HOME", nullptr);
        EXPECT_EQ(GetLocalAppDataFolder(), "");
        EXPECT_EQ(GetDocumentsFolder(), "");
        EXPECT_EQ(AddDocumentsFolder("out.sql"), "out.sql");
    }
    EnvGuard docs("XDG_DOCUMENTS_DIR", "/srv/docs");
    EXPECT_EQ(AddDocumentsFolder("out.sql"), "/srv/docs/out.sql");
    EXPECT_EQ(AddDocumentsFolder("sub/out.sql"), "sub/out.sql");
    EXPECT_EQ(AddDocumentsFolder("/abs/out.sql"), "/abs/out.sql");
}

TEST(ZFileUtils, ReadTextFileJoinsLinesWithCrLf) {
    std::string dir = fwtest::MakeTempDir("text");
    fwtest::WriteFile(dir + "mixed.txt", "a\nb\r\nc\rd");
    EXPECT_EQ(ReadTextFile(dir + "mixed.txt"), "a\r\nb\r\nc\r\nd\r\n");
    fwtest::WriteFile(dir + "empty.txt", "");
    EXPECT_EQ(ReadTextFile(dir + "empty.txt"), "");
    EXPECT_EQ(ReadTextFile(dir + "missing.txt"), "");
    EXPECT_EQ(ReadTextFile(dir), "");
}

TEST(ZFileUtils, WriteTextFileReplacesTheFileAtomically) {
    std::string dir = fwtest::MakeTempDir("write");
    std::string path = dir + "cfu.html";
    WriteTextFile("first\nversion", path);
    EXPECT_EQ(fwtest::ReadFile(path), "first\nversion\r\n");
    ::chmod(path.c_str(), 0640);
    WriteTextFile("", path);
    EXPECT_EQ(fwtest::ReadFile(path), "\r\n");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0640u); // the replaced file keeps its mode
    auto entries = ListDirectory(dir);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].name, "cfu.html");

    // A write that fails raises and leaves what was there, without a temporary file beside it.
    CreateDir(dir + "taken");
    try {
        WriteTextFile("x", dir + "taken");
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + dir + "taken\". ", 0), 0u)
            << e.what();
    }
    EXPECT_TRUE(DirectoryExists(dir + "taken"));
    EXPECT_EQ(ListDirectory(dir).size(), 2u);
}

TEST(ZFileUtils, MakeUniqueFileName) {
    std::string dir = fwtest::MakeTempDir("unique");
    EXPECT_EQ(MakeUniqueFileName(dir, "name", ".sql"), dir + "name1.sql");
    fwtest::WriteFile(dir + "name1.sql", "");
    CreateDir(dir + "name2.sql");
    std::string noSlash = ExcludeTrailingPathDelimiter(dir);
    EXPECT_EQ(MakeUniqueFileName(noSlash, "name", ".sql"), dir + "name3.sql");
    EXPECT_EQ(MakeUniqueFileName(dir, "name", ""), dir + "name1");
}

TEST(ZFileUtils, ListAndDeleteFiles) {
    std::string dir = fwtest::MakeTempDir("list");
    for (const char* f : {"b.txt", "a.txt", "c.log"})
        fwtest::WriteFile(dir + f, "x");
    CreateDir(dir + "sub.txt");
    TStringList list;
    ListFolderEntries(dir, "*", list);
    EXPECT_EQ(Lines(list, dir), ".|..|a.txt|b.txt|c.log|sub.txt|");
    list.Clear();
    ListFolderEntries(dir, "*.TXT", list);
    EXPECT_EQ(Lines(list, dir), "a.txt|b.txt|sub.txt|");
    list.Clear();
    ListFiles(dir, "*", list);
    EXPECT_EQ(Lines(list, dir), "a.txt|b.txt|c.log|");
    list.Add("kept");
    ListFiles(dir, "*.log", list); // appends
    EXPECT_EQ(Lines(list, dir), "a.txt|b.txt|c.log|kept|c.log|");

    DeleteFiles(dir, "*.txt");
    list.Clear();
    ListFolderEntries(dir, "*", list);
    EXPECT_EQ(Lines(list, dir), ".|..|c.log|sub.txt|");
    DeleteFiles(dir, "*");
    list.Clear();
    ListFolderEntries(dir, "*", list);
    EXPECT_EQ(Lines(list, dir), ".|..|sub.txt|");
    DeleteFiles(dir + "missing/", "*");
}

TEST(ZFileUtils, ShortenPath) {
    struct Case {
        const char *path, *want;
    } cases[] = {
        {"/home/user/short.fwp", "/home/user/short.fwp"},
        // Seven parts, 60 characters: the fourth part (index 3) goes.
        {"home/user1/projects/testdata-2007/generators/oracle/file.fwp",
         "home/user1/projects/.../generators/oracle/file.fwp"},
        // Still too long: then the part before it, and so on, never the first or the last.
        {"/home/user/projects/fillwright/test-data/oracle/customers.fwp",
         "/home/user/.../.../test-data/oracle/customers.fwp"},
        {"home/user1234567890/projects-of-2007/testdata/generators-of-oracle/oracle-ten/"
         "file-with-a-long-name.fwp",
         "home/.../.../.../generators-of-oracle/oracle-ten/file-with-a-long-name.fwp"},
        {"/a-file-name-that-is-much-longer-than-fifty-characters.fwp",
         "/a-file-name-that-is-much-longer-than-fifty-characters.fwp"},
        {"/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa/b", "/.../b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ShortenPath(c.path), c.want) << c.path;
    EXPECT_EQ(std::string(cases[1].path).size(), 60u);
}

namespace {

// Runs the work in a child process of its own, whose private temporary folder is made anew below the
// per-user folder of a product of the test's own (not the one that the tests before made for this
// process, wherever the per-user folder was then); the child's pid.
pid_t InFreshProcess(const std::function<void()>& work) {
    const pid_t pid = ::fork();
    if (pid == 0) {
        ClearProductGlobals();
        ProductName = "Temp Test";
        work();
        std::_Exit(0);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

} // namespace

// The private temporary folder: made once per process, mode 0700, in the "temp" folder of the
// per-user folder (never the shared system one), and made again when it was removed behind its back.
TEST(ZFileUtils, TempFolderIsPrivateAndBelowThePerUserFolder) {
    EnvGuard data("XDG_DATA_HOME", ExcludeTrailingPathDelimiter(fwtest::MakeTempDir("data")));
    // what the child finds: the folder, the folder of a second call, its mode, the folder after it
    // was removed and whether that exists
    const std::string facts = fwtest::MakeTempDir("facts") + "facts";
    InFreshProcess([&] {
        const std::string temp = GetTempFolder();
        const std::string second = GetTempFolder();
        struct stat st = {};
        ::stat(temp.c_str(), &st);
        const bool removed = RemoveDir(temp);
        const std::string again = GetTempFolder();
        fwtest::WriteFile(facts, temp + "\n" + second + "\n" + std::to_string(st.st_mode & 0777) + "\n" +
                                     (removed ? "removed" : "kept") + "\n" + again + "\n" +
                                     (DirectoryExists(again) ? "exists" : "missing") + "\n");
    });
    TStringList lines;
    SplitString(fwtest::ReadFile(facts), lines, "\n");
    ASSERT_GE(lines.Count(), 6);
    const std::string temp = lines[0];
    EXPECT_EQ(temp.back(), '/');
    EXPECT_EQ(lines[1], temp); // once per process
    EXPECT_EQ(lines[2], std::to_string(0700));
    EXPECT_TRUE(StartsStr(Env("XDG_DATA_HOME") + "/Vorlent/Temp Test/temp/fw-", temp)) << temp;
    EXPECT_FALSE(StartsStr(Env("TMPDIR"), temp));
    // Removed behind its back, it is made again.
    EXPECT_EQ(lines[3], "removed");
    EXPECT_EQ(lines[5], "exists");
}

// A process that is killed cannot remove its private folder: the next process to make one does,
// and leaves those of running processes alone.
TEST(ZFileUtils, TempFoldersOfKilledProcessesAreRemoved) {
    EnvGuard data("XDG_DATA_HOME", ExcludeTrailingPathDelimiter(fwtest::MakeTempDir("data")));
    const std::string base = Env("XDG_DATA_HOME") + "/Vorlent/Temp Test/temp/";
    ASSERT_TRUE(ForceDirectories(base));
    // the folder of a process that runs: this one
    const std::string running = base + "fw-" + std::to_string(::getpid()) + "-abcdef";
    ASSERT_TRUE(CreateDir(running));
    const pid_t killed = InFreshProcess([] {
        fwtest::WriteFile(GetTempFolder() + "work", "half done");
        ::raise(SIGKILL);
    });
    const std::string left = "fw-" + std::to_string(killed) + "-*";
    ASSERT_EQ(ListDirectory(base, left).size(), 1u);
    InFreshProcess([] { GetTempFolder(); });
    EXPECT_EQ(ListDirectory(base, left).size(), 0u);
    EXPECT_TRUE(DirectoryExists(running));
}

TEST(ZFileUtilsDeathTest, TempFolderInAFreshProcess) {
    // Set up per-user folder: the private folder lies in its "temp" folder.
    EXPECT_EXIT(
        {
            ClearProductGlobals();
            ProductName = "Fresh Product";
            InitUserDataFolder();
            std::string temp = GetTempFolder();
            std::exit(StartsStr(UserDataFolder + "temp/fw-", temp) && DirectoryExists(temp) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // No HOME and no XDG folders: no temporary folder at all, and nothing made in the current folder.
    EXPECT_EXIT(
        {
            std::string cwd = fwtest::MakeTempDir("cwd");
            if (::chdir(cwd.c_str()) != 0) std::exit(2);
            ::unsetenv("HOME");
            ::unsetenv("XDG_DATA_HOME");
            ClearProductGlobals();
            ProductName = "Fresh Product";
            std::string temp = GetTempFolder();
            InitUserDataFolder();
            bool clean = ListDirectory(cwd, "*").empty();
            std::exit(temp.empty() && UserDataFolder.empty() && GetUserTempFolder().empty() && clean ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // A per-user folder that cannot be made gives no temporary folder either.
    EXPECT_EXIT(
        {
            std::string dir = fwtest::MakeTempDir("blocked");
            fwtest::WriteFile(dir + "file", "x");
            ::setenv("XDG_DATA_HOME", (dir + "file").c_str(), 1);
            ClearProductGlobals();
            std::exit(GetTempFolder().empty() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}
