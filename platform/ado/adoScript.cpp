#include "platform/ado/adoScript.h"

#include "platform/dbisam/dbisamSQL.h"
#include "platform/rtl/rtlStrings.h"

#include <stdexcept>

namespace fw {

namespace {

bool IsPropertyStatement(const TDBISAMStatement& s) {
    return !s.tokens.empty() && s.tokens[0].IsKeyword("PROPERTY");
}

// PROPERTY [table][.[column]] 'name' = 'value'
void SetPropertyFromStatement(TADOConnection& connection, const TDBISAMStatement& s) {
    const std::vector<TDBISAMToken>& t = s.tokens;
    size_t i = 1;
    auto fail = [&]() { throw std::runtime_error("Syntax error in PROPERTY statement."); };
    if (i >= t.size() || !t[i].IsName()) fail();
    const std::string table = t[i++].text;
    std::string column;
    if (i < t.size() && t[i].IsSymbol('.')) {
        ++i;
        if (i >= t.size() || !t[i].IsName()) fail();
        column = t[i++].text;
    }
    if (i >= t.size() || t[i].kind != TDBISAMTokenKind::String) fail();
    std::string name = t[i++].text;
    if (i >= t.size() || !t[i].IsSymbol('=')) fail();
    ++i;
    if (i >= t.size() || t[i].kind != TDBISAMTokenKind::String) fail();
    const std::string value = t[i++].text;
    if (i != t.size()) fail();
    const std::string level = column.empty() ? "Table" : "Column";
    if (SameText(name, "ValidationRule")) name = "Jet OLEDB:" + level + " Validation Rule";
    if (SameText(name, "ValidationText")) name = "Jet OLEDB:" + level + " Validation Text";
    connection.Database().SetProperty(table, column, name, value);
}

} // namespace

int RunAccessScript(TADOConnection& connection, const std::string& script) {
    const std::vector<TDBISAMStatement> statements = SplitDBISAMStatements(script);
    int count = 0;
    for (const TDBISAMStatement& s : statements) {
        ++count;
        try {
            if (IsPropertyStatement(s))
                SetPropertyFromStatement(connection, s);
            else
                connection.Execute(s.text);
        } catch (const std::exception& e) {
            throw std::runtime_error(std::string(e.what()) + " (statement " + IntToStr(count) + ": " + Trim(s.text) +
                                     ")");
        }
    }
    return count;
}

std::string AccessEmuConnectionString(const std::string& fileName, const std::string& version,
                                      const std::string& databasePassword, bool forCreate) {
    std::string text;
    if (version == "2007")
        text = "Provider=Microsoft.ACE.OLEDB.12.0";
    else if (version == "97" || version == "2000" || version == "2003")
        text = "Provider=Microsoft.Jet.OLEDB.4.0";
    else
        throw std::runtime_error("Unknown Access version \"" + version + "\": use 97, 2000, 2003 or 2007.");
    text += ";Data Source=" + QuoteConnectionValue(fileName);
    if (forCreate && version == "97") text += ";Jet OLEDB:Engine Type=4";
    if (forCreate && (version == "2000" || version == "2003")) text += ";Jet OLEDB:Engine Type=5";
    if (!databasePassword.empty()) text += ";Jet OLEDB:Database Password=" + QuoteConnectionValue(databasePassword);
    return text;
}

} // namespace fw
