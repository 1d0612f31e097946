#include "core/definitions/zDatabaseSettings.h"

#include "core/model/zSLDatatypes.h"
#include "platform/registry/regIniFile.h"
#include "platform/rtl/rtlFiles.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>

using namespace fw;
using fwtest::Lines;

namespace {

// Points the definitions folder somewhere else for the life of the object.
class DefinitionsFolderGuard {
public:
    explicit DefinitionsFolderGuard(const std::string& folder) { SetDefinitionsFolder(folder); }
    ~DefinitionsFolderGuard() { SetDefinitionsFolder(std::string()); }
    DefinitionsFolderGuard(const DefinitionsFolderGuard&) = delete;
    DefinitionsFolderGuard& operator=(const DefinitionsFolderGuard&) = delete;
};

std::string FixtureFolder() {
    return fwtest::Fixture("definitions/");
}

std::string NotFoundMessage(const std::string& id) {
    return "Database definition file \"" + id +
           ".def\" not found. Project is based on a non existing target DBMS. Did you remove a "
           "definition (*.def) file?";
}

// The message of the exception that f raises; empty when it raises none.
std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return std::string();
}

std::string Params(const TVORSettingsList& list) {
    std::string out;
    for (int i = 0; i < list.Count(); ++i)
        out += list.GetName(i) + "=" + list.GetValue(list.GetName(i)) + "|";
    return out;
}

// --- the defaults and the keys --------------------------------------------------------------------

// Checks every field against its key's default; used on a fresh object and on a file that holds
// nothing but the driver name.
void ExpectDefaults(const TVORDatabaseSettings& s) {
    EXPECT_EQ(s.DBMSName, "default target");
    EXPECT_EQ(s.TargetType, "SQL");
    EXPECT_EQ(s.ReservedWordsFile, "reservedwords.txt");
    EXPECT_EQ(s.KeywordsFile, "keywords.txt");
    EXPECT_EQ(s.ComparisonRulesFile, "comparisonrules.txt");
    EXPECT_EQ(s.InvalidObjectNameChars, "");
    EXPECT_FALSE(s.PrecisionIncludeScale);
    EXPECT_EQ(s.DBDateFormat, "");
    EXPECT_EQ(s.DBTimeFormat, "");

    EXPECT_EQ(s.BlockCommentBegin, "//");
    EXPECT_EQ(s.BlockCommentEnd, "//");
    EXPECT_FALSE(s.AddTerminatorAfterBlockComment);
    EXPECT_EQ(s.LineComment, "//");
    EXPECT_EQ(s.Quote, "\"");
    EXPECT_EQ(s.DelimiterDDLBegin + s.DelimiterDDLEnd + s.DelimiterDMLBegin + s.DelimiterDMLEnd, "");
    EXPECT_EQ(s.Terminator, ";");
    EXPECT_EQ(s.BlockTerminator, ";");
    EXPECT_EQ(s.Commit, "");
    EXPECT_EQ(s.InternalTextFormat, 0);

    EXPECT_EQ(s.ApplyPrefixTo, ObjectKindBit(okEntity));

    EXPECT_FALSE(s.GetDatabaseNamesSupported);
    EXPECT_FALSE(s.RENativeImporterAvailable);
    EXPECT_EQ(s.REDBParams + s.REFileFilter + s.REInfoText + s.DefaultSchema, "");
    EXPECT_EQ(s.FEDBParams + s.FEFileFilter + s.FEInfoText, "");
    EXPECT_EQ(s.ModDBParams + s.ModFileFilter + s.ModInfoText, "");
    EXPECT_EQ(s.REParams.Count() + s.FEParams.Count() + s.ModParams.Count(), 0);

    EXPECT_FALSE(s.PKAutoIndexed);
    EXPECT_FALSE(s.FKAutoIndexed);
    EXPECT_FALSE(s.PKAlwaysNotNull);
    EXPECT_TRUE(s.UniqueAlwaysNotNull);
    EXPECT_TRUE(s.PKImplicitUnique);
    EXPECT_FALSE(s.AutoNumberAlwaysIndexed);
    EXPECT_FALSE(s.AutoNumberAlwaysPK);
    EXPECT_FALSE(s.AutoNumberAlwaysNotNull);
    EXPECT_FALSE(s.PKOnTop);
    EXPECT_FALSE(s.FKOnlyToPK);

    for (int length : {s.MaxTableNameLength, s.MaxColumnNameLength, s.MaxIndexNameLength,
                       s.MaxDomainNameLength, s.MaxTriggerNameLength, s.MaxSequenceNameLength,
                       s.MaxProcedureNameLength, s.MaxViewNameLength, s.MaxConstraintNameLength})
        EXPECT_EQ(length, 30);

    const bool on[] = {s.EnableIndexes,
                       s.EnableRefInt,
                       s.EnableDomains,
                       s.EnableTableOptions,
                       s.EnableRelationships,
                       s.EnablePKConstraintNames,
                       s.EnablePKConstraintOptions,
                       s.EnableFKConstraintNames,
                       s.EnableUniqueConstraintNames,
                       s.EnableCheckTableConstraintNames,
                       s.EnableCheckColumnConstraintNames,
                       s.EnableNotNullConstraintNames,
                       s.EnableDefaultConstraintNames,
                       s.EnableTableConstraints,
                       s.EnableBeginEndTableScripts,
                       s.EnableBeginEndScripts};
    for (bool b : on)
        EXPECT_TRUE(b);
    const bool off[] = {s.EnableTriggers,
                        s.EnableSequences,
                        s.EnableViews,
                        s.EnableProcedures,
                        s.EnableRules,
                        s.EnableAttributeOptions,
                        s.EnableIndexOptions,
                        s.EnableIndexExpressions,
                        s.EnableFKConstraintOptions,
                        s.EnableUniqueConstraintOptions,
                        s.EnableCheckTableConstraintOptions,
                        s.EnableCheckColumnConstraintOptions,
                        s.EnableNotNullConstraintOptions,
                        s.EnableDefaultConstraintOptions,
                        s.EnableSchemas,
                        s.EnableColumnCollate,
                        s.EnableUpdateDatabase,
                        s.EnableUpdateModel,
                        s.EnableTableComments,
                        s.EnableColumnComments,
                        s.EnableSequenceComments,
                        s.EnableProcedureComments,
                        s.EnableRuleComments,
                        s.EnableViewComments};
    for (bool b : off)
        EXPECT_FALSE(b);

    EXPECT_EQ(Lines(s.IdxOrderCodes), "|ASC|DESC|");
    EXPECT_EQ(Lines(s.IdxTypeCodes), "|UNIQUE|");
    EXPECT_EQ(s.IdxColumnOrderCodes.Count() + s.IdxCaseCodes.Count() + s.IdxCompressionCodes.Count() +
                  s.IdxClustering.Count() + s.PKClustering.Count(),
              0);

    EXPECT_EQ(s.SchemaLabel, "Schema");
    EXPECT_EQ(s.SchemasLabel, "Schemas");
    EXPECT_EQ(s.SeqLabel, "Sequence");
    EXPECT_EQ(s.SeqsLabel, "Sequences");
    EXPECT_TRUE(s.EnableSeqIncrement && s.EnableSeqMin && s.EnableSeqMax && s.EnableSeqCache &&
                s.EnableSeqIntegerType);
    EXPECT_EQ(s.SeqCycleCodes.Count() + s.SeqOrderCodes.Count() + s.SeqCacheCodes.Count() +
                  s.SeqIntegerTypes.Count() + s.RuleTypes.Count(),
              0);
    EXPECT_EQ(s.AutoNumberTriggerTemplate, "");
    EXPECT_EQ(s.AutoIncLabel, "Identity");
    EXPECT_EQ(s.SimulateAutoNumber, 0);
    EXPECT_EQ(s.AutoNumberDefaultTemplate, "");
    EXPECT_EQ(s.RefIntOnDelete, 0x1F); // none, restrict, cascade, set null, set default
    EXPECT_EQ(s.RefIntOnUpdate, 0x01); // none only
    // Every template is empty: the statement is not offered.
#define FW_EXPECT_EMPTY_SQLCOMMAND(name) EXPECT_EQ(s.name, "") << #name;
    FW_SQLCOMMAND_KEYS(FW_EXPECT_EMPTY_SQLCOMMAND)
#undef FW_EXPECT_EMPTY_SQLCOMMAND
    // The code texts as read, behind the lists built from them.
    EXPECT_EQ(s.IdxOrderCodesText, ";ASC;DESC");
    EXPECT_EQ(s.IdxTypeCodesText, ";UNIQUE");
    EXPECT_EQ(s.IdxColumnOrderCodesText + s.IdxCaseCodesText + s.IdxCompressionCodesText +
                  s.IdxClusteringText + s.PKClusteringText + s.SeqCycleCodesText + s.SeqOrderCodesText +
                  s.SeqCacheCodesText + s.SeqIntegerTypesText + s.RuleTypesText,
              "");
}

} // namespace

TEST(DatabaseSettings, AFreshObjectHoldsEveryDefault) {
    TVORDatabaseSettings s;
    ExpectDefaults(s);
    EXPECT_EQ(s.DriverName, "");
    EXPECT_EQ(s.LoadedDBID, "");
}

TEST(DatabaseSettings, AFileWithTheDriverNameAloneLoadsEveryOtherDefault) {
    DefinitionsFolderGuard folder(FixtureFolder());
    TVORDatabaseSettings s;
    s.DBID = "minimal";
    s.LoadDefinition();
    EXPECT_EQ(s.DriverName, "oracle");
    EXPECT_EQ(s.LoadedDBID, "minimal");
    ExpectDefaults(s);
    // No word files: reservedwords.txt and keywords.txt do not exist there.
    EXPECT_EQ(s.ReservedWords.Count() + s.Keywords.Count() + s.DefaultWords.Count(), 0);
}

TEST(DatabaseSettings, EveryKeyIsRead) {
    DefinitionsFolderGuard folder(FixtureFolder());
    TVORDatabaseSettings s;
    s.DBID = "allkeys";
    int loaded = 0;
    s.OnLoaded = [&loaded, &s](TVORDatabaseSettings* sender) {
        EXPECT_EQ(sender, &s);
        ++loaded;
    };
    s.LoadDefinition();
    EXPECT_EQ(loaded, 1);

    EXPECT_EQ(s.DBMSName, "All Keys DBMS"); // section and key names match in any case
    EXPECT_EQ(TargetKindIndex(s.TargetType), tkMSAccess2000);
    EXPECT_EQ(s.DriverName, "allkeysdriver");
    EXPECT_EQ(s.ComparisonRulesFile, "allkeys.fcr");
    EXPECT_EQ(s.InvalidObjectNameChars, ".!");
    EXPECT_TRUE(s.PrecisionIncludeScale);
    EXPECT_EQ(s.DBDateFormat + "|" + s.DBTimeFormat, "DD.MM.YYYY|HH:MM");

    EXPECT_EQ(s.BlockCommentBegin + s.BlockCommentEnd + s.LineComment, "/**/--");
    EXPECT_TRUE(s.AddTerminatorAfterBlockComment);
    EXPECT_EQ(s.Quote, "'");
    EXPECT_EQ(s.DelimiterDDLBegin + s.DelimiterDDLEnd + s.DelimiterDMLBegin + s.DelimiterDMLEnd, "[]``");
    EXPECT_EQ(s.Terminator, "#13#10/"); // kept as written; its users turn "#13#10" into CR LF
    EXPECT_EQ(s.BlockTerminator, "#13#10//");
    EXPECT_EQ(s.Commit, "COMMIT WORK");
    EXPECT_EQ(s.InternalTextFormat, 1);

    EXPECT_EQ(s.ApplyPrefixTo, ObjectKindBit(okEntity) | ObjectKindBit(okTrigger) |
                                   ObjectKindBit(okSequence) | ObjectKindBit(okIndex) |
                                   ObjectKindBit(okView));

    EXPECT_TRUE(s.GetDatabaseNamesSupported);
    EXPECT_TRUE(s.RENativeImporterAvailable);
    EXPECT_EQ(Params(s.REParams), "SERVERNAME=srv|DATABASENAME=|");
    EXPECT_EQ(s.REFileFilter + "|" + s.REInfoText + "|" + s.DefaultSchema, "Files (*.x)|*.x|RE info|dbo");
    EXPECT_EQ(Params(s.FEParams), "SQLCREATEFILE=a.sql|SQLDROPFILE=|");
    EXPECT_EQ(s.FEFileFilter + "|" + s.FEInfoText, "FE filter|FE info");
    EXPECT_EQ(Params(s.ModParams), "SQLMODIFYFILE=m.sql|");
    EXPECT_EQ(s.ModFileFilter + "|" + s.ModInfoText, "MOD filter|MOD info");

    EXPECT_TRUE(s.PKAutoIndexed && s.FKAutoIndexed && s.PKAlwaysNotNull && s.AutoNumberAlwaysIndexed &&
                s.AutoNumberAlwaysPK && s.AutoNumberAlwaysNotNull && s.PKOnTop && s.FKOnlyToPK);
    EXPECT_FALSE(s.UniqueAlwaysNotNull || s.PKImplicitUnique);

    const int lengths[] = {s.MaxTableNameLength,     s.MaxColumnNameLength,  s.MaxIndexNameLength,
                           s.MaxDomainNameLength,    s.MaxTriggerNameLength, s.MaxSequenceNameLength,
                           s.MaxProcedureNameLength, s.MaxViewNameLength,    s.MaxConstraintNameLength};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(lengths[i], 31 + i);

    const bool flipped[] = {!s.EnableIndexes,
                            !s.EnableRefInt,
                            !s.EnableDomains,
                            s.EnableTriggers,
                            s.EnableSequences,
                            s.EnableViews,
                            s.EnableProcedures,
                            s.EnableRules,
                            !s.EnableTableOptions,
                            s.EnableAttributeOptions,
                            s.EnableIndexOptions,
                            s.EnableIndexExpressions,
                            !s.EnableRelationships,
                            !s.EnablePKConstraintNames,
                            !s.EnablePKConstraintOptions,
                            !s.EnableFKConstraintNames,
                            s.EnableFKConstraintOptions,
                            !s.EnableUniqueConstraintNames,
                            s.EnableUniqueConstraintOptions,
                            !s.EnableCheckTableConstraintNames,
                            s.EnableCheckTableConstraintOptions,
                            !s.EnableCheckColumnConstraintNames,
                            s.EnableCheckColumnConstraintOptions,
                            !s.EnableNotNullConstraintNames,
                            s.EnableNotNullConstraintOptions,
                            !s.EnableDefaultConstraintNames,
                            s.EnableDefaultConstraintOptions,
                            !s.EnableTableConstraints,
                            s.EnableSchemas,
                            s.EnableColumnCollate,
                            !s.EnableBeginEndTableScripts,
                            !s.EnableBeginEndScripts,
                            s.EnableUpdateDatabase,
                            s.EnableUpdateModel,
                            s.EnableTableComments,
                            s.EnableColumnComments,
                            s.EnableSequenceComments,
                            s.EnableProcedureComments,
                            s.EnableRuleComments,
                            s.EnableViewComments};
    for (size_t i = 0; i < std::size(flipped); ++i)
        EXPECT_TRUE(flipped[i]) << "supported flag " << i;

    EXPECT_EQ(Lines(s.PKClustering), "|CLUSTERED|NONCLUSTERED|");
    EXPECT_EQ(Lines(s.IdxOrderCodes), "ASC|DESC|");
    EXPECT_EQ(Lines(s.IdxColumnOrderCodes), "|A|D|");
    EXPECT_EQ(Lines(s.IdxTypeCodes), "|UNIQUE|BITMAP|");
    EXPECT_EQ(Lines(s.IdxCaseCodes), "|NOCASE|");
    EXPECT_EQ(Lines(s.IdxCompressionCodes), "|FULL|");
    EXPECT_EQ(Lines(s.IdxClustering), "|CLUSTER|");
    EXPECT_EQ(s.IdxTypeCodesText, ";UNIQUE;BITMAP");

    EXPECT_EQ(s.SchemaLabel + "|" + s.SchemasLabel, "Owner|Owners");
    EXPECT_EQ(s.SeqLabel + "|" + s.SeqsLabel, "Generator|Generators");
    EXPECT_FALSE(s.EnableSeqIncrement || s.EnableSeqMin || s.EnableSeqMax || s.EnableSeqCache ||
                 s.EnableSeqIntegerType);
    EXPECT_EQ(Lines(s.SeqCycleCodes), "NOCYCLE|CYCLE|");
    EXPECT_EQ(Lines(s.SeqOrderCodes), "|ORDER|");
    EXPECT_EQ(Lines(s.SeqCacheCodes), "|CACHE|NOCACHE|");
    EXPECT_EQ(Lines(s.SeqIntegerTypes), "INTEGER|BIGINT|");
    EXPECT_EQ(Lines(s.RuleTypes), "|INSERT|UPDATE|");

    EXPECT_EQ(s.AutoNumberTriggerTemplate, "BEGIN\r\n  x;\r\nEND;");
    EXPECT_EQ(s.AutoIncLabel, "Auto");
    EXPECT_EQ(s.SimulateAutoNumber, 2);
    EXPECT_EQ(s.AutoNumberDefaultTemplate, "NEXTVAL(%seq%)\r\n");
    EXPECT_EQ(s.RefIntOnDelete, 1 | 4 | 8);
    EXPECT_EQ(s.RefIntOnUpdate, 1 | 2 | 16);

    // The 96 templates T1 ... T96 in file order, by field and by key.
    int n = 0;
#define FW_CHECK_SQLCOMMAND(name)                                                                            \
    ++n;                                                                                                     \
    EXPECT_EQ(s.name, "T" + std::to_string(n)) << #name;                                                     \
    EXPECT_EQ(s.SQLCommand(#name), s.name);
    FW_SQLCOMMAND_KEYS(FW_CHECK_SQLCOMMAND)
#undef FW_CHECK_SQLCOMMAND
    EXPECT_EQ(n, 96);
    EXPECT_EQ(s.SQLCommand("sqlcreatetable"), "T1");
    EXPECT_EQ(s.SQLCommand("SQLNoSuchTemplate"), "");

    // The word files, found ignoring the case of their names.
    EXPECT_EQ(Lines(s.ReservedWords), "SELECT||DEFAULT:SysDate|default:CURRENT_DATE|TABLE|");
    EXPECT_EQ(Lines(s.DefaultWords), "SysDate|CURRENT_DATE|");
    EXPECT_EQ(Lines(s.Keywords), "BEGIN|END|");
}

TEST(DatabaseSettings, TheKeysFixtureHoldsAll218Keys) {
    TMemIniFile ini(fwtest::Fixture("definitions/allkeys.def"));
    TStringList sections, keys;
    ini.ReadSections(sections);
    EXPECT_EQ(sections.Count(), 17);
    int count = 0;
    for (const std::string& section : sections) {
        ini.ReadSection(section, keys);
        count += keys.Count();
    }
    EXPECT_EQ(count, 218);
}

TEST(DatabaseSettings, ValuesThatNeedConversion) {
    const std::string dir = fwtest::MakeTempDir("conv");
    DefinitionsFolderGuard folder(dir);
    struct Case {
        const char* body;
        std::function<void(const TVORDatabaseSettings&)> check;
    } cases[] = {
        // A label of blanks only falls back to its default; other texts keep an empty value.
        {"[schemas]\nschemalabel=   \nschemaslabel=\n[general]\ndbdateformat=\n",
         [](const TVORDatabaseSettings& s) {
             EXPECT_EQ(s.SchemaLabel, "Schema");
             EXPECT_EQ(s.SchemasLabel, "Schemas");
             EXPECT_EQ(s.DBMSName, "default target");
         }},
        {"[scriptelements]\ninternaltextformat=First char upper case\n",
         [](const TVORDatabaseSettings& s) { EXPECT_EQ(s.InternalTextFormat, 3); }},
        {"[scriptelements]\ninternaltextformat=upper case\n",
         [](const TVORDatabaseSettings& s) { EXPECT_EQ(s.InternalTextFormat, 0); }},
        // A key present with an empty value reads as the empty text, not as its default.
        {"[scriptelements]\nTERMINATOR=\nQUOTE=\n[indexes]\nidxordercodes=\n",
         [](const TVORDatabaseSettings& s) {
             EXPECT_EQ(s.Terminator, "");
             EXPECT_EQ(s.IdxOrderCodes.Count(), 0);
             EXPECT_EQ(s.QuoteString("a'b", false), "'a''b'"); // an empty QUOTE quotes with "'"
         }},
        // Booleans and integers that are no integers read as the default.
        {"[supported]\nenableindexes=yes\nenabletriggers=2\n[namelengths]\nmaxtablenamelength=x\n",
         [](const TVORDatabaseSettings& s) {
             EXPECT_TRUE(s.EnableIndexes);
             EXPECT_TRUE(s.EnableTriggers);
             EXPECT_EQ(s.MaxTableNameLength, 30);
         }},
        // The auto-number mode is one byte.
        {"[autonumber]\nsimulateautonumber=258\n",
         [](const TVORDatabaseSettings& s) { EXPECT_EQ(s.SimulateAutoNumber, 2); }},
        {"[autonumber]\nsimulateautonumber=-1\n",
         [](const TVORDatabaseSettings& s) { EXPECT_EQ(s.SimulateAutoNumber, 255); }},
        // Referential actions: upper-case letters anywhere; "none" is always offered.
        {"[refint]\nrefintondelete=rcnd\nrefintonupdate=xCx\n",
         [](const TVORDatabaseSettings& s) {
             EXPECT_EQ(s.RefIntOnDelete, 1);
             EXPECT_EQ(s.RefIntOnUpdate, 1 | 4);
         }},
    };
    for (const Case& c : cases) {
        fwtest::WriteFile(dir + "conv.def", c.body);
        TVORDatabaseSettings s;
        s.DBID = "conv";
        s.LoadDefinition();
        c.check(s);
    }
}

TEST(DatabaseSettings, ReloadingReplacesEverything) {
    const std::string dir = fwtest::MakeTempDir("reload");
    DefinitionsFolderGuard folder(dir);
    fwtest::WriteFile(dir + "a.def", "[general]\ndrivername=a\nreservedwordsfile=a.txt\n"
                                     "[reverseengineering]\nredbparams=X=1\n[indexes]\nidxtypecodes=;U\n");
    fwtest::WriteFile(dir + "a.txt", "WORD\nDEFAULT:NOW\n");
    fwtest::WriteFile(dir + "b.def", "[general]\ndrivername=b\n[reverseengineering]\nredbparams=Y=2\n");
    TVORDatabaseSettings s;
    s.DBID = "a";
    s.LoadDefinition();
    EXPECT_EQ(Params(s.REParams), "X=1|");
    EXPECT_EQ(Lines(s.DefaultWords), "NOW|");
    s.DBID = "b";
    s.LoadDefinition();
    EXPECT_EQ(s.DriverName, "b");
    EXPECT_EQ(Params(s.REParams), "Y=2|");
    EXPECT_EQ(Lines(s.IdxTypeCodes), "|UNIQUE|");
    EXPECT_EQ(s.ReservedWords.Count() + s.DefaultWords.Count(), 0);
}

// --- finding the file ---------------------------------------------------------------------------

TEST(DatabaseSettings, AMissingDefinitionRaisesAndLeavesNothingOfTheEarlierOne) {
    DefinitionsFolderGuard folder(FixtureFolder());
    TVORDatabaseSettings s;
    s.DBID = "allkeys";
    s.LoadDefinition();
    int loaded = 0;
    s.OnLoaded = [&loaded](TVORDatabaseSettings*) { ++loaded; };
    s.DBID = "nosuchdbms";
    EXPECT_EQ(ErrorOf([&] { s.LoadDefinition(); }), NotFoundMessage("nosuchdbms"));
    EXPECT_EQ(loaded, 0);
    EXPECT_EQ(s.DBID, "nosuchdbms");
    EXPECT_EQ(s.LoadedDBID, "");
    EXPECT_EQ(s.DriverName, "");
    EXPECT_EQ(s.SQLCreateTable, "");
    EXPECT_EQ(s.REParams.Count(), 0);
    EXPECT_EQ(s.ReservedWords.Count(), 0);
    ExpectDefaults(s);
}

TEST(DatabaseSettings, OnlyValidIdsNameAFile) {
    const std::string root = fwtest::MakeTempDir("ids");
    const std::string dir = root + "definitions/";
    ForceDirectories(dir);
    DefinitionsFolderGuard folder(dir);
    fwtest::WriteFile(root + "outside.def", "[general]\ndrivername=outside\n");
    fwtest::WriteFile(dir + "with space.def", "[general]\ndrivername=space\n");
    fwtest::WriteFile(dir + "Mixed_Case-1.2.DEF", "[general]\ndrivername=mixed\n");
    for (const char* id : {"../outside", "..", "with space", "", "a/b", "a\\b", "x;y"}) {
        TVORDatabaseSettings s;
        s.DBID = id;
        EXPECT_EQ(ErrorOf([&] { s.LoadDefinition(); }), NotFoundMessage(id)) << id;
        EXPECT_EQ(s.DriverName, "");
    }
    TVORDatabaseSettings s;
    s.DBID = "mixed_case-1.2";
    s.LoadDefinition();
    EXPECT_EQ(s.DriverName, "mixed");

    EXPECT_TRUE(IsValidDatabaseID("oracle9"));
    EXPECT_TRUE(IsValidDatabaseID("a.b-c_D"));
    EXPECT_FALSE(IsValidDatabaseID("a b"));
    EXPECT_FALSE(IsValidDatabaseID("a/b"));
    EXPECT_FALSE(IsValidDatabaseID(""));
    EXPECT_EQ(DatabaseDefinitionFile("MIXED_CASE-1.2", ".def"), dir + "Mixed_Case-1.2.DEF");
    EXPECT_EQ(DatabaseDefinitionFile("../outside", ".def"), "");
    EXPECT_EQ(FindDefinitionFile("../outside.def"), "");
}

// Word files lie in the definitions folder or below it; a name that leads out of it, and a file too
// large to be a word list, count as missing.
TEST(DatabaseSettings, WordFilesInsideTheFolderAndMissingOnes) {
    const std::string dir = fwtest::MakeTempDir("words");
    const std::string elsewhere = fwtest::MakeTempDir("elsewhere");
    DefinitionsFolderGuard folder(dir);
    ASSERT_TRUE(ForceDirectories(dir + "sub"));
    fwtest::WriteFile(dir + "sub/r.txt", "ONE\r\nTWO\r\n");
    fwtest::WriteFile(elsewhere + "r.txt", "ONE\r\nTWO\r\n");
    fwtest::WriteFile(dir + "huge.txt", std::string(5 << 20, 'x'));
    struct Case {
        std::string name;
        const char* words;
    };
    const Case cases[] = {
        {"sub/r.txt", "ONE|TWO|"},
        {"sub\\r.txt", "ONE|TWO|"},
        {"missing.txt", ""},
        {elsewhere + "r.txt", ""},
        {"../" + ExtractFileName(ExcludeTrailingPathDelimiter(elsewhere)) + "/r.txt", ""},
        {"sub/../../" + ExtractFileName(ExcludeTrailingPathDelimiter(elsewhere)) + "/r.txt", ""},
        {"huge.txt", ""},
        {"sub", ""},
        {"/dev/zero", ""},
        {"../../../../../../../../dev/zero", ""},
    };
    for (const Case& c : cases) {
        fwtest::WriteFile(dir + "w.def", "[general]\nreservedwordsfile=" + c.name + "\nkeywordsfile=" + c.name + "\n");
        TVORDatabaseSettings s;
        s.DBID = "w";
        s.LoadDefinition();
        // (cut short, so that a failure does not print a whole file)
        EXPECT_EQ(Lines(s.ReservedWords).substr(0, 40), c.words) << c.name;
        EXPECT_EQ(Lines(s.Keywords).substr(0, 40), c.words) << c.name;
        // The lists compare ignoring case.
        if (*c.words) {
            EXPECT_EQ(s.ReservedWords.IndexOf("two"), 1);
        }
    }
}

TEST(DatabaseSettings, TheFolderIsBesideTheProgramUnlessChosen) {
    EXPECT_EQ(GetDefinitionsFolder(), GetExeFolder() + "definitions/");
    {
        DefinitionsFolderGuard folder("/some/where");
        EXPECT_EQ(GetDefinitionsFolder(), "/some/where/");
    }
    EXPECT_EQ(GetDefinitionsFolder(), GetExeFolder() + "definitions/");
}

TEST(DatabaseSettings, GetDriverName) {
    DefinitionsFolderGuard folder(FixtureFolder());
    EXPECT_EQ(GetDriverName("minimal"), "oracle");
    EXPECT_EQ(GetDriverName("ALLKEYS"), "allkeysdriver");
    EXPECT_EQ(GetDriverName(""), "");
    EXPECT_EQ(ErrorOf([] { GetDriverName("gone"); }), NotFoundMessage("gone"));
}

// --- quoting ------------------------------------------------------------------------------------

TEST(DatabaseSettings, QuoteString) {
    TVORDatabaseSettings s;
    s.Quote = "'";
    struct Case {
        std::string text;
        bool force;
        std::string want;
    } cases[] = {
        {"O'Neil", false, "'O''Neil'"},
        {"'abc'", false, "'abc'"},      // already quoted: the pair goes first
        {"\"abc\"", false, "'abc'"},    // double quotes as well
        {"'abc\"", false, "'''abc\"'"}, // no matching pair: kept and quoted
        {"'", false, "''''"},           // a lone quote is no pair
        {"", false, ""},
        {"", true, "''"},
        {"''", false, "''"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.QuoteString(c.text, c.force), c.want) << c.text;
    s.Quote = "\"x";
    EXPECT_EQ(s.QuoteString("a\"b", false), "\"a\"\"b\"");
}

TEST(DatabaseSettings, QuoteDefaultValue) {
    TVORDatabaseSettings s;
    s.Quote = "'";
    s.DefaultWords.Add("SYSDATE");
    s.DefaultWords.Add("");
    struct Case {
        std::string text;
        int group;
        std::string want;
    } cases[] = {
        {"[SYSDATE]", tgDateAndTime, "SYSDATE"},
        {"[a + 'b']", tgString, "a + 'b'"},
        {"12", tgExactNumeric, "12"},
        {"1.5", tgApproximateNumeric, "1.5"},
        {"12", tgString, "'12'"},
        {"abc", tgString, "'abc'"},
        {"sysdate", tgDateAndTime, "sysdate"},
        {"SYSDATE - 1", tgDateAndTime, "SYSDATE - 1"},
        {"'x'", tgString, "'x'"},
        {"\"x\"", tgString, "\"x\""},
        {"two words", tgString, "'two words'"}, // the empty line of the word list counts for nothing
        {"", tgString, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.QuoteDefaultValue(c.text, c.group), c.want) << c.text;
}

TEST(DatabaseSettings, QuoteNames) {
    TVORDatabaseSettings s;
    s.DelimiterDDLBegin = "[";
    s.DelimiterDDLEnd = "]";
    s.DelimiterDMLBegin = "\"";
    s.DelimiterDMLEnd = "\"";
    EXPECT_EQ(s.QuoteDDLName("dbo.Order Details"), "[dbo].[Order Details]");
    EXPECT_EQ(s.QuoteDMLName("scott.emp"), "\"scott\".\"emp\"");
    EXPECT_EQ(s.UnquoteDDLName("[dbo].[t]"), "dbo.t");
    EXPECT_EQ(s.UnquoteDMLName("\"scott\".\"emp\""), "scott.emp");
}

// --- word lists ---------------------------------------------------------------------------------

TEST(IsReservedWord, WholeTextsAndPieces) {
    TStringList words({"ORDER", "DATE", "SYSDATE"});
    struct Case {
        std::string text;
        bool want;
    } cases[] = {
        {"order", true},          {" ORDER ", true},   {"ORDERS", false}, {"SYSDATE - 1", true},
        {"TRUNC(SYSDATE)", true}, {"LAST-DATE", true}, {"a b c", false},  {"", false},
        {"   ", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsReservedWord(c.text, words), c.want) << c.text;
    EXPECT_FALSE(IsReservedWord("ORDER", TStringList()));
}

TEST(IsReservedWord, EmptyLinesOfTheListCountForNothing) {
    // A word list with an empty line (a blank line of a word file) must not make every text with
    // a blank or a parenthesis reserved.
    TStringList words({"SELECT", "", "FROM"});
    EXPECT_FALSE(IsReservedWord("first name", words));
    EXPECT_FALSE(IsReservedWord("f(x)", words));
    EXPECT_FALSE(IsReservedWord("(x)", words));
    EXPECT_TRUE(IsReservedWord("from", words));
    // The delimiters are pieces of their own.
    TStringList parens({"("});
    EXPECT_TRUE(IsReservedWord("f(x)", parens));
}

// --- parameter texts ----------------------------------------------------------------------------

TEST(ParseREDBParams, GroupsExpandIntoTheirParameters) {
    TStringList lines;
    ParseREDBParams("CONNECTIONTYPE=((Direct|Tns name)(HOST=;PORT=1521;DATABASENAME=|TNSNAME=));USERNAME=;"
                    "PASSWORD=",
                    lines);
    EXPECT_EQ(Lines(lines),
              "GRPCONNECTIONTYPE=((Direct|Tns name)(HOST=;PORT=1521;DATABASENAME=|TNSNAME=))|"
              "CONNECTIONTYPE=Direct|HOST=|PORT=1521|DATABASENAME=|TNSNAME=|USERNAME=|PASSWORD=|");
    TVORSettingsList params;
    params.AddStrings(lines);
    EXPECT_EQ(params.GetValue("ConnectionType"), "Direct");
    EXPECT_EQ(params.GetValue("GRPCONNECTIONTYPE"),
              "((Direct|Tns name)(HOST=;PORT=1521;DATABASENAME=|TNSNAME=))");
}

TEST(ParseREDBParams, PlainItemsEmptyGroupsAndAppending) {
    TStringList lines({"KEEP=1"});
    ParseREDBParams("A=1;B", lines);
    EXPECT_EQ(Lines(lines), "KEEP=1|A=1|B|");
    lines.Clear();
    ParseREDBParams("M=(()(X=1))", lines);
    EXPECT_EQ(Lines(lines), "GRPM=(()(X=1))|M=|X=1|");
    lines.Clear();
    ParseREDBParams("", lines);
    EXPECT_EQ(lines.Count(), 0);
}

TEST(ParseREDBParams, TheTwelfthGroupIsNotMistakenForTheSecond) {
    // With more than ten groups the reference of group 1 is a prefix of that of group 10 and 11.
    std::string text;
    for (int i = 0; i < 12; ++i)
        text += (i ? ";" : "") + std::string("P") + std::to_string(i) + "=((c" + std::to_string(i) + ")(K" +
                std::to_string(i) + "=))";
    TStringList lines;
    ParseREDBParams(text, lines);
    ASSERT_EQ(lines.Count(), 36);
    for (int i = 0; i < 12; ++i) {
        const std::string n = std::to_string(i);
        EXPECT_EQ(lines[3 * i], "GRPP" + n + "=((c" + n + ")(K" + n + "=))");
        EXPECT_EQ(lines[3 * i + 1], "P" + n + "=c" + n);
        EXPECT_EQ(lines[3 * i + 2], "K" + n + "=");
    }
}

// A group's choices and sets, and which keys a choice leaves to a connection: a key of the chosen
// set stays even where another set names it too; a choice without a set shows none of them.
TEST(ParseParamGroup, ChoicesSetsAndTheKeysAChoiceShows) {
    const std::string groupText = "((a|b|c)(X=1;Y=|Y=2;z=))";
    const TParamGroup group = ParseParamGroup(groupText);
    EXPECT_EQ(Lines(group.Choices), "a|b|c|");
    ASSERT_EQ(group.Sets.size(), 2u);
    EXPECT_EQ(Lines(group.Sets[1]), "Y=2|z=|");
    const struct {
        const char* Choice;
        const char* Shown;
        const char* Hidden;
    } cases[] = {{"A", "X|Y|", "Z|"}, {"b", "Y|Z|", "X|"}, {"c", "", "X|Y|Y|Z|"}, {"d", "", "X|Y|Y|Z|"}};
    for (const auto& c : cases) {
        TStringList shown, hidden;
        GroupChoiceKeys(groupText, c.Choice, shown, hidden);
        EXPECT_EQ(Lines(shown), c.Shown) << c.Choice;
        EXPECT_EQ(Lines(hidden), c.Hidden) << c.Choice;
    }
    TStringList lines;
    ParseREDBParams("M=" + groupText + ";W=4", lines);
    TVORSettingsList params, used;
    params.AddStrings(lines);
    params.SetValue("M", "b");
    ShownConnectionParams(params, used);
    EXPECT_LT(used.IndexOf("X"), 0);
    EXPECT_LT(used.IndexOf("GRPM"), 0);
    EXPECT_EQ(used.AsText(), "M=b;Y=" + params.GetValue("Y") + ";z=;W=4");
}

TEST(ParseCodes, ApplyPrefixToAndRefIntActions) {
    EXPECT_EQ(ParseApplyPrefixTo(""), 0u);
    EXPECT_EQ(ParseApplyPrefixTo("view;Index;Unknown; ENTITY"),
              ObjectKindBit(okView) | ObjectKindBit(okIndex)); // names are not trimmed
    EXPECT_EQ(ParseRefIntActions(""), 1);
    EXPECT_EQ(ParseRefIntActions("RCND"), 0x1F);
    EXPECT_EQ(ParseRefIntActions("D"), 1 | 16);
}

TEST(ConnectionParameters, LabelsAndKeys) {
    EXPECT_EQ(ParamKeyToLabel("servername"), "Server name");
    EXPECT_EQ(ParamKeyToLabel("SchemaName"), "Schema/owner");
    EXPECT_EQ(ParamKeyToLabel("CONNECTIONTYPE"), "Connection type");
    EXPECT_EQ(ParamKeyToLabel("NOSUCHKEY"), "");
    EXPECT_EQ(ParamLabelToKey("Server name"), "SERVERNAME");
    EXPECT_EQ(ParamLabelToKey("server name"), "");
    EXPECT_EQ(ParamLabelToKey("TNS name"), "TNSNAME");
    const char* keys[] = {"SERVERNAME",    "CONFIGFILE",         "DATABASENAME", "HOST",
                          "PORT",          "AUTHENTICATIONMODE", "TNSNAME",      "DATABASEDIRECTORY",
                          "DATABASEFILE",  "USERNAME",           "PASSWORD",     "FILTERBYOWNER",
                          "SCHEMANAME",    "SQLCREATEFILE",      "SQLDROPFILE",  "SQLMODIFYFILE",
                          "CONNECTIONTYPE"};
    for (const char* key : keys)
        EXPECT_EQ(ParamLabelToKey(ParamKeyToLabel(key)), key);
}

TEST(ConnectionParameters, DisplayText) {
    TVORSettingsList p;
    p.SetValue("USERNAME", "scott");
    p.SetValue("DATABASENAME", "orcl");
    p.SetValue("HOST", "db1");
    p.SetValue("PORT", "1521");
    EXPECT_EQ(GetConnectionDisplayText("oracle", p), "scott@orcl on db1:1521:orcl");
    p.SetValue("SCHEMANAME", "HR");
    EXPECT_EQ(GetConnectionDisplayText("oracle", p), "scott@orcl on db1:1521:orcl:HR");
    // A connection through a TNS alias is named by the alias, whatever the direct fields hold.
    for (const auto& [type, caption] : {std::pair{"Tns name", "scott@SALES:HR"}, std::pair{"TNS NAME", "scott@SALES:HR"},
                                        std::pair{"Direct", "scott@orcl on db1:1521:orcl:HR"}}) {
        TVORSettingsList tns;
        tns.Assign(p);
        tns.SetValue("CONNECTIONTYPE", type);
        tns.SetValue("TNSNAME", "SALES");
        EXPECT_EQ(GetConnectionDisplayText("oracle", tns), caption) << type;
        tns.SetValue("SCHEMANAME", "");
        if (std::string(type) != "Direct") {
            EXPECT_EQ(GetConnectionDisplayText("oracle", tns), "scott@SALES") << type;
        }
    }
    EXPECT_EQ(GetConnectionDisplayText("other", p), "orcl on db1");
    p.SetValue("ServerName", "srv");
    EXPECT_EQ(GetConnectionDisplayText("other", p), "orcl on srv");
    EXPECT_EQ(GetConnectionDisplayText("interbase", p), "orcl");
    p.SetValue("DatabaseFile", "/data/x.mdb");
    p.SetValue("DatabaseDirectory", "/data/tables/");
    EXPECT_EQ(GetConnectionDisplayText("msaccess2000", p), "/data/x.mdb");
    EXPECT_EQ(GetConnectionDisplayText("sqlite", p), "/data/x.mdb");
    for (const char* driver : {"paradox", "dbase", "clipper", "foxpro", "DBISAM4Driver.DLL", "dbisam4"})
        EXPECT_EQ(GetConnectionDisplayText(driver, p), "/data/tables/") << driver;
    EXPECT_EQ(GetConnectionDisplayText("Oracle", p), "orcl on srv"); // driver names compare exactly
}

// --- the target list ----------------------------------------------------------------------------

TEST(TargetDatabases, ScanListsEveryDefinitionOfTheFolder) {
    const std::string dir = fwtest::MakeTempDir("targets");
    DefinitionsFolderGuard folder(dir);
    fwtest::WriteFile(dir + "one.def", "[general]\ndbmsname=One DB\ntargettype=dbisam4\n"
                                       "[reverseengineering]\nrenativeimporteravailable=1\n"
                                       "[supported]\nenableupdatemodel=1\n");
    fwtest::WriteFile(dir + "TWO.DEF", "[general]\ndbmsname=Two\ntargettype=Database Independent\n"
                                       "[supported]\nenableupdatedatabase=5\n");
    fwtest::WriteFile(dir + "empty.def", "");
    fwtest::WriteFile(dir + std::string(35, 'x') + ".def",
                      "[general]\ndbmsname=" + std::string(45, 'n') + "\n");
    fwtest::WriteFile(dir + "bad id.def", "[general]\ndbmsname=Bad\n");
    fwtest::WriteFile(dir + "notes.txt", "");
    ForceDirectories(dir + "folder.def");

    TTargetDatabases targets;
    EXPECT_EQ(Lines(targets.Entries), "TWO;Two;Database Independent;0;0;1|empty;default target;SQL;0;0;0|"
                                      "one;One DB;dbisam4;1;1;0|" +
                                          std::string(35, 'x') + ";" + std::string(45, 'n') + ";SQL;0;0;0|");

    const TTargetDatabaseRec one = targets.FindByID("ONE");
    EXPECT_EQ(one.ID, "one");
    EXPECT_EQ(one.Name, "One DB");
    EXPECT_EQ(one.TargetType, tkDBISAM4);
    EXPECT_TRUE(one.RENativeImporterAvailable);
    EXPECT_TRUE(one.EnableUpdateModel);
    EXPECT_FALSE(one.EnableUpdateDatabase);
    EXPECT_EQ(targets.FindByName("two").TargetType, tkDatabaseIndependent);
    EXPECT_TRUE(targets.FindByName("two").EnableUpdateDatabase);
    // Long ids and names are cut.
    EXPECT_EQ(targets.FindByID(std::string(30, 'x')).Name, std::string(40, 'n'));

    EXPECT_EQ(targets.IndexOfName("ONE DB"), 2);
    EXPECT_EQ(targets.IndexOfName("none"), -1);
    EXPECT_EQ(ErrorOf([&] { targets.FindByID("nope"); }), "Unable to find target DBMS with id \"nope\".");
    EXPECT_EQ(ErrorOf([&] { targets.FindByName("Nope"); }), "Unable to find target DBMS with name \"Nope\".");

    TStringList names({"first"});
    targets.GetNames(names, true);
    EXPECT_EQ(Lines(names), "first|default target|One DB|" + std::string(40, 'n') + "|");
    names.Clear();
    targets.GetNames(names, false);
    EXPECT_EQ(names.Count(), 4);

    std::remove((dir + "empty.def").c_str());
    targets.Scan();
    EXPECT_EQ(targets.Entries.Count(), 3);
}

TEST(TargetDatabases, ParseEntry) {
    const TTargetDatabaseRec rec = TTargetDatabases::ParseEntry("id;Name;ms access 97;YES;0;yes");
    EXPECT_EQ(rec.ID, "id");
    EXPECT_EQ(rec.TargetType, tkMSAccess97);
    EXPECT_TRUE(rec.RENativeImporterAvailable);
    EXPECT_FALSE(rec.EnableUpdateModel);
    EXPECT_TRUE(rec.EnableUpdateDatabase);
    const TTargetDatabaseRec partial = TTargetDatabases::ParseEntry("only");
    EXPECT_EQ(partial.ID, "only");
    EXPECT_EQ(partial.Name, "");
    EXPECT_EQ(partial.TargetType, tkSQL);
}
