// libFuzzer target: one Oracle statement per input, run by a plain user on a copy of a small
// emulated database. Whatever the text, the server answers with an ORA error or runs it; the
// translation of a statement is at most one statement of the engine, and the users (with their
// DBA flags and passwords) never change. Built only with clang (-DFW_BUILD_FUZZ=ON), never by the
// test command:
//   CC=clang CXX=clang++ cmake -S . -B build/fuzz -G Ninja -DFW_BUILD_FUZZ=ON -DFW_BUILD_GUI=OFF \
//         -DCMAKE_CXX_COMPILER_LAUNCHER=ccache -DCMAKE_C_COMPILER_LAUNCHER=ccache
//   cmake --build build/fuzz --target fw_fuzz_oracle_statement
//   cd build/fuzz && mkdir -p corpus-oracle       (libFuzzer writes its logs and findings here)
//   bin/fw_fuzz_oracle_statement -jobs=1 -max_total_time=900 -timeout=20 \
//         -dict=../../tests/fuzz/oracleStatement.dict corpus-oracle ../../tests/fixtures/oraclestatements/
#include "platform/oracle/oraCatalog.h"
#include "platform/oracle/oraClient.h"
#include "platform/oracle/oraDictionary.h"
#include "platform/oracle/oraServer.h"
#include "platform/oracle/oraTranslate.h"

#include <sqlite3.h>

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

namespace {

// The template's objects: every kind of column, keys, a view, a sequence and the triggers the
// server runs or refuses.
const char* const kSchema = R"SQL(
CREATE TABLE DEPT (DEPTNO NUMBER(2) PRIMARY KEY, DNAME VARCHAR2(14) NOT NULL UNIQUE, LOC VARCHAR2(13));
CREATE TABLE EMP (EMPNO NUMBER(4) CONSTRAINT PK_EMP PRIMARY KEY, ENAME VARCHAR2(10), JOB CHAR(9),
  HIREDATE DATE, SAL NUMBER(7,2) CHECK (SAL > 0), COMM FLOAT, DEPTNO NUMBER(2) REFERENCES DEPT ON DELETE CASCADE,
  STAMP TIMESTAMP, PHOTO BLOB, NOTES CLOB, CODE RAW(8), "Mixed Case" NVARCHAR2(20));
CREATE INDEX EMP_NAME ON EMP (UPPER(ENAME), HIREDATE DESC);
CREATE SEQUENCE EMP_SEQ START WITH 8000;
CREATE TABLE AUDIT_LOG (ID NUMBER(10) PRIMARY KEY, TXT VARCHAR2(100));
CREATE SEQUENCE AUDIT_SEQ;
CREATE OR REPLACE TRIGGER AUDIT_BI BEFORE INSERT ON AUDIT_LOG FOR EACH ROW
BEGIN
  :NEW.ID := AUDIT_SEQ.NEXTVAL;
END;
/
CREATE VIEW EMP_DEPT AS SELECT E.ENAME, D.DNAME FROM EMP E, DEPT D WHERE E.DEPTNO = D.DEPTNO(+);
INSERT INTO DEPT VALUES (10, 'ACCOUNTING', 'NEW YORK');
INSERT INTO DEPT VALUES (20, 'RESEARCH', 'DALLAS');
INSERT INTO EMP (EMPNO, ENAME, JOB, HIREDATE, SAL, DEPTNO) VALUES (7839, 'KING', 'PRESIDENT', TO_DATE('1981-11-17', 'YYYY-MM-DD'), 5000, 10);
INSERT INTO EMP (EMPNO, ENAME, SAL, DEPTNO, CODE) VALUES (7369, 'SMITH', 800, 20, HEXTORAW('0A0B'));
INSERT INTO AUDIT_LOG (TXT) VALUES ('made');
COMMIT;
)SQL";

struct Template {
    std::string folder;
    std::string bytes; // of the database file
    std::string users; // the users table as it is
};

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "oracle statement fuzz: %s\n", what.c_str());
    std::abort();
}

std::string ReadAll(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Users(fw::TSQLiteConnection& db) {
    fw::TOraStmt st(db, "SELECT username, user_id, hex(salt), hex(hash), iterations, dba FROM \"ora$users\" ORDER BY 1");
    std::string out;
    while (st.Step())
        for (int k = 0; k < 6; ++k)
            out += st.Text(k) + (k == 5 ? "\n" : "|");
    return out;
}

const Template& TheTemplate() {
    static const Template t = [] {
        Template made;
        std::string dir = (std::filesystem::temp_directory_path() / "fw-oracle-fuzz-XXXXXX").string();
        if (!mkdtemp(dir.data())) Fail("cannot make a folder");
        made.folder = dir + "/";
        fw::TOraSettings& settings = fw::OraSettings();
        settings.Folder = made.folder;
        settings.DatabaseFile = made.folder + "template.db";
        settings.HashIterations = 1;
        settings.LockWaitMs = 0;
        settings.Clock = [] { return 45000.5; };
        fw::OraCreateDatabase(settings.DatabaseFile, "EMU", true);
        {
            fw::TSQLiteConnection db;
            db.Open(settings.DatabaseFile, false);
            fw::OraAddUser(db, "SCOTT", "tiger", false);
            fw::OraAddUser(db, "ADMIN", "admin", true);
        }
        {
            std::unique_ptr<fw::TOraSession> scott = fw::TOraSession::OpenAs(settings.DatabaseFile, "SCOTT");
            for (const fw::TUniScriptStatement& st : fw::OraSplitScript(kSchema))
                scott->Execute(st.SQL);
            made.users = Users(scott->Db());
        }
        made.bytes = ReadAll(settings.DatabaseFile);
        settings.DatabaseFile = made.folder + "work.db";
        return made;
    }();
    return t;
}

// A statement of the engine: when its first statement prepares, nothing but blanks follows it.
void CheckOneStatement(fw::TOraSession& session, const std::string& text) {
    if (text.empty()) return;
    sqlite3_stmt* st = nullptr;
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(session.Db().Handle(), text.c_str(), static_cast<int>(text.size()), &st, &tail);
    sqlite3_finalize(st);
    if (rc == SQLITE_OK && tail && std::string(tail).find_first_not_of(" \t\r\n") != std::string::npos)
        Fail("a translation of more than one statement: " + text);
}

// Gives up a statement that runs for long (a join of every catalogue view with itself).
int Interrupt(void* steps) {
    return ++*static_cast<long*>(steps) > 200000;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Template& t = TheTemplate();
    const std::string& file = fw::OraSettings().DatabaseFile;
    for (const char* suffix : {"-wal", "-shm"})
        std::remove((file + suffix).c_str());
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(t.bytes.data(), static_cast<std::streamsize>(t.bytes.size()));
    }
    const std::string sql(reinterpret_cast<const char*>(data), size);
    std::unique_ptr<fw::TOraSession> session = fw::TOraSession::OpenAs(file, "SCOTT");
    // The copy is thrown away: nothing needs to reach the disk.
    sqlite3_exec(session->Db().Handle(), "PRAGMA synchronous=OFF", nullptr, nullptr, nullptr);
    long steps = 0;
    sqlite3_progress_handler(session->Db().Handle(), 100, &Interrupt, &steps);
    try {
        std::shared_ptr<const fw::TOraTranslation> translation = session->Translate(sql);
        CheckOneStatement(*session, translation->Text);
        CheckOneStatement(*session, translation->PlainText);
        for (const std::string& st : translation->Statements) {
            try {
                std::shared_ptr<const fw::TOraTranslation> inner = session->Translate(st);
                CheckOneStatement(*session, inner->Text);
                CheckOneStatement(*session, inner->PlainText);
            } catch (const fw::EDatabaseError&) {
            }
        }
        session->StartTransaction();
        session->Execute(sql);
        if (session->InTransaction()) session->Commit();
    } catch (const fw::EDatabaseError& e) {
        // A refused statement answers with an ORA error.
        if (std::string(e.what()).rfind("ORA-", 0) != 0) Fail(std::string("not an ORA error: ") + e.what());
    } catch (const std::exception& e) {
        Fail(std::string("not a database error: ") + e.what());
    }
    sqlite3_progress_handler(session->Db().Handle(), 0, nullptr, nullptr);
    if (session->InTransaction()) session->Rollback();
    if (Users(session->Db()) != t.users) Fail("the users changed after: " + sql);
    return 0;
}
