#include "core/definitions/zDatabaseSettings.h"

#include "core/text/zNamingUtils.h"
#include "core/text/zStringUtils.h"
#include "platform/registry/regIniFile.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <stdexcept>
#include <utility>

namespace fw {

// --- the definitions folder ----------------------------------------------------------------------

namespace {

std::string& DefinitionsFolderOverride() {
    static std::string folder;
    return folder;
}

bool IsIdChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '.' || c == '-';
}

// A bare file name: no folder part, no NUL, not "." or "..".
bool IsBareFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    for (char c : name)
        if (c == '/' || c == '\\' || c == '\0') return false;
    return true;
}

} // namespace

std::string GetDefinitionsFolder() {
    const std::string& folder = DefinitionsFolderOverride();
    if (folder.empty()) return GetExeFolder() + "definitions/";
    return IncludeTrailingPathDelimiter(folder);
}

void SetDefinitionsFolder(const std::string& folder) {
    DefinitionsFolderOverride() = folder;
}

bool IsValidDatabaseID(const std::string& id) {
    if (id.empty()) return false;
    for (char c : id)
        if (!IsIdChar(c)) return false;
    return true;
}

std::string FindDefinitionFile(const std::string& fileName) {
    if (!IsBareFileName(fileName)) return std::string();
    const std::string folder = GetDefinitionsFolder();
    if (FileExists(folder + fileName)) return folder + fileName;
    for (const DirEntry& entry : ListDirectory(folder, "*"))
        if (!entry.isDirectory && AnsiSameText(entry.name, fileName) && FileExists(folder + entry.name))
            return folder + entry.name;
    return std::string();
}

std::string DatabaseDefinitionFile(const std::string& id, const std::string& extension) {
    if (!IsValidDatabaseID(id)) return std::string();
    return FindDefinitionFile(id + extension);
}

// --- code sets --------------------------------------------------------------------------------------

TRefIntActions ParseRefIntActions(const std::string& text) {
    TRefIntActions actions = 1; // "no action" is always offered
    if (text.find('R') != std::string::npos) actions |= 1 << 1;
    if (text.find('C') != std::string::npos) actions |= 1 << 2;
    if (text.find('N') != std::string::npos) actions |= 1 << 3;
    if (text.find('D') != std::string::npos) actions |= 1 << 4;
    return actions;
}

TObjectKindSet ParseApplyPrefixTo(const std::string& text) {
    static const std::pair<const char*, TObjectKind> kinds[] = {
        {"ENTITY", okEntity}, {"TRIGGER", okTrigger}, {"SEQUENCE", okSequence},
        {"INDEX", okIndex},   {"VIEW", okView},
    };
    TStringList items;
    SplitToStrings(items, text, ";");
    TObjectKindSet set = 0;
    for (const std::string& item : items) {
        const std::string name = UpperCase(item);
        for (const auto& kind : kinds)
            if (name == kind.first) set |= ObjectKindBit(kind.second);
    }
    return set;
}

namespace {

// The 1-based position of "#" + n in the text where no further digit follows (so that "#1" is not
// found inside "#10"); 0 when absent.
int FindGroupReference(const std::string& text, int n) {
    const std::string ref = "#" + IntToStr(n);
    int from = 1;
    for (;;) {
        int p = Pos(ref, text, from);
        if (p == 0) return 0;
        size_t after = size_t(p - 1) + ref.size();
        if (after >= text.size() || text[after] < '0' || text[after] > '9') return p;
        from = p + 1;
    }
}

// The text between the first occurrence of start and the first occurrence of stop after it.
std::string TextBetweenTags(const std::string& text, const std::string& start, const std::string& stop) {
    std::string inner;
    TextBetween(text, start, stop, inner);
    return inner;
}

} // namespace

void ParseREDBParams(const std::string& text, TStringList& lines) {
    // Set the choice groups aside, each replaced by "#" and its index.
    std::string rest = text;
    TStringList groups;
    for (;;) {
        int open = Pos("((", rest);
        int close = Pos("))", rest);
        if (open == 0 || close == 0 || close < open) break;
        const std::string group = Copy(rest, open, close - open + 2);
        const std::string ref = "#" + IntToStr(groups.Count());
        groups.Add(group);
        rest = StringReplace(rest, group, ref, rfReplaceAll);
    }

    TStringList items;
    SplitToStrings(items, rest, ";");
    for (const std::string& item : items) {
        bool grouped = false;
        for (int n = 0; n < groups.Count() && !grouped; ++n) {
            const int p = FindGroupReference(item, n);
            if (p == 0) continue;
            grouped = true;
            const std::string& group = groups[n];
            std::string full = item;
            Delete(full, p, int(IntToStr(n).size()) + 1);
            Insert(group, full, p);
            lines.Add("GRP" + full);

            const std::string name = item.substr(0, item.find('='));
            const TParamGroup parsed = ParseParamGroup(group);
            lines.Add(name + "=" + (parsed.Choices.Empty() ? std::string() : parsed.Choices[0]));
            for (const TStringList& set : parsed.Sets)
                for (const std::string& param : set)
                    lines.Add(param);
        }
        if (!grouped) lines.Add(item);
    }
}

TParamGroup ParseParamGroup(const std::string& groupText) {
    TParamGroup group;
    SplitToStrings(group.Choices, TextBetweenTags(groupText, "((", ")"), "|");
    TStringList sets;
    SplitToStrings(sets, TextBetweenTags(groupText, ")(", "))"), "|");
    for (const std::string& set : sets) {
        TStringList params;
        SplitToStrings(params, set, ";");
        group.Sets.push_back(std::move(params));
    }
    return group;
}

void GroupChoiceKeys(const std::string& groupText, const std::string& value, TStringList& shown,
                     TStringList& hidden) {
    const TParamGroup group = ParseParamGroup(groupText);
    for (int i = 0; i < group.Choices.Count() && size_t(i) < group.Sets.size(); ++i) {
        TStringList& target = AnsiSameText(group.Choices[i], value) ? shown : hidden;
        for (const std::string& param : group.Sets[size_t(i)])
            target.Add(UpperCase(param.substr(0, param.find('='))));
    }
    for (int i = hidden.Count() - 1; i >= 0; --i)
        if (shown.IndexOf(hidden[i]) >= 0) hidden.Delete(i);
}

bool IsReservedWord(const std::string& text, const TStringList& words) {
    const std::string trimmed = Trim(text);
    if (trimmed.empty() || words.Empty()) return false;
    auto holds = [&words](const std::string& word) { return !word.empty() && words.IndexOf(word) >= 0; };
    if (holds(text)) return true;
    std::string word;
    for (char c : trimmed) {
        if (c == ' ' || c == '(' || c == ')' || c == '-') {
            if (holds(word) || holds(std::string(1, c))) return true;
            word.clear();
        } else {
            word += c;
        }
    }
    return holds(word);
}

// --- connection parameters ----------------------------------------------------------------------

namespace {

const std::pair<const char*, const char*> kParamLabels[] = {
    {"SERVERNAME", "Server name"},
    {"CONFIGFILE", "Configuration file"},
    {"DATABASENAME", "Database name"},
    {"HOST", "Host"},
    {"PORT", "Port"},
    {"AUTHENTICATIONMODE", "Authentication mode"},
    {"TNSNAME", "TNS name"},
    {"DATABASEDIRECTORY", "Database directory"},
    {"DATABASEFILE", "Database file"},
    {"USERNAME", "User name"},
    {"PASSWORD", "Password"},
    {"FILTERBYOWNER", "Filter by owner"},
    {"SCHEMANAME", "Schema/owner"},
    {"SQLCREATEFILE", "SQL create file"},
    {"SQLDROPFILE", "SQL drop file"},
    {"SQLMODIFYFILE", "SQL modify file"},
    {"CONNECTIONTYPE", "Connection type"},
};

} // namespace

std::string ParamKeyToLabel(const std::string& key) {
    const std::string upper = UpperCase(key);
    for (const auto& pair : kParamLabels)
        if (upper == pair.first) return pair.second;
    return std::string();
}

std::string ParamLabelToKey(const std::string& label) {
    for (const auto& pair : kParamLabels)
        if (label == pair.second) return pair.first;
    return std::string();
}

void ShownConnectionParams(const TVORSettingsList& params, TVORSettingsList& shown) {
    TStringList hidden;
    for (int i = 0; i < params.Count(); ++i) {
        const std::string name = params.GetName(i);
        if (!StartsWithText(name, "GRP")) continue;
        TStringList groupShown, groupHidden;
        GroupChoiceKeys(params.GetValue(name), params.GetValue(name.substr(3)), groupShown, groupHidden);
        for (const std::string& key : groupHidden)
            hidden.Add(key);
    }
    for (int i = 0; i < params.Count(); ++i) {
        const std::string name = params.GetName(i);
        if (!StartsWithText(name, "GRP") && hidden.IndexOf(name) < 0) shown.SetValue(name, params.GetValue(name));
    }
}

void ValidateConnectionParams(const std::string& dbid, const TVORSettingsList& shown) {
    if (dbid.empty()) throw std::runtime_error("Database type is required.");
    // Only a key that is among the parameters is checked.
    auto missing = [&shown](const char* key) {
        return shown.IndexOf(key) >= 0 && Trim(shown.GetValue(key)).empty();
    };
    static const std::pair<const char*, const char*> required[] = {
        {"DATABASENAME", "Database name is required."},
        {"TNSNAME", "TNS name is required."},
        {"SERVERNAME", "Server name is required."},
        {"DATABASEFILE", "Database file is required."},
        {"SQLCREATEFILE", "SQL create file is required."},
        {"SQLDROPFILE", "SQL drop file is required."},
        {"SQLMODIFYFILE", "SQL modify file is required."},
        {"DATABASEDIRECTORY", "Database directory is required."},
        {"PORT", "Port is required."},
    };
    for (const auto& [key, message] : required)
        if (missing(key)) throw std::runtime_error(message);
    if (shown.IndexOf("PORT") >= 0) {
        int port = 0;
        if (!TryStrToInt(Trim(shown.GetValue("PORT")), port)) throw std::runtime_error("Port must be a number.");
        if (port < 0) throw std::runtime_error("Port may not be less than zero.");
    }
}

std::string GetConnectionDisplayText(const std::string& driverName, const TVORSettingsList& params) {
    auto value = [&params](const char* name) { return params.GetValue(name); };
    std::string caption = value("DatabaseName");
    if (!value("ServerName").empty())
        caption += " on " + value("ServerName");
    else if (!value("Host").empty())
        caption += " on " + value("Host");

    if (driverName == "oracle") {
        // A connection through a TNS alias has neither host, port nor database name of its own: it
        // is named by the alias the user gave.
        if (AnsiSameText(value("ConnectionType"), "Tns name"))
            caption = value("UserName") + "@" + value("TNSName");
        else
            caption = value("UserName") + "@" + value("DatabaseName") + " on " + value("Host") + ":" +
                      value("Port") + ":" + value("DatabaseName");
        if (!value("SchemaName").empty()) caption += ":" + value("SchemaName");
    } else if (driverName.find("msaccess") != std::string::npos || driverName == "sqlite") {
        caption = value("DatabaseFile");
    } else if (driverName == "interbase") {
        caption = value("DatabaseName");
    } else if (driverName == "paradox" || driverName == "dbase" || driverName == "clipper" ||
               driverName == "foxpro" || driverName == "DBISAM4Driver.DLL" || driverName == "dbisam4") {
        caption = value("DatabaseDirectory");
    }
    return caption;
}

// --- the definition -----------------------------------------------------------------------------

namespace {

using SQLCommandMember = std::string TVORDatabaseSettings::*;

const std::pair<const char*, SQLCommandMember> kSQLCommands[] = {
#define FW_SQLCOMMAND_ENTRY(name) {#name, &TVORDatabaseSettings::name},
    FW_SQLCOMMAND_KEYS(FW_SQLCOMMAND_ENTRY)
#undef FW_SQLCOMMAND_ENTRY
};

std::string CrLfEscapes(const std::string& text) {
    return StringReplace(text, "#13#10", "\r\n", rfReplaceAll);
}

std::string LabelOrDefault(const TMemIniFile& ini, const char* section, const char* key, const char* def) {
    const std::string value = ini.ReadString(section, key, def);
    return Trim(value).empty() ? std::string(def) : value;
}

// A word list larger than this is no word list: it is not read.
constexpr size_t kMaxWordFileBytes = 4u << 20;

// The path of a word file named in the definition, always inside the definitions folder: a bare
// name is a file of the folder (found ignoring case), a name with a folder part ("/" or "\\") a
// path relative to the folder. An absolute path, or one with an empty, "." or ".." part, leads
// nowhere ("").
std::string WordFilePath(const std::string& name) {
    if (name.empty()) return std::string();
    const std::string relative = StringReplace(name, "\\", "/", rfReplaceAll);
    if (relative.find('/') == std::string::npos) return FindDefinitionFile(relative);
    size_t start = 0;
    for (;;) {
        const size_t slash = relative.find('/', start);
        const std::string part = relative.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        if (part.empty() || part == "." || part == ".." || part.find('\0') != std::string::npos)
            return std::string();
        if (slash == std::string::npos) break;
        start = slash + 1;
    }
    return GetDefinitionsFolder() + relative;
}

void LoadWordFile(const std::string& name, TStringList& list) {
    list.Clear();
    const std::string path = WordFilePath(name);
    std::string data;
    // A missing, unreadable or oversized file, or one that is no regular file, counts as missing.
    if (path.empty() || !ReadFileBytesLimited(path, data, kMaxWordFileBytes)) return;
    list.SetText(data);
}

} // namespace

TVORDatabaseSettings::TVORDatabaseSettings() {
    ResetToDefaults();
}

void TVORDatabaseSettings::ResetToDefaults() {
    ReadDefinition(TMemIniFile());
    ReservedWords.Clear();
    DefaultWords.Clear();
    Keywords.Clear();
    LoadedDBID.clear();
}

void TVORDatabaseSettings::AdoptDefinition(TVORDatabaseSettings&& loaded) {
    if (&loaded == this) return;
    std::function<void(TVORDatabaseSettings*)> onLoaded = std::move(OnLoaded);
    *this = std::move(loaded);
    OnLoaded = std::move(onLoaded);
    if (OnLoaded) OnLoaded(this);
}

void TVORDatabaseSettings::ReadDefinition(const TMemIniFile& ini) {
    auto text = [&ini](const char* section, const char* key, const char* def = "") {
        return ini.ReadString(section, key, def);
    };
    auto flag = [&ini](const char* section, const char* key, bool def) {
        return ini.ReadBool(section, key, def);
    };
    auto number = [&ini](const char* section, const char* key, int def) {
        return ini.ReadInteger(section, key, def);
    };

    const char* s = "general";
    DBMSName = text(s, "dbmsname", "default target");
    TargetType = text(s, "targettype", "SQL");
    DriverName = text(s, "drivername");
    ReservedWordsFile = text(s, "reservedwordsfile", "reservedwords.txt");
    KeywordsFile = text(s, "keywordsfile", "keywords.txt");
    ComparisonRulesFile = text(s, "comparisonrulesfile", "comparisonrules.txt");
    InvalidObjectNameChars = text(s, "invalidobjectnamechars");
    PrecisionIncludeScale = flag(s, "precisionincludescale", false);
    DBDateFormat = text(s, "dbdateformat");
    DBTimeFormat = text(s, "dbtimeformat");

    s = "scriptelements";
    BlockCommentBegin = text(s, "BLOCKCOMMENTBEGIN", "//");
    BlockCommentEnd = text(s, "BLOCKCOMMENTEND", "//");
    AddTerminatorAfterBlockComment = flag(s, "AddTerminatorAfterBlockComment", false);
    LineComment = text(s, "LINECOMMENT", "//");
    Quote = text(s, "QUOTE", "\"");
    DelimiterDDLBegin = text(s, "DELIMITERDDLBEGIN");
    DelimiterDDLEnd = text(s, "DELIMITERDDLEND");
    DelimiterDMLBegin = text(s, "DELIMITERDMLBEGIN");
    DelimiterDMLEnd = text(s, "DELIMITERDMLEND");
    Terminator = text(s, "TERMINATOR", ";");
    BlockTerminator = text(s, "BLOCKTERMINATOR", ";");
    Commit = text(s, "commit");
    InternalTextFormat = CaseModeIndex(text(s, "internaltextformat", "Mixed case"));

    ApplyPrefixTo = ParseApplyPrefixTo(text("prefixes", "applyprefixto", "Entity"));

    s = "reverseengineering";
    GetDatabaseNamesSupported = flag(s, "getdatabasenamessupported", false);
    RENativeImporterAvailable = flag(s, "renativeimporteravailable", false);
    REDBParams = text(s, "redbparams");
    REFileFilter = text(s, "refilefilter");
    REInfoText = text(s, "reInfoText");
    DefaultSchema = text(s, "defaultschema");

    s = "forwardengineering";
    FEDBParams = text(s, "fedbparams");
    FEFileFilter = text(s, "fefilefilter");
    FEInfoText = text(s, "feinfotext");

    s = "modifydatabase";
    ModDBParams = text(s, "moddbparams");
    ModFileFilter = text(s, "modfilefilter");
    ModInfoText = text(s, "modinfotext");

    s = "keybehaviour";
    PKAutoIndexed = flag(s, "pkautoindexed", false);
    FKAutoIndexed = flag(s, "fkautoindexed", false);
    PKAlwaysNotNull = flag(s, "pkalwaysnotnull", false);
    UniqueAlwaysNotNull = flag(s, "uniquealwaysnotnull", true);
    PKImplicitUnique = flag(s, "pkimplicitunique", true);
    AutoNumberAlwaysIndexed = flag(s, "autonumberalwaysindexed", false);
    AutoNumberAlwaysPK = flag(s, "autonumberalwayspk", false);
    AutoNumberAlwaysNotNull = flag(s, "autonumberalwaysnotnull", false);
    PKOnTop = flag(s, "pkontop", false);
    FKOnlyToPK = flag(s, "fkonlytopk", false);

    s = "namelengths";
    MaxTableNameLength = number(s, "maxtablenamelength", 30);
    MaxColumnNameLength = number(s, "maxcolumnnamelength", 30);
    MaxIndexNameLength = number(s, "maxindexnamelength", 30);
    MaxDomainNameLength = number(s, "maxdomainnamelength", 30);
    MaxTriggerNameLength = number(s, "maxtriggernamelength", 30);
    MaxSequenceNameLength = number(s, "maxsequencenamelength", 30);
    MaxProcedureNameLength = number(s, "maxprocedurenamelength", 30);
    MaxViewNameLength = number(s, "maxviewnamelength", 30);
    MaxConstraintNameLength = number(s, "maxconstraintnamelength", 30);

    s = "supported";
    EnableIndexes = flag(s, "enableindexes", true);
    EnableRefInt = flag(s, "enablerefint", true);
    EnableDomains = flag(s, "enabledomains", true);
    EnableTriggers = flag(s, "enabletriggers", false);
    EnableSequences = flag(s, "enablesequences", false);
    EnableViews = flag(s, "enableviews", false);
    EnableProcedures = flag(s, "enableprocedures", false);
    EnableRules = flag(s, "enablerules", false);
    EnableTableOptions = flag(s, "enabletableoptions", true);
    EnableAttributeOptions = flag(s, "enableattributeoptions", false);
    EnableIndexOptions = flag(s, "enableindexoptions", false);
    EnableIndexExpressions = flag(s, "enableindexexpressions", false);
    EnableRelationships = flag(s, "enablerelationships", true);
    EnablePKConstraintNames = flag(s, "enablepkconstraintnames", true);
    EnablePKConstraintOptions = flag(s, "enablepkconstraintoptions", true);
    EnableFKConstraintNames = flag(s, "enablefkconstraintnames", true);
    EnableFKConstraintOptions = flag(s, "enablefkconstraintoptions", false);
    EnableUniqueConstraintNames = flag(s, "enableuniqueconstraintnames", true);
    EnableUniqueConstraintOptions = flag(s, "enableuniqueconstraintoptions", false);
    EnableCheckTableConstraintNames = flag(s, "enablechecktableconstraintnames", true);
    EnableCheckTableConstraintOptions = flag(s, "enablechecktableconstraintoptions", false);
    EnableCheckColumnConstraintNames = flag(s, "enablecheckcolumnconstraintnames", true);
    EnableCheckColumnConstraintOptions = flag(s, "enablecheckcolumnconstraintoptions", false);
    EnableNotNullConstraintNames = flag(s, "enablenotnullconstraintnames", true);
    EnableNotNullConstraintOptions = flag(s, "enablenotnullconstraintoptions", false);
    EnableDefaultConstraintNames = flag(s, "enabledefaultconstraintnames", true);
    EnableDefaultConstraintOptions = flag(s, "enabledefaultconstraintoptions", false);
    EnableTableConstraints = flag(s, "enabletableconstraints", true);
    EnableSchemas = flag(s, "enableschemas", false);
    EnableColumnCollate = flag(s, "enablecolumncollate", false);
    EnableBeginEndTableScripts = flag(s, "enablebeginendtablescripts", true);
    EnableBeginEndScripts = flag(s, "enablebeginendscripts", true);
    EnableUpdateDatabase = flag(s, "enableupdatedatabase", false);
    EnableUpdateModel = flag(s, "enableupdatemodel", false);
    EnableTableComments = flag(s, "enabletablecomments", false);
    EnableColumnComments = flag(s, "enablecolumncomments", false);
    EnableSequenceComments = flag(s, "enablesequencecomments", false);
    EnableProcedureComments = flag(s, "enableprocedurecomments", false);
    EnableRuleComments = flag(s, "enablerulecomments", false);
    EnableViewComments = flag(s, "enableviewcomments", false);
    PKClusteringText = text(s, "pkclustering");

    s = "indexes";
    IdxOrderCodesText = text(s, "idxordercodes", ";ASC;DESC");
    IdxColumnOrderCodesText = text(s, "idxcolumnordercodes");
    IdxTypeCodesText = text(s, "idxtypecodes", ";UNIQUE");
    IdxCaseCodesText = text(s, "idxcasecodes");
    IdxCompressionCodesText = text(s, "idxcompressioncodes");
    IdxClusteringText = text(s, "idxclustering");

    SchemaLabel = LabelOrDefault(ini, "schemas", "schemalabel", "Schema");
    SchemasLabel = LabelOrDefault(ini, "schemas", "schemaslabel", "Schemas");

    s = "sequences";
    SeqLabel = text(s, "seqlabel", "Sequence");
    SeqsLabel = text(s, "seqslabel", "Sequences");
    EnableSeqIncrement = flag(s, "EnableSeqIncrement", true);
    EnableSeqMin = flag(s, "EnableSeqMin", true);
    EnableSeqMax = flag(s, "EnableSeqMax", true);
    EnableSeqCache = flag(s, "EnableSeqCache", true);
    EnableSeqIntegerType = flag(s, "EnableSeqIntegerType", true);
    SeqCycleCodesText = text(s, "seqcyclecodes");
    SeqOrderCodesText = text(s, "seqordercodes");
    SeqCacheCodesText = text(s, "seqcachecodes");
    SeqIntegerTypesText = text(s, "seqintegertypes");

    RuleTypesText = text("rules", "ruletypes");

    AutoNumberTriggerTemplate = CrLfEscapes(text("triggers", "autonumbertriggertemplate"));

    s = "autonumber";
    AutoIncLabel = text(s, "autoinclabel", "Identity");
    SimulateAutoNumber = uint8_t(number(s, "simulateautonumber", 0)); // one byte, as stored
    AutoNumberDefaultTemplate = CrLfEscapes(text(s, "autonumberdefaulttemplate"));

    RefIntOnDelete = ParseRefIntActions(text("refint", "refintondelete", "RCND"));
    RefIntOnUpdate = ParseRefIntActions(text("refint", "refintonupdate"));

    for (const auto& command : kSQLCommands)
        this->*command.second = text("sqlcommands", command.first);

    // The code lists and the parameter lists.
    const std::pair<TStringList*, const std::string*> codeLists[] = {
        {&IdxOrderCodes, &IdxOrderCodesText},
        {&IdxColumnOrderCodes, &IdxColumnOrderCodesText},
        {&IdxTypeCodes, &IdxTypeCodesText},
        {&IdxCaseCodes, &IdxCaseCodesText},
        {&IdxCompressionCodes, &IdxCompressionCodesText},
        {&IdxClustering, &IdxClusteringText},
        {&PKClustering, &PKClusteringText},
        {&SeqCycleCodes, &SeqCycleCodesText},
        {&SeqOrderCodes, &SeqOrderCodesText},
        {&SeqCacheCodes, &SeqCacheCodesText},
        {&SeqIntegerTypes, &SeqIntegerTypesText},
        {&RuleTypes, &RuleTypesText},
    };
    for (const auto& list : codeLists)
        SplitToStrings(*list.first, *list.second, ";");

    REParams.Clear();
    FEParams.Clear();
    ModParams.Clear();
    TStringList lines;
    ParseREDBParams(REDBParams, lines);
    REParams.AddStrings(lines);
    SplitToStrings(lines, FEDBParams, ";");
    FEParams.AddStrings(lines);
    SplitToStrings(lines, ModDBParams, ";");
    ModParams.AddStrings(lines);
}

void TVORDatabaseSettings::LoadDefinition() {
    LoadedDBID.clear();
    const std::string path = DatabaseDefinitionFile(DBID, ".def");
    try {
        if (path.empty())
            throw std::runtime_error(
                Format("Database definition file \"%s.def\" not found. Project is based on a non existing "
                       "target DBMS. Did you remove a definition (*.def) file?",
                       {DBID}));
        const TMemIniFile ini(path);
        ReadDefinition(ini);
        LoadReservedWords();
        LoadKeywords();
    } catch (...) {
        // Nothing of an earlier definition may stay behind as if it belonged to this id.
        ResetToDefaults();
        throw;
    }
    LoadedDBID = DBID;
    if (OnLoaded) OnLoaded(this);
}

void TVORDatabaseSettings::LoadReservedWords() {
    LoadWordFile(ReservedWordsFile, ReservedWords);
    DefaultWords.Clear();
    for (const std::string& line : ReservedWords)
        if (StartsWithText(line, "DEFAULT:")) DefaultWords.Add(line.substr(8));
}

void TVORDatabaseSettings::LoadKeywords() {
    LoadWordFile(KeywordsFile, Keywords);
}

std::string TVORDatabaseSettings::QuoteDDLName(const std::string& name) const {
    return QuoteName(name, DelimiterDDLBegin, DelimiterDDLEnd);
}

std::string TVORDatabaseSettings::QuoteDMLName(const std::string& name) const {
    return QuoteName(name, DelimiterDMLBegin, DelimiterDMLEnd);
}

std::string TVORDatabaseSettings::UnquoteDDLName(const std::string& name) const {
    return RemoveQuoteChars(name);
}

std::string TVORDatabaseSettings::UnquoteDMLName(const std::string& name) const {
    return RemoveQuoteChars(name);
}

std::string TVORDatabaseSettings::QuoteString(const std::string& text, bool force) const {
    if (text.empty() && !force) return std::string();
    std::string inner = text;
    if (inner.size() >= 2 && inner.front() == inner.back() && (inner.front() == '\'' || inner.front() == '"'))
        inner = inner.substr(1, inner.size() - 2);
    const char quote = Quote.empty() ? '\'' : Quote[0];
    std::string result(1, quote);
    for (char c : inner) {
        result += c;
        if (c == quote) result += c;
    }
    result += quote;
    return result;
}

std::string TVORDatabaseSettings::QuoteDefaultValue(const std::string& text, int typeGroup) const {
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') return text.substr(1, text.size() - 2);
    if (typeGroup == tgExactNumeric || typeGroup == tgApproximateNumeric) return text;
    if (IsReservedWord(text, DefaultWords)) return text;
    if (!text.empty() && (text[0] == '\'' || text[0] == '"')) return text;
    return QuoteString(text, false);
}

std::string TVORDatabaseSettings::SQLCommand(const std::string& key) const {
    for (const auto& command : kSQLCommands)
        if (SameText(key, command.first)) return this->*command.second;
    return std::string();
}

std::string GetDriverName(const std::string& dbid) {
    if (dbid.empty()) return std::string();
    TVORDatabaseSettings settings;
    settings.DBID = dbid;
    settings.LoadDefinition();
    return settings.DriverName;
}

// --- the list of target DBMSs -------------------------------------------------------------------

TTargetDatabases::TTargetDatabases() {
    Scan();
}

void TTargetDatabases::Scan() {
    Entries.Clear();
    const std::string folder = GetDefinitionsFolder();
    for (const DirEntry& entry : ListDirectory(folder, "*.def")) {
        if (entry.isDirectory || entry.name.size() <= 4) continue;
        const std::string id = entry.name.substr(0, entry.name.size() - 4);
        if (!IsValidDatabaseID(id)) continue; // such a file could never be loaded
        try {
            const TMemIniFile ini(folder + entry.name);
            Entries.Add(id + ";" + ini.ReadString("general", "dbmsname", "default target") + ";" +
                        ini.ReadString("general", "targettype", "SQL") + ";" +
                        BoolToDigit(ini.ReadBool("reverseengineering", "RENativeImporterAvailable", false)) +
                        ";" + BoolToDigit(ini.ReadBool("supported", "enableupdatemodel", false)) + ";" +
                        BoolToDigit(ini.ReadBool("supported", "enableupdatedatabase", false)));
        } catch (const std::exception&) {
            // an unreadable file is no definition
        }
    }
}

TTargetDatabaseRec TTargetDatabases::ParseEntry(const std::string& line) {
    TStringList fields;
    SplitToStrings(fields, line, ";");
    auto field = [&fields](int i) { return i < fields.Count() ? fields[i] : std::string(); };
    TTargetDatabaseRec rec;
    rec.ID = field(0).substr(0, 30);
    rec.Name = field(1).substr(0, 40);
    rec.TargetType = TargetKindIndex(field(2));
    rec.RENativeImporterAvailable = TextToBool(field(3));
    rec.EnableUpdateModel = TextToBool(field(4));
    rec.EnableUpdateDatabase = TextToBool(field(5));
    return rec;
}

void TTargetDatabases::GetNames(TStringList& list, bool skipIndependent) const {
    for (const std::string& line : Entries) {
        const TTargetDatabaseRec rec = ParseEntry(line);
        if (skipIndependent && rec.TargetType == tkDatabaseIndependent) continue;
        list.Add(rec.Name);
    }
}

TTargetDatabaseRec TTargetDatabases::FindByID(const std::string& id) const {
    for (const std::string& line : Entries) {
        TTargetDatabaseRec rec = ParseEntry(line);
        if (AnsiSameText(rec.ID, id)) return rec;
    }
    throw std::runtime_error(Format("Unable to find target DBMS with id \"%s\".", {id}));
}

int TTargetDatabases::IndexOfName(const std::string& name) const {
    for (int i = 0; i < Entries.Count(); ++i)
        if (AnsiSameText(ParseEntry(Entries[i]).Name, name)) return i;
    return -1;
}

TTargetDatabaseRec TTargetDatabases::FindByName(const std::string& name) const {
    const int i = IndexOfName(name);
    if (i < 0) throw std::runtime_error(Format("Unable to find target DBMS with name \"%s\".", {name}));
    return ParseEntry(Entries[i]);
}

} // namespace fw
