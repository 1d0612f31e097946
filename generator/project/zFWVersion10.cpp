#include "generator/project/zFWVersion10.h"

#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <utility>
#include <vector>

namespace fw {

namespace {

const char* const kCrLf = "\r\n";

// The table flags of a version-10 table become its extended properties: the replacements, made in
// this order and ignoring case, over the dictionary text.
const std::pair<const char*, const char*> kFlagReplacements[] = {
    {"<ROWSTOGENERATE", "<ep_ROWSTOGENERATE"},
    {"<GENERATETESTDATA", "<ep_GENERATETESTDATA"},
    {"<VISIBLEINPROJECT", "<ep_VISIBLEINPROJECT"},
    {"<EMPTYTABLE>1", "<ep_EMPTYTABLE>Yes"},
    {"<EMPTYTABLE>0", "<ep_EMPTYTABLE>No"},
    {"</ROWSTOGENERATE>", "</ep_ROWSTOGENERATE>"},
    {"</GENERATETESTDATA>", "</ep_GENERATETESTDATA>"},
    {"</VISIBLEINPROJECT>", "</ep_VISIBLEINPROJECT>"},
    {"</EMPTYTABLE>", "</ep_EMPTYTABLE>"},
    {"<ep_ROWSTOGENERATE", "<EXTRAPROPS><ep_ROWSTOGENERATE"},
    {"</ep_EMPTYTABLE>", "</ep_EMPTYTABLE></EXTRAPROPS>"},
};

const char* const kOldFillTypes[] = {
    "[ None ]",          // 0
    "Random date",       // 1
    "Random value using expression", // 2
    "File from directory",           // 3
    "Random boolean",    // 4
    "Value from list",   // 5, the pick list from FIXEDTEXT
    "Random number",     // 6
    "Random integer",    // 7
    "Value from list",   // 8
    "Random boolean",    // 9
    "Random text",       // 10
    "Value from parent field", // 11
    "Sequential integer",      // 12
    "Value from file",         // 13
    "Value from table",        // 14
};

std::string Element(const std::string& name, const std::string& encodedValue) {
    return "<" + name + ">" + encodedValue + "</" + name + ">";
}

// A number element only when the old file held a value: an empty number would fail the load, while
// a missing element takes the reader's default.
std::string NumberElement(const std::string& name, const std::string& encodedValue) {
    return Trim(encodedValue).empty() ? std::string() : Element(name, encodedValue);
}

// The folder part of a stored file path, separator included; old files hold Windows paths.
std::string FolderOf(const std::string& path) {
    const size_t p = path.find_last_of("\\/");
    return p == std::string::npos ? std::string() : path.substr(0, p + 1);
}

// The old generator elements of one column, each in its encoded (raw) form.
struct OldColumn {
    std::string raw(const std::string& name) const { return ReadOwnElementRaw(name, text, std::string()); }
    std::string value(const std::string& name) const { return DecodeXMLText(raw(name)); }
    std::string text;
};

void AppendGenerator(std::vector<std::string>& lines, const std::string& qualifiedTable,
                     const OldColumn& column, const std::string& dataDirectory) {
    const std::string code = column.value("FILLTYPE");
    const std::string fillType = Version10FillTypeName(code);

    // A value file of the old "data table" counts only when it lies in the data directory; a name
    // that would reach another folder names no such file.
    std::string externalFile, externalField;
    const std::string dataTable = column.value("DATATABLE");
    if (!dataTable.empty() && !dataDirectory.empty()) {
        const std::string name = dataTable + ".txt";
        if (SafeFileName(name) == name &&
            FileExists(IncludeTrailingPathDelimiter(dataDirectory) + name)) {
            externalFile = EncodeXMLText(name);
            const std::string field = column.value("DATATABLECOLUMN");
            externalField = UpperCase(Copy(field, 1, 5)) == "FIELD" ? column.raw("DATATABLECOLUMN")
                                                                     : std::string("Field 1");
        }
    }

    // A line whose elements were all left out is left out too.
    const auto add = [&lines](const std::string& line) {
        if (!line.empty()) lines.push_back(line);
    };
    lines.push_back("<ATTRIBUTEGENERATOR>");
    lines.push_back("<NAME></NAME>");
    lines.push_back("<ID>0</ID>");
    lines.push_back("<POSNR>0</POSNR>");
    if (!fillType.empty()) lines.push_back(Element("FILLTYPE", fillType));
    lines.push_back(Element("DPEXPRESSION", column.raw("DPEXPRESSION")));
    lines.push_back("<FORMULA></FORMULA>");
    lines.push_back(Element("PICKLISTITEMS", code == "5" ? column.raw("FIXEDTEXT") : column.raw("PICKLISTITEMS")));
    lines.push_back(Element("FWRANDOMFILE", EncodeXMLText(FolderOf(column.value("FWFILE")))));
    lines.push_back(Element("EXTERNALFILE", externalFile));
    lines.push_back(Element("EXTERNALFILEFIELD", externalField));
    lines.push_back(Element("DBTABLE", column.raw("DBTABLE")) + Element("DBTABLECOLUMN", column.raw("DBTABLECOLUMN")));
    lines.push_back("<DBVIEW></DBVIEW><DBVIEWCOLUMN></DBVIEWCOLUMN><DBQUERY></DBQUERY><DBQUERYCOLUMN></DBQUERYCOLUMN>");
    add(NumberElement("INTRANGETO", column.raw("INTRANGETO")) + NumberElement("INTRANGEFROM", column.raw("INTRANGEFROM")) +
        NumberElement("FLOATRANGETO", column.raw("FLOATRANGETO")) +
        NumberElement("FLOATRANGEFROM", column.raw("FLOATRANGEFROM")));
    lines.push_back("<FLOATSEED>1</FLOATSEED><FLOATINCREMENTBY>1</FLOATINCREMENTBY>");
    lines.push_back(Element("DATERANGETO", column.raw("DATERANGETO")) +
                    Element("DATERANGEFROM", column.raw("DATERANGEFROM")));
    add(NumberElement("INTSEED", column.raw("FWSEED")) + NumberElement("INTINCREMENTBY", column.raw("FWINCREMENTBY")));
    lines.push_back(Element("PARENTCOLUMN", column.raw("PARENTCOLUMN")));
    lines.push_back("<DATETIMESEQUENCESEED>2000-01-01 00:00:01</DATETIMESEQUENCESEED>"
                    "<DATETIMESEQUENCEINTERVALTYPE>3</DATETIMESEQUENCEINTERVALTYPE>"
                    "<DATETIMESEQUENCEINTERVAL>1</DATETIMESEQUENCEINTERVAL>"
                    "<LISTSELECTMODE>Random</LISTSELECTMODE>");
    add(NumberElement("NULLFILLFACTOR", column.raw("NULLFILLFACTOR")) +
                    Element("SINGLEUNIQUE", column.raw("SINGLEUNIQUE")) +
                    Element("SINGLEUNIQUECONSTRAINT", column.raw("SINGLEUNIQUECONSTRAINT")));
    lines.push_back("<USESAMEVALUEFROM>1</USESAMEVALUEFROM><USESAMEVALUETO>1</USESAMEVALUETO>");
    lines.push_back(Element("QUALIFIEDENTITYNAME", qualifiedTable));
    lines.push_back(Element("ATTRIBUTENAME", column.raw("NAME")));
    lines.push_back("<NAMEDGENERATORNAME></NAMEDGENERATORNAME><UNIQUEVALUESONLY>0</UNIQUEVALUESONLY>");
    lines.push_back("</ATTRIBUTEGENERATOR>");
}

} // namespace

std::string Version10FillTypeName(const std::string& oldCode) {
    for (int code = 0; code < static_cast<int>(std::size(kOldFillTypes)); ++code)
        if (oldCode == IntToStr(code)) return kOldFillTypes[code];
    return std::string();
}

std::string ConvertVersion10Text(const std::string& fileText, const std::string& dataDirectory) {
    const size_t settingsAt = fileText.find("<SETTINGS>");
    const size_t versionEndAt = fileText.find("</VERSION>");
    if (settingsAt == std::string::npos || versionEndAt == std::string::npos) return std::string();
    const std::string prefix = fileText.substr(0, settingsAt);
    const std::string suffix = fileText.substr(versionEndAt);

    int position = 0;
    const std::string settings = ReadElementRaw("SETTINGS", position, fileText, std::string());
    position = 0;
    const std::string dictionary = ReadElementRaw("DATADICT", position, fileText, std::string());

    std::string replaced = dictionary;
    for (const auto& [from, to] : kFlagReplacements)
        replaced = StringReplace(replaced, from, to, rfReplaceAll | rfIgnoreCase);

    std::vector<std::string> generators{"<ATTRIBUTEGENERATORS>"};
    int tablePosition = 0;
    for (;;) {
        const int before = tablePosition;
        const std::string table = ReadElementRaw("ENT", tablePosition, dictionary, std::string());
        if (tablePosition == before) break;
        // The table's own name and schema, never those of a nested column or key.
        const std::string name = ReadOwnElementRaw("NAME", table, std::string());
        const std::string schema = ReadOwnElementRaw("SCHEMA", table, std::string());
        const std::string qualified = schema.empty() ? name : schema + "." + name;
        int columnPosition = 0;
        for (;;) {
            const int columnBefore = columnPosition;
            OldColumn column;
            column.text = ReadElementRaw("ATTR", columnPosition, table, std::string());
            if (columnPosition == columnBefore) break;
            AppendGenerator(generators, qualified, column, dataDirectory);
        }
    }
    generators.push_back("</ATTRIBUTEGENERATORS>");

    std::string generatorText;
    for (size_t i = 0; i < generators.size(); ++i) {
        if (i > 0) generatorText += kCrLf;
        generatorText += generators[i];
    }

    const std::string parts[] = {prefix,      "<SETTINGS>", settings,      "</SETTINGS>", "<DATADICT>",
                                 replaced,    "</DATADICT>", generatorText, suffix};
    std::string text;
    for (const std::string& part : parts) {
        text += part;
        text += kCrLf;
    }
    return text;
}

} // namespace fw
