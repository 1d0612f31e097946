#include "db/zStoredDBConnection.h"

#include "core/text/zXMLUtils.h"
#include "platform/registry/regRegistry.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"
#include "support/envGuard.h"
#include "support/testSupport.h"

#include <algorithm>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace fw;
using fwtest::ErrorOf;

namespace {

// The definition files that ship with the programs.
struct ShippedDefinitions {
    ShippedDefinitions() { SetDefinitionsFolder(fwtest::Fixture("../../definitions/")); }
    ~ShippedDefinitions() { SetDefinitionsFolder(std::string()); }
};

// Every test keeps its profiles file and its key in a folder of its own.
class StoredConnections : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fwtest::MakeTempDir("conn");
        list_.FileName = dir_ + "dbconnections.xml";
        list_.Protection = TDataProtection(dir_ + "user.key");
    }

    TVORStoredDBConnection* AddProfile(TVORDBConnectionsList& list, const std::string& name,
                                       const std::string& dbid) {
        auto* p = new TVORStoredDBConnection(&list);
        p->SetName(name);
        p->ID = list.GetNextID();
        p->SetDBID(dbid);
        list.Add(p);
        return p;
    }
    // A second list over the same file, loaded with the key of the file's name.
    std::unique_ptr<TVORDBConnectionsList> Reload(const std::string& keyFile = "user.key") {
        auto list = std::make_unique<TVORDBConnectionsList>();
        list->FileName = list_.FileName;
        list->Protection = TDataProtection(dir_ + keyFile);
        list->LoadConnections();
        return list;
    }
    static std::string EncodeXMLTextForTest(const std::string& s) { return EncodeXMLText(s); }
    std::string FileText() const { return fwtest::ReadFile(list_.FileName); }

    ShippedDefinitions definitions_;
    std::string dir_;
    TVORDBConnectionsList list_;
};

} // namespace

TEST_F(StoredConnections, ProfilePropertiesByName) {
    struct Case {
        const char* type;
        const char* dbid;
        const char* param;
    } cases[] = {
        {"Oracle 9i", "oracle9", "HOST"},
        {"MS Access 2007", "msaccess2007", "DATABASEFILE"},
        {"DBISAM 4", "dbisam4", "DATABASEDIRECTORY"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        TVORStoredDBConnection p(&list_);
        EXPECT_EQ(p.GetPropertyValue("DatabaseType"), "");
        p.SetPropertyValue("databasetype", c.type);
        EXPECT_EQ(p.DBID, c.dbid);
        EXPECT_EQ(p.GetPropertyValue("DatabaseType"), c.type);
        EXPECT_EQ(p.GetPropertyValue("Location"), "");
        p.SetPropertyValue(c.param, "/where/it/is");
        EXPECT_EQ(p.GetPropertyValue("Location"), "/where/it/is");
        EXPECT_EQ(p.GetPropertyValue(c.param), "/where/it/is");
        EXPECT_EQ(p.GetPropertyAccess(c.param), paEditable);
        EXPECT_EQ(p.GetPropertyAccess("Location"), paHidden);
        p.SetPropertyValue("Location", "elsewhere"); // read only
        EXPECT_EQ(p.GetPropertyValue("Location"), "/where/it/is");
    }

    TVORStoredDBConnection p(&list_);
    p.SetPropertyValue("ObjectName", "  Sales  ");
    EXPECT_EQ(p.GetPropertyValue("objectname"), "Sales");
    EXPECT_EQ(p.GetPropertyAccess("ObjectName"), paEditable);
    EXPECT_EQ(p.GetPropertyAccess("DatabaseType"), paEditable);
    p.SetPropertyValue("DatabaseType", "Oracle 9i");
    p.SetPropertyValue("PosNR", "4"); // the named object's own properties stay
    EXPECT_EQ(p.GetPropertyValue("PosNR"), "4");
    EXPECT_EQ(p.GetPropertyValue("Port"), "1521");

    // A name that is no parameter changes nothing and stays hidden.
    const std::string before = p.Params.AsText();
    p.SetPropertyValue("SERVERNAME", "x");
    p.SetPropertyValue("Nonsense", "x");
    EXPECT_EQ(p.Params.AsText(), before);
    EXPECT_EQ(p.GetPropertyValue("SERVERNAME"), "");
    EXPECT_EQ(p.GetPropertyAccess("SERVERNAME"), paHidden);

    p.ConnectStatus = "Connection succeeded";
    EXPECT_EQ(p.GetPropertyValue("DBConnectStatus"), "Connection succeeded");
    EXPECT_EQ(p.GetPropertyAccess("DBCONNECTSTATUS"), paHidden);

    // USENTLOGIN: hidden until the parameter exists; written "1"/"0", read "Yes"/"No".
    EXPECT_EQ(p.GetPropertyAccess("USENTLOGIN"), paHidden);
    EXPECT_EQ(p.GetPropertyValue("USENTLOGIN"), "No");
    p.SetPropertyValue("UseNTLogin", "yes");
    EXPECT_EQ(p.Params.GetValue("USENTLOGIN"), "1");
    EXPECT_EQ(p.GetPropertyValue("USENTLOGIN"), "Yes");
    EXPECT_EQ(p.GetPropertyAccess("USENTLOGIN"), paEditable);
    p.SetPropertyValue("USENTLOGIN", "true");
    EXPECT_EQ(p.Params.GetValue("USENTLOGIN"), "0");
    p.Params.SetValue("USENTLOGIN", "YES");
    EXPECT_EQ(p.GetPropertyValue("USENTLOGIN"), "Yes");
}

TEST_F(StoredConnections, ChangingTheDatabaseType) {
    TVORStoredDBConnection p(&list_);
    p.SetPropertyValue("DatabaseType", "Oracle 9i");
    p.SetPropertyValue("USERNAME", "scott");
    p.SetPropertyValue("PORT", "1522");
    // The same type again keeps what was typed.
    p.SetPropertyValue("DatabaseType", "ORACLE 9I");
    EXPECT_EQ(p.Params.GetValue("USERNAME"), "scott");
    // Another type replaces every parameter by that type's defaults.
    p.SetPropertyValue("DatabaseType", "MS Access 97");
    EXPECT_EQ(p.DBID, "msaccess97");
    EXPECT_EQ(p.Params.AsText(), "DATABASEFILE=;USERNAME=Admin;PASSWORD=");
    p.SetPropertyValue("DatabaseType", "Oracle 9i");
    EXPECT_EQ(p.Params.GetValue("USERNAME"), "");
    EXPECT_EQ(p.Params.GetValue("PORT"), "1521");
    // No type: no parameters.
    p.SetPropertyValue("DatabaseType", "");
    EXPECT_EQ(p.DBID, "");
    EXPECT_EQ(p.Params.Count(), 0);

    EXPECT_EQ(ErrorOf([&] { p.SetPropertyValue("DatabaseType", "Sybase 5"); }),
              "Unable to find target DBMS with name \"Sybase 5\".");
    EXPECT_EQ(p.DBID, "");
    p.DBID = "gone";
    EXPECT_EQ(ErrorOf([&] { p.GetPropertyValue("DatabaseType"); }),
              "Unable to find target DBMS with id \"gone\".");
}

TEST_F(StoredConnections, XmlRoundTrip) {
    auto* a = AddProfile(list_, "Orders <test>", "msaccess2000");
    a->Params.SetValue("DATABASEFILE", "/data/orders & co.mdb");
    a->ToDo = "check";
    auto* d = AddProfile(list_, "Preview", "dbisam4");
    d->PosNR = 1;
    d->Params.SetValue("DATABASEDIRECTORY", "/srv/preview");
    list_.SaveConnections();
    const std::string expected =
        "\r\n<DBCONNECTIONS>"
        "\r\n<DBCONNECTION>\r\n<NAME>Orders "
        "&lt;test&gt;</NAME>\r\n<ID>2</ID>\r\n<TODO>check</TODO>\r\n<POSNR>0</POSNR>"
        "\r\n<DBID>msaccess2000</DBID>\r\n<DBPARAMS>\r\n<DATABASEFILE>/data/orders &amp; "
        "co.mdb</DATABASEFILE>"
        "\r\n<USERNAME>Admin</USERNAME>\r\n<PASSWORD></PASSWORD>\r\n</DBPARAMS>\r\n</DBCONNECTION>"
        "\r\n<DBCONNECTION>\r\n<NAME>Preview</NAME>\r\n<ID>3</ID>\r\n<POSNR>1</POSNR>\r\n<DBID>dbisam4</DBID>"
        "\r\n<DBPARAMS>\r\n<DATABASEDIRECTORY>/srv/preview</DATABASEDIRECTORY>\r\n</DBPARAMS>\r\n</"
        "DBCONNECTION>"
        "\r\n</DBCONNECTIONS>\r\n";
    EXPECT_EQ(FileText(), expected);

    auto loaded = Reload();
    ASSERT_EQ(loaded->Count(), 2);
    EXPECT_EQ(loaded->LastID, 3);
    const TVORStoredDBConnection* la = loaded->Connections(0);
    EXPECT_EQ(la->GetName(), "Orders <test>");
    EXPECT_EQ(la->ToDo, "check");
    EXPECT_EQ(la->DBID, "msaccess2000");
    EXPECT_EQ(la->Params.GetValue("DatabaseFile"), "/data/orders & co.mdb");
    EXPECT_EQ(la->Owner, loaded.get());
    EXPECT_EQ(loaded->Connections(1)->PosNR, 1);
    loaded->SaveConnections();
    EXPECT_EQ(FileText(), expected);
}

// A database file or folder of a profile saved on Windows has "\" between its folders: it loads with
// "/" there, naming the same file here. An absolute path of Windows stays as written.
TEST_F(StoredConnections, DatabasePathSavedOnWindowsLoadsWithItsFolders) {
    const struct {
        const char* dbid;
        const char* param;
        std::string saved;
        std::string loaded;
    } cases[] = {
        {"msaccess2000", "DATABASEFILE", "data\\shop.mdb", "data/shop.mdb"},
        {"msaccess2000", "DATABASEFILE", ".\\shop.mdb", "./shop.mdb"},
        {"dbisam4", "DATABASEDIRECTORY", "db\\sub\\", "db/sub/"},
        {"msaccess2000", "DATABASEFILE", "C:\\Data\\shop.mdb", "C:\\Data\\shop.mdb"},
        {"msaccess2000", "DATABASEFILE", "/data/shop.mdb", "/data/shop.mdb"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.saved);
        list_.FreeAllObjects();
        AddProfile(list_, "Shop", c.dbid)->Params.SetValue(c.param, c.saved);
        list_.SaveConnections();
        auto loaded = Reload();
        ASSERT_EQ(1, loaded->Count());
        EXPECT_EQ(c.loaded, loaded->Connections(0)->Params.GetValue(c.param));
    }
}

TEST_F(StoredConnections, PasswordIsNeverInClearInTheFile) {
    const std::string secret = "Tiger&Lion<42>";
    AddProfile(list_, "Access", "msaccess2003")->Params.SetValue("PASSWORD", secret);
    auto* ora = AddProfile(list_, "Oracle", "oracle9");
    ora->Params.SetValue("PassWord", "scott-tiger-pw");
    list_.SaveConnections();
    const std::string text = FileText();
    for (const std::string& clear : {secret, EncodeXMLTextForTest(secret), std::string("scott-tiger-pw")})
        EXPECT_EQ(text.find(clear), std::string::npos) << clear;
    EXPECT_NE(text.find("<PASSWORD>fwsecret1:"), std::string::npos);
    // In memory the passwords stay as they were typed.
    EXPECT_EQ(list_.Connections(0)->Password(), secret);

    auto loaded = Reload();
    EXPECT_EQ(loaded->Connections(0)->Password(), secret);
    EXPECT_EQ(loaded->Connections(1)->Password(), "scott-tiger-pw");
    EXPECT_FALSE(loaded->Connections(0)->PasswordUnreadable);
    EXPECT_EQ(loaded->UnreadablePasswordsMessage(), "");
}

TEST_F(StoredConnections, ParameterNamedLikeAnElementOfTheFileLosesNothing) {
    for (const char* name : {"DBCONNECTION", "DBPARAMS", "DBCONNECTIONS", "NAME", "DBID", "ID"}) {
        TVORDBConnectionsList list;
        list.FileName = list_.FileName;
        list.Protection = list_.Protection;
        TVORStoredDBConnection* first = AddProfile(list, "First", "msaccess2000");
        first->Params.SetValue(name, "param");
        first->Params.SetValue("PASSWORD", "pw1");
        AddProfile(list, "Second", "msaccess2000")->Params.SetValue("PASSWORD", "pw2");
        list.SaveConnections();

        auto loaded = Reload();
        ASSERT_EQ(loaded->Count(), 2) << name;
        const TVORStoredDBConnection* profile = loaded->Connections(0);
        EXPECT_EQ(profile->GetName(), "First") << name;
        EXPECT_EQ(profile->DBID, "msaccess2000") << name;
        EXPECT_EQ(profile->Params.GetValue(name), "param") << name;
        EXPECT_EQ(profile->Password(), "pw1") << name;
        EXPECT_EQ(loaded->Connections(1)->GetName(), "Second") << name;
        EXPECT_EQ(loaded->Connections(1)->Password(), "pw2") << name;
    }
    // A name that cannot be a tag is refused when it is set.
    TVORStoredDBConnection* profile = AddProfile(list_, "P", "msaccess2000");
    for (const std::string& bad : {std::string("a<b"), std::string("a\0b", 3), std::string("/DBPARAMS")})
        EXPECT_THROW(profile->Params.SetValue(bad, "v"), std::runtime_error) << bad;
}

// The file writes a NUL as a blank: a name holding one is refused when it is given, and a profile
// whose stored name holds one is not loaded; what loads saves as it loaded.
TEST_F(StoredConnections, NameWithANulCharacterIsRefused) {
    const std::string nul(1, '\0');
    TVORStoredDBConnection* profile = AddProfile(list_, "P", "msaccess2000");
    EXPECT_EQ(fwtest::ErrorOf([&] { profile->SetPropertyValue("ObjectName", "a" + nul + "b"); }),
              "The name of a stored connection cannot hold a NUL character.");
    EXPECT_EQ(profile->GetName(), "P");

    const std::string element = "<DBCONNECTION><NAME>%s</NAME><ID>%d</ID><DBID>msaccess2000</DBID></DBCONNECTION>";
    const std::string text = "<DBCONNECTIONS>" + Format(element, {"a" + nul + "b", 1}) +
                             Format(element, {std::string("a b"), 2}) + Format(element, {"x" + nul, 3}) +
                             "</DBCONNECTIONS>";
    TVORDBConnectionsList first;
    first.ConnectionsFromText(text);
    ASSERT_EQ(first.Count(), 2);
    EXPECT_EQ(first.Connections(0)->GetName(), "a b");
    EXPECT_EQ(first.Connections(1)->GetName(), "x"); // a NUL at the end goes with the blanks there
    std::string saved;
    first.ConnectionsToText(saved);
    TVORDBConnectionsList again;
    again.ConnectionsFromText(saved);
    std::string savedAgain;
    again.ConnectionsToText(savedAgain);
    EXPECT_EQ(savedAgain, saved);
}

TEST_F(StoredConnections, OlderFileLoadsAndItsClearPasswordIsProtectedAtTheNextSave) {
    fwtest::WriteFile(list_.FileName, fwtest::ReadFile(fwtest::Fixture("connections/older.xml")));
    list_.LoadConnections();
    // The empty element is skipped; the profiles without a definition or with a bad position are
    // dropped; the others load, two of them with the same name.
    ASSERT_EQ(list_.Count(), 3);
    EXPECT_EQ(list_.LastID, 5);
    const TVORStoredDBConnection* access = list_.Connections(0);
    EXPECT_EQ(access->GetName(), "Orders on Access");
    EXPECT_EQ(access->Password(), "tiger&lion");
    EXPECT_FALSE(access->PasswordUnreadable);
    EXPECT_EQ(access->Params.GetValue("DATABASEFILE"), "C:\\data\\orders.mdb");
    // Saved parameters go over the defaults of the DBMS; the others keep their defaults.
    TVORStoredDBConnection* scott = list_.Connections(1);
    EXPECT_EQ(scott->GetName(), "Scott");
    EXPECT_EQ(scott->Params.GetValue("USERNAME"), "scott");
    EXPECT_EQ(scott->Params.GetValue("PORT"), "1521");
    EXPECT_EQ(scott->Params.GetValue("CONNECTIONTYPE"), "Direct");
    EXPECT_EQ(scott->Params.IndexOf("SCHEMANAME") >= 0, true);
    EXPECT_EQ(list_.Connections(2)->GetName(), "scott");
    EXPECT_EQ(list_.Connections(2)->GetPropertyValue("Location"), "/srv/data");

    list_.SaveConnections();
    const std::string text = FileText();
    EXPECT_EQ(text.find("tiger"), std::string::npos);
    EXPECT_EQ(text.find("<DBCONNECTION>\r\n</DBCONNECTION>"), std::string::npos);
    auto loaded = Reload();
    ASSERT_EQ(loaded->Count(), 3);
    EXPECT_EQ(loaded->Connections(0)->Password(), "tiger&lion");
}

// A file that is not well-formed gives none of its profiles, rather than those before the damage,
// which a save would then keep alone.
TEST_F(StoredConnections, DamagedFileIsRefusedNotHalfRead) {
    const std::string older = fwtest::ReadFile(fwtest::Fixture("connections/older.xml"));
    const size_t scott = older.find("<NAME>Scott</NAME>");
    ASSERT_NE(scott, std::string::npos);
    const std::string scottLine = std::to_string(1 + std::count(older.begin(), older.begin() + scott, '\n'));
    const struct {
        const char* what;
        std::string text;
        std::string fault;
    } cases[] = {
        {"cut short", older.substr(0, scott), "the element \"DBCONNECTION\" begun on line " +
                                                  std::to_string(std::count(older.begin(), older.begin() + scott, '\n')) +
                                                  " is never closed"},
        {"an unclosed CDATA section", StringReplace(older, "<NAME>Scott</NAME>", "<NAME><![CDATA[Scott</NAME>"),
         "the CDATA section begun on line " + scottLine + " is never closed"},
        {"a misspelt end tag", StringReplace(older, "<NAME>Scott</NAME>", "<NAME>Scott</NAM>"),
         "the end tag \"</NAM>\" on line " + scottLine + " does not close the element \"NAME\" begun on line " +
             scottLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fwtest::WriteFile(list_.FileName, c.text);
        EXPECT_EQ(ErrorOf([&] { list_.LoadConnections(); }),
                  "The stored connections file \"" + list_.FileName + "\" is damaged: " + c.fault + ".");
        EXPECT_EQ(list_.Count(), 0);
        EXPECT_EQ(FileText(), c.text);
    }
}

// A list that another tool wrote (in UTF-8 with or without a byte-order mark, with a character
// reference or a CDATA section) gives its profiles as written.
TEST_F(StoredConnections, FileThatAnotherToolWroteLoads) {
    const std::string body = "\r\n<DBCONNECTIONS>\r\n<DBCONNECTION>\r\n<NAME>%N</NAME>\r\n<ID>1</ID>\r\n"
                             "<DBID>dbisam4</DBID>\r\n<DBPARAMS>\r\n<DATABASEFILE>%F</DATABASEFILE>\r\n</DBPARAMS>\r\n"
                             "</DBCONNECTION>\r\n</DBCONNECTIONS>\r\n";
    const auto file = [&](const std::string& name, const std::string& folder) {
        return StringReplace(StringReplace(body, "%N", name), "%F", folder);
    };
    const struct {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + file("M\xC3\xBCller", "/srv/m\xC3\xBCller")},
        {"UTF-8 with a byte-order mark", "\xEF\xBB\xBF" + file("M\xC3\xBCller", "/srv/m\xC3\xBCller")},
        {"references", file("M&#252;ller", "/srv/m&#xFC;ller")},
        {"CDATA sections", file("<![CDATA[M\xFCller]]>", "<![CDATA[/srv/m\xFCller]]>")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fwtest::WriteFile(list_.FileName, c.bytes);
        EXPECT_EQ(ErrorOf([&] { list_.LoadConnections(); }), "(no error)");
        ASSERT_EQ(list_.Count(), 1);
        EXPECT_EQ(list_.Connections(0)->GetName(), "M\xFCller");
        EXPECT_EQ(list_.Connections(0)->Params.GetValue("DATABASEFILE"), "/srv/m\xFCller");
    }
}

TEST_F(StoredConnections, EmptyElementsAreSkipped) {
    const std::string profile =
        "<DBCONNECTION><NAME>P%d</NAME><ID>%d</ID><DBID>dbisam4</DBID></DBCONNECTION>";
    auto make = [&](int n) {
        std::string t = profile;
        t.replace(t.find("%d"), 2, std::to_string(n));
        t.replace(t.find("%d"), 2, std::to_string(n));
        return t;
    };
    struct Case {
        std::string text;
        const char* names;
    } cases[] = {
        {"<DBCONNECTION></DBCONNECTION>" + make(2) + make(3), "P2|P3|"},
        {make(2) + "<dbconnection>\r\n</dbconnection>" + make(3), "P2|P3|"},
        {make(2) + "<DBCONNECTION><NAME>cut", "P2|"}, // an element without its end: the end
        {"<DBCONNECTIONS></DBCONNECTIONS>", ""},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        TVORDBConnectionsList list;
        EXPECT_TRUE(list.ConnectionsFromText(c.text));
        TStringList names;
        list.GetNames(names);
        EXPECT_EQ(fwtest::Lines(names), c.names);
    }
}

TEST_F(StoredConnections, PasswordOfAnotherUserIsLeftEmptyWithOneMessage) {
    AddProfile(list_, "Alice's Access", "msaccess2000")->Params.SetValue("PASSWORD", "alice-pw");
    AddProfile(list_, "Alice's Oracle", "oracle9")->Params.SetValue("PASSWORD", "alice-ora");
    AddProfile(list_, "No password", "msaccess97");
    list_.SaveConnections();
    const std::string aliceFile = FileText();

    auto bob = Reload("bob.key");
    ASSERT_EQ(bob->Count(), 3);
    for (int i = 0; i < 2; ++i) {
        EXPECT_TRUE(bob->Connections(i)->PasswordUnreadable);
        EXPECT_EQ(bob->Connections(i)->Password(), "");
    }
    EXPECT_FALSE(bob->Connections(2)->PasswordUnreadable);
    EXPECT_EQ(bob->Connections(0)->Params.GetValue("USERNAME"), "Admin");
    EXPECT_EQ(
        bob->UnreadablePasswordsMessage(),
        "The saved passwords of the stored connections \"Alice's Access\", \"Alice's Oracle\" cannot be "
        "read with this user's key: they were saved by another user, or they are damaged. They are left "
        "empty; enter them again.");

    // Saving without new passwords keeps the values their owner can read; a new one is protected
    // under the saving user's key.
    bob->Connections(1)->Params.SetValue("PASSWORD", "bob-ora");
    bob->SaveConnections();
    auto alice = Reload();
    EXPECT_EQ(alice->Connections(0)->Password(), "alice-pw");
    EXPECT_TRUE(alice->Connections(1)->PasswordUnreadable);
    EXPECT_EQ(Reload("bob.key")->Connections(1)->Password(), "bob-ora");
    EXPECT_EQ(
        Reload("bob.key")->UnreadablePasswordsMessage(),
        "The saved password of the stored connection \"Alice's Access\" cannot be read with this user's "
        "key: it was saved by another user, or it is damaged. It is left empty; enter it again.");

    // Another database type starts with fresh parameters: the unreadable value is not carried over.
    TVORStoredDBConnection* other = bob->Connections(0);
    other->SetPropertyValue("DatabaseType", "MS Access 97");
    EXPECT_FALSE(other->PasswordUnreadable);
    bob->SaveConnections();
    EXPECT_EQ(Reload()->Connections(0)->GetPropertyValue("PASSWORD"), "");
    EXPECT_FALSE(Reload()->Connections(0)->PasswordUnreadable);
}

TEST_F(StoredConnections, FailedSaveReportsAndLeavesTheOldFileWhole) {
    AddProfile(list_, "Old", "dbisam4");
    list_.SaveConnections();
    const std::string old = FileText();
    for (int i = 0; i < 20; ++i)
        AddProfile(list_, "New " + std::to_string(i), "oracle9");

    // The file system refuses to grow a file past the size of the old one.
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = old.size();
    ::setrlimit(RLIMIT_FSIZE, &small);
    const std::string error = ErrorOf([&] { list_.SaveConnections(); });
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_NE(error.find("Cannot create file \"" + list_.FileName + "\"."), std::string::npos) << error;
    EXPECT_EQ(FileText(), old);
    EXPECT_EQ(ListDirectory(dir_, "dbconnections*").size(), 1u); // no temporary file left

    // A key that cannot be had stops the save before anything is written: no clear password.
    list_.Connections(0)->Params.SetValue("DATABASEDIRECTORY", "/x");
    list_.Connections(1)->Params.SetValue("PASSWORD", "pw");
    fwtest::WriteFile(dir_ + "broken.key", "short");
    list_.Protection = TDataProtection(dir_ + "broken.key");
    EXPECT_NE(ErrorOf([&] { list_.SaveConnections(); }).find("Cannot read the key file"), std::string::npos);
    EXPECT_EQ(FileText(), old);
}

TEST_F(StoredConnections, FileAndKeyLiveInTheUsersConfigFolder) {
    EXPECT_EQ(DefaultDBConnectionsFileName(), GetRegistryFolder() + "dbconnections.xml");
    fwtest::EnvGuard config("XDG_CONFIG_HOME", dir_ + "config");
    TVORDBConnectionsList list;
    list.FileName = DefaultDBConnectionsFileName();
    EXPECT_EQ(list.FileName, dir_ + "config/Vorlent/" + GetRegistryFolderName() + "/dbconnections.xml");
    list.LoadConnections(); // no file yet: an empty list
    EXPECT_EQ(list.Count(), 0);
    AddProfile(list, "Mine", "msaccess2007")->Params.SetValue("PASSWORD", "pw-of-mine");
    list.SaveConnections();
    EXPECT_TRUE(FileExists(GetRegistryFolder() + "secret.key"));
    TVORDBConnectionsList again;
    again.FileName = list.FileName;
    again.LoadConnections();
    ASSERT_EQ(again.Count(), 1);
    EXPECT_EQ(again.Connections(0)->Password(), "pw-of-mine");
}
