// The generic part of a console program: the table of command-line parameters with their rules,
// the parser of the command line, the validation with its messages, the usage text with the return
// codes, the check that a project file was saved by this version of the program, line output and
// an in-place progress line, and the run of the whole program with its exit code.
//
// A subclass registers its parameters (AddParameter), usage examples and return codes in its
// constructor, and implements SetUp (called first in Run) and Execute (the work).
#pragma once

#include "core/text/zSettingsList.h"
#include "db/zLogger.h"
#include "platform/rtl/rtlStringList.h"

#include <string>
#include <vector>

namespace fw {

// A cursor position as WhereX and WhereY report it (1-based, relative to the text window).
struct TConsoleCursor {
    int Column = 0;
    int Row = 0;
    bool operator==(const TConsoleCursor&) const = default;
};

// The status the process ends with for an exit code: its low byte (0, 255 for -1, 254 for -2,
// 243 for -13, 1).
int ProcessExitStatus(int exitCode);

class TVORConsole : public TVORLogger {
public:
    // Registers the return codes "0", "-1", "-2" and "-13" with their descriptions.
    TVORConsole();
    ~TVORConsole() override;

    // The program's work; a failure raises.
    virtual void Execute() = 0;
    // Called first in Run, before the program's first line is written.
    virtual void SetUp() = 0;
    // Writes the usage text and waits for Enter.
    virtual void ShowUsage();
    // Raises the first problem of the given parameters; gives every given flag the value "1".
    virtual void ValidateParameters();

    // Stores the description; adds the name to RequiredNames, ValueNames and FlagNames as asked;
    // stores the allowed values (joined by ",") when not empty.
    void AddParameter(const std::string& name, const std::string& description,
                      const std::string& allowedValues, bool isFlag, bool needsValue, bool required);
    // The arguments of the process (without the program name), converted to the core's text (a path
    // in Cyrillic, Greek or CJK keeps those characters as they came, and a name that is no UTF-8
    // keeps its bytes, see SystemToCoreText).
    void SetCommandLine(int argc, const char* const argv[]);
    // Fills GivenParameters from Arguments: "-name" names a parameter (its value emptied when it is
    // named again), any other argument is the value of the parameter named last (without
    // enclosing double quotes); a value before any name is dropped.
    void ParseCommandLine();
    // When the parameter is given and nothing of its value's name exists, raises
    // "Parameter \"<name>\". File \"<value>\" does not exist." (a folder of that name is left to
    // the reading of the file, which says why it cannot be read).
    void RequireFileExists(const std::string& name);
    // When the parameter is given and the folder of its value does not exist, raises
    // "Parameter \"<name>\". Directory \"<folder>\" does not exist.". A value without a folder
    // part names a file in the current folder; an empty or blank value fails with the empty folder.
    void RequireDirectoryExists(const std::string& name);
    // The file of the parameter "FILE" must hold "<APPVERSION>" followed by ProductVersion; when
    // not, ExitCode := -13 and the version message is raised. A file that cannot be read raises
    // ProjectFileUnreadableMessage (the system's reason), and one that holds no project at all (no
    // root, no version element) says so; those two leave ExitCode as it is.
    void CheckProjectVersion();
    // Writes the text as lines (an empty text as one empty line) and remembers the cursor.
    void WriteLines(const std::string& text);
    // Writes the progress text in place at SavedCursor, padded with blanks to cover the text
    // written there before, without a line break.
    void WriteAt(const std::string& text);
    void WriteAtPosition(const std::string& text, int column, int row);
    // Runs the program: SetUp, the first line, then the usage (no argument, "/?", "/HELP" or
    // "/CONFIG") or the parsing, validation, version check and Execute. Every failure ends as
    // its message on one line and an exit code (-1 for the command line, 1 for the work unless a
    // code was set); nothing escapes.
    void Run();

    TVORSettingsList GivenParameters;
    TVORSettingsList Descriptions;
    TStringList RequiredNames;
    TStringList ValueNames;
    TStringList FlagNames;
    TVORSettingsList AllowedValues;
    TStringList UsageExamples;
    TVORSettingsList ReturnCodes;
    int ExitCode = 0;
    TConsoleCursor SavedCursor;
    std::string LastProgressText;
    // The command-line arguments, the program name not included.
    std::vector<std::string> Arguments;

protected:
    // Waits until the user presses Enter (reads one line of the standard input; returns at its end).
    virtual void WaitForEnter();
};

} // namespace fw
