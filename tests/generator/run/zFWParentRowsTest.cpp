// Parent fields of several foreign keys: the columns of one foreign key take their values from one
// parent row, and each foreign key draws its parent rows on its own, also when two of them lead to
// one table or a table leads to itself; in runs into the emulated Oracle database, in SQL files and
// in previews.
#include "generator/run/zFWGenerationRun.h"

#include "core/model/zAttribute.h"
#include "core/model/zEntity.h"
#include "db/support/oracleEmulation.h"
#include "db/zCreateDBConnection.h"
#include "db/zDBDrivers.h"
#include "db/zDBQuery.h"
#include "db/zDBScript.h"
#include "db/zLoadDD.h"
#include "generator/project/zFWGeneratorSettings.h"
#include "generator/project/zFWProject.h"
#include "generator/run/runTestSupport.h"
#include "generator/run/zFWPreviewRun.h"
#include "generator/run/zFWWindowPreview.h"
#include "generator/zFWGlobals.h"
#include "platform/ado/adoComponents.h"
#include "platform/ado/adoScript.h"
#include "platform/rtl/rtlStrings.h"
#include "support/fixedRandom.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

using namespace fw;
using namespace fwtest;

namespace {

// The rows of the query, each its fields' texts joined by "," ("NULL" for a NULL).
std::vector<std::string> QueryRows(TDBConnection& connection, const std::string& sql) {
    auto query = connection.CreateQuery();
    query->SetSQLText(sql);
    query->Open();
    std::vector<std::string> rows;
    for (; !query->Eof(); query->Next()) {
        std::string row;
        for (int k = 0; k < query->GetFields()->FieldCount(); ++k) {
            TSQLiteField* field = &query->GetFields()->Fields(k);
            row += (k > 0 ? "," : "") + (field->IsNull() ? std::string("NULL") : query->GetFieldText(field));
        }
        rows.push_back(row);
    }
    return rows;
}

// The rows of the table's preview table (the given columns), in the order they were made.
std::vector<std::string> PreviewTableRows(TFWProject& project, TVOREntity* table, const std::string& folder,
                                     const std::string& columns) {
    auto connection = CreateDBConnection(GetDriverName("dbisam4"));
    connection->SetDBID("dbisam4");
    connection->Params.SetValue("DATABASEDIRECTORY", folder);
    connection->Connect();
    std::vector<std::string> rows =
        QueryRows(*connection, "SELECT " + columns + " FROM " + PreviewTableNameOf(project, table));
    connection->Disconnect();
    return rows;
}

std::vector<std::string> Fields(const std::string& row) {
    std::vector<std::string> fields(1);
    for (const char ch : row) {
        if (ch == ',')
            fields.emplace_back();
        else
            fields.back() += ch;
    }
    return fields;
}

// A project read from the emulated database as a new project makes it, every table in it.
struct NewProject {
    TFWProject project;
    TKeptSeedRandom random{20240611};
    SteppingClock clock;
    std::string folder = MakeTempDir("parentrows");

    NewProject() {
        InitProductGlobals();
        EmulatedOracle::LogOnParams(*project.DBParams, "scott", "tiger");
        project.DBParams->SetValue("DBID", "oracle9");
        project.DataDictionary->SetDBID("oracle9");
        project.RefreshFromDatabase();
        TVORNamedObjectsList tables;
        project.DataDictionary->GetEntities(tables);
        project.IncludeTables(tables);
        project.Random = &random;
        project.OutputFileName = folder + "out.sql";
        // A run that cannot make its rows stops after 10 seconds of the clock, which moves by 0.1
        // second every time it is read.
        project.Settings->SetValue("TIMEOUTSECONDS", "10");
        clock.Step = 100;
    }
    TVOREntity* Table(const std::string& name) {
        return project.DataDictionary->FindEntity("SCOTT." + name);
    }
    TFWAttributeGenerator* Gen(const std::string& table, const std::string& column) {
        return dynamic_cast<TFWAttributeGenerator*>(Table(table)->Attributes.FindByName(column)->Data);
    }
    void Rows(const std::string& table, int rows) {
        Table(table)->ExtendedProperties.SetValue("ep_RowsToGenerate", std::to_string(rows));
    }
    // A run into the database or a SQL file, which gives every table its rows. A try fails when
    // its key repeats one of the rows the table holds (a sequence starting again at its seed) or,
    // by chance, one of the rows the run made; a key that can only repeat would fail every try
    // until the run timed out.
    void Run(int mode, TDBConnection& check) {
        std::vector<int64_t> held;
        TVORNamedObjectsList tables;
        project.GetGenerationOrder(tables);
        for (int i = 0; i < tables.Count(); ++i)
            held.push_back(StrToInt64(
                QueryRows(check, "SELECT COUNT(*) FROM " + static_cast<TVOREntity*>(tables[i])->GetName()).at(0)));
        TFWGenerationRun run(project);
        run.Clock = &clock;
        const bool finished = run.Execute(mode);
        EXPECT_TRUE(finished) << (run.Result.TimedOut ? "timed out" : run.Result.FailureMessage);
        ASSERT_EQ(held.size(), run.Result.Tables.size());
        for (size_t i = 0; i < held.size(); ++i) {
            const TFWTableRunResult& t = run.Result.Tables[i];
            EXPECT_EQ(t.Target, t.Rows) << t.Name;
            EXPECT_LE(t.FailedRows, held[i] + t.Target) << t.Name << ": " << t.LastFailure;
        }
    }
};

// A parent table and a child table with two foreign keys to it (one table when it refers to
// itself), the rows each gets, and the rows the database holds before the runs.
struct KeyPairCase {
    const char* name;
    const char* schema;
    const char* parent;
    const char* parentKey;
    int parentRows;
    const char* child;
    const char* firstKey;
    const char* secondKey;
    int childRows;
};

const KeyPairCase kKeyPairCases[] = {
    {"friends", // both keys in the child's primary key
     "CREATE TABLE PERSON (ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(30));\r\n"
     "CREATE TABLE FRIEND (A_ID NUMBER(10) NOT NULL REFERENCES PERSON (ID), B_ID NUMBER(10) NOT NULL "
     "REFERENCES PERSON (ID), PRIMARY KEY (A_ID, B_ID));\r\n",
     "PERSON", "ID", 20, "FRIEND", "A_ID", "B_ID", 30},
    {"a film's language and original language",
     "CREATE TABLE LANGUAGE (LANGUAGE_ID NUMBER(10) PRIMARY KEY, NAME VARCHAR2(20));\r\n"
     "CREATE TABLE FILM (FILM_ID NUMBER(10) PRIMARY KEY, LANGUAGE_ID NUMBER(10) NOT NULL REFERENCES LANGUAGE "
     "(LANGUAGE_ID), ORIGINAL_LANGUAGE_ID NUMBER(10) REFERENCES LANGUAGE (LANGUAGE_ID));\r\n",
     "LANGUAGE", "LANGUAGE_ID", 10, "FILM", "LANGUAGE_ID", "ORIGINAL_LANGUAGE_ID", 40},
    {"two keys of a table to itself",
     "CREATE TABLE EMPLOYEE (ID NUMBER(10) PRIMARY KEY, MANAGER_ID NUMBER(10), MENTOR_ID NUMBER(10));\r\n"
     "ALTER TABLE EMPLOYEE ADD CONSTRAINT EMP_MANAGER FOREIGN KEY (MANAGER_ID) REFERENCES EMPLOYEE (ID);\r\n"
     "ALTER TABLE EMPLOYEE ADD CONSTRAINT EMP_MENTOR FOREIGN KEY (MENTOR_ID) REFERENCES EMPLOYEE (ID);\r\n"
     "INSERT INTO EMPLOYEE (ID) VALUES (1);\r\nINSERT INTO EMPLOYEE (ID) VALUES (2);\r\n"
     "INSERT INTO EMPLOYEE (ID) VALUES (3);\r\nINSERT INTO EMPLOYEE (ID) VALUES (4);\r\n"
     "INSERT INTO EMPLOYEE (ID) VALUES (5);\r\nINSERT INTO EMPLOYEE (ID) VALUES (6);\r\n"
     "INSERT INTO EMPLOYEE (ID) VALUES (7);\r\nINSERT INTO EMPLOYEE (ID) VALUES (8);\r\n"
     "INSERT INTO EMPLOYEE (ID) VALUES (9);\r\nINSERT INTO EMPLOYEE (ID) VALUES (10);\r\n",
     "EMPLOYEE", "ID", 40, "EMPLOYEE", "MANAGER_ID", "MENTOR_ID", 40},
    {"two keys of an empty table to itself",
     "CREATE TABLE N (ID NUMBER(10) PRIMARY KEY, A_ID NUMBER(10) REFERENCES N (ID), B_ID NUMBER(10) REFERENCES N "
     "(ID));\r\n",
     "N", "ID", 40, "N", "A_ID", "B_ID", 40},
    {"two keys of two columns of an empty table to itself",
     "CREATE TABLE PN (MAKER NUMBER(10), NO NUMBER(10), A_MAKER NUMBER(10), A_NO NUMBER(10), B_MAKER NUMBER(10), "
     "B_NO NUMBER(10), PRIMARY KEY (MAKER, NO), FOREIGN KEY (A_MAKER, A_NO) REFERENCES PN (MAKER, NO), FOREIGN KEY "
     "(B_MAKER, B_NO) REFERENCES PN (MAKER, NO));\r\n",
     "PN", "MAKER,NO", 40, "PN", "A_MAKER,A_NO", "B_MAKER,B_NO", 40},
    {"two keys of two columns",
     "CREATE TABLE PART (MAKER NUMBER(10), NO NUMBER(10), PRIMARY KEY (MAKER, NO));\r\n"
     "CREATE TABLE ITEM (ID NUMBER(10) PRIMARY KEY, MAKER NUMBER(10), NO NUMBER(10), ALT_MAKER NUMBER(10), "
     "ALT_NO NUMBER(10), FOREIGN KEY (MAKER, NO) REFERENCES PART (MAKER, NO), FOREIGN KEY (ALT_MAKER, ALT_NO) "
     "REFERENCES PART (MAKER, NO));\r\n",
     "PART", "MAKER,NO", 12, "ITEM", "MAKER,NO", "ALT_MAKER,ALT_NO", 40},
};

// The child rows (the first key's columns, then the second's) against the parent rows (their key
// columns): every key whose columns all hold a value is one parent row, and the two keys of a row
// are one parent row only now and then, as two independent draws are.
void CheckKeyPairs(const KeyPairCase& k, const std::vector<std::string>& parents,
                   const std::vector<std::string>& children) {
    const std::set<std::string> parentKeys(parents.begin(), parents.end());
    const size_t width = Fields(k.firstKey).size();
    int both = 0, same = 0;
    for (const std::string& row : children) {
        const std::vector<std::string> f = Fields(row);
        ASSERT_EQ(2 * width, f.size()) << row;
        std::string first, second;
        bool firstWhole = true, secondWhole = true;
        for (size_t i = 0; i < width; ++i) {
            first += (i > 0 ? "," : "") + f[i];
            second += (i > 0 ? "," : "") + f[width + i];
            firstWhole = firstWhole && f[i] != "NULL";
            secondWhole = secondWhole && f[width + i] != "NULL";
        }
        if (firstWhole) {
            EXPECT_EQ(1u, parentKeys.count(first)) << row << " (the first key is no parent row)";
        }
        if (secondWhole) {
            EXPECT_EQ(1u, parentKeys.count(second)) << row << " (the second key is no parent row)";
        }
        if (firstWhole && secondWhole) {
            ++both;
            if (first == second) ++same;
        }
    }
    EXPECT_GE(both, 5);
    EXPECT_LE(same * 4, both) << same << " of " << both << " rows take one parent row for both keys";
}

} // namespace

// A new project of a schema whose child table has two foreign keys to one parent table: a SQL file
// with the parents made in the same run, a run into the database, a SQL file over the rows the
// database then holds and a preview all finish, and every row takes each foreign key's parent row
// on its own, the columns of a key of two columns from one parent row.
TEST(ParentRows, ForeignKeysOfANewProjectTakeTheirOwnParentRows) {
    for (const KeyPairCase& k : kKeyPairCases) {
        SCOPED_TRACE(k.name);
        EmulatedOracle db{{{"SCOTT", "tiger"}}};
        auto check = EmulatedOracle::Connect("scott", "tiger");
        RunSQLScript(check.get(), k.schema);
        NewProject p;
        p.Rows(k.parent, k.parentRows);
        p.Rows(k.child, k.childRows);
        const std::string keys = std::string(k.firstKey) + "," + k.secondKey;
        const auto parents = [&] { return QueryRows(*check, std::string("SELECT ") + k.parentKey + " FROM " + k.parent); };
        const auto children = [&] { return QueryRows(*check, "SELECT " + keys + " FROM " + k.child); };

        {
            SCOPED_TRACE("SQL file, the parents made in the run");
            p.Run(RunModeSQLFile, *check);
            RunSQLScript(check.get(), ReadFile(p.project.OutputFileName));
            CheckKeyPairs(k, parents(), children());
        }
        {
            SCOPED_TRACE("database");
            p.Run(RunModeDatabase, *check);
            CheckKeyPairs(k, parents(), children());
        }
        {
            SCOPED_TRACE("SQL file over the database's rows");
            p.Run(RunModeSQLFile, *check);
            RunSQLScript(check.get(), ReadFile(p.project.OutputFileName));
            CheckKeyPairs(k, parents(), children());
        }
        {
            SCOPED_TRACE("preview");
            TFWPreviewOptions options;
            options.Folder = MakeTempDir("parentrowspreview");
            ASSERT_TRUE(GeneratePreviewRows(p.project, p.Table(k.child), options));
            const std::vector<std::string> rows = PreviewTableRows(p.project, p.Table(k.child), options.Folder, keys);
            EXPECT_EQ(25u, rows.size());
            CheckKeyPairs(k, parents(), rows);
        }
    }
}

namespace {

// Where the parent rows come from and how the child rows are made.
struct RunKind {
    const char* name;
    bool parentsInDatabase; // else the run (or the parents' previews) makes them
    enum { Database, SQLFile, Preview, WindowPreview } how;
};

const RunKind kRunKinds[] = {
    {"database, the parents in the database", true, RunKind::Database},
    {"SQL file, the parents in the database", true, RunKind::SQLFile},
    {"SQL file, the parents made in the run", false, RunKind::SQLFile},
    {"preview, the parents in the database", true, RunKind::Preview},
    {"window's preview, the parents previewed before", false, RunKind::WindowPreview},
};

} // namespace

// Sequential parent fields with runs of equal values: FILM's LANGUAGE_ID keeps each language for 2
// rows and ORIGINAL_LANGUAGE_ID for 3, each moving through the languages on its own; ITEM's key
// (MAKER, NO) keeps a part for 2 rows (MAKER's run; NO's run of 3 follows its key's row) and
// (ALT_MAKER, ALT_NO) takes the next part every row. Parent rows read from the database start at
// their second row, recorded parent values at their first.
TEST(ParentRows, EachForeignKeyKeepsItsOwnRunsAndTheColumnsOfAKeyOneRow) {
    const std::vector<std::string> languages = {"11", "12", "13", "14", "15"};
    const std::vector<std::string> parts = {"1,101", "2,102", "3,103", "4,104"};
    for (const RunKind& kind : kRunKinds) {
        SCOPED_TRACE(kind.name);
        EmulatedOracle db{{{"SCOTT", "tiger"}}};
        auto check = EmulatedOracle::Connect("scott", "tiger");
        RunSQLScript(check.get(),
                     "CREATE TABLE LANGUAGE (LANGUAGE_ID NUMBER(10) PRIMARY KEY);\r\n"
                     "CREATE TABLE FILM (FILM_ID NUMBER(10) PRIMARY KEY, LANGUAGE_ID NUMBER(10) NOT NULL REFERENCES "
                     "LANGUAGE (LANGUAGE_ID), ORIGINAL_LANGUAGE_ID NUMBER(10) NOT NULL REFERENCES LANGUAGE "
                     "(LANGUAGE_ID));\r\n"
                     "CREATE TABLE PART (MAKER NUMBER(10), NO NUMBER(10), PRIMARY KEY (MAKER, NO));\r\n"
                     "CREATE TABLE ITEM (ID NUMBER(10) PRIMARY KEY, MAKER NUMBER(10) NOT NULL, NO NUMBER(10) NOT NULL, "
                     "ALT_MAKER NUMBER(10) NOT NULL, ALT_NO NUMBER(10) NOT NULL, FOREIGN KEY (MAKER, NO) REFERENCES "
                     "PART (MAKER, NO), FOREIGN KEY (ALT_MAKER, ALT_NO) REFERENCES PART (MAKER, NO));\r\n");
        if (kind.parentsInDatabase) {
            std::string inserts;
            for (const std::string& l : languages) inserts += "INSERT INTO LANGUAGE (LANGUAGE_ID) VALUES (" + l + ");\r\n";
            for (const std::string& p : parts) inserts += "INSERT INTO PART (MAKER, NO) VALUES (" + p + ");\r\n";
            RunSQLScript(check.get(), inserts);
        }
        NewProject p;
        const auto sequence = [&](const char* table, const char* column, int seed) {
            TFWAttributeGenerator* g = p.Gen(table, column);
            g->FillType = fillSequentialInteger;
            g->IntSeed = seed;
            g->IntIncrementBy = 1;
        };
        const auto parent = [&](const char* table, const char* column, const char* parentColumn, int run) {
            TFWAttributeGenerator* g = p.Gen(table, column);
            ASSERT_EQ(fillParentField, g->FillType) << column;
            EXPECT_EQ(std::string("SCOTT.") + parentColumn, g->ParentColumn) << column;
            g->ListSelectMode = ListSelectModeSequential;
            g->UseSameValueFrom = run;
            g->UseSameValueTo = run;
        };
        sequence("LANGUAGE", "LANGUAGE_ID", 11);
        sequence("PART", "MAKER", 1);
        sequence("PART", "NO", 101);
        sequence("FILM", "FILM_ID", 1);
        sequence("ITEM", "ID", 1);
        parent("FILM", "LANGUAGE_ID", "LANGUAGE.LANGUAGE_ID", 2);
        parent("FILM", "ORIGINAL_LANGUAGE_ID", "LANGUAGE.LANGUAGE_ID", 3);
        parent("ITEM", "MAKER", "PART.MAKER", 2);
        parent("ITEM", "NO", "PART.NO", 3);
        parent("ITEM", "ALT_MAKER", "PART.MAKER", 1);
        parent("ITEM", "ALT_NO", "PART.NO", 1);
        p.Rows("LANGUAGE", static_cast<int>(languages.size()));
        p.Rows("PART", static_cast<int>(parts.size()));
        p.Rows("FILM", 12);
        p.Rows("ITEM", 12);
        for (const char* table : {"LANGUAGE", "PART"})
            p.Table(table)->ExtendedProperties.SetValue("ep_GenerateTestData", kind.parentsInDatabase ? "No" : "Yes");

        std::vector<std::string> films, items;
        if (kind.how == RunKind::Database || kind.how == RunKind::SQLFile) {
            p.Run(kind.how == RunKind::Database ? RunModeDatabase : RunModeSQLFile, *check);
            if (kind.how == RunKind::SQLFile) RunSQLScript(check.get(), ReadFile(p.project.OutputFileName));
            films = QueryRows(*check, "SELECT LANGUAGE_ID, ORIGINAL_LANGUAGE_ID FROM FILM ORDER BY FILM_ID");
            items = QueryRows(*check, "SELECT MAKER, NO, ALT_MAKER, ALT_NO FROM ITEM ORDER BY ID");
        } else {
            const std::string folder = MakeTempDir("parentrowspreview");
            p.project.WindowNumber = 1;
            TFWWindowPreview window(p.project, folder);
            TFWPreviewOptions options;
            options.Folder = folder;
            for (const char* table : {"LANGUAGE", "PART", "FILM", "ITEM"}) {
                if (kind.parentsInDatabase && (std::string(table) == "LANGUAGE" || std::string(table) == "PART"))
                    continue;
                if (kind.how == RunKind::WindowPreview)
                    ASSERT_TRUE(window.Generate(p.Table(table))) << table;
                else
                    ASSERT_TRUE(GeneratePreviewRows(p.project, p.Table(table), options)) << table;
            }
            films = PreviewTableRows(p.project, p.Table("FILM"), folder, "LANGUAGE_ID, ORIGINAL_LANGUAGE_ID");
            items = PreviewTableRows(p.project, p.Table("ITEM"), folder, "MAKER, NO, ALT_MAKER, ALT_NO");
        }

        const size_t first = kind.parentsInDatabase ? 1 : 0;
        std::vector<std::string> expectedFilms, expectedItems;
        for (size_t i = 0; i < 12; ++i) {
            expectedFilms.push_back(languages[(first + i / 2) % languages.size()] + "," +
                                    languages[(first + i / 3) % languages.size()]);
            expectedItems.push_back(parts[(first + i / 2) % parts.size()] + "," + parts[(first + i) % parts.size()]);
        }
        EXPECT_EQ(expectedFilms, films);
        EXPECT_EQ(expectedItems, items);
    }
}

namespace {

// A parent table and a child whose foreign key is a unique key of it (one child row at most per
// parent row), with the columns of that key.
struct OneToOneCase {
    const char* name;
    const char* schema;
    const char* parent;
    const char* parentKey;
    const char* child;
    const char* childKey;
};

const OneToOneCase kOneToOneCases[] = {
    {"a primary key of one column",
     "CREATE TABLE P (ID NUMBER(10) PRIMARY KEY);\r\n"
     "CREATE TABLE Q (ID NUMBER(10) PRIMARY KEY REFERENCES P (ID));\r\n",
     "P", "ID", "Q", "ID"},
    {"a primary key of three columns",
     "CREATE TABLE P (A NUMBER(10), B NUMBER(10), C NUMBER(10), PRIMARY KEY (A, B, C));\r\n"
     "CREATE TABLE Q (A NUMBER(10), B NUMBER(10), C NUMBER(10), PRIMARY KEY (A, B, C), FOREIGN KEY (A, B, C) "
     "REFERENCES P (A, B, C));\r\n",
     "P", "A,B,C", "Q", "A,B,C"},
    {"a unique key of two columns",
     "CREATE TABLE P (A NUMBER(10), B NUMBER(10), PRIMARY KEY (A, B));\r\n"
     "CREATE TABLE Q (ID NUMBER(10) PRIMARY KEY, A NUMBER(10) NOT NULL, B NUMBER(10) NOT NULL, UNIQUE (A, B), "
     "FOREIGN KEY (A, B) REFERENCES P (A, B));\r\n",
     "P", "A,B", "Q", "A,B"},
    {"a unique key of two columns that take NULL",
     "CREATE TABLE P (A NUMBER(10), B NUMBER(10), PRIMARY KEY (A, B));\r\n"
     "CREATE TABLE Q (ID NUMBER(10) PRIMARY KEY, A NUMBER(10), B NUMBER(10), UNIQUE (A, B), FOREIGN KEY (A, B) "
     "REFERENCES P (A, B));\r\n",
     "P", "A,B", "Q", "A,B"},
};

} // namespace

// A new project of a child whose foreign key is a unique key of it (also one whose columns may be
// NULL, given no NULLs), as many child rows as parent rows: a run into the database and a SQL file with the parents made in the run give each parent
// row to exactly one child row, without a failed try, whatever the key's width.
TEST(ParentRows, AOneToOneChildTakesEachParentRowOnce) {
    for (const OneToOneCase& k : kOneToOneCases) {
        for (const int mode : {RunModeDatabase, RunModeSQLFile}) {
            SCOPED_TRACE(std::string(k.name) + (mode == RunModeDatabase ? ", database" : ", SQL file"));
            EmulatedOracle db{{{"SCOTT", "tiger"}}};
            auto check = EmulatedOracle::Connect("scott", "tiger");
            RunSQLScript(check.get(), k.schema);
            NewProject p;
            p.Rows(k.parent, 60);
            p.Rows(k.child, 60);
            // (every row takes a parent row: a key that may be NULL gets no NULLs)
            for (const std::string& column : Fields(k.childKey)) p.Gen(k.child, column)->NullFillFactor = 0;
            TFWGenerationRun run(p.project);
            run.Clock = &p.clock;
            ASSERT_TRUE(run.Execute(mode)) << run.Result.FailureMessage;
            for (const TFWTableRunResult& t : run.Result.Tables) {
                EXPECT_EQ(60, t.Rows) << t.Name;
                EXPECT_EQ(0, t.FailedRows) << t.Name << ": " << t.LastFailure;
            }
            if (mode == RunModeSQLFile) RunSQLScript(check.get(), ReadFile(p.project.OutputFileName));
            std::vector<std::string> parents = QueryRows(*check, std::string("SELECT ") + k.parentKey + " FROM " + k.parent);
            std::vector<std::string> children = QueryRows(*check, std::string("SELECT ") + k.childKey + " FROM " + k.child);
            std::sort(parents.begin(), parents.end());
            std::sort(children.begin(), children.end());
            EXPECT_EQ(parents, children);
        }
    }
}

// A new project of an MS Access table with two foreign keys to itself: its SQL file, loaded into the
// database, gives every key a row of the table, each key of a row drawn on its own.
TEST(ParentRows, KeysOfAnAccessTableToItselfDrawApartInASQLFile) {
    InitProductGlobals();
    const std::string folder = MakeTempDir("accessself");
    const std::string path = folder + "self.mdb";
    {
        TADOXCatalog catalog;
        catalog.Create(AccessEmuConnectionString(path, "2003", "", true));
    }
    TADOConnection connection;
    connection.SetConnectionString(AccessEmuConnectionString(path, "2003", "", false));
    RunAccessScript(connection, "CREATE TABLE [N] ([ID] LONG PRIMARY KEY, [A_ID] LONG, [B_ID] LONG);"
                                "ALTER TABLE [N] ADD CONSTRAINT [N_A] FOREIGN KEY ([A_ID]) REFERENCES [N] ([ID]);"
                                "ALTER TABLE [N] ADD CONSTRAINT [N_B] FOREIGN KEY ([B_ID]) REFERENCES [N] ([ID])");
    connection.Close();
    TFWProject project;
    TKeptSeedRandom random{20240611};
    project.DataDictionary->SetDBID("msaccess2003");
    project.DBParams->SetValue("DBID", "msaccess2003");
    project.DBParams->SetValue("DatabaseFile", path);
    LoadDataDictionary(project.DataDictionary.get(), *project.DBParams, nullptr, nullptr, "", "");
    project.LinkGenerators();
    project.Settings->SetValue("ROWSTOGENERATE", "40");
    TVORNamedObjectsList tables;
    project.DataDictionary->GetEntities(tables);
    project.IncludeTables(tables);
    project.Random = &random;
    project.OutputFileName = folder + "out.sql";
    TFWGenerationRun run(project);
    ASSERT_TRUE(run.Execute(RunModeSQLFile)) << run.Result.FailureMessage;

    connection.Open();
    RunAccessScript(connection, ReadFile(project.OutputFileName));
    TADOQuery query(&connection);
    query.SetSQLText("SELECT [A_ID], [B_ID] FROM [N]");
    query.Open();
    std::vector<std::string> rows;
    for (; !query.Eof(); query.Next())
        rows.push_back((query.Fields(0).IsNull() ? std::string("NULL") : query.Fields(0).AsString()) + "," +
                       (query.Fields(1).IsNull() ? std::string("NULL") : query.Fields(1).AsString()));
    query.Close();
    query.SetSQLText("SELECT [ID] FROM [N]");
    query.Open();
    std::vector<std::string> parents;
    for (; !query.Eof(); query.Next()) parents.push_back(query.Fields(0).AsString());
    query.Close();
    connection.Close();
    EXPECT_EQ(40u, parents.size());
    const KeyPairCase self = {"", "", "N", "ID", 40, "N", "A_ID", "B_ID", 40};
    CheckKeyPairs(self, parents, rows);
}
