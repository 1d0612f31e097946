#include "console/zConsole.h"

#include "console/CRT.h"
#include "core/text/zFileUtils.h"
#include "core/text/zGlobals.h"
#include "core/text/zStringUtils.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlStrings.h"

#include <algorithm>
#include <exception>
#include <iostream>
#include <stdexcept>

namespace fw {

namespace {

const char* const kVersionMessage =
    "Error opening project file. You are opening a file that has been saved in an "
    "application with an older/newer version number.";

// Whether the bytes are those of a project file of some version: its root or one of its version
// elements, in any case.
bool HoldsAProject(const std::string& bytes) {
    for (const char* tag : {"<fillwright>", "<appversion>", "<fileformatversion>"})
        if (PosNoCaseFrom(tag, bytes, 1) > 0) return true;
    return false;
}

// The message of the exception in flight; any type of exception has one.
std::string CurrentExceptionMessage() {
    try {
        throw;
    } catch (const std::exception& e) {
        return e.what();
    } catch (const std::string& s) {
        return s;
    } catch (const char* s) {
        return s ? s : "";
    } catch (...) {
        return "Unknown exception.";
    }
}

// The items of a text joined by ",".
std::vector<std::string> SplitOnComma(const std::string& text) {
    std::vector<std::string> items;
    size_t start = 0;
    for (;;) {
        const size_t comma = text.find(',', start);
        items.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    return items;
}

} // namespace

int ProcessExitStatus(int exitCode) {
    return exitCode & 0xFF;
}

TVORConsole::TVORConsole() {
    ReturnCodes.SetValue("0", "Everything OK.");
    ReturnCodes.SetValue("-1", "Parameter error.");
    ReturnCodes.SetValue("-2", "Execution error.");
    ReturnCodes.SetValue("-13", kVersionMessage);
}

TVORConsole::~TVORConsole() = default;

void TVORConsole::AddParameter(const std::string& name, const std::string& description,
                               const std::string& allowedValues, bool isFlag, bool needsValue,
                               bool required) {
    Descriptions.SetValue(name, description);
    if (required) RequiredNames.Add(name);
    if (needsValue) ValueNames.Add(name);
    if (isFlag) FlagNames.Add(name);
    if (!allowedValues.empty()) AllowedValues.SetValue(name, allowedValues);
}

void TVORConsole::SetCommandLine(int argc, const char* const argv[]) {
    Arguments.clear();
    // An argument may name a file whose name is no UTF-8 (made under another locale): its bytes are
    // kept, so that the file it names is the one opened or written.
    for (int i = 1; i < argc; ++i)
        Arguments.push_back(SystemToCoreText(argv[i] ? argv[i] : ""));
}

void TVORConsole::ParseCommandLine() {
    int current = -1; // the parameter named last
    for (const std::string& argument : Arguments) {
        if (!argument.empty() && argument[0] == '-') {
            const std::string name = argument.substr(1);
            GivenParameters.SetValue(name, std::string());
            current = GivenParameters.IndexOf(name);
            continue;
        }
        std::string value = argument;
        if (!value.empty() && value.front() == '"' && value.back() == '"')
            value = value.size() >= 2 ? value.substr(1, value.size() - 2) : std::string();
        if (current >= 0) GivenParameters.SetValue(GivenParameters.GetName(current), value);
    }
}

void TVORConsole::ValidateParameters() {
    for (int i = 0; i < GivenParameters.Count(); ++i) {
        const std::string name = GivenParameters.GetName(i);
        if (Descriptions.IndexOf(name) < 0)
            throw std::runtime_error(Format("Unknown parameter \"%s\".", {name}));
    }
    for (const std::string& name : RequiredNames)
        if (GivenParameters.IndexOf(name) < 0)
            throw std::runtime_error(
                Format("Missing required parameter \"%s\". %s", {name, Descriptions.GetValue(name)}));
    for (int i = 0; i < GivenParameters.Count(); ++i) {
        const std::string name = GivenParameters.GetName(i);
        const std::string value = GivenParameters.GetValue(name);
        if (ValueNames.IndexOf(name) >= 0 && Trim(value).empty())
            throw std::runtime_error(
                Format("Value required for parameter \"%s\". %s", {name, Descriptions.GetValue(name)}));
        if (FlagNames.IndexOf(name) >= 0 && !value.empty())
            throw std::runtime_error(Format("Value not allowed for parameter (flag) \"%s\". %s",
                                            {name, Descriptions.GetValue(name)}));
        const std::string allowed = AllowedValues.GetValue(name);
        if (!allowed.empty()) {
            const std::vector<std::string> values = SplitOnComma(allowed);
            const std::string given = Trim(value);
            if (std::none_of(values.begin(), values.end(),
                             [&](const std::string& v) { return AnsiSameText(v, given); }))
                throw std::runtime_error(Format(
                    "Value \"%s\" not allowed for parameter \"%s\". The following values are allowed: %s.",
                    {value, name, allowed}));
        }
    }
    for (int i = 0; i < GivenParameters.Count(); ++i) {
        const std::string name = GivenParameters.GetName(i);
        if (FlagNames.IndexOf(name) >= 0) GivenParameters.SetValue(name, "1");
    }
}

void TVORConsole::RequireFileExists(const std::string& name) {
    if (GivenParameters.IndexOf(name) < 0) return;
    const std::string value = GivenParameters.GetValue(name);
    if (!EntryExists(value))
        throw std::runtime_error(Format("Parameter \"%s\". File \"%s\" does not exist.", {name, value}));
}

void TVORConsole::RequireDirectoryExists(const std::string& name) {
    if (GivenParameters.IndexOf(name) < 0) return;
    const std::string value = GivenParameters.GetValue(name);
    const std::string folder = ExtractFolder(value);
    // A bare file name lies in the current folder, which exists; a missing or blank value names
    // no file, and no folder either.
    if (folder.empty() && !Trim(value).empty()) return;
    if (folder.empty() || !DirectoryExists(folder))
        throw std::runtime_error(
            Format("Parameter \"%s\". Directory \"%s\" does not exist.", {name, folder}));
}

void TVORConsole::CheckProjectVersion() {
    const std::string fileName = GivenParameters.GetValue("FILE");
    std::string bytes;
    int error = 0;
    // A file that cannot be read, or that is no project at all, is not one of another version.
    RequireRegularProjectFile(fileName);
    if (!ReadFileBytesOrError(fileName, bytes, error))
        throw std::runtime_error(ProjectFileUnreadableMessage(fileName, error));
    if (bytes.find("<APPVERSION>" + ProductVersion) != std::string::npos) return;
    if (!HoldsAProject(bytes))
        throw std::runtime_error("The file \"" + fileName + "\" cannot be read: it is not a project file.");
    ExitCode = -13;
    throw std::runtime_error(kVersionMessage);
}

void TVORConsole::WriteLines(const std::string& text) {
    if (text.empty()) {
        ConsoleWriteLn();
    } else {
        TStringList lines;
        lines.SetText(text);
        for (const std::string& line : lines)
            ConsoleWriteLn(line);
    }
    SavedCursor = {WhereX(), WhereY()};
}

void TVORConsole::WriteAt(const std::string& text) {
    // The remembered 1-based column is used as the 0-based console column: the text starts one
    // column right of the remembered cursor.
    ConsoleDevice().SetCursorPosition({SavedCursor.Column, SavedCursor.Row - 1});
    std::string line = text;
    if (line.size() < LastProgressText.size()) line.resize(LastProgressText.size(), ' ');
    LastProgressText = line;
    ConsoleWrite(line);
}

void TVORConsole::WriteAtPosition(const std::string& text, int column, int row) {
    SavedCursor = {column, row};
    WriteAt(text);
}

void TVORConsole::ShowUsage() {
    WriteLines("");
    WriteLines("");
    WriteLines("Usage example:");
    for (const std::string& example : UsageExamples)
        WriteLines(example);
    WriteLines("");
    WriteLines("Parameters:");
    WriteLines("");

    TStringList names;
    Descriptions.GetNames(names);
    names.Sort();
    for (const std::string& name : names) {
        std::string line = "-" + name;
        if (ValueNames.IndexOf(name) >= 0) line += " \"value\"";
        WriteLines(line);
        WriteLines(Descriptions.GetValue(name));
        WriteLines("");
    }

    WriteLines("");
    WriteLines("Return codes:");
    WriteLines("");
    std::vector<std::string> codes;
    for (int i = 0; i < ReturnCodes.Count(); ++i)
        codes.push_back(ReturnCodes.GetName(i));
    std::stable_sort(codes.begin(), codes.end(), [](const std::string& a, const std::string& b) {
        return StrToIntDef(a, 0) > StrToIntDef(b, 0);
    });
    for (const std::string& code : codes)
        WriteLines(code + " : " + ReturnCodes.GetValue(code));

    WaitForEnter();
}

void TVORConsole::WaitForEnter() {
    std::string line;
    std::getline(std::cin, line);
}

void TVORConsole::Run() {
    ExitCode = 0;
    try {
        SetUp();
        WriteLines(ProductName + " " + ProductEdition + " " + ProductVersion);
        const std::string first = Arguments.empty() ? std::string() : UpperCase(Arguments.front());
        if (Arguments.empty() || first == "/?" || first == "/HELP" || first == "/CONFIG") {
            ShowUsage();
            return;
        }
        try {
            ParseCommandLine();
            ValidateParameters();
            CheckProjectVersion();
        } catch (...) {
            const std::string message = CurrentExceptionMessage();
            if (ExitCode == 0) ExitCode = -1;
            throw std::runtime_error(message);
        }
        try {
            Execute();
        } catch (...) {
            const std::string message = CurrentExceptionMessage();
            if (ExitCode == 0) ExitCode = 1;
            throw std::runtime_error(message);
        }
    } catch (...) {
        // Any exception, of whatever type, ends the run with its message and a failing code.
        const std::string message = CurrentExceptionMessage();
        if (ExitCode == 0) ExitCode = 1;
        try {
            WriteLines(message);
        } catch (...) {
            // The console itself failed: the exit code is all that is left to report.
        }
    }
}

} // namespace fw
