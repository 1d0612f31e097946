// The definition of one target DBMS, read from the INI file "<id>.def" in the definitions folder
// beside the program, with the reserved-word and keyword files it names; the list of every
// definition of that folder; and the free functions around them (driver name of an id, connection
// caption, parameter labels, the parsers of the definition's code texts).
//
// The definitions folder is GetExeFolder() + "definitions/" unless SetDefinitionsFolder chose
// another one. A database id names a file only when it matches [A-Za-z0-9_.-]+; the file itself is
// found ignoring the case of its name.
#pragma once

#include "core/definitions/zERDTypes.h"
#include "core/text/zSettingsList.h"
#include "platform/rtl/rtlStringList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace fw {

class TMemIniFile;

// --- the definitions folder ----------------------------------------------------------------------

// The folder of the definition files, with a trailing "/".
std::string GetDefinitionsFolder();
// Chooses another definitions folder (tests); the empty text restores the one beside the program.
void SetDefinitionsFolder(const std::string& folder);

// True when the id may name a definition file: one or more of A-Z, a-z, 0-9, "_", "." and "-".
bool IsValidDatabaseID(const std::string& id);
// The path of the file with that name in the definitions folder, found ignoring the case of the
// name; the empty text when there is none.
std::string FindDefinitionFile(const std::string& fileName);
// The path of the definition file of the id with the extension (".def", ".typ", ...); the empty
// text when the id is not a valid database id or no such file exists.
std::string DatabaseDefinitionFile(const std::string& id, const std::string& extension);

// --- code sets --------------------------------------------------------------------------------------

// The referential actions a DBMS offers, a bit per rule code (0 none, 1 RESTRICT, 2 CASCADE,
// 3 SET NULL, 4 SET DEFAULT): bit (1 << code).
using TRefIntActions = uint8_t;

// Code 0 always; "R" adds 1, "C" 2, "N" 3 and "D" 4 (upper-case letters anywhere in the text).
TRefIntActions ParseRefIntActions(const std::string& text);
// The ";"-separated kind names ENTITY, TRIGGER, SEQUENCE, INDEX and VIEW (any case) as a set of
// object kinds; other names are ignored.
TObjectKindSet ParseApplyPrefixTo(const std::string& text);
// Expands a connection-parameter text with its choice groups into name=value lines (appended to
// lines). A parameter whose value is a group "((a|b)(set a|set b))" gives the line "GRP" + the
// item, then the parameter with its first choice, then every item of every parameter set.
void ParseREDBParams(const std::string& text, TStringList& lines);

// A choice group of a connection-parameter text, "((a|b)(set a|set b))": the choices (the text
// between "((" and the first ")", split at "|") and the parameter sets (the text between ")(" and
// "))", split at "|"); the i-th set, a ";"-list of name=value items, belongs to the i-th choice.
struct TParamGroup {
    TStringList Choices;
    std::vector<TStringList> Sets; // the items of each set
};
TParamGroup ParseParamGroup(const std::string& groupText);
// The parameter keys (upper case) that choosing value in the group shows and those it hides: the
// names of the set of the choice equal to value (ignoring case) are shown, those of every other
// set hidden. A key in both is shown only.
void GroupChoiceKeys(const std::string& groupText, const std::string& value, TStringList& shown,
                     TStringList& hidden);

// True when the word list holds the text, or one of the pieces that the trimmed text falls into
// when it is cut at blanks, "(", ")" and "-" (the delimiters are pieces too). Empty texts, empty
// pieces and empty lines of the list never count.
bool IsReservedWord(const std::string& text, const TStringList& words);

// --- connection parameters ----------------------------------------------------------------------

// The label of a parameter key (any case), "Server name" for "SERVERNAME"; empty when unknown.
std::string ParamKeyToLabel(const std::string& key);
// The key of a label (exact case); empty when unknown.
std::string ParamLabelToKey(const std::string& label);
// The one-line caption of a connection of the driver with the parameters.
std::string GetConnectionDisplayText(const std::string& driverName, const TVORSettingsList& params);

// The parameters that a connection of the list uses: every pair except the "GRP" lines of its
// choice groups and the parameters that the chosen value of a group hides.
void ShownConnectionParams(const TVORSettingsList& params, TVORSettingsList& shown);
// Checks the parameters that a connection shows (values as the user gave them) and raises the
// first problem: "Database type is required." for an empty id, "<label> is required." for a
// required key whose trimmed value is empty, and for "PORT" also "Port must be a number." and
// "Port may not be less than zero.". Keys that are not among the parameters are not checked.
void ValidateConnectionParams(const std::string& dbid, const TVORSettingsList& shown);

// --- the definition -----------------------------------------------------------------------------

// The SQL templates of the section "sqlcommands", in file order.
#define FW_SQLCOMMAND_KEYS(X)                                                                                \
    X(SQLCreateTable)                                                                                        \
    X(SQLCreateColumn)                                                                                       \
    X(SQLCreateIndex)                                                                                        \
    X(SQLCreateUniqueConstraint)                                                                             \
    X(SQLCreatePKConstraint)                                                                                 \
    X(SQLCreateFKConstraint)                                                                                 \
    X(SQLCreateDefaultConstraint)                                                                            \
    X(SQLCreateNotNullConstraint)                                                                            \
    X(SQLCreateCheckConstraint)                                                                              \
    X(SQLIndexColumn)                                                                                        \
    X(SQLCreateDomain)                                                                                       \
    X(SQLCreateType)                                                                                         \
    X(SQLCreateTrigger)                                                                                      \
    X(SQLCreateSequence)                                                                                     \
    X(SQLCreateProcedure)                                                                                    \
    X(SQLCreateView)                                                                                         \
    X(SQLCreateRule)                                                                                         \
    X(SQLCreateTempTable)                                                                                    \
    X(SQLBeforeInsertData)                                                                                   \
    X(SQLAfterInsertData)                                                                                    \
    X(SQLCopyData)                                                                                           \
    X(SQLCreateTempTableColumn)                                                                              \
    X(SQLDropTable)                                                                                          \
    X(SQLDropColumn)                                                                                         \
    X(SQLDropConstraint)                                                                                     \
    X(SQLDropPKConstraint)                                                                                   \
    X(SQLDropFKConstraint)                                                                                   \
    X(SQLDropUniqueConstraint)                                                                               \
    X(SQLDropCheckConstraint)                                                                                \
    X(SQLDropNotNullConstraint)                                                                              \
    X(SQLDropDefaultConstraint)                                                                              \
    X(SQLDropIndex)                                                                                          \
    X(SQLDropDomain)                                                                                         \
    X(SQLDropType)                                                                                           \
    X(SQLDropTrigger)                                                                                        \
    X(SQLDropSequence)                                                                                       \
    X(SQLDropProcedure)                                                                                      \
    X(SQLDropRule)                                                                                           \
    X(SQLDropView)                                                                                           \
    X(SQLDropTableComment)                                                                                   \
    X(SQLDropColumnComment)                                                                                  \
    X(SQLAddColumn)                                                                                          \
    X(SQLAddCheckConstraint)                                                                                 \
    X(SQLAddUniqueConstraint)                                                                                \
    X(SQLAddPKConstraint)                                                                                    \
    X(SQLAddFKConstraint)                                                                                    \
    X(SQLAddDefaultConstraint)                                                                               \
    X(SQLAddNotNullConstraint)                                                                               \
    X(SQLAddColumnComment)                                                                                   \
    X(SQLAddTableComment)                                                                                    \
    X(SQLAddViewComment)                                                                                     \
    X(SQLAddProcedureComment)                                                                                \
    X(SQLAddSequenceComment)                                                                                 \
    X(SQLAddRuleComment)                                                                                     \
    X(SQLModifyColumnDataType)                                                                               \
    X(SQLModifyPosition)                                                                                     \
    X(SQLModifyColumn)                                                                                       \
    X(SQLModifyColumnSetDefault)                                                                             \
    X(SQLModifyColumnDropDefault)                                                                            \
    X(SQLModifyColumnSetNotNull)                                                                             \
    X(SQLModifyColumnDropNotNull)                                                                            \
    X(SQLModifyDomainDataType)                                                                               \
    X(SQLModifyDomainSetDefault)                                                                             \
    X(SQLModifyDomainDropDefault)                                                                            \
    X(SQLModifyDomainDropCheck)                                                                              \
    X(SQLModifyDomainAddCheck)                                                                               \
    X(SQLRenameTable)                                                                                        \
    X(SQLRenameColumn)                                                                                       \
    X(SQLRenameDomain)                                                                                       \
    X(SQLModifyColumnComment)                                                                                \
    X(SQLModifyTableComment)                                                                                 \
    X(SQLModifyViewComment)                                                                                  \
    X(SQLModifyProcedureComment)                                                                             \
    X(SQLModifySequenceComment)                                                                              \
    X(SQLModifyRuleComment)                                                                                  \
    X(SQLEnableTrigger)                                                                                      \
    X(SQLDisableTrigger)                                                                                     \
    X(SQLAddSchema)                                                                                          \
    X(SQLEnableFKConstraint)                                                                                 \
    X(SQLDisableFKConstraint)                                                                                \
    X(SQLEnableFKConstraints)                                                                                \
    X(SQLDisableFKConstraints)                                                                               \
    X(SQLEnablePKConstraint)                                                                                 \
    X(SQLDisablePKConstraint)                                                                                \
    X(SQLEnablePKConstraints)                                                                                \
    X(SQLDisablePKConstraints)                                                                               \
    X(SQLEnableUniqueConstraint)                                                                             \
    X(SQLDisableUniqueConstraint)                                                                            \
    X(SQLEnableUniqueConstraints)                                                                            \
    X(SQLDisableUniqueConstraints)                                                                           \
    X(SQLEnableCheckConstraint)                                                                              \
    X(SQLDisableCheckConstraint)                                                                             \
    X(SQLEnableCheckConstraints)                                                                             \
    X(SQLDisableCheckConstraints)                                                                            \
    X(SQLStartTransAction)                                                                                   \
    X(SQLEndTransAction)

// One target DBMS as its definition file describes it. Every field holds its key's default until
// LoadDefinition reads a file. The code lists hold the items of their texts (so a leading ";" gives
// an empty first item, which stands for "none"); the word lists compare ignoring case.
class TVORDatabaseSettings {
public:
    TVORDatabaseSettings();
    virtual ~TVORDatabaseSettings() = default;
    TVORDatabaseSettings(const TVORDatabaseSettings&) = delete;
    TVORDatabaseSettings& operator=(const TVORDatabaseSettings&) = delete;

    // Reads the definition file of DBID (see the class comment for how it is found). A DBID that
    // names no definition file raises "Database definition file \"<DBID>.def\" not found. Project is
    // based on a non existing target DBMS. Did you remove a definition (*.def) file?"; the object
    // then holds the defaults and LoadedDBID is empty.
    void LoadDefinition();
    // (Re)load the word lists from the files that ReservedWordsFile and KeywordsFile name: a bare
    // name is a file of the definitions folder, a name with a folder part a path below that folder
    // (never outside it). A missing file, one that is no regular file and one larger than 4 MB
    // leave their list empty.
    void LoadReservedWords();
    void LoadKeywords();

    std::string QuoteDDLName(const std::string& name) const;
    std::string QuoteDMLName(const std::string& name) const;
    std::string UnquoteDDLName(const std::string& name) const;
    std::string UnquoteDMLName(const std::string& name) const;
    // The text as a string literal in the first character of Quote ("'" when Quote is empty), that
    // character doubled inside. One surrounding pair of "'" or double quotes is removed first. The
    // empty text stays empty unless forced.
    std::string QuoteString(const std::string& text, bool force) const;
    // The default value of a column of the type group as DDL text: "[expr]" gives expr, numbers
    // and DEFAULT words stay as written, texts already quoted stay, anything else is quoted.
    std::string QuoteDefaultValue(const std::string& text, int typeGroup) const;

    // The template of the section "sqlcommands" with that key (any case); empty for an unknown key.
    std::string SQLCommand(const std::string& key) const;

    // The DBMS id whose definition is to be loaded; set by the owner before LoadDefinition.
    std::string DBID;
    // The id whose definition the object holds: DBID after a successful load, empty before any
    // load and after a failed one.
    std::string LoadedDBID;

    // [general]
    std::string DBMSName;
    std::string TargetType;
    std::string DriverName;
    std::string ReservedWordsFile;
    std::string KeywordsFile;
    std::string ComparisonRulesFile;
    std::string InvalidObjectNameChars;
    bool PrecisionIncludeScale = false;
    std::string DBDateFormat;
    std::string DBTimeFormat;

    // [scriptelements]
    std::string BlockCommentBegin;
    std::string BlockCommentEnd;
    bool AddTerminatorAfterBlockComment = false;
    std::string LineComment;
    std::string Quote;
    std::string DelimiterDDLBegin;
    std::string DelimiterDDLEnd;
    std::string DelimiterDMLBegin;
    std::string DelimiterDMLEnd;
    std::string Terminator;
    std::string BlockTerminator;
    std::string Commit;
    uint8_t InternalTextFormat = 0; // a name-case mode

    // [prefixes]
    TObjectKindSet ApplyPrefixTo = 0;

    // [reverseengineering]
    bool GetDatabaseNamesSupported = false;
    bool RENativeImporterAvailable = false;
    std::string REDBParams;
    std::string REFileFilter;
    std::string REInfoText;
    std::string DefaultSchema;

    // [forwardengineering]
    std::string FEDBParams;
    std::string FEFileFilter;
    std::string FEInfoText;

    // [modifydatabase]
    std::string ModDBParams;
    std::string ModFileFilter;
    std::string ModInfoText;

    // [keybehaviour]
    bool PKAutoIndexed = false;
    bool FKAutoIndexed = false;
    bool PKAlwaysNotNull = false;
    bool UniqueAlwaysNotNull = true;
    bool PKImplicitUnique = true;
    bool AutoNumberAlwaysIndexed = false;
    bool AutoNumberAlwaysPK = false;
    bool AutoNumberAlwaysNotNull = false;
    bool PKOnTop = false;
    bool FKOnlyToPK = false;

    // [namelengths]
    int MaxTableNameLength = 30;
    int MaxColumnNameLength = 30;
    int MaxIndexNameLength = 30;
    int MaxDomainNameLength = 30;
    int MaxTriggerNameLength = 30;
    int MaxSequenceNameLength = 30;
    int MaxProcedureNameLength = 30;
    int MaxViewNameLength = 30;
    int MaxConstraintNameLength = 30;

    // [supported]
    bool EnableIndexes = true;
    bool EnableRefInt = true;
    bool EnableDomains = true;
    bool EnableTriggers = false;
    bool EnableSequences = false;
    bool EnableViews = false;
    bool EnableProcedures = false;
    bool EnableRules = false;
    bool EnableTableOptions = true;
    bool EnableAttributeOptions = false;
    bool EnableIndexOptions = false;
    bool EnableIndexExpressions = false;
    bool EnableRelationships = true;
    bool EnablePKConstraintNames = true;
    bool EnablePKConstraintOptions = true;
    bool EnableFKConstraintNames = true;
    bool EnableFKConstraintOptions = false;
    bool EnableUniqueConstraintNames = true;
    bool EnableUniqueConstraintOptions = false;
    bool EnableCheckTableConstraintNames = true;
    bool EnableCheckTableConstraintOptions = false;
    bool EnableCheckColumnConstraintNames = true;
    bool EnableCheckColumnConstraintOptions = false;
    bool EnableNotNullConstraintNames = true;
    bool EnableNotNullConstraintOptions = false;
    bool EnableDefaultConstraintNames = true;
    bool EnableDefaultConstraintOptions = false;
    bool EnableTableConstraints = true;
    bool EnableSchemas = false;
    bool EnableColumnCollate = false;
    bool EnableBeginEndTableScripts = true;
    bool EnableBeginEndScripts = true;
    bool EnableUpdateDatabase = false;
    bool EnableUpdateModel = false;
    bool EnableTableComments = false;
    bool EnableColumnComments = false;
    bool EnableSequenceComments = false;
    bool EnableProcedureComments = false;
    bool EnableRuleComments = false;
    bool EnableViewComments = false;
    std::string PKClusteringText;

    // [indexes] (the texts; the lists below hold their items)
    std::string IdxOrderCodesText;
    std::string IdxColumnOrderCodesText;
    std::string IdxTypeCodesText;
    std::string IdxCaseCodesText;
    std::string IdxCompressionCodesText;
    std::string IdxClusteringText;

    // [schemas]
    std::string SchemaLabel;
    std::string SchemasLabel;

    // [sequences]
    std::string SeqLabel;
    std::string SeqsLabel;
    bool EnableSeqIncrement = true;
    bool EnableSeqMin = true;
    bool EnableSeqMax = true;
    bool EnableSeqCache = true;
    bool EnableSeqIntegerType = true;
    std::string SeqCycleCodesText;
    std::string SeqOrderCodesText;
    std::string SeqCacheCodesText;
    std::string SeqIntegerTypesText;

    // [rules]
    std::string RuleTypesText;

    // [triggers]
    std::string AutoNumberTriggerTemplate; // "#13#10" made CR LF

    // [autonumber]
    std::string AutoIncLabel;
    uint8_t SimulateAutoNumber = 0;
    std::string AutoNumberDefaultTemplate; // "#13#10" made CR LF

    // [refint]
    TRefIntActions RefIntOnDelete = 0;
    TRefIntActions RefIntOnUpdate = 0;

    // [sqlcommands]
#define FW_DECLARE_SQLCOMMAND(name) std::string name;
    FW_SQLCOMMAND_KEYS(FW_DECLARE_SQLCOMMAND)
#undef FW_DECLARE_SQLCOMMAND

    // The code lists, filled from their texts.
    TStringList IdxOrderCodes;
    TStringList IdxColumnOrderCodes;
    TStringList IdxTypeCodes;
    TStringList IdxCaseCodes;
    TStringList IdxCompressionCodes;
    TStringList IdxClustering;
    TStringList PKClustering;
    TStringList SeqCycleCodes;
    TStringList SeqOrderCodes;
    TStringList SeqCacheCodes;
    TStringList SeqIntegerTypes;
    TStringList RuleTypes;

    // The connection parameters for reverse engineering ("redbparams" expanded), forward
    // engineering ("fedbparams") and modifying a database ("moddbparams").
    TVORSettingsList REParams;
    TVORSettingsList FEParams;
    TVORSettingsList ModParams;

    // The word lists; DefaultWords holds the reserved-word lines that begin with "DEFAULT:",
    // without those 8 characters (words a default value may name unquoted).
    TStringList ReservedWords;
    TStringList DefaultWords;
    TStringList Keywords;

    // Fired after each successful LoadDefinition.
    std::function<void(TVORDatabaseSettings*)> OnLoaded;

    // Forgets the loaded definition: every field takes its default, the word lists are emptied and
    // LoadedDBID becomes empty (DBID stays).
    void ResetToDefaults();
    // Takes over everything that another object loaded (every field, list and word list) and fires
    // OnLoaded; the events stay with this object. A caller that must keep its definition when a
    // load fails loads into a fresh object and adopts it only on success.
    void AdoptDefinition(TVORDatabaseSettings&& loaded);

private:
    TVORDatabaseSettings& operator=(TVORDatabaseSettings&&) = default;

    // Every field from the INI contents (absent keys take their defaults); the word lists stay.
    void ReadDefinition(const TMemIniFile& ini);
};

// The driver name of the id's definition; the empty id gives the empty text; an id without a
// definition raises the load error.
std::string GetDriverName(const std::string& dbid);

// --- the list of target DBMSs -------------------------------------------------------------------

// One entry of the target list.
struct TTargetDatabaseRec {
    std::string ID;   // at most 30 characters
    std::string Name; // at most 40 characters
    bool RENativeImporterAvailable = false;
    TTargetKind TargetType = 0;
    bool EnableUpdateModel = false;
    bool EnableUpdateDatabase = false;
};

// Every definition file of the definitions folder, one entry line each:
// id;dbmsname;targettype;renativeimporteravailable;enableupdatemodel;enableupdatedatabase.
class TTargetDatabases {
public:
    // Scans the folder at once.
    TTargetDatabases();
    virtual ~TTargetDatabases() = default;
    TTargetDatabases(const TTargetDatabases&) = delete;
    TTargetDatabases& operator=(const TTargetDatabases&) = delete;

    // Rebuilds the entries from the "*.def" files of the definitions folder (files whose name is
    // no valid database id are left out).
    void Scan();
    // Decodes one entry line.
    static TTargetDatabaseRec ParseEntry(const std::string& line);
    // Appends every entry's name; with skipIndependent the entries of the kind "Database
    // Independent" are left out.
    void GetNames(TStringList& list, bool skipIndependent) const;
    // Raises "Unable to find target DBMS with id \"%s\"." when no entry has the id (ignoring case).
    TTargetDatabaseRec FindByID(const std::string& id) const;
    // Index of the first entry with that name (ignoring case), -1.
    int IndexOfName(const std::string& name) const;
    // Raises "Unable to find target DBMS with name \"%s\"." when no entry has the name.
    TTargetDatabaseRec FindByName(const std::string& name) const;

    TStringList Entries;
};

} // namespace fw
