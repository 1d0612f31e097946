#include "platform/oracle/oraEmuTool.h"

#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraClient.h"
#include "platform/oracle/oraErrors.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/rtl/rtlScriptText.h"
#include "platform/rtl/rtlStrings.h"

#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <memory>

namespace fw {

namespace {

struct UsageError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Reads one line from in; on a terminal the typed text is not shown.
std::string ReadPassword(std::istream& in, std::ostream& err) {
    const bool terminal = &in == &std::cin && isatty(STDIN_FILENO);
    termios saved{};
    if (terminal) {
        err << "Password: " << std::flush;
        tcgetattr(STDIN_FILENO, &saved);
        termios quiet = saved;
        quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
        tcsetattr(STDIN_FILENO, TCSANOW, &quiet);
    }
    std::string line;
    const bool got = static_cast<bool>(std::getline(in, line));
    if (terminal) {
        tcsetattr(STDIN_FILENO, TCSANOW, &saved);
        err << "\n";
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!got || line.empty()) throw UsageError("No password given");
    return line;
}

std::string TnsEntry(const std::string& service) {
    return service + " =\n  (DESCRIPTION =\n    (ADDRESS = (PROTOCOL = TCP)(HOST = localhost)(PORT = 1521))\n"
                     "    (CONNECT_DATA = (SERVICE_NAME = " +
           service + ")))\n";
}

// The statements of a script, read a piece at a time: a script of any size takes the memory of a
// piece and of its longest statement. Every statement that the splitter finds in what is read so
// far, but the last, is whole; the last one waits for the next piece.
class ScriptReader {
public:
    explicit ScriptReader(std::istream& in) : in_(in) {}

    // The next statement (or WHENEVER line, or statement ended by a "." line) and the line it
    // begins on; false at the script's end.
    bool Next(TUniScriptStatement& statement, int& line) {
        while (next_ >= ready_.size()) {
            if (eof_) return false;
            Read();
        }
        statement = std::move(ready_[next_].first);
        line = ready_[next_].second;
        ++next_;
        return true;
    }

private:
    static constexpr size_t kPiece = 1 << 20;

    void Read() {
        // A statement longer than the text held so far doubles the piece.
        std::string piece(std::max(kPiece, text_.size()), '\0');
        in_.read(piece.data(), static_cast<std::streamsize>(piece.size()));
        text_.append(piece.data(), static_cast<size_t>(in_.gcount()));
        if (!in_) eof_ = true;
        std::vector<TUniScriptStatement> found = OraSplitScript(text_, true);
        const size_t whole = eof_ || found.empty() ? found.size() : found.size() - 1;
        ready_.clear();
        next_ = 0;
        size_t pos = 0;
        for (size_t k = 0; k < whole; ++k) {
            const size_t start = static_cast<size_t>(found[k].StartPos);
            line_ += static_cast<int>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(pos),
                                                 text_.begin() + static_cast<std::ptrdiff_t>(start), '\n'));
            pos = start;
            ready_.emplace_back(std::move(found[k]), line_);
        }
        // What follows the whole statements is read again with the next piece.
        const size_t keep = eof_ ? text_.size() : whole < found.size() ? static_cast<size_t>(found[whole].StartPos) : pos;
        line_ += static_cast<int>(std::count(text_.begin() + static_cast<std::ptrdiff_t>(pos),
                                             text_.begin() + static_cast<std::ptrdiff_t>(keep), '\n'));
        text_.erase(0, keep);
    }

    std::istream& in_;
    std::string text_;   // the text read and not yet split into whole statements
    int line_ = 1;       // the line of the last statement handed on, then of text_'s start
    bool eof_ = false;
    std::vector<std::pair<TUniScriptStatement, int>> ready_;
    size_t next_ = 0;
};

// What a script does after a failing statement, as WHENEVER SQLERROR sets it: go on, or stop
// with an exit status; before either, commit, roll back or neither.
struct TOnError {
    enum TAction { None, Commit, Rollback };
    bool Exit = false;
    int Status = 0;       // of EXIT
    bool SqlCode = false; // EXIT SQL.SQLCODE: the error's number
    TAction Action = None;
};

// Reads "WHENEVER SQLERROR EXIT [SUCCESS|FAILURE|WARNING|n|SQL.SQLCODE] [COMMIT|ROLLBACK]" or
// "WHENEVER SQLERROR CONTINUE [COMMIT|ROLLBACK|NONE]" into onError; WHENEVER OSERROR has nothing
// to do here. Answers the word not understood, or "" when the line was read.
std::string ReadWhenever(const std::string& line, TOnError& onError) {
    std::vector<std::string> words;
    std::string word;
    for (size_t k = 0; k <= line.size(); ++k) {
        const char c = k < line.size() ? line[k] : ' ';
        // A "-" at a line's end continues the command on the next line; a ";" may end it.
        const bool continuation = c == '-' && (k + 1 == line.size() || line[k + 1] == '\r' || line[k + 1] == '\n');
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ';' || continuation) {
            if (!word.empty()) words.push_back(UpperCase(word));
            word.clear();
        } else {
            word += c;
        }
    }
    if (words.size() < 2) return "";
    if (words[1] == "OSERROR") return "";
    if (words[1] != "SQLERROR") return words[1];
    if (words.size() < 3) return "SQLERROR";
    TOnError set;
    size_t k = 3;
    if (words[2] == "EXIT") {
        set.Exit = true;
        set.Action = TOnError::Commit;
        if (k < words.size()) {
            const std::string& w = words[k];
            int n = 0;
            if (w == "SUCCESS") set.Status = 0, ++k;
            else if (w == "FAILURE") set.Status = 1, ++k;
            else if (w == "WARNING") set.Status = 2, ++k;
            else if (w == "SQL.SQLCODE") set.SqlCode = true, ++k;
            else if (TryStrToInt(w, n)) set.Status = n & 0xFF, ++k;
        }
        if (k < words.size() && (words[k] == "COMMIT" || words[k] == "ROLLBACK")) {
            set.Action = words[k] == "COMMIT" ? TOnError::Commit : TOnError::Rollback;
            ++k;
        }
    } else if (words[2] == "CONTINUE") {
        if (k < words.size() && (words[k] == "COMMIT" || words[k] == "ROLLBACK" || words[k] == "NONE")) {
            set.Action = words[k] == "COMMIT" ? TOnError::Commit : words[k] == "ROLLBACK" ? TOnError::Rollback : TOnError::None;
            ++k;
        }
    } else {
        return words[2];
    }
    if (k < words.size()) return words[k];
    onError = set;
    return "";
}

// The first line of a statement as the terminal shows it, cut after 100 characters.
std::string FirstLine(const std::string& sql, bool utf8) {
    std::string first = sql.substr(0, sql.find_first_of("\r\n"));
    if (!utf8) first = Win1252ToUtf8(first);
    if (first.size() > 100) {
        size_t cut = 100;
        while (cut > 0 && (static_cast<unsigned char>(first[cut]) & 0xC0) == 0x80)
            --cut;
        first = first.substr(0, cut) + "...";
    }
    return first;
}

// An unquoted user name is upper-cased, a quoted one kept.
std::string UserName(const std::string& user) {
    if (user.size() >= 2 && user.front() == '"' && user.back() == '"') return user.substr(1, user.size() - 2);
    return UpperCase(user);
}

// CONNECT user/password[@connect identifier] (or CONN), as SQL*Plus reads it: the user's log-on,
// checked as the driver's is (ORA-01005 without a password, ORA-01017 for a wrong user or
// password, ORA-12154 for an unknown alias). A connect identifier is a TNS alias of the folder or
// [//]host:port/service; without one the log-on is to the database the script runs on.
std::unique_ptr<TOraSession> LogOnAs(const std::string& line, TSQLiteConnection& db) {
    size_t k = line.find_first_of(" \t");
    std::string rest = k == std::string::npos ? std::string() : Trim(line.substr(k));
    while (!rest.empty() && (rest.back() == ';' || rest.back() == ' ' || rest.back() == '\t'))
        rest.pop_back();
    // A name or password in double quotes may hold "/" and "@".
    auto part = [&](size_t from, const char* ends) {
        size_t to = from;
        if (to < rest.size() && rest[to] == '"') {
            const size_t close = rest.find('"', to + 1);
            to = close == std::string::npos ? rest.size() : close + 1;
        }
        return std::min(rest.size(), rest.find_first_of(ends, to));
    };
    const size_t userEnd = part(0, "/@ \t");
    const std::string user = rest.substr(0, userEnd);
    std::string password, identifier;
    k = userEnd;
    if (k < rest.size() && rest[k] == '/') {
        const size_t end = part(k + 1, "@ \t");
        password = rest.substr(k + 1, end - k - 1);
        if (password.size() >= 2 && password.front() == '"' && password.back() == '"')
            password = password.substr(1, password.size() - 2);
        k = end;
    }
    if (k < rest.size() && rest[k] == '@') {
        const size_t end = rest.find_first_of(" \t", k);
        identifier = rest.substr(k + 1, end == std::string::npos ? std::string::npos : end - k - 1);
        k = end == std::string::npos ? rest.size() : end;
    }
    if (!Trim(rest.substr(k)).empty()) throw OraNotSupported("CONNECT " + Trim(rest.substr(k)));
    if (StartsStr("//", identifier)) identifier.erase(0, 2);
    if (identifier.empty())
        return TOraSession::LogOn("localhost:1521:sn=" + OraServiceName(db), true, user, password);
    const bool direct = identifier.find_first_of(":/") != std::string::npos;
    return TOraSession::LogOn(identifier, direct, user, password);
}

} // namespace

std::string OraEmuUsage() {
    return "Usage:\n"
           "  fw-oracle-emu create [--service NAME] [--force] [--folder DIR] [--database FILE]\n"
           "  fw-oracle-emu add-user USER [--password PASSWORD | --password-stdin] [--dba] [--folder DIR] [--database FILE]\n"
           "  fw-oracle-emu run USER SCRIPT [--stop-at-error] [--folder DIR] [--database FILE]\n"
           "  fw-oracle-emu help\n"
           "\n"
           "create    makes a new emulated database with the service NAME (default EMU) and adds the\n"
           "          service to the folder's tnsnames.ora; an existing database is kept unless --force.\n"
           "add-user  adds a user (an identifier: a letter, then letters, digits, _, $ and #; at most 30\n"
           "          bytes) with its own schema; without --password the password is read from the\n"
           "          first line of the standard input (not shown on a terminal). --dba lets the user read\n"
           "          the DBA views, create objects in other schemas and define indexes, triggers and\n"
           "          comments on other users' tables.\n"
           "run       runs the SQL script as USER: statements end with \";\" or with a line holding only \"/\"\n"
           "          (PL/SQL blocks end with \"/\" only); a line holding only \".\" ends one without running\n"
           "          it, a \"/\" line after that runs it. The script is one transaction up to each COMMIT,\n"
           "          ROLLBACK, data definition or CONNECT user/password[@service] (which logs on as that\n"
           "          user; a failed log-on stops the script; one with &variables is left out). A\n"
           "          failing statement is reported and undone, and the script goes on; the exit code is 1\n"
           "          when any statement failed. WHENEVER SQLERROR EXIT\n"
           "          [SUCCESS|FAILURE|WARNING|n|SQL.SQLCODE] [COMMIT|ROLLBACK] in the script stops it at the\n"
           "          next failure, WHENEVER SQLERROR CONTINUE [COMMIT|ROLLBACK|NONE] goes on again; with\n"
           "          --stop-at-error the first failure stops it. Where it stops, what ran before is\n"
           "          committed (unless ROLLBACK). A script in UTF-8 is read as UTF-8, any other as\n"
           "          Windows-1252. Other commands of SQL*Plus itself (SET, PROMPT, REM, DEFINE, SPOOL,\n"
           "          @file, EXIT ...), with or without \";\", are left out.\n"
           "\n"
           "--folder DIR     the emulation's folder (default: " +
           OraDefaultSettings().Folder +
           ", or $FW_ORACLE_FOLDER)\n"
           "--database FILE  the database file (default: emulated.db in the folder, or $FW_ORACLE_DATABASE)\n";
}

int OraEmuTool(const std::vector<std::string>& args, std::istream& in, std::ostream& out, std::ostream& err) {
    try {
        std::vector<std::string> words;
        std::string folder, database, service = "EMU", password;
        bool force = false, dba = false, passwordGiven = false, passwordStdin = false, stopAtError = false;
        for (size_t k = 0; k < args.size(); ++k) {
            const std::string& a = args[k];
            auto value = [&]() -> std::string {
                if (k + 1 >= args.size()) throw UsageError("The option " + a + " needs a value");
                return args[++k];
            };
            if (a == "--folder") folder = value();
            else if (a == "--database") database = value();
            else if (a == "--service") service = value();
            else if (a == "--password") {
                password = value();
                passwordGiven = true;
            } else if (a == "--password-stdin") passwordStdin = true;
            else if (a == "--force") force = true;
            else if (a == "--dba") dba = true;
            else if (a == "--stop-at-error") stopAtError = true;
            else if (a == "--help" || a == "-h") words.insert(words.begin(), "help");
            else if (StartsStr("--", a)) throw UsageError("Unknown option " + a);
            else words.push_back(a);
        }
        if (words.empty()) throw UsageError("No command given");
        TOraSettings& settings = OraSettings();
        if (!folder.empty()) {
            settings.Folder = IncludeTrailingPathDelimiter(folder);
            settings.DatabaseFile = settings.Folder + "emulated.db";
        }
        if (!database.empty()) settings.DatabaseFile = database;
        const std::string& command = words[0];
        if (command == "help") {
            out << CoreTextToSystem(OraEmuUsage());
            return 0;
        }
        if (command == "create") {
            if (words.size() != 1) throw UsageError("create takes no arguments");
            if (service.empty() || service.find_first_of(" ()=") != std::string::npos)
                throw UsageError("The service name \"" + service + "\" is not valid");
            // Made whole under another name first: a create that is killed half-way leaves no
            // database behind, and a replaced one stays until the new one takes its place.
            const std::string& file = settings.DatabaseFile;
            if (EntryExists(file) && !force)
                throw std::runtime_error("The database \"" + file + "\" exists already (use --force to replace it)");
            const std::string made = TemporaryFileFor(file);
            try {
                OraCreateDatabase(made, service, true);
            } catch (...) {
                for (const char* suffix : {"", "-wal", "-shm", "-journal"})
                    DeleteFile(made + suffix);
                throw;
            }
            if (DirectoryExists(file)) throw std::runtime_error("Cannot replace the database \"" + file + "\"");
            for (const char* suffix : {"-wal", "-shm", "-journal"})
                DeleteFile(file + suffix); // they belong to the database replaced
            if (!RenameFile(made, file)) {
                DeleteFile(made);
                throw std::runtime_error("Cannot replace the database \"" + file + "\"");
            }
            const std::string tns = settings.Folder + "tnsnames.ora";
            std::string known;
            if (!FileExists(tns) || !ReadFileBytes(tns, known) ||
                UpperCase(known).find("SERVICE_NAME = " + UpperCase(service) + ")") == std::string::npos) {
                ForceDirectories(settings.Folder);
                WriteFileAtomic(tns, known + (known.empty() || known.back() == '\n' ? "" : "\n") + TnsEntry(UpperCase(service)));
            }
            out << "Created the database " << CoreTextToSystem(settings.DatabaseFile) << " with the service "
                << UpperCase(service) << ".\n";
            return 0;
        }
        if (command == "add-user") {
            if (words.size() != 2) throw UsageError("add-user needs one user name");
            if (passwordGiven && passwordStdin) throw UsageError("Give the password either with --password or on the standard input");
            if (!passwordGiven) password = ReadPassword(in, err);
            if (password.empty()) throw UsageError("No password given");
            if (!FileExists(settings.DatabaseFile)) throw std::runtime_error("There is no database \"" + settings.DatabaseFile + "\"");
            const std::string user = UserName(words[1]);
            std::unique_ptr<TOraSession> sys = TOraSession::OpenAs(settings.DatabaseFile, "SYS");
            OraAddUser(sys->Db(), user, password, dba);
            out << "Added the user " << user << (dba ? " (DBA)" : "") << ".\n";
            return 0;
        }
        if (command == "run") {
            if (words.size() != 3) throw UsageError("run needs a user name and a script file");
            std::ifstream file(ToOsPath(words[2]), std::ios::binary);
            if (!file || !FileExists(words[2])) throw std::runtime_error("Cannot read the script \"" + words[2] + "\"");
            if (!FileExists(settings.DatabaseFile)) throw std::runtime_error("There is no database \"" + settings.DatabaseFile + "\"");
            std::unique_ptr<TOraSession> session = TOraSession::OpenAs(settings.DatabaseFile, UserName(words[1]));
            // The script is one transaction up to each COMMIT, ROLLBACK or data definition (which
            // commits, as in Oracle); at its end, or where it stops, what ran is committed. A
            // failing statement undoes only itself: the engine's statement, the block's savepoint
            // or the definition's own transaction.
            const bool utf8 = IsUtf8Stream(file);
            file.clear();
            file.seekg(0);
            if (utf8) {
                char bom[3] = {};
                file.read(bom, 3);
                const bool hasBom = file.gcount() == 3 && bom[0] == '\xEF' && bom[1] == '\xBB' && bom[2] == '\xBF';
                file.clear();
                file.seekg(hasBom ? 3 : 0);
            }
            const auto started = std::chrono::steady_clock::now();
            ScriptReader reader(file);
            TUniScriptStatement statement;
            TOnError onError;
            int line = 0, count = 0, failed = 0;
            int64_t rows = 0;
            auto summary = [&] {
                out << count << (count == 1 ? " statement" : " statements") << " run";
                if (failed > 0) out << ", " << failed << " failed";
                out << ".\n";
                const double seconds =
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
                if (rows > 0)
                    out << rows << (rows == 1 ? " row" : " rows") << " written in " << FloatToStrFixed(seconds, 1) << " s ("
                        << FloatToStrFixed(static_cast<double>(rows) / std::max(seconds, 1e-3), 0) << " rows a second).\n";
            };
            while (reader.Next(statement, line)) {
                if (statement.Discarded) continue;
                if (statement.Connect) {
                    // Substitution variables (&name) are not replaced here: such a log-on is left
                    // out, and the script goes on as the user it runs as.
                    if (statement.SQL.find('&') != std::string::npos) {
                        err << "fw-oracle-emu: line " << line
                            << ": CONNECT with a substitution variable left out\n";
                        continue;
                    }
                    // As SQL*Plus does, the session ends (committing its work) before the log-on.
                    if (session->InTransaction()) session->Commit();
                    try {
                        session = LogOnAs(utf8 ? Utf8ToWin1252(statement.SQL) : statement.SQL, session->Db());
                    } catch (const std::exception& e) {
                        err << "fw-oracle-emu: line " << line
                            << ": CONNECT failed: " << Win1252ToUtf8(e.what()) << "\n";
                        summary();
                        return 1;
                    }
                    continue;
                }
                if (statement.Whenever) {
                    const std::string unknown = ReadWhenever(statement.SQL, onError);
                    if (!unknown.empty())
                        err << "fw-oracle-emu: line " << line << ": unknown WHENEVER option \""
                            << FirstLine(unknown, utf8) << "\", left out\n";
                    continue;
                }
                ++count;
                try {
                    if (!session->InTransaction()) session->StartTransaction();
                    rows += session->Execute(utf8 ? Utf8ToWin1252(statement.SQL) : statement.SQL);
                } catch (const std::exception& e) {
                    ++failed;
                    const std::string answer = e.what();
                    err << "fw-oracle-emu: statement " << count << " (line " << line << ") failed: " << Win1252ToUtf8(answer)
                        << "\n  " << FirstLine(statement.SQL, utf8) << "\n";
                    // --stop-at-error stops as EXIT FAILURE COMMIT does, unless the script says otherwise.
                    const bool exit = onError.Exit || stopAtError;
                    const TOnError::TAction action = onError.Exit || !stopAtError ? onError.Action : TOnError::Commit;
                    if (session->InTransaction() && action == TOnError::Rollback) session->Rollback();
                    if (session->InTransaction() && action == TOnError::Commit) session->Commit();
                    if (exit) {
                        summary();
                        if (!onError.Exit) return 1;
                        if (!onError.SqlCode) return onError.Status;
                        return (StartsStr("ORA-", answer) ? std::atoi(answer.c_str() + 4) : 1) & 0xFF;
                    }
                }
            }
            if (session->InTransaction()) session->Commit();
            summary();
            return failed > 0 ? 1 : 0;
        }
        throw UsageError("Unknown command \"" + command + "\"");
    } catch (const UsageError& e) {
        err << "fw-oracle-emu: " << CoreTextToSystem(e.what()) << "\n\n" << CoreTextToSystem(OraEmuUsage());
        return 2;
    } catch (const std::exception& e) {
        err << "fw-oracle-emu: " << CoreTextToSystem(e.what()) << "\n";
        return 1;
    }
}

} // namespace fw
