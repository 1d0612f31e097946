#include "core/model/zSLDatatypes.h"

#include "core/model/zDCR.h"
#include "core/definitions/zDatabaseSettings.h"
#include "core/definitions/zERDTypes.h"
#include "core/text/zStringUtils.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <vector>

namespace fw {

const char* const DatatypesFileHeader =
    "List Name;PhysName;PhysExtra;PhysAutoNumber;TypeGroup;DefLength;DefPrecision;Is Default Data Type;"
    "EnableAutoNumber;IsAutoNumber;FKPhysName;MaxLength;Synonyms;DefinitionID;ViewInDomainOnly;"
    "CreateAsType";

// --- template expansion -------------------------------------------------------------------------

namespace {

enum class Ph {
    Items,
    Precision,
    Length,
    SegmentSize,
    DTOptions,
    ArrayOptions,
    SubType,
    Seed,
    Increment,
    Unsigned,
    ZeroFill,
    AllowZeroLength,
    Expression,
    CharacterSet,
    Collation
};

struct PlaceholderName {
    const char* text;
    Ph ph;
};

// In the order in which they are tried at a "%": a longer placeholder before a shorter one that
// begins with the same letters.
const PlaceholderName kPlaceholders[] = {
    {"%ITEMS", Ph::Items},
    {"%P", Ph::Precision},
    {"%L", Ph::Length},
    {"%SEGMENTSIZE", Ph::SegmentSize},
    {"%DTOPT", Ph::DTOptions},
    {"%ARRAYOPTIONS", Ph::ArrayOptions},
    {"%SUBTYPE", Ph::SubType},
    {"%S", Ph::Seed},
    {"%I", Ph::Increment},
    {"%UNSIGNED", Ph::Unsigned},
    {"%ZEROFILL", Ph::ZeroFill},
    {"%ALLOWZEROLENGTH", Ph::AllowZeroLength},
    {"%EXPRESSION", Ph::Expression},
    {"%CHARACTERSET", Ph::CharacterSet},
    {"%COLLATION", Ph::Collation},
};

// The placeholder at the 0-based index of the text (ignoring case), or nullptr.
const PlaceholderName* PlaceholderAt(const std::string& text, size_t i) {
    if (text[i] != '%') return nullptr;
    for (const PlaceholderName& p : kPlaceholders) {
        size_t k = 0;
        while (p.text[k] != '\0' && i + k < text.size() && AsciiUpper(text[i + k]) == p.text[k])
            ++k;
        if (p.text[k] == '\0') return &p;
    }
    return nullptr;
}

bool HasValue(Ph ph, const TPhysicalTypeValues& v) {
    switch (ph) {
    case Ph::Length: {
        const std::string length = Trim(v.Length);
        return !length.empty() && length != "0";
    }
    case Ph::Precision:
        return v.Precision > 0;
    case Ph::Seed:
        return v.Seed != 0;
    case Ph::Increment:
        return v.Increment != 0;
    case Ph::Unsigned:
        return v.Unsigned;
    case Ph::ZeroFill:
        return v.ZeroFill;
    case Ph::AllowZeroLength:
        return v.AllowZeroLength;
    case Ph::Items:
        return !v.Items.empty();
    case Ph::Expression:
        return !v.Expression.empty();
    case Ph::CharacterSet:
        return !v.CharacterSet.empty();
    case Ph::Collation:
        return !v.Collation.empty();
    case Ph::SubType:
        return !v.SubType.empty();
    case Ph::SegmentSize:
        return !v.SegmentSize.empty();
    case Ph::DTOptions:
        return !v.DTOptions.empty();
    case Ph::ArrayOptions:
        return !v.ArrayOptions.empty();
    }
    return false;
}

std::string ValueText(Ph ph, const TPhysicalTypeValues& v) {
    switch (ph) {
    case Ph::Length:
        return v.Length;
    case Ph::Precision:
        return IntToStr(v.Precision);
    case Ph::Seed:
        return IntToStr(v.Seed);
    case Ph::Increment:
        return IntToStr(v.Increment);
    case Ph::Unsigned:
        return "UNSIGNED";
    case Ph::ZeroFill:
        return "ZEROFILL";
    case Ph::AllowZeroLength:
        return "True";
    case Ph::Items:
        return v.Items;
    case Ph::Expression:
        return v.Expression;
    case Ph::CharacterSet:
        return "CHARACTER SET " + v.CharacterSet;
    case Ph::Collation:
        return "COLLATE " + v.Collation;
    case Ph::SubType:
        return "SUB_TYPE " + v.SubType;
    case Ph::SegmentSize:
        return "SEGMENT SIZE " + v.SegmentSize;
    case Ph::DTOptions:
        return v.DTOptions;
    case Ph::ArrayOptions:
        return v.ArrayOptions;
    }
    return std::string();
}

// Whether the text holds a placeholder, and whether one of them has a value.
void ScanPlaceholders(const std::string& text, const TPhysicalTypeValues& values, bool& present,
                      bool& anyValue) {
    for (size_t i = 0; i < text.size(); ++i) {
        const PlaceholderName* p = PlaceholderAt(text, i);
        if (!p) continue;
        present = true;
        if (HasValue(p->ph, values)) anyValue = true;
        i += std::string(p->text).size() - 1;
    }
}

// One pass over template text: placeholders become their values, and with unescape "~[" and "~]"
// become brackets. Values are copied as they are and never scanned again.
std::string SubstituteText(const std::string& text, const TPhysicalTypeValues& values, bool unescape) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (const PlaceholderName* p = PlaceholderAt(text, i)) {
            out += ValueText(p->ph, values);
            i += std::string(p->text).size() - 1;
        } else if (unescape && text[i] == '~' && i + 1 < text.size() &&
                   (text[i + 1] == '[' || text[i + 1] == ']')) {
            out += text[++i];
        } else {
            out += text[i];
        }
    }
    return out;
}

// The first complete top-level section at or after the 0-based index from: the 0-based indexes of
// its "[" and its "]". A bracket preceded by "~" neither opens nor closes a section.
bool FindSectionFrom(const std::string& text, size_t from, size_t& open, size_t& close) {
    char prev = from > 0 ? text[from - 1] : '\0';
    bool inside = false;
    int depth = 0;
    for (size_t i = from; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '[' && prev != '~') {
            if (!inside) {
                inside = true;
                open = i;
                depth = 0;
            } else {
                ++depth;
            }
        } else if (c == ']' && prev != '~' && inside) {
            if (depth == 0) {
                close = i;
                return true;
            }
            --depth;
        }
        prev = c;
    }
    return false;
}

// The closing bracket of every section-opening bracket of the text (npos for an opening bracket
// that no bracket closes, and for every other character), found in one pass. A bracket preceded
// by "~" neither opens nor closes a section; a closing bracket with no open section is text.
std::vector<size_t> MatchSections(const std::string& text) {
    constexpr size_t npos = std::string::npos;
    std::vector<size_t> match(text.size(), npos);
    std::vector<size_t> open;
    for (size_t i = 0; i < text.size(); ++i) {
        const bool escaped = i > 0 && text[i - 1] == '~';
        if (escaped) continue;
        if (text[i] == '[') {
            open.push_back(i);
        } else if (text[i] == ']' && !open.empty()) {
            match[open.back()] = i;
            open.pop_back();
        }
    }
    return match;
}

bool IsOpeningBracket(const std::string& text, size_t i) {
    return text[i] == '[' && (i == 0 || text[i - 1] != '~');
}

// The text cut into its top-level parts: template text and the inner texts of optional sections.
struct Segment {
    bool section;
    std::string text;
};

std::vector<Segment> SplitSections(const std::string& text) {
    std::vector<Segment> segments;
    size_t pos = 0, open = 0, close = 0;
    while (pos < text.size() && FindSectionFrom(text, pos, open, close)) {
        if (open > pos) segments.push_back({false, text.substr(pos, open - pos)});
        segments.push_back({true, text.substr(open + 1, close - open - 1)});
        pos = close + 1;
    }
    if (pos < text.size()) segments.push_back({false, text.substr(pos)});
    return segments;
}

} // namespace

// One pass to tell which sections stay, one to write the text: nothing is copied per level and
// nothing recurses, so memory and time stay linear however deep the sections are nested. A section
// stays when a placeholder of its own text (outside its inner sections) has a value and the section
// around it stays; the first opening bracket of the top level that no bracket closes makes the rest
// of the text plain text.
std::string ExpandPhysicalType(const std::string& templ, const TPhysicalTypeValues& values, bool optional) {
    constexpr size_t npos = std::string::npos;
    if (templ.empty()) return std::string();
    const std::vector<size_t> match = MatchSections(templ);

    // Where the top level stops having sections.
    size_t plainFrom = templ.size();
    for (size_t i = 0; i < templ.size(); ++i) {
        if (!IsOpeningBracket(templ, i)) continue;
        if (match[i] == npos) {
            plainFrom = i;
            break;
        }
        i = match[i]; // over a whole top-level section
    }

    // Whether each section (by its opening bracket), and the top level, has a placeholder with a
    // value in its own text.
    std::vector<bool> ownValue(templ.size(), false);
    bool topValue = false;
    {
        std::vector<size_t> open;
        for (size_t i = 0; i < templ.size(); ++i) {
            if (i < plainFrom && IsOpeningBracket(templ, i) && match[i] != npos) {
                open.push_back(i);
                continue;
            }
            if (!open.empty() && i == match[open.back()]) {
                open.pop_back();
                continue;
            }
            if (const PlaceholderName* p = PlaceholderAt(templ, i)) {
                if (HasValue(p->ph, values)) {
                    if (open.empty())
                        topValue = true;
                    else
                        ownValue[open.back()] = true;
                }
                i += std::string(p->text).size() - 1;
            }
        }
    }
    if (optional && !topValue) return std::string();

    std::string out;
    std::vector<size_t> open; // the sections the position lies in
    size_t dropped = 0;       // how many of them are dropped
    for (size_t i = 0; i < templ.size(); ++i) {
        if (i < plainFrom && IsOpeningBracket(templ, i) && match[i] != npos) {
            open.push_back(i);
            if (dropped > 0 || !ownValue[i]) ++dropped;
            continue;
        }
        if (!open.empty() && i == match[open.back()]) {
            if (dropped > 0) --dropped;
            open.pop_back();
            continue;
        }
        if (dropped > 0) continue;
        if (const PlaceholderName* p = PlaceholderAt(templ, i)) {
            out += ValueText(p->ph, values);
            i += std::string(p->text).size() - 1;
        } else if (templ[i] == '~' && i + 1 < templ.size() && (templ[i + 1] == '[' || templ[i + 1] == ']')) {
            out += templ[++i];
        } else {
            out += templ[i];
        }
    }
    return out;
}

std::string ReplaceTypePlaceholders(const std::string& text, const TPhysicalTypeValues& values,
                                    bool optional) {
    if (optional) {
        bool present = false, anyValue = false;
        ScanPlaceholders(text, values, present, anyValue);
        if (!anyValue) return std::string();
    }
    return SubstituteText(text, values, false);
}

std::string FindOptionalSection(const std::string& text, int* start, int* length) {
    size_t open = 0, close = 0;
    if (!FindSectionFrom(text, 0, open, close)) {
        if (start) *start = 0;
        if (length) *length = 0;
        return text;
    }
    if (start) *start = int(open) + 1;
    if (length) *length = int(close - open) + 1;
    return text.substr(open + 1, close - open - 1);
}

std::string UnescapeBrackets(const std::string& text) {
    return StringReplace(StringReplace(text, "~[", "[", rfReplaceAll), "~]", "]", rfReplaceAll);
}

// --- type families ------------------------------------------------------------------------------

bool GetTypeFamily(const std::string& name, TStringList& list) {
    static const std::vector<std::vector<const char*>> families = {
        {"INTEGER", "INT", "INT2", "INT4", "INT8", "TINYINT", "MEDIUMINT", "SMALLINT", "BIGINT", "LARGEINT"},
        {"VARCHAR2", "VARCHAR", "CHAR", "NVARCHAR", "NCHAR", "TEXT", "TXT", "STRING", "CHARACTER",
         "CHAR VARYING", "CHARACTER VARYING", "LONGTEXT", "MEMO", "NTEXT"},
        {"BLOB", "CLOB", "NCLOB", "BINARY", "VARBINARY", "BINARY VARYING", "LONGBINARY", "IMAGE", "LONG",
         "LONG RAW", "BYTES", "VARBYTES"},
        {"BOOLEAN", "BOOL", "BIT", "INTEGER", "INT", "TINYINT", "CHAR"},
        {"DATETIME", "DATE", "TIME", "TIMESTAMP", "TIME WITH TIMEZONE", "TIMESTAMP WITH TIMEZONE",
         "DATE WITH TIMEZONE", "DATETIME WITH TIMEZONE", "SMALLDATETIME", "YEAR"},
        {"COUNTER", "SERIAL", "AUTONUMBER", "SERIAL8", "AUTOINC", "AUTOINCREMENT", "IDENTITY", "INTEGER",
         "INT", "INT8", "INT4", "INT2", "TINYINT"},
        {"NUMERIC", "DECIMAL", "NUMBER", "DEC", "DOUBLE", "DOUBLE PRECISION", "FLOAT", "FLOAT4", "FLOAT8",
         "REAL", "MONEY", "SMALLMONEY", "CURRENCY", "CURDOUBLE"},
    };
    const std::string upper = UpperCase(name);
    for (const auto& family : families) {
        for (const char* member : family) {
            if (upper != member) continue;
            for (const char* m : family)
                list.Add(m);
            return true;
        }
    }
    return false;
}

// --- TSLDatatypes ---------------------------------------------------------------------------------

namespace {

// An integer field: a valid integer as such, otherwise the number its leading digits form (0
// when there are none).
int32_t TolerantInt(const std::string& text) {
    int value = 0;
    if (TryStrToInt(text, value)) return value;
    size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
    int64_t n = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
        if (n <= INT32_MAX) n = n * 10 + (text[i] - '0');
    if (negative) n = -n;
    if (n > INT32_MAX) return INT32_MAX;
    if (n < INT32_MIN) return INT32_MIN;
    return int32_t(n);
}

uint32_t Capabilities(const TDefRec& d) {
    uint32_t bits = 0;
    auto has = [](const std::string& text, const char* ph) { return Pos(ph, text) > 0; };
    if (has(d.PhysName, "%L")) bits |= dtcLength;
    if (has(d.PhysName, "%P")) bits |= dtcPrecision;
    if (has(d.PhysExtra, "%ZEROFILL")) bits |= dtcZeroFill;
    if (has(d.PhysExtra, "%UNSIGNED")) bits |= dtcUnsigned;
    if (has(d.PhysAutoNumber, "%S")) bits |= dtcSeed;
    if (has(d.PhysAutoNumber, "%I")) bits |= dtcIncrement;
    if (has(d.PhysName, "%ITEMS")) bits |= dtcItems;
    if (d.EnableAutoNumber) bits |= dtcAutoNumber;
    if (has(d.PhysExtra, "%ALLOWZEROLENGTH")) bits |= dtcAllowZeroLength;
    if (has(d.PhysName, "%EXPRESSION") || has(d.PhysExtra, "%EXPRESSION")) bits |= dtcExpression;
    if (has(d.PhysExtra, "%CHARACTERSET")) bits |= dtcCharacterSet;
    if (has(d.PhysExtra, "%SUBTYPE")) bits |= dtcSubType;
    if (has(d.PhysExtra, "%SEGMENTSIZE")) bits |= dtcSegmentSize;
    if (has(d.PhysExtra, "%DTOPT")) bits |= dtcDTOptions;
    if (has(d.PhysExtra, "%ARRAYOPTIONS")) bits |= dtcArrayOptions;
    if (has(d.PhysExtra, "%COLLATION")) bits |= dtcCollation;
    return bits;
}

bool SynonymsHold(const std::string& synonyms, const std::string& name) {
    TStringList items;
    SplitToStrings(items, synonyms, ",");
    for (const std::string& item : items)
        if (AnsiSameText(item, name)) return true;
    return false;
}

} // namespace

TSLDatatypes::TSLDatatypes() = default;

void TSLDatatypes::LoadFromFile(const std::string& fileName) {
    TStringList::LoadFromFile(fileName);
    for (int i = Count() - 1; i >= 0; --i)
        if (Trim(Strings(i)).empty()) Delete(i);
    if (Count() > 0 && StartsWithText(Strings(0), "List Name;")) Delete(0);
    RebuildIndexes();
}

void TSLDatatypes::SaveToFile(const std::string& fileName) const {
    TStringList lines;
    lines.Add(DatatypesFileHeader);
    int previousGroup = -1;
    for (const std::string& line : *this) {
        const TDefRec def = ParseDefinition(line);
        const int group = TypeGroupIndex(def.TypeGroup);
        if (group != previousGroup) lines.Add(std::string());
        previousGroup = group;
        lines.Add(FormatDefinition(def));
    }
    lines.SaveToFile(fileName);
}

void TSLDatatypes::RebuildIndexes() {
    CapabilityUnion = 0;
    ListNames.Clear();
    NamesAndSynonyms.Clear();
    for (const std::string& line : *this) {
        const TDefRec def = ParseDefinition(line);
        ListNames.Add(def.ListName);
        CapabilityUnion |= Capabilities(def);
        NamesAndSynonyms.Add(def.ListName);
        if (!Trim(def.Synonyms).empty()) {
            TStringList synonyms;
            SplitToStrings(synonyms, def.Synonyms, ",");
            for (const std::string& synonym : synonyms)
                NamesAndSynonyms.Add(synonym);
        }
    }
}

TDefRec TSLDatatypes::ParseDefinition(const std::string& line) {
    TStringList f;
    SplitToStrings(f, line, ";");
    auto text = [&f](int i) { return i < f.Count() ? f[i] : std::string(); };
    TDefRec d;
    d.ListName = text(0);
    d.PhysName = text(1);
    d.PhysExtra = text(2);
    d.PhysAutoNumber = text(3);
    d.TypeGroup = text(4);
    d.DefLength = TolerantInt(text(5));
    d.DefPrecision = TolerantInt(text(6));
    d.IsDefaultDataType = TextToBool(text(7));
    d.EnableAutoNumber = TextToBool(text(8));
    d.IsAutoNumber = TextToBool(text(9));
    d.FKPhysName = text(10);
    d.MaxLength = TolerantInt(text(11));
    d.Synonyms = text(12);
    d.DefinitionID = TolerantInt(text(13));
    d.ViewInDomainOnly = TextToBool(text(14));
    d.CreateAsType = TextToBool(text(15));
    return d;
}

std::string TSLDatatypes::FormatDefinition(const TDefRec& d) {
    const std::string parts[] = {d.ListName,
                                 d.PhysName,
                                 d.PhysExtra,
                                 d.PhysAutoNumber,
                                 d.TypeGroup,
                                 IntToStr(d.DefLength),
                                 IntToStr(d.DefPrecision),
                                 BoolToDigit(d.IsDefaultDataType),
                                 BoolToDigit(d.EnableAutoNumber),
                                 BoolToDigit(d.IsAutoNumber),
                                 d.FKPhysName,
                                 IntToStr(d.MaxLength),
                                 d.Synonyms,
                                 IntToStr(d.DefinitionID),
                                 BoolToDigit(d.ViewInDomainOnly),
                                 BoolToDigit(d.CreateAsType)};
    std::string line = parts[0];
    for (size_t i = 1; i < std::size(parts); ++i)
        line += ";" + parts[i];
    return line;
}

TDefRec TSLDatatypes::GetDefinition(int index) const {
    if (index < 0 || index >= Count())
        throw std::runtime_error("List index out of bounds (" + IntToStr(index) + ").");
    return ParseDefinition(Strings(index));
}

int TSLDatatypes::IndexOfListName(const std::string& name) const {
    return ListNames.IndexOf(name);
}

int TSLDatatypes::IndexOfNameOrSynonym(const std::string& name) const {
    for (int i = 0; i < Count(); ++i)
        if (AnsiSameText(ParseDefinition(Strings(i)).ListName, name)) return i;
    for (int i = 0; i < Count(); ++i)
        if (SynonymsHold(ParseDefinition(Strings(i)).Synonyms, name)) return i;
    return -1;
}

int TSLDatatypes::IndexOfDefinitionID(int definitionID) const {
    for (int i = 0; i < Count(); ++i)
        if (ParseDefinition(Strings(i)).DefinitionID == definitionID) return i;
    return -1;
}

std::string TSLDatatypes::FindListNameBySynonym(const std::string& name) const {
    for (const std::string& line : *this) {
        const TDefRec def = ParseDefinition(line);
        if (SynonymsHold(def.Synonyms, name)) return def.ListName;
    }
    return std::string();
}

TDefRec TSLDatatypes::GetDefinitionByName(const std::string& listName) const {
    const int i = IndexOfListName(listName);
    if (i < 0 || i >= Count())
        throw std::runtime_error(Format("Data type with list name \"%s\" not found.", {listName}));
    return GetDefinition(i);
}

TDefRec TSLDatatypes::GetDefinitionByNameOrSynonym(const std::string& name) const {
    int i = IndexOfListName(name);
    if (i < 0) {
        const std::string listName = FindListNameBySynonym(name);
        if (!listName.empty()) i = IndexOfListName(listName);
    }
    if (i < 0 || i >= Count())
        throw std::runtime_error(Format("Data type with list name \"%s\" not found.", {name}));
    return GetDefinition(i);
}

bool TSLDatatypes::GetDefaultDefinition(TDefRec& def) const {
    for (const std::string& line : *this) {
        TDefRec d = ParseDefinition(line);
        if (d.IsDefaultDataType) {
            def = d;
            return true;
        }
    }
    def = TDefRec();
    return false;
}

std::string TSLDatatypes::GetAutoNumberTypeName() const {
    std::string name;
    for (const std::string& line : *this) {
        const TDefRec def = ParseDefinition(line);
        if (def.IsAutoNumber) name = def.ListName;
    }
    return name;
}

void TSLDatatypes::GetListNames(TStringList& list) const {
    for (const std::string& line : *this)
        list.Add(ParseDefinition(line).ListName);
}

bool TSLDatatypes::IsNumericType(const std::string& name) const {
    const int i = IndexOfListName(name);
    if (i < 0 || i >= Count()) return false;
    const TTypeGroup group = TypeGroupIndex(GetDefinition(i).TypeGroup);
    return group == tgExactNumeric || group == tgApproximateNumeric;
}

bool TSLDatatypes::IsCreateAsType(const std::string& name) const {
    const int i = IndexOfListName(name);
    return i >= 0 && i < Count() && GetDefinition(i).CreateAsType;
}

bool TSLDatatypes::LengthRequired(const std::string& name) const {
    const int i = IndexOfListName(name);
    if (i < 0 || i >= Count()) return false;
    for (const Segment& segment : SplitSections(GetDefinition(i).PhysName)) {
        if (segment.section) continue;
        for (size_t k = 0; k < segment.text.size(); ++k) {
            const PlaceholderName* p = PlaceholderAt(segment.text, k);
            if (!p) continue;
            if (p->ph == Ph::Length) return true;
            k += std::string(p->text).size() - 1;
        }
    }
    return false;
}

bool TSLDatatypes::PrecisionRequired(const std::string& name, const std::string& lengthText) const {
    const int i = IndexOfListName(name);
    if (i < 0 || i >= Count()) return false;
    const std::string physName = GetDefinition(i).PhysName;
    if (Pos("%P", physName) == 0) return false;
    TPhysicalTypeValues values;
    values.Length = lengthText;
    values.Precision = 0;
    return Pos(",0", ExpandPhysicalType(physName, values)) > 0;
}

uint32_t TSLDatatypes::GetCapabilities(const std::string& name) const {
    const int i = IndexOfListName(name);
    if (i < 0 || i >= Count()) return 0;
    return Capabilities(GetDefinition(i));
}

void TSLDatatypes::ResolveDataType(int definitionID, const std::string& foreignName, TDefRec& def,
                                   std::string& message) const {
    message.clear();
    if (definitionID > 0) {
        const int i = IndexOfDefinitionID(definitionID);
        if (i >= 0) {
            def = GetDefinition(i);
            return;
        }
    }
    int i = IndexOfListName(foreignName);
    if (i >= 0 && i < Count()) {
        def = GetDefinition(i);
        return;
    }
    const std::string synonymOf = FindListNameBySynonym(foreignName);
    if (!synonymOf.empty() && (i = IndexOfListName(synonymOf)) >= 0 && i < Count()) {
        def = GetDefinition(i);
        return;
    }
    TStringList family;
    if (GetTypeFamily(foreignName, family)) {
        for (const std::string& member : family) {
            i = IndexOfListName(member);
            if (i >= 0 && i < Count()) {
                def = GetDefinition(i);
                return;
            }
        }
    }
    GetDefaultDefinition(def);
    message = "No exact match found for source data type \"" + foreignName +
              "\". Overall default data type will be used:\"" + def.ListName + "\".";
}

std::string TSLDatatypes::GetPhysicalText(const std::string& listName, bool autoNumber,
                                          const TPhysicalTypeValues& values) const {
    const int i = IndexOfListName(listName);
    if (i < 0 || i >= Count()) return std::string();
    const TDefRec def = GetDefinition(i);
    std::string text = ExpandPhysicalType(def.PhysName, values);
    if (!Trim(def.PhysExtra).empty()) text += ExpandPhysicalType(def.PhysExtra, values);
    if (autoNumber && !Trim(def.PhysAutoNumber).empty())
        text += ExpandPhysicalType(def.PhysAutoNumber, values);
    return text;
}

std::string TSLDatatypes::GetPhysicalName(const std::string& listName,
                                          const TPhysicalTypeValues& values) const {
    const int i = IndexOfListName(listName);
    if (i < 0 || i >= Count()) return std::string();
    const TDefRec def = GetDefinition(i);
    const std::string name = ExpandPhysicalType(def.PhysName, values);
    return name == "AS" ? def.ListName : name;
}

std::string TSLDatatypes::GetAutoNumberText(const std::string& listName, bool autoNumber,
                                            const TPhysicalTypeValues& values) const {
    if (!autoNumber) return std::string();
    const int i = IndexOfListName(listName);
    if (i < 0 || i >= Count()) return std::string();
    const TDefRec def = GetDefinition(i);
    if (Trim(def.PhysAutoNumber).empty()) return std::string();
    return ExpandPhysicalType(def.PhysAutoNumber, values);
}

// --- conversion rules ----------------------------------------------------------------------------

const char* const DataTypeConversionRulesExt = ".dcr";
const char* const FunctionConversionRulesExt = ".fcr";

namespace {

// The fields of a rule line, untrimmed.
TStringList RuleFields(const std::string& line) {
    TStringList fields;
    SplitString(line, fields, ";");
    return fields;
}

std::string TrimmedField(const TStringList& fields, int index) {
    return index < fields.Count() ? Trim(fields[index]) : std::string();
}

// Replaces the list by the rule lines of the file whose source is the DBMS id.
void LoadRuleLines(TStringList& rules, const std::string& fileName, const std::string& sourceDBID) {
    rules.LoadFromFile(fileName);
    for (int i = rules.Count() - 1; i >= 0; --i)
        if (Trim(rules[i]).empty()) rules.Delete(i);
    if (rules.Count() > 0 && StartsStr("Source", rules[0])) rules.Delete(0);
    const std::string source = Trim(sourceDBID);
    for (int i = rules.Count() - 1; i >= 0; --i)
        if (!SameText(TrimmedField(RuleFields(rules[i]), 0), source)) rules.Delete(i);
}

// An integer bound: 0 when empty, else its value, else the value of its leading digits (0 when it
// has none; a run of digits too long for an integer gives the largest integer).
int32_t BoundValue(const std::string& bound) {
    if (bound.empty()) return 0;
    int value = 0;
    if (TryStrToInt(bound, value)) return value;
    int64_t digits = 0;
    for (char c : bound) {
        if (c < '0' || c > '9') break;
        digits = std::min<int64_t>(digits * 10 + (c - '0'), 2147483647);
    }
    return static_cast<int32_t>(digits);
}

// The conversion text without its "+" and "-" signs.
std::string WithoutSigns(const std::string& conversion) {
    std::string rest;
    for (char c : conversion)
        if (c != '+' && c != '-') rest += c;
    return rest;
}

bool HasSign(const std::string& conversion) {
    return conversion.find_first_of("+-") != std::string::npos;
}

// A trailing "()" or "[]" of the text, or the empty text.
std::string TrailingPair(const std::string& text) {
    if (EndsStr("()", text) || EndsStr("[]", text)) return text.substr(text.size() - 2);
    return std::string();
}

// Whether a character may continue a function name (letters of any script included).
bool IsNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
           c == '$' || c == '#' || u >= 0x80;
}

// The text after the source function at the start of the function text (leading blanks of the
// text skipped). A source written with "()" or "[]" also finds its bare name, so that the
// arguments of a call are kept. False when the text does not begin with the source.
bool RestAfterSource(const std::string& functionText, const std::string& source, std::string& rest) {
    const std::string text = TrimLeft(functionText);
    std::string name = source;
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!name.empty() && StartsWithText(text, name)) {
            rest = text.substr(name.size());
            return true;
        }
        const std::string pair = TrailingPair(name);
        if (pair.empty()) break;
        name = TrimRight(name.substr(0, name.size() - 2));
    }
    rest.clear();
    return false;
}

} // namespace

void TSLDataTypeConversionRules::LoadRules(const std::string& fileName, const std::string& sourceDBID) {
    LoadRuleLines(*this, fileName, sourceDBID);
    SortRules();
}

bool TSLDataTypeConversionRules::LoadDefinitionRules(const std::string& dbid, const std::string& sourceDBID) {
    Clear();
    const std::string fileName = DatabaseDefinitionFile(dbid, DataTypeConversionRulesExt);
    if (fileName.empty()) return false;
    LoadRules(fileName, sourceDBID);
    return true;
}

void TSLDataTypeConversionRules::SortRules() {
    // A stable sort by TDCRLine::Compare: the order that repeated passes of swapping neighbours
    // that compare as 1 would give.
    struct Entry {
        std::unique_ptr<TDCRLine> rule;
        std::string line;
    };
    std::vector<Entry> entries;
    entries.reserve(Count());
    for (const std::string& line : *this) {
        auto rule = std::make_unique<TDCRLine>(nullptr);
        rule->SetRuleLine(line);
        entries.push_back(Entry{std::move(rule), line});
    }
    std::stable_sort(entries.begin(), entries.end(),
                     [](const Entry& a, const Entry& b) { return a.rule->Compare(*b.rule) < 0; });
    for (int i = 0; i < Count(); ++i)
        SetStrings(i, entries[i].line);
}

int TSLDataTypeConversionRules::FindRule(const std::string& typeName, int start) const {
    const std::string name = Trim(typeName);
    for (int i = std::max(start, 0); i < Count(); ++i)
        if (SameText(TrimmedField(RuleFields(Strings(i)), 1), name)) return i;
    return -1;
}

TDataTypeConversionRule TSLDataTypeConversionRules::GetRule(int index) const {
    const TStringList fields = RuleFields(Strings(index));
    TDataTypeConversionRule rule;
    rule.SourceDBID = TrimmedField(fields, 0);
    rule.SourceDataType = TrimmedField(fields, 1);
    rule.LengthRangeFrom = TrimmedField(fields, 2);
    rule.LengthRangeFromText = fields.Count() > 2 ? fields[2] : std::string();
    rule.LengthRangeTo = TrimmedField(fields, 3);
    rule.DestinationDataType = TrimmedField(fields, 4);
    rule.LengthConversion = TrimmedField(fields, 5);
    rule.PrecisionConversion = TrimmedField(fields, 6);
    rule.RangeFrom = fields.Count() > 2 ? BoundValue(rule.LengthRangeFrom) : -1;
    rule.RangeTo = fields.Count() > 3 ? BoundValue(rule.LengthRangeTo) : -1;
    return rule;
}

bool TSLDataTypeConversionRules::ConvertDataType(const std::string& sourceType, const std::string& length,
                                                 int precision, std::string& newType, std::string& newLength,
                                                 int& newPrecision) const {
    newType = sourceType;
    newLength = length;
    newPrecision = precision;
    int lengthValue = 0;
    const bool positiveLength = TryStrToInt(length, lengthValue) && lengthValue > 0;
    for (int index = FindRule(sourceType, 0); index >= 0; index = FindRule(sourceType, index + 1)) {
        const TDataTypeConversionRule rule = GetRule(index);
        if (rule.DestinationDataType.empty()) continue;
        bool matches = false;
        if (!positiveLength) {
            matches = rule.LengthRangeFrom.empty() || SameText(length, rule.LengthRangeFrom);
        } else if (AllDigits(rule.LengthRangeFrom)) {
            const int from = rule.RangeFrom;
            const int to = rule.RangeTo;
            if (from >= 0 && to >= 0)
                matches = (from <= lengthValue && lengthValue <= to) || (from == 0 && to == 0) ||
                          (lengthValue >= from && to == 0);
            else if (from >= 0)
                matches = lengthValue >= from;
        }
        if (!matches) continue;
        newType = rule.DestinationDataType;
        newPrecision = ConvertPrecision(precision, rule.PrecisionConversion);
        newLength = ConvertLength(length, rule.LengthConversion, newPrecision);
        return true;
    }
    return false;
}

std::string TSLDataTypeConversionRules::ConvertLength(const std::string& length,
                                                      const std::string& conversion, int precision) {
    if (conversion.empty()) return length;
    if (!HasSign(conversion)) return conversion;
    int64_t value = 0;
    if (!TryStrToInt64(length, value)) return conversion;
    const std::string rest = WithoutSigns(conversion);
    int64_t amount = 0;
    if (IsDigits(rest)) {
        if (!TryStrToInt64(rest, amount)) return conversion;
    } else if (SameText(rest, "PREC")) {
        amount = precision;
    } else {
        return conversion;
    }
    const bool add = conversion.find('+') != std::string::npos;
    int64_t result = 0;
    // A result out of range keeps the conversion text rather than wrapping.
    if (add ? __builtin_add_overflow(value, amount, &result) : __builtin_sub_overflow(value, amount, &result))
        return conversion;
    return IntToStr(result);
}

int TSLDataTypeConversionRules::ConvertPrecision(int precision, const std::string& conversion) {
    if (conversion.empty()) return precision;
    int value = 0;
    if (HasSign(conversion)) {
        const std::string rest = WithoutSigns(conversion);
        int amount = 0;
        if (IsDigits(rest) && TryStrToInt(rest, amount)) {
            const int64_t result = conversion.find('+') != std::string::npos ? int64_t(precision) + amount
                                                                             : int64_t(precision) - amount;
            if (result >= INT32_MIN && result <= INT32_MAX) return static_cast<int>(result);
        }
        return TryStrToInt(conversion, value) ? value : precision;
    }
    return TryStrToInt(conversion, value) ? value : precision;
}

void TSLFunctionConversionRules::LoadRules(const std::string& fileName, const std::string& sourceDBID) {
    LoadRuleLines(*this, fileName, sourceDBID);
}

bool TSLFunctionConversionRules::LoadDefinitionRules(const std::string& dbid, const std::string& sourceDBID) {
    Clear();
    const std::string fileName = DatabaseDefinitionFile(dbid, FunctionConversionRulesExt);
    if (fileName.empty()) return false;
    LoadRules(fileName, sourceDBID);
    return true;
}

TFunctionConversionRule TSLFunctionConversionRules::GetRule(int index) const {
    const TStringList fields = RuleFields(Strings(index));
    TFunctionConversionRule rule;
    rule.SourceDBID = TrimmedField(fields, 0);
    rule.SourceFunction = TrimmedField(fields, 1);
    rule.DestinationFunction = TrimmedField(fields, 2);
    return rule;
}

int TSLFunctionConversionRules::FindRule(const std::string& functionText, int start) const {
    const std::string text = NormalizeRoutineName(functionText);
    int candidate = -1;
    for (int i = std::max(start, 0); i < Count(); ++i) {
        const std::string source = NormalizeRoutineName(GetRule(i).SourceFunction);
        // A rule without a function name would match every text.
        if (source.empty()) continue;
        if (source == text) return i;
        // A prefix counts only when the name ends there: "DATE" begins "DATE(X)" and "DATE+1", not
        // "DATEDIFF(A,B)".
        if (StartsStr(source, text) && !IsNameChar(text[source.size()])) candidate = i;
    }
    return candidate;
}

bool TSLFunctionConversionRules::ConvertFunction(const std::string& functionText,
                                                 std::string& converted) const {
    converted = functionText;
    for (int index = FindRule(functionText, 0); index >= 0; index = FindRule(functionText, index + 1)) {
        const TFunctionConversionRule rule = GetRule(index);
        if (!rule.DestinationFunction.empty()) {
            std::string destination = rule.DestinationFunction;
            const std::string pair = TrailingPair(destination);
            if (!pair.empty()) destination.resize(destination.size() - 2);
            std::string rest;
            RestAfterSource(functionText, rule.SourceFunction, rest);
            if (rest == "()" || rest == "[]") rest.clear();
            converted = (!pair.empty() && rest.empty()) ? destination + pair : destination + rest;
            return true;
        }
        if (!rule.SourceFunction.empty()) {
            converted.clear();
            return true;
        }
    }
    return false;
}

} // namespace fw
