// The load-database frame: which controls a definition asks for, which its choice groups show,
// the parameters the controls give and how they are checked; then the frame's widgets built from
// it.
#include "support/scriptedServices.h"
#include "support/testDefinitions.h"

#include "core/text/zFileUtils.h"
#include "core/text/zStringUtils.h"
#include "db/support/oracleEmulation.h"
#include "db/zStoredDBConnection.h"
#include "gui/controls/framLoadDatabase.h"
#include "gui/controls/vorlentctrls.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <string>
#include <vector>

using namespace fw;
using fwtest::ErrorOf;

namespace {

// The keys of the shown controls, in order, separated by blanks.
std::string Shown(const TLoadDatabaseModel& model) {
    std::string keys;
    for (const TParamControl& c : model.Controls())
        if (c.Visible) keys += (keys.empty() ? "" : " ") + c.Key;
    return keys;
}

// Gives the controls what the user types or chooses: "KEY=value|KEY=value".
void Enter(TLoadDatabaseModel& model, const std::string& entries) {
    TStringList items;
    SplitToStrings(items, entries, "|");
    for (const std::string& item : items) {
        const std::string key = item.substr(0, item.find('='));
        const std::string value = item.substr(item.find('=') + 1);
        const TParamControl* c = model.Control(key);
        ASSERT_NE(c, nullptr) << key;
        if (c->Kind == pcChoice)
            model.ChooseGroup(key, value);
        else
            model.SetText(key, value);
    }
}

// Loads the parameters of the text ("KEY=value;KEY=value") into the controls.
void Load(TLoadDatabaseModel& model, const std::string& text) {
    TVORSettingsList list;
    list.AddFromText(text);
    model.LoadParams(list);
}

const char* const kDirect = "CONNECTIONTYPE HOST PORT DATABASENAME USERNAME PASSWORD SCHEMANAME";
const char* const kTnsName = "CONNECTIONTYPE TNSNAME USERNAME PASSWORD SCHEMANAME";

class LoadDatabaseModel : public ::testing::Test {
protected:
    fwtest::TDefinitionsScope definitions;
    TLoadDatabaseModel model;
};

} // namespace

TEST_F(LoadDatabaseModel, TheOracleDefinitionAsksForOneControlPerKnownKey) {
    model.SetDatabaseID("oracle9");
    std::string kinds;
    for (const TParamControl& c : model.Controls())
        kinds += c.Key + ":" + IntToStr(c.Kind) + "=" + c.Text + " ";
    EXPECT_EQ(kinds, "CONNECTIONTYPE:6=Direct HOST:0= PORT:5=1521 DATABASENAME:2= TNSNAME:0= USERNAME:0= "
                     "PASSWORD:1= SCHEMANAME:0= ");
    EXPECT_EQ(fwtest::Lines(model.Control("connectiontype")->Choices), "Direct|Tns name|");
    EXPECT_FALSE(model.Control("DATABASENAME")->ListButton); // the definition lists no databases
    EXPECT_EQ(model.GroupSpecs().GetValue("CONNECTIONTYPE"),
              "((Direct|Tns name)(HOST=;PORT=1521;DATABASENAME=|TNSNAME=))");
    EXPECT_EQ(Shown(model), kDirect);
    EXPECT_EQ(model.InfoText().find("#13#10"), std::string::npos);
}

// A choice shows the keys of its set and hides those of the others, whether the user makes it or
// loaded parameters hold it; the choice is first changed the other way, so every case is a change.
namespace {
struct GroupCase {
    bool Loaded; // through LoadParams, as a saved project or profile brings it
    const char* Choice;
    const char* Held; // what the list then holds
    const char* Shown;
};
void PrintTo(const GroupCase& c, std::ostream* os) {
    *os << (c.Loaded ? "loaded " : "chosen ") << c.Choice;
}
class OracleGroups : public LoadDatabaseModel, public ::testing::WithParamInterface<GroupCase> {};
} // namespace

TEST_P(OracleGroups, ShowTheKeysOfTheChoice) {
    const GroupCase& c = GetParam();
    model.SetDatabaseID("oracle9");
    model.ChooseGroup("CONNECTIONTYPE", std::string(c.Held) == "Direct" ? "Tns name" : "Direct");
    if (c.Loaded)
        Load(model, std::string("CONNECTIONTYPE=") + c.Choice + ";TNSNAME=SALES_TNS;USERNAME=scott");
    else
        model.ChooseGroup("CONNECTIONTYPE", c.Choice);
    EXPECT_EQ(model.Control("CONNECTIONTYPE")->Text, c.Held);
    EXPECT_EQ(Shown(model), c.Shown);
}

INSTANTIATE_TEST_SUITE_P(Choices, OracleGroups,
                         ::testing::Values(GroupCase{false, "Tns name", "Tns name", kTnsName},
                                           GroupCase{false, "Direct", "Direct", kDirect},
                                           GroupCase{true, "Tns name", "Tns name", kTnsName},
                                           GroupCase{true, "TNS NAME", "Tns name", kTnsName},
                                           GroupCase{true, "Direct", "Direct", kDirect},
                                           GroupCase{true, "Carrier pigeon", "Direct", kDirect}));

TEST_F(LoadDatabaseModel, AKeyOfBothSetsStaysShownAndUnknownKeysGetNoControl) {
    model.SetDatabaseID("grouped");
    EXPECT_EQ(Shown(model), "AUTHENTICATIONMODE SERVERNAME USERNAME PASSWORD DATABASEFILE DATABASEDIRECTORY PORT "
                            "DATABASENAME");
    model.ChooseGroup("AUTHENTICATIONMODE", "Windows");
    EXPECT_EQ(Shown(model), "AUTHENTICATIONMODE SERVERNAME DATABASEFILE DATABASEDIRECTORY PORT DATABASENAME");
    EXPECT_TRUE(model.Control("DATABASENAME")->ListButton);
    EXPECT_EQ(model.Control("FILTERBYOWNER"), nullptr);
    TVORSettingsList all;
    model.GetParams(all, false);
    EXPECT_LT(all.IndexOf("FILTERBYOWNER"), 0);
    EXPECT_GE(all.IndexOf("USERNAME"), 0); // hidden, but asked for
    TVORSettingsList shown;
    model.GetParams(shown, true);
    EXPECT_LT(shown.IndexOf("USERNAME"), 0);
    EXPECT_EQ(model.InfoText(), "Choose the server.\nThen the file.");
    EXPECT_EQ(model.FileFilter(), "Data files (*.dat)|*.dat");
}

// The checks of OK and of the connection test, on what the user entered.
namespace {
struct ValidationCase {
    const char* DBID;
    int Mode;
    const char* Entries;
    const char* Message; // "" when the parameters pass
};
void PrintTo(const ValidationCase& c, std::ostream* os) {
    *os << c.DBID << " mode " << c.Mode << " " << c.Entries;
}
class Validation : public LoadDatabaseModel, public ::testing::WithParamInterface<ValidationCase> {};
} // namespace

TEST_P(Validation, FirstProblemOfTheShownParameters) {
    const ValidationCase& c = GetParam();
    model.Mode = c.Mode;
    model.SetDatabaseID(c.DBID);
    Enter(model, c.Entries);
    const std::string error = ErrorOf([&] { model.ValidateParams(); });
    EXPECT_EQ(error, *c.Message ? c.Message : "(no error)");
}

INSTANTIATE_TEST_SUITE_P(
    Messages, Validation,
    ::testing::Values(
        ValidationCase{"", 0, "", "Database type is required."},
        ValidationCase{"oracle9", 0, "HOST=db|DATABASENAME=EMU", ""},
        ValidationCase{"oracle9", 0, "HOST=db|DATABASENAME=  ", "Database name is required."},
        ValidationCase{"oracle9", 0, "DATABASENAME=EMU|PORT=", "Port is required."},
        ValidationCase{"oracle9", 0, "DATABASENAME=EMU|PORT=abc", "Port must be a number."},
        ValidationCase{"oracle9", 0, "DATABASENAME=EMU|PORT=-1", "Port may not be less than zero."},
        ValidationCase{"oracle9", 0, "DATABASENAME=EMU|PORT= 0 ", ""},
        // The keys of the choice not taken are not checked.
        ValidationCase{"oracle9", 0, "CONNECTIONTYPE=Tns name|TNSNAME=", "TNS name is required."},
        ValidationCase{"oracle9", 0, "CONNECTIONTYPE=Tns name|TNSNAME=SALES_TNS|PORT=abc", ""},
        ValidationCase{"oracle9", 1, "", "SQL create file is required."},
        ValidationCase{"oracle9", 2, "", "SQL modify file is required."},
        ValidationCase{"grouped", 1, "", "SQL drop file is required."},
        ValidationCase{"grouped", 0, "", "Database name is required."},
        ValidationCase{"grouped", 0, "DATABASENAME=d", "Server name is required."},
        ValidationCase{"grouped", 0, "SERVERNAME=srv|DATABASENAME=d", "Database file is required."},
        ValidationCase{"grouped", 0, "SERVERNAME=srv|DATABASENAME=d|DATABASEFILE=a.dat|DATABASEDIRECTORY= ",
                       "Database directory is required."},
        ValidationCase{"msaccess2000", 0, "", "Database file is required."},
        ValidationCase{"dbisam4", 0, "", "Database directory is required."}));

// What the controls give back.
namespace {
struct ParamCase {
    const char* Key;
    const char* Typed;
    std::string Given;
};
void PrintTo(const ParamCase& c, std::ostream* os) {
    *os << c.Key << "=" << c.Typed;
}
class GetParamsTransforms : public LoadDatabaseModel, public ::testing::WithParamInterface<ParamCase> {};
} // namespace

TEST_P(GetParamsTransforms, AsTheConnectionTakesThem) {
    const ParamCase& c = GetParam();
    model.SetDatabaseID("grouped");
    model.SetText(c.Key, c.Typed);
    TVORSettingsList params;
    model.GetParams(params, true);
    EXPECT_EQ(params.GetValue(c.Key), c.Given == "<documents>" ? GetDocumentsFolder() + "/data.dat" : c.Given);
}

INSTANTIATE_TEST_SUITE_P(Values, GetParamsTransforms,
                         ::testing::Values(ParamCase{"DATABASEFILE", "data.dat", "<documents>"},
                                           ParamCase{"DATABASEFILE", "/srv/data.dat", "/srv/data.dat"},
                                           ParamCase{"DATABASEFILE", "", ""},
                                           ParamCase{"DATABASEDIRECTORY", "/srv/store", "/srv/store/"},
                                           ParamCase{"DATABASEDIRECTORY", "/srv/store/", "/srv/store/"},
                                           ParamCase{"DATABASEDIRECTORY", "", ""},
                                           ParamCase{"PASSWORD", " se;cret ", " se;cret "},
                                           ParamCase{"PORT", "", ""},
                                           ParamCase{"PORT", "1521", "1521"}));

TEST_F(LoadDatabaseModel, LoadedValuesAndDefaults) {
    model.SetDatabaseID("oracle9");
    Load(model, "HOST=db;PORT=x;USERNAME=scott");
    EXPECT_EQ(model.Control("HOST")->Text, "db");
    EXPECT_EQ(model.Control("PORT")->Text, "0"); // not an integer
    Load(model, "USERNAME=adams");
    EXPECT_EQ(model.Control("HOST")->Text, "db"); // not named: kept
    EXPECT_EQ(model.Control("USERNAME")->Text, "adams");
    // Another definition starts from its own defaults.
    model.SetDatabaseID("grouped");
    EXPECT_EQ(model.Control("PORT")->Text, "7");
    EXPECT_EQ(model.Control("AUTHENTICATIONMODE")->Text, "Server");
}

TEST_F(LoadDatabaseModel, AStoredConnectionBringsItsDatabaseAndParameters) {
    TVORDBConnectionsList list;
    auto* sales = new TVORStoredDBConnection(&list);
    sales->SetName("Sales TNS");
    sales->SetDBID("oracle9");
    sales->Params.SetValue("CONNECTIONTYPE", "Tns name");
    sales->Params.SetValue("TNSNAME", "SALES_TNS");
    sales->Params.SetValue("USERNAME", "scott");
    list.Add(sales);
    auto* store = new TVORStoredDBConnection(&list);
    store->SetName("Preview store");
    store->SetDBID("dbisam4");
    list.Add(store);

    model.TargetDatabases = &list.TargetDatabases;
    model.StoredConnections = &list;
    model.DatabaseTypes = TStringList({"MS Access 2000", "Oracle 9i"});
    model.SetDatabaseID("msaccess2000");
    EXPECT_EQ(model.DatabaseType, "MS Access 2000");

    EXPECT_FALSE(model.ChooseStoredConnection("<nil>"));
    EXPECT_FALSE(model.ChooseStoredConnection("Preview store")); // its DBMS is not offered
    EXPECT_EQ(model.DBID(), "msaccess2000");
    ASSERT_TRUE(model.ChooseStoredConnection("Sales TNS"));
    EXPECT_EQ(model.DBID(), "oracle9");
    EXPECT_EQ(model.DatabaseType, "Oracle 9i");
    EXPECT_EQ(Shown(model), kTnsName);
    TVORSettingsList params;
    model.GetParams(params, true);
    EXPECT_EQ(params.AsText(), "CONNECTIONTYPE=Tns name;TNSNAME=SALES_TNS;USERNAME=scott;PASSWORD=;SCHEMANAME=");
}

TEST_F(LoadDatabaseModel, ADefinitionThatCannotLoadLeavesNoDatabaseType) {
    model.SetDatabaseID("oracle9");
    const std::string error = ErrorOf([&] { model.SetDatabaseID("removed"); });
    EXPECT_NE(error.find("\"removed.def\" not found"), std::string::npos) << error;
    EXPECT_EQ(model.DBID(), "");
    EXPECT_TRUE(model.Controls().empty());
    EXPECT_EQ(ErrorOf([&] { model.ValidateParams(); }), "Database type is required.");
}

TEST_F(LoadDatabaseModel, TheConnectionTestChecksBeforeAnyDriverIsMade) {
    std::vector<std::string> busy;
    model.ShowBusy = [&busy](const std::string& text) { busy.push_back("show:" + text); };
    model.HideBusy = [&busy] { busy.push_back("hide"); };
    EXPECT_EQ(ErrorOf([&] { model.TestConnection(); }), "Database type is required.");
    EXPECT_TRUE(busy.empty());

    const TOraSettings saved = OraSettings();
    {
        fwtest::EmulatedOracle oracle{{{"SCOTT", "tiger"}}};
        model.SetDatabaseID("oracle9");
        Enter(model, "HOST=dbhost|DATABASENAME=EMU|USERNAME=scott|PASSWORD=wrong");
        const std::string refused = ErrorOf([&] { model.TestConnection(); });
        EXPECT_EQ(refused.rfind("ORA-01017", 0), 0u) << refused;
        EXPECT_EQ(busy, (std::vector<std::string>{"show:Testing connection to scott@EMU on dbhost:1521:EMU.", "hide"}));
        Enter(model, "CONNECTIONTYPE=Tns name|TNSNAME=SALES_TNS|PASSWORD=tiger");
        EXPECT_EQ(ErrorOf([&] { model.TestConnection(); }), "(no error)");
    }
    OraSettings() = saved;
}

// --- the frame's widgets ---------------------------------------------------------------------------

namespace {

class FrameLoadDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        frame.SetTargetDatabases(&targets);
        frame.SetDatabaseTypes({"MS Access 2000", "Oracle 9i", "Grouped test"});
        frame.resize(460, 400);
        frame.show();
    }
    // The tops of the shown parameter controls, in order.
    std::vector<int> Tops() const {
        std::vector<int> tops;
        for (const TParamControl& c : frame.Model().Controls())
            if (QWidget* w = frame.ParamControl(c.Key); w && !w->isHidden()) tops.push_back(w->y());
        return tops;
    }

    fwtest::TDefinitionsScope definitions;
    TTargetDatabases targets;
    fwtest::TScriptedServices services;
    fwtest::TServicesScope scope{services};
    TFrameLoadDatabase frame;
};

} // namespace

TEST_F(FrameLoadDatabase, BuildsLabelledControlsAndFollowsTheGroupChoice) {
    EXPECT_TRUE(frame.gpConnectionParameters()->title().isEmpty());
    frame.cbDatabaseType()->setCurrentIndex(frame.cbDatabaseType()->findText(QStringLiteral("Oracle 9i")));
    emit frame.cbDatabaseType()->activated(frame.cbDatabaseType()->currentIndex());
    ASSERT_EQ(frame.DatabaseID(), "oracle9");

    auto* type = qobject_cast<TVORLabeledComboBox*>(frame.ParamControl("CONNECTIONTYPE"));
    ASSERT_NE(type, nullptr);
    EXPECT_EQ(type->BoundLabel()->text(), QStringLiteral("Connection type:"));
    EXPECT_EQ(type->currentText(), QStringLiteral("Direct"));
    auto* password = qobject_cast<QLineEdit*>(frame.ParamControl("PASSWORD"));
    ASSERT_NE(password, nullptr);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    auto* tns = qobject_cast<TVORLabeledEdit*>(frame.ParamControl("TNSNAME"));
    ASSERT_NE(tns, nullptr);
    EXPECT_TRUE(tns->isHidden());
    EXPECT_TRUE(tns->BoundLabel()->isHidden());
    EXPECT_EQ(qobject_cast<QSpinBox*>(frame.ParamControl("PORT"))->value(), 1521);

    // Seven rows for a direct connection, five through a TNS alias: the box follows.
    std::vector<int> tops = Tops();
    ASSERT_EQ(tops.size(), 7u);
    EXPECT_TRUE(std::is_sorted(tops.begin(), tops.end()));
    const int directHeight = frame.gpConnectionParameters()->height();
    type->setCurrentIndex(type->findText(QStringLiteral("Tns name")));
    emit type->activated(type->currentIndex());
    EXPECT_FALSE(tns->isHidden());
    EXPECT_TRUE(frame.ParamControl("HOST")->isHidden());
    tops = Tops();
    ASSERT_EQ(tops.size(), 5u);
    EXPECT_GE(tops[1] - tops[0], 24);
    EXPECT_LT(frame.gpConnectionParameters()->height(), directHeight);
    EXPECT_LE(frame.ParamControl("SCHEMANAME")->geometry().bottom(), frame.gpConnectionParameters()->height());

    // What is typed reaches the parameters.
    tns->setText(QStringLiteral("SALES_TNS"));
    password->setText(QStringLiteral("tiger"));
    TVORSettingsList params;
    frame.GetParams(params, true);
    EXPECT_EQ(params.AsText(), "CONNECTIONTYPE=Tns name;TNSNAME=SALES_TNS;USERNAME=;PASSWORD=tiger;SCHEMANAME=");
}

TEST_F(FrameLoadDatabase, TheDatabaseButtonListsWhatTheServerHas) {
    QStringList offered;
    QString caption;
    std::vector<QString> busy;
    frame.ShowProgress = [&busy](const QString& text) { busy.push_back(text); };
    frame.HideProgress = [&busy] { busy.push_back(QStringLiteral("hidden")); };
    frame.PickFromList = [&](const QStringList& items, const QString& title) {
        offered = items;
        caption = title;
        return QString();
    };
    frame.SetDatabaseID("grouped");
    EXPECT_EQ(frame.cbDatabaseType()->currentText(), QStringLiteral("Grouped test"));
    auto* name = qobject_cast<TVORLabeledButtonEdit*>(frame.ParamControl("DATABASENAME"));
    ASSERT_NE(name, nullptr);
    name->setText(QStringLiteral("KEEP"));
    name->BoundButton()->click();
    EXPECT_EQ(caption, QStringLiteral("Select a database"));
    EXPECT_TRUE(offered.isEmpty()); // no driver lists databases
    EXPECT_EQ(name->text(), QStringLiteral("KEEP"));
    EXPECT_EQ(busy, (std::vector<QString>{QStringLiteral("Collecting database names. Please wait...."),
                                          QStringLiteral("hidden")}));
    // The file picker offers the definition's files.
    auto* file = qobject_cast<TVORLabeledFilePicker*>(frame.ParamControl("DATABASEFILE"));
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Filter, QStringLiteral("Data files (*.dat)|*.dat"));
}
