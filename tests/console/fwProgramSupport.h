// Starting the built programs (fw and the Oracle emulation's tool) from tests, and projects over an
// emulated Oracle database made with the tool.
#pragma once

#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zAttribute.h"
#include "core/model/zDataDictionary.h"
#include "core/model/zEntity.h"
#include "core/text/zGlobals.h"
#include "db/zLoadDD.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "generator/zFWGlobals.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlFiles.h"
#include "platform/sqlite/sqliteConnection.h"
#include "support/envGuard.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <poll.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace fwtest {

struct ProgramResult {
    std::string output; // standard output and standard error together
    int status = -1;    // the exit status, or 128 + the signal that ended it
    int signal = 0;     // the signal that ended it; 0 when it exited
};

// Runs the program with the arguments, the standard input empty. When stopWhen is given, it is asked
// (with the output so far) whenever the program is quiet for a moment, and the signal is sent once it
// answers true; with the signal 0 the test closes its end of the program's output instead (as a
// reader that quits does) and reads no more. The program starts with the signals of `ignored`
// ignored (as a job that a script starts in the background ignores SIGINT and SIGQUIT).
inline ProgramResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                                const std::function<bool(const std::string&)>& stopWhen = nullptr,
                                int signal = SIGINT, const std::vector<int>& ignored = {}) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return {};
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(pipeFds[1], 1);
        ::dup2(pipeFds[1], 2);
        ::close(pipeFds[0]);
        ::close(pipeFds[1]);
        const int in = ::open("/dev/null", O_RDONLY);
        ::dup2(in, 0);
        // as a shell at a terminal starts it, whatever this process ignores or blocks (a test
        // program started in the background of a script ignores SIGINT and SIGQUIT, one started
        // by nohup SIGHUP)
        for (const int s : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM})
            ::signal(s, SIG_DFL);
        for (const int s : ignored)
            ::signal(s, SIG_IGN);
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(program.c_str()));
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ::close(pipeFds[1]);
    ProgramResult result;
    bool signalled = false;
    char buffer[4096];
    for (;;) {
        if (stopWhen && !signalled) {
            pollfd p = {pipeFds[0], POLLIN, 0};
            if (::poll(&p, 1, 50) == 0) {
                if (stopWhen(result.output)) {
                    signalled = true;
                    if (signal == 0) break;
                    ::kill(pid, signal);
                }
                continue;
            }
        }
        const ssize_t n = ::read(pipeFds[0], buffer, sizeof buffer);
        if (n <= 0) break;
        result.output.append(buffer, static_cast<size_t>(n));
    }
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return result;
}

inline ProgramResult RunFw(const std::vector<std::string>& args,
                           const std::function<bool(const std::string&)>& stopWhen = nullptr, int signal = SIGINT,
                           const std::vector<int>& ignored = {}) {
    return RunProgram(FW_PROGRAM, args, stopWhen, signal, ignored);
}

// The output with CR LF as LF.
inline std::string Lines(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i)
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) out += text[i];
    return out;
}

// An emulated Oracle database in a fresh folder (or in a folder of that name, as the system spells
// it, inside a fresh one), made with the emulation's tool, with the user SAMPLE (password "sample");
// the environment of the programs started meanwhile points at it.
class ToolDatabase {
public:
    explicit ToolDatabase(const std::string& name = std::string())
        : folder_(MakeTempDir("oracle") + (name.empty() ? std::string() : name + "/")),
          env_("FW_ORACLE_FOLDER", folder_) {
        std::filesystem::create_directories(folder_);
        Tool({"create"});
        Tool({"add-user", "SAMPLE", "--password", "sample", "--dba"});
        fw::OraSettings().Folder = fw::FromOsPath(folder_);
        fw::OraSettings().DatabaseFile = fw::FromOsPath(folder_) + "emulated.db";
        // The tests look into the database while fw writes to it: a busy database answers soon.
        fw::OraSettings().LockWaitMs = 200;
    }
    // Runs the tool; a failure fails the test.
    ProgramResult Tool(std::vector<std::string> args) const {
        args.push_back("--folder");
        args.push_back(folder_);
        ProgramResult r = RunProgram(FW_ORACLE_TOOL, args);
        EXPECT_EQ(0, r.status) << r.output;
        return r;
    }
    void RunScript(const std::string& sql) const {
        const std::string file = folder_ + "script" + std::to_string(++scripts_) + ".sql";
        WriteFile(file, sql);
        Tool({"run", "SAMPLE", file});
    }
    static void Params(fw::TVORSettingsList& params, const std::string& password = "sample") {
        params.SetValue("CONNECTIONTYPE", "Direct");
        params.SetValue("HOST", "localhost");
        params.SetValue("PORT", "1521");
        params.SetValue("DATABASENAME", "EMU");
        params.SetValue("USERNAME", "SAMPLE");
        params.SetValue("PASSWORD", password);
        params.SetValue("SCHEMANAME", "SAMPLE");
    }
    // The folder as a core text, and as the system spells it.
    std::string Folder() const { return fw::FromOsPath(folder_); }
    const std::string& SystemFolder() const { return folder_; }

private:
    std::string folder_;
    EnvGuard env_;
    mutable int scripts_ = 0;
};

// A project of "oracle9" read from the emulated database: every table included with the row count.
inline std::unique_ptr<fw::TFWProject> ProjectFromDatabase(int rows) {
    auto project = std::make_unique<fw::TFWProject>();
    project->DataDictionary->SetDBID("oracle9");
    ToolDatabase::Params(*project->DBParams);
    project->DBParams->SetValue("DBID", "oracle9");
    // (The emulation does not answer the catalogue query of relationships: the tests here need none.)
    fw::LoadDataDictionary(project->DataDictionary.get(), *project->DBParams, nullptr, nullptr, "", "");
    project->LinkGenerators();
    project->SetSingleUniqueFlags();
    project->Settings->SetValue("ROWSTOGENERATE", std::to_string(rows));
    fw::TVORNamedObjectsList tables;
    project->DataDictionary->GetEntities(tables);
    project->IncludeTables(tables);
    return project;
}

// The table of that name (without its schema).
inline fw::TVOREntity* TableOf(fw::TFWProject& project, const std::string& name) {
    fw::TVORNamedObjectsList tables;
    project.DataDictionary->GetEntities(tables);
    for (fw::TVORNamedObject* obj : tables)
        if (obj->GetName() == name) return dynamic_cast<fw::TVOREntity*>(obj);
    return nullptr;
}

inline fw::TFWAttributeGenerator& GeneratorOf(fw::TFWProject& project, const std::string& table,
                                              const std::string& column) {
    fw::TVOREntity* entity = TableOf(project, table);
    EXPECT_NE(nullptr, entity) << table;
    auto* c = dynamic_cast<fw::TVORAttribute*>(entity->Attributes.FindByName(column));
    EXPECT_NE(nullptr, c) << column;
    return *dynamic_cast<fw::TFWAttributeGenerator*>(c->Data);
}

inline std::string SaveProject(fw::TFWProject& project, const std::string& fileName) {
    project.SetFileName(fileName);
    EXPECT_TRUE(project.SaveToFile()) << project.SaveError;
    return fileName;
}

} // namespace fwtest
