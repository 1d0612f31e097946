#include "generator/project/zFWVersion10.h"

#include "core/text/zXMLUtils.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlStrings.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <vector>

using namespace fw;

namespace {

// A fixture file's lines joined with CR LF, as a project file is read.
std::string FixtureText(const std::string& name) {
    TStringList lines;
    lines.LoadFromFile(fwtest::Fixture("project/" + name));
    return lines.Text();
}

} // namespace

TEST(Version10Conversion, FixtureConvertsToTheCurrentLayout) {
    // The data directory holds cities.txt but no missing.txt.
    const std::string converted = ConvertVersion10Text(FixtureText("version10.fwp"), fwtest::Fixture("project"));
    EXPECT_EQ(FixtureText("version10-converted.txt"), converted);
}

TEST(Version10Conversion, OldValuesAreDecodedOnceWhenRead) {
    const std::string converted = ConvertVersion10Text(FixtureText("version10.fwp"), fwtest::Fixture("project"));
    std::vector<std::string> generators;
    for (int position = 0;;) {
        const int before = position;
        const std::string generator = ReadElementRaw("ATTRIBUTEGENERATOR", position, converted, "");
        if (position == before) break;
        generators.push_back(generator);
    }
    ASSERT_EQ(5u, generators.size());
    int position = 0;
    // The old pick list held the literal text "&lt;Dr&gt;" (written encoded as "&amp;lt;...").
    EXPECT_EQ("Mr\r\nMrs &lt;Dr&gt;", ReadElement("PICKLISTITEMS", position, generators[1], ""));
    position = 0;
    EXPECT_EQ("[a<b|c&d]", ReadElement("DPEXPRESSION", position, generators[4], ""));
}

TEST(Version10Conversion, OldFillTypeCodes) {
    const std::pair<const char*, const char*> cases[] = {
        {"0", "[ None ]"},           {"1", "Random date"},
        {"2", "Random value using expression"},
        {"3", "File from directory"}, {"4", "Random boolean"},
        {"5", "Value from list"},    {"6", "Random number"},
        {"7", "Random integer"},     {"8", "Value from list"},
        {"9", "Random boolean"},     {"10", "Random text"},
        {"11", "Value from parent field"},
        {"12", "Sequential integer"}, {"13", "Value from file"},
        {"14", "Value from table"},  {"15", ""},
        {"07", ""},                  {"", ""},
    };
    for (const auto& [code, name] : cases) EXPECT_EQ(name, Version10FillTypeName(code)) << code;
}

TEST(Version10Conversion, DataTableColumnsAndMissingParts) {
    const std::string dir = fwtest::MakeTempDir("v10");
    fwtest::WriteFile(dir + "towns.txt", "a,b\r\n");
    const auto convert = [&dir](const std::string& dataTable, const std::string& column) {
        const std::string text = "<FILEFORMATVERSION>10</FILEFORMATVERSION><VERSION><SETTINGS></SETTINGS>"
                                 "<DATADICT><ENT><NAME>T</NAME><ATTR><NAME>C</NAME><FILLTYPE>13</FILLTYPE>"
                                 "<DATATABLE>" + dataTable + "</DATATABLE><DATATABLECOLUMN>" + column +
                                 "</DATATABLECOLUMN></ATTR></ENT></DATADICT></VERSION>";
        const std::string converted = ConvertVersion10Text(text, dir);
        int position = 0;
        const std::string file = ReadElement("EXTERNALFILE", position, converted, "?");
        position = 0;
        return file + "|" + ReadElement("EXTERNALFILEFIELD", position, converted, "?");
    };
    EXPECT_EQ("towns.txt|fieLD 3", convert("towns", "fieLD 3"));
    EXPECT_EQ("towns.txt|Field 1", convert("towns", "Town"));
    EXPECT_EQ("|", convert("villages", "Field 2"));
    EXPECT_EQ("|", convert("", "Field 2"));
    // A name that would reach another folder names no value file.
    EXPECT_EQ("|", convert("../v10/towns", "Field 2"));

    EXPECT_EQ("", ConvertVersion10Text("<VERSION><DATADICT></DATADICT></VERSION>", dir));
    EXPECT_EQ("", ConvertVersion10Text("<SETTINGS></SETTINGS>", dir));
}
