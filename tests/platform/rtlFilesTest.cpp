#include "platform/rtl/rtlFiles.h"

#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using namespace fw;

namespace {

std::vector<std::string> Names(const std::vector<DirEntry>& entries) {
    std::vector<std::string> names;
    for (const auto& e : entries)
        names.push_back(e.name + (e.isDirectory ? "/" : ""));
    return names;
}

std::string WriteError(const std::string& path, const std::string& data) {
    try {
        WriteFileAtomic(path, data);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return "no error";
}

} // namespace

TEST(RtlFiles, SplitsAndChangesPaths) {
    struct Case {
        const char* path;
        const char* folder;
        const char* name;
        const char* ext;
        const char* changed; // ChangeFileExt(path, ".new")
    } cases[] = {
        {"/a/b/c.txt", "/a/b/", "c.txt", ".txt", "/a/b/c.new"},
        {"c.tar.gz", "", "c.tar.gz", ".gz", "c.tar.new"},
        {"/a.d/file", "/a.d/", "file", "", "/a.d/file.new"},
        {"/a/b/", "/a/b/", "", "", "/a/b/.new"},
        {".bashrc", "", ".bashrc", ".bashrc", ".new"},
        {"name.", "", "name.", ".", "name.new"},
        {"", "", "", "", ".new"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExtractFilePath(c.path), c.folder) << c.path;
        EXPECT_EQ(ExtractFileName(c.path), c.name) << c.path;
        EXPECT_EQ(ExtractFileExt(c.path), c.ext) << c.path;
        EXPECT_EQ(ChangeFileExt(c.path, ".new"), c.changed) << c.path;
    }
    EXPECT_EQ(ChangeFileExt("/x/report.txt", ""), "/x/report");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/a/"), "/a/");
    EXPECT_EQ(IncludeTrailingPathDelimiter(""), "/");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/a/"), "/a");
    EXPECT_EQ(ExcludeTrailingPathDelimiter("/"), "/");
    EXPECT_EQ(NativePath("data\\values\\names.txt"), "data/values/names.txt");
}

TEST(RtlFiles, ExpandsFileNames) {
    struct Case {
        const char* path;
        const char* want;
    } cases[] = {
        {"/a/b/../c", "/a/c"}, {"/a/./b/", "/a/b/"}, {"/..", "/"},         {"//a//b", "/a/b"},
        {"/a/b/..", "/a"},     {"/", "/"},           {"/a/../../b", "/b"}, {"/a/.", "/a"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExpandFileName(c.path), c.want) << c.path;
    const std::string cwd = GetCurrentDir();
    ASSERT_FALSE(cwd.empty());
    EXPECT_EQ(ExpandFileName("x/../y.txt"), IncludeTrailingPathDelimiter(cwd) + "y.txt");
}

// A ".." after a link leads up from where the link leads, as it does for the system: the paths
// through "link/.." name the files beside the link's target, not those beside the link, whether they
// exist or not. A link without ".." after it stays as written in ExpandFileName.
TEST(RtlFiles, PathsThroughALinkNameWhatTheSystemReaches) {
    const std::string dir = IncludeTrailingPathDelimiter(fwtest::MakeTempDir("links"));
    ASSERT_TRUE(ForceDirectories(dir + "real/proj/sub"));
    fwtest::WriteFile(dir + "real/shop.mdb", "db");
    fwtest::WriteFile(dir + "shop.mdb", "another"); // beside the link: never the one meant
    ASSERT_EQ(0, ::symlink("real/proj", (dir + "link").c_str()));
    const std::string real = IncludeTrailingPathDelimiter(RealFileName(dir));
    ASSERT_EQ(std::string::npos, real.find("/link/"));
    const struct {
        std::string path;
        std::string expanded;
        std::string reached; // RealFileName
    } cases[] = {
        {dir + "link/../shop.mdb", real + "real/shop.mdb", real + "real/shop.mdb"},
        {dir + "link/sub/../../shop.mdb", real + "real/shop.mdb", real + "real/shop.mdb"},
        {dir + "link/./../missing/x.mdb", real + "real/missing/x.mdb", real + "real/missing/x.mdb"},
        {dir + "link/p.fwp", dir + "link/p.fwp", real + "real/proj/p.fwp"},
        {dir + "link/sub/", dir + "link/sub/", real + "real/proj/sub"},
        {dir + "real/proj/../shop.mdb", dir + "real/shop.mdb", real + "real/shop.mdb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(c.expanded, ExpandFileName(c.path));
        EXPECT_EQ(c.reached, RealFileName(c.path));
        EXPECT_TRUE(SameFile(c.path, c.reached));
        EXPECT_FALSE(SameFile(c.path, dir + "shop.mdb"));
    }
    EXPECT_EQ("db", fwtest::ReadFile(dir + "link/../shop.mdb"));
}

TEST(RtlFiles, SafeFileNameReplacesSeparatorsNulAndLeadingDots) {
    struct Case {
        std::string name, want;
    } cases[] = {
        {"Orders", "Orders"},
        {"a/b\\c", "a_b_c"},
        {std::string("a\0b", 3), "a_b"},
        {"..", "__"},
        {"../../etc/passwd", "___.._etc_passwd"},
        {"..\\x", "___x"},
        {".hidden", "_hidden"},
        {"a.b.", "a.b."},
        {"\xe9t\xe9", "\xe9t\xe9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SafeFileName(c.name), c.want);
}

TEST(RtlFiles, WriteFileAtomicReplacesWholeFiles) {
    const std::string dir = fwtest::MakeTempDir("atomic");
    const std::string path = dir + "project.fwp";
    const std::string binary("a\0b\r\n\xff", 6);
    WriteFileAtomic(path, binary);
    EXPECT_EQ(fwtest::ReadFile(path), binary);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    WriteFileAtomic(path, "second");
    EXPECT_EQ(fwtest::ReadFile(path), "second");
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u); // the mode of the replaced file is kept
    WriteFileAtomic(path, "");
    EXPECT_EQ(FileSize(path), 0);
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(Names(ListDirectory(dir)), (std::vector<std::string>{"project.fwp"}));
}

namespace {

// The id of a process that has ended (and been reaped), so that it no longer runs.
pid_t EndedProcess() {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(0);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return pid;
}

} // namespace

// A save killed half-way leaves its temporary file; the next save of the same file removes those of
// processes that no longer run, and nothing else.
TEST(RtlFiles, WriteFileAtomicRemovesTheTemporaryFilesOfEndedSaves) {
    const std::string dir = fwtest::MakeTempDir("leftover");
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(::getpid());
    const std::vector<std::string> gone = {"project.fwp.tmp" + ended + "-0", "project.fwp.tmp" + ended + "-17"};
    const std::vector<std::string> kept = {
        "other.fwp.tmp" + ended + "-0",     // another file's
        "project.fwp.tmp" + running + "-5", // a save that may still run
        "project.fwp.tmp" + ended + "-1x",  // not a name the save makes
        "project.fwp.tmp" + ended,          "project.fwp.tmp-1", "project.fwp.tmpx-1", "project.fwp.bak",
    };
    for (const std::string& name : gone)
        fwtest::WriteFile(dir + name, std::string(1000, 'x'));
    for (const std::string& name : kept)
        fwtest::WriteFile(dir + name, "keep");
    ASSERT_TRUE(CreateDir(dir + "project.fwp.tmp" + ended + "-2")); // a folder is left alone too

    WriteFileAtomic(dir + "project.fwp", "saved");
    EXPECT_EQ(fwtest::ReadFile(dir + "project.fwp"), "saved");
    for (const std::string& name : gone)
        EXPECT_FALSE(EntryExists(dir + name)) << name;
    for (const std::string& name : kept)
        EXPECT_EQ(fwtest::ReadFile(dir + name), "keep") << name;
    EXPECT_TRUE(DirectoryExists(dir + "project.fwp.tmp" + ended + "-2"));
}

// The private folders of processes that were killed go with what they hold; nothing else does, and
// never what a link of that name leads to.
TEST(RtlFiles, RemovesTheFoldersOfEndedProcesses) {
    const std::string dir = fwtest::MakeTempDir("folders");
    const std::string ended = std::to_string(EndedProcess());
    const std::string running = std::to_string(::getpid());
    const std::string elsewhere = fwtest::MakeTempDir("elsewhere");
    fwtest::WriteFile(elsewhere + "precious", "keep");
    const std::vector<std::string> gone = {"fw-" + ended + "-a1B2c3", "fw-" + ended + "-x"};
    const std::vector<std::string> kept = {
        "fw-" + running + "-a1B2c3", // a process that runs
        "fw-" + ended,               // not a name of such a folder
        "fwx-" + ended + "-a1B2c3", "fw--a1B2c3", "other",
    };
    for (const std::string& name : gone) {
        ASSERT_TRUE(CreateDir(dir + name));
        ASSERT_TRUE(CreateDir(dir + name + "/inner"));
        fwtest::WriteFile(dir + name + "/inner/file", "x");
    }
    for (const std::string& name : kept)
        ASSERT_TRUE(CreateDir(dir + name));
    fwtest::WriteFile(dir + "fw-" + ended + "-file", "a file of that name");
    ASSERT_EQ(::symlink(ExcludeTrailingPathDelimiter(elsewhere).c_str(), (dir + "fw-" + ended + "-link").c_str()), 0);

    RemoveLeftoverProcessFolders(dir, "fw-");
    for (const std::string& name : gone)
        EXPECT_FALSE(EntryExists(dir + name)) << name;
    for (const std::string& name : kept)
        EXPECT_TRUE(DirectoryExists(dir + name)) << name;
    EXPECT_EQ(fwtest::ReadFile(dir + "fw-" + ended + "-file"), "a file of that name");
    EXPECT_EQ(fwtest::ReadFile(dir + "fw-" + ended + "-link/precious"), "keep");
}

// Reading is bounded: only regular files up to the limit, and never a wait for a writer.
TEST(RtlFiles, ReadFileBytesLimitedReadsSmallRegularFilesOnly) {
    const std::string dir = fwtest::MakeTempDir("limited");
    fwtest::WriteFile(dir + "small.txt", "12345");
    std::string out = "old";
    EXPECT_TRUE(ReadFileBytesLimited(dir + "small.txt", out, 5));
    EXPECT_EQ(out, "12345");
    EXPECT_FALSE(ReadFileBytesLimited(dir + "small.txt", out, 4));
    EXPECT_EQ(out, "");
    ASSERT_EQ(::mkfifo((dir + "pipe").c_str(), 0600), 0);
    for (const std::string& path : {dir + "pipe", dir, std::string("/dev/zero"), dir + "missing"})
        EXPECT_FALSE(ReadFileBytesLimited(path, out, 1 << 20)) << path;
}

TEST(RtlFiles, WriteFileAtomicFailuresRaiseAndKeepTheOldFile) {
    const std::string dir = fwtest::MakeTempDir("atomicfail");
    EXPECT_EQ(WriteError(dir + "missing/x.txt", "data"),
              "Cannot create file \"" + dir + "missing/x.txt\". No such file or directory");
    ASSERT_TRUE(CreateDir(dir + "folder"));
    EXPECT_NE(WriteError(dir + "folder", "data").find("Cannot create file \"" + dir + "folder\". "),
              std::string::npos);
    EXPECT_TRUE(DirectoryExists(dir + "folder"));
    // A path with NUL would otherwise reach the system cut short, naming another file.
    EXPECT_EQ(WriteError(dir + std::string("a\0b", 3), "data").rfind("Cannot create file \"" + dir + "a", 0),
              0u);
    EXPECT_FALSE(EntryExists(dir + "a"));

    // A write that fails half-way (here: beyond the process's file size limit) leaves the old file.
    const std::string path = dir + "names.txt";
    WriteFileAtomic(path, "old contents");
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    const std::string error = WriteError(path, std::string(4096, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_EQ(error, "Cannot create file \"" + path + "\". File too large");
    EXPECT_EQ(fwtest::ReadFile(path), "old contents");
    EXPECT_EQ(Names(ListDirectory(dir)), (std::vector<std::string>{"folder/", "names.txt"}));
}

// A file written through TAtomicFile is the old one until Commit, and stays so when it is dropped
// without; with keepContent the new file starts as the old one's copy.
TEST(RtlFiles, AtomicFileReplacesTheFileOnlyOnCommit) {
    const struct {
        const char* what;
        bool existing;
        bool keepContent;
        bool commit;
        const char* after; // nullptr: no file
    } cases[] = {
        {"replaced", true, false, true, "new"},
        {"appended", true, true, true, "old new"},
        {"appended to none", false, true, true, "new"},
        {"dropped", true, true, false, "old "},
        {"dropped, none before", false, false, false, nullptr},
    };
    for (const auto& c : cases) {
        const std::string dir = fwtest::MakeTempDir("atomicfile");
        const std::string path = dir + "out.sql";
        if (c.existing) fwtest::WriteFile(path, "old ");
        {
            TAtomicFile file(path, c.keepContent);
            file.Write("new", 3);
            EXPECT_EQ(c.existing ? "old " : "(none)", FileExists(path) ? fwtest::ReadFile(path) : "(none)")
                << c.what;
            if (c.commit) file.Commit();
        }
        EXPECT_EQ(c.after ? c.after : "(none)", FileExists(path) ? fwtest::ReadFile(path) : "(none)")
            << c.what;
        EXPECT_EQ(c.after ? std::vector<std::string>{"out.sql"} : std::vector<std::string>{},
                  Names(ListDirectory(dir)))
            << c.what;
    }
}

TEST(RtlFiles, WriteFileAtomicRefusesReadOnlyFiles) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser may write every file";
    const std::string dir = fwtest::MakeTempDir("readonly");
    const std::string path = dir + "locked.txt";
    WriteFileAtomic(path, "keep");
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(WriteError(path, "new"), "Cannot create file \"" + path + "\". Permission denied");
    EXPECT_EQ(fwtest::ReadFile(path), "keep");
}

TEST(RtlFiles, ConvertsNamesToUtf8AtTheSystemEdge) {
    namespace fs = std::filesystem;
    const std::string dir = fwtest::MakeTempDir("utf8");
    WriteFileAtomic(dir + "caf\xe9 \x80.txt", "1252");
    EXPECT_TRUE(fs::exists(dir + "caf\xc3\xa9 \xe2\x82\xac.txt"));
    EXPECT_TRUE(FileExists(dir + "caf\xe9 \x80.txt"));
    EXPECT_EQ(FileSize(dir + "caf\xe9 \x80.txt"), 4);
    EXPECT_EQ(Names(ListDirectory(dir, "CAF\xc9*")), (std::vector<std::string>{"caf\xe9 \x80.txt"}));
    std::string data;
    ASSERT_TRUE(ReadFileBytes(dir + "caf\xe9 \x80.txt", data));
    EXPECT_EQ(data, "1252");
    ASSERT_TRUE(ForceDirectories(dir + "\xe9/\xfc"));
    EXPECT_TRUE(fs::is_directory(dir + "\xc3\xa9/\xc3\xbc"));
    fwtest::WriteFile(dir + "\xc3\xa9/\xc3\xbc/from-os.txt", "x");
    EXPECT_TRUE(FileExists(dir + "\xe9/\xfc/from-os.txt"));
}

// Folders and files whose names hold letters that Windows-1252 lacks are found, listed, made and
// read under their own names.
TEST(RtlFiles, NamesInAnyAlphabetReachTheSystemUnchanged) {
    namespace fs = std::filesystem;
    const std::string names[] = {
        "\xd0\xbf\xd1\x80\xd0\xbe\xd0\xb5\xd0\xba\xd1\x82", // Cyrillic
        "\xce\xad\xcf\x81\xce\xb3\xce\xbf",                 // Greek
        "\xe9\xa1\xb9\xe7\x9b\xae",                         // CJK
    };
    for (const std::string& name : names) {
        // (the system's name, and the core's text of it)
        const std::string core = SystemToCoreText(name);
        const std::string dir = fwtest::MakeTempDir("alphabets");
        const std::string folder = dir + core + "/";
        ASSERT_TRUE(ForceDirectories(folder + "caf\xe9")) << name;
        EXPECT_TRUE(fs::is_directory(dir + name + "/caf\xc3\xa9")) << name;
        EXPECT_TRUE(DirectoryExists(folder)) << name;
        fwtest::WriteFile(dir + name + "/" + name + ".txt", "x");
        EXPECT_TRUE(FileExists(folder + core + ".txt")) << name;
        WriteFileAtomic(folder + "caf\xe9/" + core + "\xe9.txt", "1252");
        EXPECT_TRUE(fs::exists(dir + name + "/caf\xc3\xa9/" + name + "\xc3\xa9.txt")) << name;
        std::string data;
        ASSERT_TRUE(ReadFileBytes(folder + "caf\xe9/" + core + "\xe9.txt", data)) << name;
        EXPECT_EQ(data, "1252");
        EXPECT_EQ(Names(ListDirectory(folder, "*.txt")), (std::vector<std::string>{core + ".txt"})) << name;
        EXPECT_EQ(Names(ListDirectory(dir, "*")), (std::vector<std::string>{core + "/"})) << name;
    }
}

TEST(RtlFiles, ListsFoldersByMask) {
    const std::string dir = fwtest::MakeTempDir("list");
    for (const char* name : {"b.txt", "A.TXT", "noext", ".hidden", "c.txt.bak"})
        fwtest::WriteFile(dir + name, "x");
    ASSERT_TRUE(CreateDir(dir + "sub.d"));
    struct Case {
        const char* mask;
        bool dots;
        std::vector<std::string> want;
    } cases[] = {
        {"*.txt", false, {"A.TXT", "b.txt"}},
        {"*", false, {".hidden", "A.TXT", "b.txt", "c.txt.bak", "noext", "sub.d/"}},
        {"*.*", false, {".hidden", "A.TXT", "b.txt", "c.txt.bak", "noext", "sub.d/"}},
        {"*.*", true, {"./", "../", ".hidden", "A.TXT", "b.txt", "c.txt.bak", "noext", "sub.d/"}},
        {"*.txt", true, {"A.TXT", "b.txt"}},
        {"?.*", false, {"A.TXT", "b.txt", "c.txt.bak"}},
        {"[!ab]*", false, {".hidden", "c.txt.bak", "noext", "sub.d/"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Names(ListDirectory(dir, c.mask, c.dots)), c.want) << c.mask;
    EXPECT_EQ(Names(ListDirectory(ExcludeTrailingPathDelimiter(dir), "n*")),
              (std::vector<std::string>{"noext"}));
    EXPECT_TRUE(ListDirectory(dir + "missing").empty());
    EXPECT_TRUE(ListDirectory(dir + "b.txt").empty());
}

TEST(RtlFiles, FileAndFolderOperations) {
    const std::string dir = fwtest::MakeTempDir("ops");
    EXPECT_TRUE(ForceDirectories(dir + "a/b/c/"));
    EXPECT_TRUE(DirectoryExists(dir + "a/b/c"));
    EXPECT_TRUE(ForceDirectories(dir + "a/b"));
    EXPECT_FALSE(CreateDir(dir + "a"));
    EXPECT_FALSE(FileExists(dir + "a"));
    EXPECT_TRUE(EntryExists(dir + "a"));
    EXPECT_FALSE(DeleteFile(dir + "a"));
    EXPECT_FALSE(RemoveDir(dir + "a")); // not empty
    EXPECT_TRUE(RemoveDir(dir + "a/b/c/"));

    fwtest::WriteFile(dir + "one.txt", "12345");
    EXPECT_EQ(FileSize(dir + "one.txt"), 5);
    EXPECT_EQ(FileSize(dir + "a"), -1);
    EXPECT_EQ(FileSize(dir + "none"), -1);
    EXPECT_FALSE(ForceDirectories(dir + "one.txt/sub"));
    EXPECT_TRUE(CopyFile(dir + "one.txt", dir + "two.txt", true));
    EXPECT_EQ(fwtest::ReadFile(dir + "two.txt"), "12345");
    fwtest::WriteFile(dir + "two.txt", "changed");
    EXPECT_FALSE(CopyFile(dir + "one.txt", dir + "two.txt", true));
    EXPECT_EQ(fwtest::ReadFile(dir + "two.txt"), "changed");
    EXPECT_TRUE(CopyFile(dir + "one.txt", dir + "two.txt", false));
    EXPECT_EQ(fwtest::ReadFile(dir + "two.txt"), "12345");
    EXPECT_FALSE(CopyFile(dir + "none", dir + "three.txt", false));
    EXPECT_TRUE(RenameFile(dir + "two.txt", dir + "three.txt"));
    EXPECT_FALSE(FileExists(dir + "two.txt"));
    EXPECT_TRUE(DeleteFile(dir + "three.txt"));
    EXPECT_FALSE(DeleteFile(dir + "three.txt"));

    std::string data = "stale";
    EXPECT_FALSE(ReadFileBytes(dir + "none", data));
    EXPECT_EQ(data, "");
    EXPECT_FALSE(ReadFileBytes(dir + "a", data));
    EXPECT_FALSE(FileExists(""));
    EXPECT_FALSE(FileExists(dir + std::string("one.txt\0x", 9)));
    EXPECT_FALSE(ReadFileBytes(dir + std::string("one.txt\0x", 9), data));

    const std::string exe = GetExeFolder();
    ASSERT_FALSE(exe.empty());
    EXPECT_EQ(exe.back(), '/');
    EXPECT_TRUE(FileExists(exe + "fw_platform_tests"));
}
