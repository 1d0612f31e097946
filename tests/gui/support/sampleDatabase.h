// An emulated Oracle database in a folder of its own holding the sample shop schema
// (samples/sample-schema.sql) of the user SAMPLE (password "sample"), made in this process with the
// emulation's tool. The process's emulation settings point at it while it lives.
#pragma once

#include "core/text/zSettingsList.h"
#include "platform/oracle/oraEmuTool.h"
#include "platform/oracle/oraServer.h"
#include "platform/rtl/rtlFiles.h"

#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace fwtest {

class TSampleDatabase {
public:
    // With a schema script, that script instead of the sample schema (empty: no tables).
    explicit TSampleDatabase(const std::string& folder, const std::string* schema = nullptr)
        : folder_(folder), saved_(fw::OraSettings()) {
        fw::OraSettings().HashIterations = 100;
        fw::OraSettings().LockWaitMs = 2000;
        Tool({"create"});
        Tool({"add-user", "SAMPLE", "--password", "sample", "--dba"});
        if (schema)
            Run(*schema);
        else
            Tool({"run", "SAMPLE", std::string(FW_SAMPLES_DIR) + "/sample-schema.sql"});
    }
    ~TSampleDatabase() { fw::OraSettings() = saved_; }
    TSampleDatabase(const TSampleDatabase&) = delete;
    TSampleDatabase& operator=(const TSampleDatabase&) = delete;

    // Runs the statements as SAMPLE.
    void Run(const std::string& sql) {
        const std::string file = folder_ + "script" + std::to_string(++scripts_) + ".sql";
        fw::WriteFileAtomic(file, sql);
        Tool({"run", "SAMPLE", file});
    }

    // The connection parameters of a project on the database ("oracle9").
    static void Params(fw::TVORSettingsList& params) {
        params.SetValue("DBID", "oracle9");
        params.SetValue("CONNECTIONTYPE", "Direct");
        params.SetValue("HOST", "localhost");
        params.SetValue("PORT", "1521");
        params.SetValue("DATABASENAME", "EMU");
        params.SetValue("USERNAME", "SAMPLE");
        params.SetValue("PASSWORD", "sample");
        params.SetValue("SCHEMANAME", "SAMPLE");
    }

    const std::string& Folder() const { return folder_; }

private:
    void Tool(std::vector<std::string> args) {
        args.push_back("--folder");
        args.push_back(folder_);
        std::istringstream in;
        std::ostringstream out, err;
        if (fw::OraEmuTool(args, in, out, err) != 0) throw std::runtime_error(args[0] + ": " + err.str());
    }

    std::string folder_;
    fw::TOraSettings saved_;
    int scripts_ = 0;
};

} // namespace fwtest
