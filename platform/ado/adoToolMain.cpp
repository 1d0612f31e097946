// fw-access-emu: makes emulated Access databases and runs SQL scripts in them.
#include "platform/ado/adoScript.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlScriptText.h"
#include "platform/rtl/rtlStrings.h"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

using namespace fw;

namespace {

const char* const kUsage =
    "Usage: fw-access-emu [options] DATABASE [SCRIPT]\n"
    "Makes an emulated Access database and runs an SQL script in it.\n"
    "\n"
    "  -c, --create          create DATABASE; an existing file is refused unless --force is given\n"
    "  -f, --force           with --create, replace an existing file\n"
    "  -p, --password TEXT   the database password\n"
    "      --password-stdin  read the database password from standard input (not echoed)\n"
    "  -v, --version V       the Access version: 97, 2000, 2003 (default) or 2007\n"
    "  -h, --help            show this text\n"
    "\n"
    "Without --create, DATABASE must be an existing emulated database. SCRIPT holds Jet SQL\n"
    "statements separated by \";\" (\"-\" reads standard input); a script in UTF-8 is read as UTF-8,\n"
    "any other as Windows-1252. Catalogue properties are set with\n"
    "  PROPERTY [table] 'Description' = 'text';\n"
    "  PROPERTY [table].[column] 'ValidationRule' = 'expression';\n"
    "\n"
    "Exit status: 0 success, 1 failure, 2 wrong usage.\n";

// Messages hold core texts (names, paths, statements): the terminal gets them as the system spells them.
int UsageError(const std::string& message) {
    std::cerr << "fw-access-emu: " << CoreTextToSystem(message) << "\n\n" << kUsage;
    return 2;
}

// One line of standard input; with a terminal, without echo.
std::string ReadPassword() {
    const bool terminal = isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        std::cerr << "Database password: " << std::flush;
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    std::getline(std::cin, line);
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        std::cerr << "\n";
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return SystemToCoreText(line);
}

} // namespace

int main(int argc, char** argv) {
    // The arguments as core texts: the files they name are the files the system gave.
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i)
        args.push_back(SystemToCoreText(argv[i]));
    bool create = false, force = false, passwordFromStdin = false, passwordGiven = false;
    std::string password, version = "2003";
    std::vector<std::string> files;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        auto value = [&](const std::string& option) -> std::string {
            if (i + 1 >= args.size()) throw std::runtime_error(option + " needs a value");
            return args[++i];
        };
        try {
            if (arg == "-h" || arg == "--help") {
                std::cout << kUsage;
                return 0;
            } else if (arg == "-c" || arg == "--create") {
                create = true;
            } else if (arg == "-f" || arg == "--force") {
                force = true;
            } else if (arg == "-p" || arg == "--password") {
                password = value(arg);
                passwordGiven = true;
            } else if (arg.rfind("--password=", 0) == 0) {
                password = arg.substr(11);
                passwordGiven = true;
            } else if (arg == "--password-stdin") {
                passwordFromStdin = true;
            } else if (arg == "-v" || arg == "--version") {
                version = value(arg);
            } else if (arg.rfind("--version=", 0) == 0) {
                version = arg.substr(10);
            } else if (arg.size() > 1 && arg[0] == '-' && arg != "-") {
                return UsageError("unknown option " + arg);
            } else {
                files.push_back(arg);
            }
        } catch (const std::exception& e) {
            return UsageError(e.what());
        }
    }
    if (files.empty() || files.size() > 2) return UsageError("give the database file and at most one script");
    if (passwordGiven && passwordFromStdin) return UsageError("give the password either way, not both");
    if (force && !create) return UsageError("--force only goes with --create");
    if (version != "97" && version != "2000" && version != "2003" && version != "2007")
        return UsageError("unknown version " + version + " (97, 2000, 2003 or 2007)");
    if (passwordFromStdin && files.size() == 2 && files[1] == "-")
        return UsageError("standard input cannot hold both the password and the script");

    const std::string& database = files[0];
    try {
        std::string script;
        if (files.size() == 2) {
            if (files[1] == "-") {
                script.assign(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
            } else if (!ReadFileBytes(files[1], script)) {
                std::cerr << "fw-access-emu: cannot read the script \"" << CoreTextToSystem(files[1]) << "\"\n";
                return 1;
            }
            script = ScriptFileText(script);
        }
        if (passwordFromStdin) password = ReadPassword();
        if (create) {
            if (EntryExists(database) && !force) {
                std::cerr << "fw-access-emu: \"" << CoreTextToSystem(database)
                          << "\" already exists; give --force to replace it\n";
                return 1;
            }
            // Made whole under another name first: a create that is killed half-way leaves no
            // database behind, and a replaced one stays until the new one takes its place.
            const std::string made = TemporaryFileFor(database);
            try {
                TADOXCatalog catalog;
                catalog.Create(AccessEmuConnectionString(made, version, password, true));
            } catch (...) {
                DeleteFile(made);
                throw;
            }
            bool replaced = !DirectoryExists(database);
            if (replaced) {
                for (const char* companion : {"-journal", "-wal", "-shm"})
                    DeleteFile(database + companion); // they belong to the database replaced
                replaced = RenameFile(made, database);
            }
            if (!replaced) {
                DeleteFile(made);
                std::cerr << "fw-access-emu: cannot replace \"" << CoreTextToSystem(database) << "\"\n";
                return 1;
            }
        }
        TADOConnection connection;
        connection.SetConnectionString(AccessEmuConnectionString(database, version, password, false));
        connection.Open();
        int count = 0;
        if (!script.empty()) count = RunAccessScript(connection, script);
        if (create) std::cout << "Created \"" << CoreTextToSystem(database) << "\".\n";
        if (files.size() == 2) std::cout << count << " statement(s) run.\n";
        return 0;
    } catch (const std::exception& e) {
        std::cerr << "fw-access-emu: " << CoreTextToSystem(e.what()) << "\n";
        return 1;
    }
}
