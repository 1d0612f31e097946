/*
 * Exercises how a project is named, built as text, saved, loaded and checked for changes, on real
 * files in a temporary folder made for each test. A small project class supplies a header, a
 * footer, a version and one content element, and records how the load calls back into it. Saves
 * are compared byte for byte with one expected text, and loads run from the version check through
 * an optional conversion to the content reader and the OnLoad event. Refused loads are checked for
 * two things: the error text, and that the project still holds its earlier settings. The fixture
 * must set up the configuration folder and the product globals before a project is created.
 */
#include "generator/zBaseProject.h"

#include "core/text/zGlobals.h"
#include "core/text/zXMLUtils.h"
#include "generator/zFWGlobals.h"
#include "platform/registry/regRegistry.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "support/envGuard.h"
#include "support/testSupport.h"
#include "support/unreadableFile.h"

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <memory>
#include <vector>

using namespace fw;

namespace {

// A project with the envelope of the generator's ".fwp" file and a one-element content, which
// records how its content reader was called.
class TTestProject : public TVORBaseProject {
public:
    // The version "50" decides the path of a load: a file that states 50 is read as it is, while
    // one that states 10 goes through ConvertFile first. The footer is also the closing tag that a
    // load expects at the end of the file.
    TTestProject() {
        Header = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><fillwright>";
        Footer = "</fillwright>";
        FileFormatVersion = "50";
    }
    std::string WriteContent() override { return WriteElement("TABLES", Tables); }
    // Runs the base reader first, which fills Settings, and then takes its own element out of the
    // same text. The call is recorded last, so an empty Reads after a refused load shows that the
    // content was never handed over.
    void ReadContent(const std::string& text, bool converted) override {
        TVORBaseProject::ReadContent(text, converted);
        int position = 0;
        Tables = ReadElement("TABLES", position, text, std::string());
        Reads.push_back({text, converted});
    }
    // Counts the call and leaves the work to the base class, so a test can tell a converted load
    // from a direct one without changing the result.
    std::string ConvertFile(const std::string& fileName) override {
        ++Conversions;
        return TVORBaseProject::ConvertFile(fileName);
    }

    // One call of ReadContent: the exact text it was given and whether that text had been through
    // a conversion.
    struct TRead {
        std::string Text;
        bool Converted;
    };
    std::string Tables = "orders";
    std::vector<TRead> Reads;
    int Conversions = 0;
};

// The file of a new TTestProject, as it must be written byte for byte.
const std::string kNewProjectText = "<?xml version=\"1.0\" encoding=\"iso-8859-1\"?><fillwright>\r\n"
                                    "\r\n<FILEFORMATVERSION>50</FILEFORMATVERSION>\r\n"
                                    "\r\n<APPVERSION>6.1.0</APPVERSION>\r\n"
                                    "\r\n<APPEDITION>for Oracle</APPEDITION>\r\n"
                                    "\r\n<VERSION>"
                                    "\r\n<SETTINGS>"
                                    "\r\n<PROJECTNAME>Untitled project</PROJECTNAME>"
                                    "\r\n</SETTINGS>"
                                    "\r\n<TABLES>orders</TABLES>"
                                    "\r\n</VERSION>\r\n"
                                    "</fillwright>";

class BaseProject : public ::testing::Test {
protected:
    // The folder comes first because the configuration path is built from it, and the variable is
    // set before InitProductGlobals so that the globals are initialised with it in force. Names
    // are appended to dir_ without a separator, so it has to end in one.
    void SetUp() override {
        dir_ = fwtest::MakeTempDir("project");
        config_ = std::make_unique<fwtest::EnvGuard>("XDG_CONFIG_HOME", dir_ + "config");
        InitProductGlobals();
    }
    // Runs while config_ is still alive, since fixture members are destroyed only after TearDown;
    // the globals are thus cleared with the test's own configuration folder still set.
    void TearDown() override {
        ClearProductGlobals();
        SetRegistryFolderName("");
    }
    // The entries of the test folder besides the configuration folder.
    std::string ProjectFolderEntries() const {
        std::string names;
        // Each name is followed by a bar, so a lone project file gives "p.fwp|" and a leftover
        // temporary file would show up as a second entry.
        for (const auto& e : ListDirectory(dir_))
            if (e.name != "config") names += e.name + "|";
        return names;
    }
    std::string dir_;
    // Held by pointer because the guard can only be made once SetUp knows the folder. It is
    // declared after dir_ and therefore destroyed before it.
    std::unique_ptr<fwtest::EnvGuard> config_;
};

// Lets the next writes of this process fail once a file would grow past the limit.
class FileSizeLimit {
public:
    // By default SIGXFSZ ends the process when a write passes the limit. Ignoring it first makes
    // the write return an error instead, which is what the save has to handle.
    explicit FileSizeLimit(rlim_t bytes) {
        oldHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old_);
        rlimit limit = old_;
        // Only the soft limit is lowered. The hard limit stays as it was, so the destructor can
        // raise the soft one again without special rights.
        limit.rlim_cur = bytes;
        ::setrlimit(RLIMIT_FSIZE, &limit);
    }
    // The limit is lifted before the old signal handler returns; in the other order a write
    // between the two steps could still end the process.
    ~FileSizeLimit() {
        ::setrlimit(RLIMIT_FSIZE, &old_);
        std::signal(SIGXFSZ, oldHandler_);
    }

private:
    rlimit old_{};
    void (*oldHandler_)(int);
};

} // namespace

// A project that was never loaded or saved already has a settings object with a default name, and
// it counts as modified because there is no file text to compare it with.
TEST_F(BaseProject, NewProject) {
    TVORBaseProject project;
    EXPECT_EQ(project.Settings->AsText(), "PROJECTNAME=Untitled project");
    EXPECT_EQ(project.FileName, "");
    EXPECT_EQ(project.PreviousFileName, "");
    EXPECT_EQ(project.FileFormatVersion, "");
    EXPECT_EQ(project.WindowNumber, 0);
    EXPECT_TRUE(project.IsModified());
}

TEST_F(BaseProject, FileTextOfANewProject) {
    TTestProject project;
    EXPECT_EQ(project.BuildFileText(), kNewProjectText);

    // The base envelope: no header, footer, version or content.
    TVORBaseProject base;
    EXPECT_EQ(base.BuildFileText(), "\r\n"
                                    "\r\n<FILEFORMATVERSION></FILEFORMATVERSION>\r\n"
                                    "\r\n<APPVERSION>6.1.0</APPVERSION>\r\n"
                                    "\r\n<APPEDITION>for Oracle</APPEDITION>\r\n"
                                    "\r\n<VERSION>"
                                    "\r\n<SETTINGS>"
                                    "\r\n<PROJECTNAME>Untitled project</PROJECTNAME>"
                                    "\r\n</SETTINGS>"
                                    "\r\n</VERSION>\r\n");
    // Without a settings object the SETTINGS element is left out altogether, not written empty,
    // and building the text must not fail on the null pointer.
    base.Settings.reset();
    EXPECT_EQ(base.BuildFileText(), "\r\n"
                                    "\r\n<FILEFORMATVERSION></FILEFORMATVERSION>\r\n"
                                    "\r\n<APPVERSION>6.1.0</APPVERSION>\r\n"
                                    "\r\n<APPEDITION>for Oracle</APPEDITION>\r\n"
                                    "\r\n<VERSION>"
                                    "\r\n</VERSION>\r\n");
}

// The second save replaces a file that already exists, a different situation from the first, and
// must give the same bytes. OnSave fires once for each call, hence two in all.
TEST_F(BaseProject, SaveWritesTheTextAndTheSameTextAgain) {
    TTestProject project;
    int saves = 0;
    project.OnSave = [&](TVORBaseProject* sender) {
        EXPECT_EQ(sender, &project);
        ++saves;
    };
    project.SetFileName(dir_ + "p.fwp");
    ASSERT_TRUE(project.SaveToFile());
    EXPECT_EQ(fwtest::ReadFile(dir_ + "p.fwp"), kNewProjectText);
    ASSERT_TRUE(project.SaveToFile());
    EXPECT_EQ(fwtest::ReadFile(dir_ + "p.fwp"), kNewProjectText);
    EXPECT_EQ(saves, 2);
    EXPECT_EQ(ProjectFolderEntries(), "p.fwp|"); // no temporary file is left behind
}

// Each way of failing must give false, leave the old file untouched and leave no other file in the
// folder. OnSave still fires once, so a handler cannot take the event as proof that the file was
// written.
TEST_F(BaseProject, FailedSaveKeepsTheOldFileAndReportsFalse) {
    const std::string file = dir_ + "p.fwp";
    fwtest::WriteFile(file, "old project");

    // Each save function receives a fresh project that already names the old file and counts its
    // OnSave events; it sets up its own failure and returns what SaveToFile reports.
    struct Case {
        const char* what;
        std::function<bool(TTestProject&)> save;
    };
    const std::vector<Case> cases = {{"the content writer fails",
                                      [](TTestProject& p) {
                                          // The failing writer needs a class of its own, so a
                                          // second project is saved in place of the one passed in.
                                          struct TFailing : TTestProject {
                                              std::string WriteContent() override {
                                                  throw std::runtime_error("broken");
                                              }
                                          } failing;
                                          // Takes over the file name and the event handler, so
                                          // that the checks after the call look at the right file
                                          // and the outer counter still sees the event.
                                          failing.SetFileName(p.FileName);
                                          failing.OnSave = p.OnSave;
                                          return failing.SaveToFile();
                                      }},
                                     {"the disk refuses the new text half-way",
                                      [](TTestProject& p) {
                                          // The header takes 55 bytes and the two line breaks
                                          // after it 4, so a limit of 64 stops the text 5
                                          // characters into the FILEFORMATVERSION start tag. The
                                          // limit ends with this function, before the test reads
                                          // the file back.
                                          FileSizeLimit limit(64);
                                          return p.SaveToFile();
                                      }},
                                     {"the folder does not exist",
                                      [&](TTestProject& p) {
                                          // Here and in the case without a name the old file is
                                          // not the target; the checks on it and on the folder
                                          // show that the failed save did not write elsewhere.
                                          p.SetFileName(dir_ + "missing/p.fwp");
                                          return p.SaveToFile();
                                      }},
                                     {"no file name", [](TTestProject& p) {
                                          p.SetFileName("");
                                          return p.SaveToFile();
                                      }}};
    for (const Case& c : cases) {
        TTestProject project;
        int saves = 0;
        project.OnSave = [&](TVORBaseProject*) { ++saves; };
        project.SetFileName(file);
        EXPECT_FALSE(c.save(project)) << c.what;
        EXPECT_EQ(saves, 1) << c.what;
        EXPECT_EQ(fwtest::ReadFile(file), "old project") << c.what;
        EXPECT_EQ(ProjectFolderEntries(), "p.fwp|") << c.what; // no temporary file left behind
    }
}

// SaveToFile turns a std::runtime_error from the content writer into false, but an exception that
// is no std::exception, such as this int, reaches the caller. Even then no project file may
// appear.
TEST_F(BaseProject, ExceptionsOfOtherTypesPassTheSave) {
    struct TOdd : TTestProject {
        std::string WriteContent() override { throw 42; }
    } project;
    project.SetFileName(dir_ + "p.fwp");
    EXPECT_THROW(project.SaveToFile(), int);
    EXPECT_FALSE(FileExists(dir_ + "p.fwp"));
}

TEST_F(BaseProject, ReadFileFormatVersion) {
    struct Case {
        const char* what;
        std::string text;
        std::string version;
    };
    // Gives the tag something to stand behind. A version tag at offset 0 is treated as not found,
    // which the case with the tag at the very first byte pins down.
    const std::string head = "<?xml version=\"1.0\"?><fillwright>\r\n\r\n";
    // The value is trimmed, may hold at most 12 characters and needs its end tag; the tag name
    // must match in case. Whatever breaks these rules gives an empty string and not an error, and
    // an empty version is what makes a load refuse the file.
    const std::vector<Case> cases = {
        {"current", kNewProjectText, "50"},
        {"blanks around the value", head + "<FILEFORMATVERSION> 50 </FILEFORMATVERSION>", "50"},
        {"version 10", head + "<FILEFORMATVERSION>10</FILEFORMATVERSION>\r\n<VERSION></VERSION>", "10"},
        {"12 characters still fit", head + "<FILEFORMATVERSION>123456789012</FILEFORMATVERSION>",
         "123456789012"},
        {"13 characters do not", head + "<FILEFORMATVERSION>1234567890123</FILEFORMATVERSION>", ""},
        {"empty", head + "<FILEFORMATVERSION></FILEFORMATVERSION>", ""},
        {"blank", head + "<FILEFORMATVERSION>   </FILEFORMATVERSION>", ""},
        {"no end tag", head + "<FILEFORMATVERSION>50", ""},
        {"tag written in other case", head + "<fileformatversion>50</fileformatversion>", ""},
        {"no tag", head + "<VERSION></VERSION>", ""},
        {"tag at the very first byte", "<FILEFORMATVERSION>50</FILEFORMATVERSION>", ""},
        {"empty file", "", ""},
    };
    // One project serves all the cases, so a version found in one file must not show up in the
    // answer for the next.
    TVORBaseProject project;
    for (const Case& c : cases) {
        const std::string file = dir_ + "v.fwp";
        fwtest::WriteFile(file, c.text);
        EXPECT_EQ(project.ReadFileFormatVersion(file), c.version) << c.what;
    }
    // A missing file gives the same empty answer as a file without a version; this method does not
    // tell the two apart.
    EXPECT_EQ(project.ReadFileFormatVersion(dir_ + "missing.fwp"), "");
}

TEST_F(BaseProject, LoadReadsTheCurrentVersionAsItIs) {
    TTestProject saved;
    saved.Settings->SetValue("ROWSTOGENERATE", "250");
    // The ampersand has to be escaped on the way out and restored on the way in for the last check
    // of this test to hold.
    saved.Tables = "a&b";
    saved.SetFileName(dir_ + "p.fwp");
    ASSERT_TRUE(saved.SaveToFile());

    TTestProject project;
    // A setting that the file does not hold. It must be gone after the load, because a load
    // replaces the settings and does not merge into them.
    project.Settings->SetValue("STALE", "1");
    int loads = 0;
    project.OnLoad = [&](TVORBaseProject* sender) {
        EXPECT_EQ(sender, &project);
        ++loads;
    };
    project.LoadFromFile(dir_ + "p.fwp");
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(project.FileName, dir_ + "p.fwp");
    EXPECT_EQ(project.LoadedFileFormatVersion, "50");
    // The file states 50, the same as the project, so ConvertFile is skipped and the reader is
    // told that nothing was converted.
    EXPECT_EQ(project.Conversions, 0);
    ASSERT_EQ(project.Reads.size(), 1u);
    EXPECT_FALSE(project.Reads[0].Converted);
    // The reader gets the file's text with a line break added after the last line, although the
    // file itself ends right at the footer.
    EXPECT_EQ(project.Reads[0].Text, fwtest::ReadFile(dir_ + "p.fwp") + "\r\n");
    EXPECT_EQ(project.Settings->AsText(), "PROJECTNAME=Untitled project;ROWSTOGENERATE=250");
    EXPECT_EQ(project.Tables, "a&b");
}

// A project file that another tool wrote (in UTF-8 or UTF-16, with character references, CDATA
// sections or a "<" typed into a text) reads as the project it holds; the file is written back in
// the system's own form.
TEST_F(BaseProject, LoadReadsFilesThatOtherToolsWrote) {
    // Starts from the standard text and swaps the declared encoding and the table text. It does
    // not re-encode anything, so the caller must turn the bytes into the encoding it names.
    const auto file = [](const std::string& encoding, const std::string& tables) {
        return StringReplace(StringReplace(kNewProjectText, "iso-8859-1", encoding), "<TABLES>orders</TABLES>",
                             "<TABLES>" + tables + "</TABLES>");
    };
    // Writes the byte-order mark FF FE and then a zero byte after each character. That is right
    // only where the character code equals its UTF-16 unit, as for FC; the euro sign, 80 in
    // Windows-1252, would come out wrong, so the UTF-16 case leaves it out.
    const auto utf16le = [](const std::string& latin1) {
        std::string bytes = "\xFF\xFE";
        for (char c : latin1)
            bytes += std::string{c, '\0'};
        return bytes;
    };
    // The expected table text is in Windows-1252, the form a project holds in memory. The bytes CE
    // A9 are a Greek capital omega, which that code page lacks, so it becomes a question mark,
    // while E2 82 AC is the euro sign and becomes 80.
    const struct {
        const char* what;
        std::string bytes;
        std::string tables;
    } cases[] = {
        {"UTF-8", Win1252ToUtf8(file("UTF-8", "Z\xFCrich \x80")), "Z\xFCrich \x80"},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + Win1252ToUtf8(file("UTF-8", "Z\xFCrich")), "Z\xFCrich"},
        {"UTF-8, a character Windows-1252 lacks", file("UTF-8", "\xCE\xA9 \xE2\x82\xAC"), "? \x80"},
        {"UTF-16 with a byte-order mark", utf16le(file("UTF-16", "Z\xFCrich")), "Z\xFCrich"},
        {"a decimal reference", file("iso-8859-1", "Z&#252;rich"), "Z\xFCrich"},
        {"a hexadecimal reference", file("iso-8859-1", "Z&#xFC;rich"), "Z\xFCrich"},
        {"a CDATA section", file("UTF-8", "<![CDATA[a<b & c]]>"), "a<b & c"},
        {"a < typed into a text", file("iso-8859-1", "WHERE 1 < 2"), "WHERE 1 < 2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string name = dir_ + "other.fwp";
        fwtest::WriteFile(name, c.bytes);
        TTestProject project;
        EXPECT_EQ(fwtest::ErrorOf([&] { project.LoadFromFile(name); }), "(no error)");
        EXPECT_EQ(project.LoadedFileFormatVersion, "50");
        EXPECT_EQ(project.Tables, c.tables);
        ASSERT_TRUE(project.SaveToFile());
        // Saving puts back the project's own header with iso-8859-1, whatever encoding the file
        // came in, and escapes the text in one way. The CDATA case therefore comes back as
        // ordinary escaped text.
        EXPECT_EQ(fwtest::ReadFile(name), StringReplace(kNewProjectText, "orders", EncodeXMLText(c.tables)));
    }

    const std::string name = dir_ + "koi8.fwp";
    // The bytes are plain ASCII and would read the same in a supported encoding, so it is the
    // declared name alone that leads to the refusal.
    fwtest::WriteFile(name, file("KOI8-R", "x"));
    TTestProject project;
    EXPECT_EQ(fwtest::ErrorOf([&] { project.LoadFromFile(name); }),
              "The project file \"" + name + "\" cannot be read: its declared encoding \"KOI8-R\" is not one that "
              "can be read (UTF-8, UTF-16, ISO-8859-1, Windows-1252).");
    EXPECT_TRUE(project.Reads.empty());
}

TEST_F(BaseProject, LoadConvertsOtherVersions) {
    const std::string file = dir_ + "old.fwp";
    // States version 10 and uses bare line feeds, so the test sees both the conversion and the
    // change of line breaks.
    fwtest::WriteFile(file,
                      "<fillwright>\n\n<FILEFORMATVERSION>10</FILEFORMATVERSION>\n<VERSION>\n"
                      "<SETTINGS>\n<PROJECTNAME>Old</PROJECTNAME>\n</SETTINGS>\n</VERSION>\n</fillwright>");
    TTestProject project;
    project.LoadFromFile(file);
    EXPECT_EQ(project.LoadedFileFormatVersion, "10");
    // The version differs from the project's 50, so the file passes through ConvertFile exactly
    // once and its result, not the raw file, goes to the reader.
    EXPECT_EQ(project.Conversions, 1);
    ASSERT_EQ(project.Reads.size(), 1u);
    EXPECT_TRUE(project.Reads[0].Converted);
    // The base conversion hands on the text with CR LF line breaks.
    EXPECT_EQ(project.Reads[0].Text, "<fillwright>\r\n\r\n<FILEFORMATVERSION>10</FILEFORMATVERSION>\r\n"
                                     "<VERSION>\r\n<SETTINGS>\r\n<PROJECTNAME>Old</PROJECTNAME>\r\n"
                                     "</SETTINGS>\r\n</VERSION>\r\n</fillwright>\r\n");
    EXPECT_EQ(project.Settings->AsText(), "PROJECTNAME=Old");
}

// A file without a usable version is refused before its content is read, and a missing file gives
// the same message. The project then carries the new file name but its old settings.
TEST_F(BaseProject, LoadRefusesAFileWithoutReadableVersion) {
    struct Case {
        const char* what;
        std::string text; // nothing written when empty
    };
    const std::vector<Case> cases = {
        {"missing file", ""},
        {"13-character version", "<x>\r\n<FILEFORMATVERSION>1234567890123</FILEFORMATVERSION>"},
        {"empty version", "<x>\r\n<FILEFORMATVERSION></FILEFORMATVERSION>"},
        {"no version", "<x>\r\n<VERSION></VERSION>"},
    };
    for (const Case& c : cases) {
        const std::string file = dir_ + "bad.fwp";
        // All cases share one name, so the file of the previous case must go first; otherwise the
        // "missing file" case would depend on its place in the list.
        DeleteFile(file);
        if (!c.text.empty()) fwtest::WriteFile(file, c.text);
        TTestProject project;
        project.Settings->SetValue("KEEP", "1");
        int loads = 0;
        project.OnLoad = [&](TVORBaseProject*) { ++loads; };
        try {
            project.LoadFromFile(file);
            ADD_FAILURE() << c.what << ": no exception";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), "Unsupported file format.") << c.what;
        }
        // The name is taken over before the file is checked and is not put back on a refusal,
        // unlike the settings, which stay as they were.
        EXPECT_EQ(project.FileName, file) << c.what;
        EXPECT_EQ(project.LoadedFileFormatVersion, "") << c.what;
        EXPECT_TRUE(project.Reads.empty()) << c.what;
        EXPECT_EQ(project.Settings->AsText(), "PROJECTNAME=Untitled project;KEEP=1") << c.what;
        EXPECT_EQ(loads, 0) << c.what;
    }
}

// A file that is there but cannot be read says so with the system's reason, not as a file of an
// unsupported format; the project keeps what it held.
TEST_F(BaseProject, LoadSaysWhyAFileCannotBeRead) {
    const std::string folder = dir_ + "folder.fwp";
    ASSERT_TRUE(CreateDir(folder));
    const struct {
        const char* what;
        std::string file;
        std::string message;
    } cases[] = {
        {"a folder", folder, "The project file \"" + folder + "\" cannot be read: Is a directory."},
        {"no permission", dir_ + "locked.fwp",
         "The project file \"" + dir_ + "locked.fwp\" cannot be read: Permission denied."},
    };
    for (const auto& c : cases) {
        TTestProject project;
        project.Settings->SetValue("KEEP", "1");
        std::string error;
        if (c.file == folder) {
            error = fwtest::ErrorOf([&] { project.LoadFromFile(c.file); });
        } else {
            // The guard lives to the end of this block and so covers the load; creating it outside
            // the loop would leave the file in place for the folder case as well.
            fwtest::TUnreadableFile locked(c.file, kNewProjectText);
            error = fwtest::ErrorOf([&] { project.LoadFromFile(c.file); });
        }
        EXPECT_EQ(error, c.message) << c.what;
        EXPECT_TRUE(project.Reads.empty()) << c.what;
        EXPECT_EQ(project.Settings->AsText(), "PROJECTNAME=Untitled project;KEEP=1") << c.what;
    }
}

// A file that ends before its footer was cut short: it is refused rather than read as far as it
// goes; blanks and line breaks after the footer, and the footer's case, do not matter.
TEST_F(BaseProject, LoadRefusesAFileCutShort) {
    const std::string old =
        "<fillwright>\n\n<FILEFORMATVERSION>10</FILEFORMATVERSION>\n<VERSION>\n"
        "<SETTINGS>\n<PROJECTNAME>Old</PROJECTNAME>\n</SETTINGS>\n</VERSION>\n</fillwright>";
    // Cutting 5 characters after this position leaves the file ending in the middle of the
    // PROJECTNAME start tag.
    const size_t settings = kNewProjectText.find("<PROJECTNAME>");
    // The offsets in the cases count characters: the footer has 13 and the line break before it 2,
    // so dropping 15 removes both, and the closing VERSION tag has 10, so adding 10 cuts right
    // behind it. The NUL case gives its length because a plain literal would end at the first
    // zero.
    struct Case {
        const char* what;
        std::string text;
        bool refused;
    } cases[] = {
        {"whole", kNewProjectText, false},
        {"blanks and line breaks after the footer", kNewProjectText + " \r\n\t\n", false},
        {"footer in capitals", kNewProjectText.substr(0, kNewProjectText.size() - 15) + "</FILLWRIGHT>\r\n",
         false},
        {"a comment after the footer", kNewProjectText + "\r\n<!-- saved by hand -->\r\n<?pi x?>", false},
        {"Ctrl-Z after the footer", kNewProjectText + "\r\n\x1A", false},
        {"NUL bytes after the footer", kNewProjectText + std::string("\0\0\0\0", 4), false},
        {"cut inside the content", kNewProjectText.substr(0, settings + 5), true},
        {"cut, then a comment", kNewProjectText.substr(0, settings + 5) + "<!-- x -->\r\n\x1A", true},
        {"cut after the content", kNewProjectText.substr(0, kNewProjectText.find("</VERSION>") + 10), true},
        {"cut inside the footer", kNewProjectText.substr(0, kNewProjectText.size() - 3), true},
        {"another version cut short", old.substr(0, old.find("</SETTINGS>")), true},
        {"another version whole", old, false},
    };
    for (const Case& c : cases) {
        const std::string file = dir_ + "cut.fwp";
        fwtest::WriteFile(file, c.text);
        TTestProject project;
        // A setting of the project's own, to show whether a refused load has already touched the
        // settings.
        project.Settings->SetValue("KEEP", "1");
        int loads = 0;
        project.OnLoad = [&](TVORBaseProject*) { ++loads; };
        const std::string error = fwtest::ErrorOf([&] { project.LoadFromFile(file); });
        if (!c.refused) {
            EXPECT_EQ(error, "(no error)") << c.what;
            EXPECT_EQ(loads, 1) << c.what;
            continue;
        }
        // A comment or Ctrl-Z at the end is skipped when the footer is looked for, but must not
        // hide a cut before it. The check covers files of another version too, so it comes before
        // the reader sees any text.
        EXPECT_EQ(error, "The project file \"" + file +
                             "\" is damaged: it ends before its closing tag \"</fillwright>\".")
            << c.what;
        EXPECT_TRUE(project.Reads.empty()) << c.what;
        EXPECT_EQ(project.Settings->AsText(), "PROJECTNAME=Untitled project;KEEP=1") << c.what;
        EXPECT_EQ(loads, 0) << c.what;
    }
}

// Files no project is: elements nested far deeper than a project nests them, and paths that name
// a pipe or a device, are refused with their reason before their content is read; a project of
// many elements side by side, and one nested as deep as allowed, loads whole.
TEST_F(BaseProject, LoadRefusesHostileFilesAndReadsLargeOnes) {
    // Points at the line break before the closing SETTINGS tag, so inserted text lands behind
    // PROJECTNAME and still inside the settings.
    const size_t settingsEnd = kNewProjectText.find("\r\n</SETTINGS>");
    const auto withSettings = [&](const std::string& inner) {
        return kNewProjectText.substr(0, settingsEnd) + inner + kNewProjectText.substr(settingsEnd);
    };
    // Elements A0 ... A(n-1) each inside the one before, as settings (the envelope adds 3 levels).
    const auto nested = [](int n, bool closed) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "<A" + std::to_string(i) + ">";
        text += "x";
        for (int i = n - 1; closed && i >= 0; --i)
            text += "</A" + std::to_string(i) + ">";
        return text;
    };
    // Nests one element name in itself, so an end tag cannot be matched to its start by name
    // alone; depth has to be counted.
    const auto same = [](int n) {
        std::string text;
        for (int i = 0; i < n; ++i)
            text += "<A>";
        for (int i = 0; i < n; ++i)
            text += "</A>";
        return text;
    };
    std::string flat;
    for (int i = 0; i < 50000; ++i)
        flat += "\r\n<S" + std::to_string(i) + ">v" + std::to_string(i) + "</S" + std::to_string(i) + ">";
    const std::string pipe = dir_ + "pipe.fwp";
    // Opening a pipe for reading normally blocks until a writer appears, and /dev/zero never ends,
    // so a load that did not check the file type first would hang here or read without limit.
    ASSERT_EQ(0, ::mkfifo(pipe.c_str(), 0600));
    const std::string deepMessage = "is damaged: its elements are nested more than 256 levels deep.";
    struct Case {
        const char* what;
        std::string file; // the path to load; written with text when text is not empty
        std::string text;
        std::string error; // the end of the message; empty for a load
    } cases[] = {
        {"nested as deep as allowed", dir_ + "a.fwp", withSettings(nested(253, true)), ""},
        {"one level deeper", dir_ + "b.fwp", withSettings(nested(254, true)), deepMessage},
        {"16384 levels of one name", dir_ + "c.fwp", withSettings(same(16384)), deepMessage},
        {"200000 start tags never closed", dir_ + "d.fwp", withSettings(nested(200000, false)), deepMessage},
        {"50000 settings side by side", dir_ + "e.fwp", withSettings(flat), ""},
        {"a device", "/dev/zero", "", "cannot be read: it is not a regular file."},
        {"a pipe", pipe, "", "cannot be read: it is not a regular file."},
    };
    for (const Case& c : cases) {
        // The device and the pipe have no text and must not be written to; writing to the pipe
        // would itself wait for a reader.
        if (!c.text.empty()) fwtest::WriteFile(c.file, c.text);
        TTestProject project;
        project.Settings->SetValue("KEEP", "1");
        const std::string error = fwtest::ErrorOf([&] { project.LoadFromFile(c.file); });
        if (c.error.empty()) {
            EXPECT_EQ(error, "(no error)") << c.what;
            EXPECT_EQ(project.Tables, "orders") << c.what;
            continue;
        }
        EXPECT_EQ(error, "The project file \"" + c.file + "\" " + c.error) << c.what;
        EXPECT_TRUE(project.Reads.empty()) << c.what;
        EXPECT_EQ(project.Settings->AsText(), "PROJECTNAME=Untitled project;KEEP=1") << c.what;
    }
    // Every setting of the flat file, each with its own value.
    TTestProject project;
    // Uses the file that the loop wrote. The 50000 added settings and PROJECTNAME make 50001, and
    // the lookup with a small s finds S49999, so names are matched without regard to case.
    project.LoadFromFile(dir_ + "e.fwp");
    EXPECT_EQ(project.Settings->Count(), 50001);
    EXPECT_EQ(project.Settings->GetValue("s49999"), "v49999");
    // The deepest element allowed holds what was written inside it.
    project.LoadFromFile(dir_ + "a.fwp");
    // The same project now holds the other file, and a nested element is found by its own name
    // without a path through its 252 parents.
    EXPECT_EQ(project.Settings->GetValue("A252"), "x");
}

// Unlike a save, which reports a failing writer as false, a load lets the reader's exception
// through. OnLoad fires only after the reader has returned.
TEST_F(BaseProject, ContentReaderFailurePassesAndOnLoadDoesNotFire) {
    struct TFailing : TTestProject {
        void ReadContent(const std::string&, bool) override { throw std::runtime_error("bad content"); }
    } project;
    int loads = 0;
    project.OnLoad = [&](TVORBaseProject*) { ++loads; };
    fwtest::WriteFile(dir_ + "p.fwp", kNewProjectText);
    EXPECT_THROW(project.LoadFromFile(dir_ + "p.fwp"), std::runtime_error);
    EXPECT_EQ(loads, 0);
}

// The previous name is already set when the event fires, so a handler sees both names. Setting an
// equal name changes neither of them, and the comparison is case-sensitive.
TEST_F(BaseProject, FileNameChangeEvent) {
    TVORBaseProject project;
    std::vector<std::string> seen;
    project.OnFileNameChange = [&](TVORBaseProject* p) {
        seen.push_back(p->PreviousFileName + ">" + p->FileName);
    };
    project.SetFileName("/a/p.fwp");
    project.SetFileName("/a/p.fwp"); // the same text: no event
    project.SetFileName("/a/P.fwp"); // only the case differs: an event
    EXPECT_EQ(seen, (std::vector<std::string>{">/a/p.fwp", "/a/p.fwp>/a/P.fwp"}));
    EXPECT_EQ(project.PreviousFileName, "/a/p.fwp");
}

TEST_F(BaseProject, DefaultFileNameIsTheFirstFreeNumberInTheDocumentsFolder) {
    fwtest::EnvGuard docs("XDG_DOCUMENTS_DIR", dir_ + "docs");
    ASSERT_TRUE(ForceDirectories(dir_ + "docs"));
    TVORBaseProject project;
    EXPECT_EQ(project.GetDefaultFileName(), dir_ + "docs/myproject1.123");
    fwtest::WriteFile(dir_ + "docs/myproject1.123", "");
    // Leaves a gap at 2, which shows that the first free number is taken and not the one after the
    // highest.
    fwtest::WriteFile(dir_ + "docs/myproject3.123", "");
    EXPECT_EQ(project.GetDefaultFileName(), dir_ + "docs/myproject2.123");
}

// The name offered for a first save is absolute and lies in a folder that exists: the documents
// folder, made when missing; else the home folder; else the working folder.
TEST_F(BaseProject, DefaultFileNameLiesInAFolderThatExists) {
    TVORBaseProject project;
    // Stays in force for the whole test, while the guards in the blocks below change the variables
    // for one block each.
    fwtest::EnvGuard noDocs("XDG_DOCUMENTS_DIR", nullptr);
    {
        fwtest::EnvGuard home("HOME", dir_ + "home");
        ASSERT_TRUE(ForceDirectories(dir_ + "home"));
        EXPECT_EQ(project.GetDefaultFileName(), dir_ + "home/Documents/myproject1.123");
        // Only the home folder was made above, so asking for the name is what created Documents in
        // it.
        EXPECT_TRUE(DirectoryExists(dir_ + "home/Documents"));
    }
    {
        // a documents folder that cannot be made: the home folder
        fwtest::WriteFile(dir_ + "blocked", "a file where a folder would go");
        fwtest::EnvGuard docs("XDG_DOCUMENTS_DIR", dir_ + "blocked/Documents");
        fwtest::EnvGuard home("HOME", dir_ + "home");
        EXPECT_EQ(project.GetDefaultFileName(), dir_ + "home/myproject1.123");
    }
    {
        fwtest::EnvGuard home("HOME", nullptr);
        const std::string name = project.GetDefaultFileName();
        EXPECT_EQ(name, IncludeTrailingPathDelimiter(GetCurrentDir()) + "myproject1.123");
        EXPECT_EQ(name.front(), '/');
    }
}

// A project is modified only when its file would differ from what it was loaded from or last saved
// as; before either it counts as modified.
TEST_F(BaseProject, ModifiedOnlyWhenTheFileWouldChange) {
    TTestProject project;
    EXPECT_TRUE(project.IsModified());
    project.SetFileName(dir_ + "p.fwp");
    ASSERT_TRUE(project.SaveToFile());
    EXPECT_FALSE(project.IsModified());
    project.Tables = "orders,customers";
    EXPECT_TRUE(project.IsModified());
    project.Tables = "orders";
    EXPECT_FALSE(project.IsModified());
    project.Settings->SetValue("ROWS", "10");
    EXPECT_TRUE(project.IsModified());
    ASSERT_TRUE(project.SaveToFile());
    EXPECT_FALSE(project.IsModified());

    // A load sets the text to compare with just as a save does, here including the ROWS setting
    // from the second save.
    TTestProject loaded;
    loaded.LoadFromFile(dir_ + "p.fwp");
    EXPECT_FALSE(loaded.IsModified());
    loaded.Tables.clear();
    EXPECT_TRUE(loaded.IsModified());
    // a failed save leaves it modified
    loaded.SetFileName(dir_ + "no/such/folder/p.fwp");
    EXPECT_FALSE(loaded.SaveToFile());
    EXPECT_TRUE(loaded.IsModified());
}
