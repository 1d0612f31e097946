// Row filling: the values of one table's rows, column by column, into the parameters of the table's
// INSERT statement.
//
// A TFWRowFiller serves one table at a time. Prepare reads the table's sources once (pick lists,
// value files, folders of files, queries on other tables, views or queries, values recorded earlier
// in the run) and keeps a state per column; BindParams finds each column's parameter of the INSERT
// statement once; FillRow then only moves cursors, draws values and sets parameters.
//
// The rows of a query on another table, a view or a query are read into memory when the table is
// prepared, and the query is closed at once: no statement stays open over the table's rows, so the
// database never keeps a reading snapshot across the run's commits (its log can be checkpointed
// and reused), and a value is taken from memory rather than by stepping through the query.
//
// Values that later tables read from a table's columns (a parent field or a "Value from table" whose
// source is in the project, in a run that writes SQL) are recorded in memory per run
// (TFWRunSources), with their types: a NULL stays a NULL and a value holding "," or a line break
// stays whole. A SQL file takes them instead of the database's rows when the database holds none, and
// also when the file empties the source table before its rows. Value files are read once per run,
// each record split as CSV (a quoted field may hold "," and line breaks; lines end at LF or CR LF and
// a final line break adds no empty record).
#pragma once

#include "db/zSQLUtils.h"
#include "generator/run/zFWRecordedValues.h"
#include "generator/values/zFWFormulas.h"
#include "generator/values/zFWGenerateValue.h"
#include "generator/values/zFWValueGenerators.h"
#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlVariant.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace fw {

class TDBConnection;
class TDBQuery;
class TFWAttributeGenerator;
class TFWProject;
class TSQLiteParam;
class TVORAttribute;
class TVORDataType;
class TVOREntity;
class TVORRelationship;

// The modes of a run: 1 into the database, 2 into a SQL file, 3 the preview's sources.
inline constexpr int RunModeDatabase = 1;
inline constexpr int RunModeSQLFile = 2;
inline constexpr int RunModePreview = 3;

// The records of a CSV text: lines end at LF or CR LF (a lone CR too), a final line break adds no
// empty record, and a field in double quotes may hold separators and line breaks ("" is one quote).
void SplitCSVRecords(const std::string& text, std::vector<std::vector<std::string>>& records);

// The path of a value file that a project names: the name is taken inside the data directory, or
// else inside the project's own folder (projectFolder, empty when the project has no file). A name
// that is absolute or holds a ".." part is refused with "Value file \"%s\" is not inside the data
// directory or the project's folder."; so is a name found in neither folder.
std::string ResolveValueFile(const std::string& name, const std::string& projectFolder);

// The rows of a source query (a table, a view or a query), read once: the fields that columns
// take, each as a column of values, and the row that the cursor stands on. Moving past the last row
// goes back to the first. A copy shares the rows read and has a cursor of its own.
class TFWSourceRows {
public:
    // Reads every row of the open query; fields are the query's field indexes that are kept, in
    // the order Get names them (slot 0, 1, ...). The query is left past its last row.
    void Read(TDBQuery& query, const std::vector<int>& fields);
    int64_t Count() const { return count_; }
    // The value of the slot's field in the current row (NULL when there are no rows).
    void Get(int slot, TVariant& value) const;
    // Whether the slot's field is a binary (large object) field.
    bool IsBlob(int slot) const { return (*fields_)[static_cast<size_t>(slot)].blob; }
    // Moves the cursor on by that many rows, back to the first row after the last.
    void Move(int64_t rows) {
        if (count_ > 0) position_ = (position_ + rows) % count_;
    }
    // Stands on the row of that number (from 0, taken modulo the count).
    void MoveTo(int64_t row) {
        if (count_ > 0) position_ = row % count_;
    }

private:
    // The values of one field: whole numbers as numbers while every value read is one.
    struct Field {
        bool blob = false;
        bool wholeNumbers = true;
        std::vector<int64_t> numbers;
        std::vector<TVariant> values;
    };
    std::shared_ptr<const std::vector<Field>> fields_ = std::make_shared<const std::vector<Field>>();
    int64_t count_ = 0;
    int64_t position_ = 0;
};

// What a run keeps for all its tables.
class TFWRunSources {
public:
    // The values are recorded into the given columns' store (kept by the caller, who outlives this
    // object), or into one of its own when none is given.
    explicit TFWRunSources(TFWRecordedColumns* recorded = nullptr) : recorded_(recorded ? recorded : &own_) {}
    TFWRunSources(const TFWRunSources&) = delete;
    TFWRunSources& operator=(const TFWRunSources&) = delete;

    // The records of the value file (see ResolveValueFile), read on first use and kept. A file that
    // begins with a byte-order mark is read as the UTF-8 or UTF-16 text it is (TextOfByteOrderMarkedBytes).
    const std::vector<std::vector<std::string>>& ValueFile(const std::string& name, const std::string& projectFolder);
    // The values recorded for a source column in this run.
    TFWRecordedValues& Recorded(const TVORAttribute* column) { return recorded_->Recorded(column); }
    const TFWRecordedValues* FindRecorded(const TVORAttribute* column) const {
        return recorded_->Find(column);
    }
    void ClearRecorded(const TVORAttribute* column) { recorded_->Recorded(column).Clear(); }
    // How many times value files were read from disk (once per file and run).
    int FileReads() const { return fileReads_; }

private:
    std::map<std::string, std::vector<std::vector<std::string>>> files_;
    TFWRecordedColumns own_;
    TFWRecordedColumns* recorded_;
    int fileReads_ = 0;
};

// The state of one column while its table is filled.
struct TFWColumnState {
    TVORAttribute* Column = nullptr;
    TFWAttributeGenerator* Generator = nullptr;
    uint8_t FillType = 0;
    bool PrimaryKey = false;
    bool NotNull = false;
    bool UniqueRequired = false;
    bool NeedsSource = false;
    const TVORDataType* Type = nullptr; // the column's data type and its type group, read once
    uint8_t TypeGroup = 0;
    TSQLiteParam* Param = nullptr; // the INSERT's parameter, found once
    int ParamIndex = -1;
    TFWUsedValues UsedValues;
    std::string Counter;
    int Cursor = -1;
    int SourceCount = 0;
    bool SourceOwner = false;
    bool FromRecordedValues = false;
    bool RecordsValues = false;
    bool SequentialMode = false; // the generator's list mode is "Sequential"
    bool RandomMoves = false;    // ... is "Random" (a database source moves 1 to 10 rows)
    int RunLength = 0;
    int RunPosition = 0;
    // Read once per table: the length of a run of equal values when it is not drawn, and the
    // NULL fill factor (0 for a column that takes no NULL).
    bool RunLengthDrawn = false;
    int FixedRunLength = 1;
    int NullFactor = 0;
    // A random number or whole number without uniqueness is drawn straight from the generator's
    // range (the shape of a number's draws worked out once), and a sequence of whole numbers
    // counts on in SequenceValue; any other value goes through GenerateGeneratorValue.
    uint8_t DirectDraw = 0;
    TFWRandomNumberShape NumberShape;
    int64_t SequenceValue = 0;
    std::string Formula;
    TVariant LastValue;
    // pick list items (type 5) and files of a folder (type 23)
    std::vector<std::string> Items;
    // whether the pick list item or value file record at a position is an expression: -1 not
    // yet known, 0 no, 1 yes (asked once per position)
    std::vector<int8_t> ItemIsExpression;
    // value file (type 28): the run's records, the field number from 1, the column it follows
    const std::vector<std::vector<std::string>>* FileRecords = nullptr;
    int FileField = 1;
    int FollowsColumn = -1;
    // database source (8, 10, 21, 22): the key of its source (the columns of one key move one
    // cursor: those of one foreign key, or those that synchronise their selection), the field it
    // reads (its index in the query while the table is prepared) and the source's rows and cursor
    // (nullptr when the query did not open), with the field's slot among them
    std::string SourceKey;
    std::string SourceColumnName;
    int FieldIndex = -1;
    TDBQuery* Query = nullptr;
    TFWSourceRows* Rows = nullptr;
    int RowsSlot = -1;
    bool SoleReader = false; // no other column of the table reads the query (its cursor moves only here)
    // A foreign key that is a unique key of the table (one child row per parent row), drawn at
    // random: its owner takes the parent rows in a shuffled order, each once before any again.
    bool EachParentOnce = false;
    std::vector<int64_t> ParentOrder;
    size_t ParentOrderNext = 0;
    int QueryOwner = -1; // the column that moves the shared query / recorded values
    // recorded values read (FromRecordedValues)
    const TVORAttribute* SourceColumn = nullptr;
    // recorded whole numbers are given to the SQL file as numbers: their literal is the same text
    bool RecordedNumbers = false;
    const TFWRecordedValues* RecordedSource = nullptr; // the values it reads, found once
    TFWRecordedValues* RecordInto = nullptr;           // where its own values are recorded (RecordsValues)
};

class TFWRowFiller {
public:
    TFWRowFiller(TFWProject& project, TFWRunSources& sources);
    ~TFWRowFiller();
    TFWRowFiller(const TFWRowFiller&) = delete;
    TFWRowFiller& operator=(const TFWRowFiller&) = delete;

    // Seams to the expression language: whether a list item or file field is an expression, and
    // its expansion for a row number. Without them items are taken literally.
    std::function<bool(const std::string& text)> LooksLikeExpression;
    std::function<std::string(const std::string& expression, int64_t row)> ExpandExpression;
    // The folder of the project's file, for value files named relative to it.
    std::string ProjectFolder;
    // The prefix of the temporary files through which binary source values travel.
    std::string BlobFilePrefix;
    // The date and time formats of recorded values (empty: the definition's).
    std::string DateFormat;
    std::string TimeFormat;

    // Reads the table's sources for the mode (1, 2 or 3); the queries of database sources run on
    // the connection (nil: no database sources). Raises when a source cannot be prepared.
    void Prepare(TVOREntity* table, TDBConnection* connection, int mode);
    // Finds each filled column's parameter of the query's INSERT statement, once per table. A
    // column without parameter raises "Parameter '%s' not found".
    void BindParams(TDBQuery& query);
    // Fills every parameter of the row; retry is set when the table's previous row failed. A column
    // keeps its value for the first retry as for any row of its run of equal values; when that
    // retry failed too, every column makes a new value. Raises "Field: <column> <message>" for a
    // column whose value cannot be made.
    void FillRow(bool retry);
    // Records the row's values for the later tables that read them: a run that writes SQL calls it
    // once the row is in the file, so that a row that failed is never read; a preview records each
    // row it fills.
    void RecordValues();
    // Frees every query and the column states.
    void Free();

    std::vector<TFWColumnState> Columns;
    TVOREntity* Table() const { return table_; }
    TDBQuery* InsertQuery() const { return insert_; }

private:
    void PrepareColumn(int index);
    void OpenSourceQuery(int index);
    // Reads the rows of every opened source query into memory and closes the queries.
    void ReadSourceRows();
    std::string SourceKeyOf(int index) const;
    // The SQL text of the query that the column's source reads.
    std::string SourceSQL(int index) const;
    void FillColumn(int index, bool retry, bool failedRetry);
    void AdvanceCursor(int index);
    void ReadSourceValue(int index);
    void SetParam(TFWColumnState& c, const TVariant& value);
    // The value of a pick list item or value file field at the position: NULL for the empty text,
    // an expression expanded with the column's counter, else the text as it is.
    void SetItemValue(TFWColumnState& c, int position, const std::string& text);
    void ResolveDateFunctions(int index);
    void PrepareRecording();

    TFWProject& project_;
    TFWRunSources& sources_;
    // Found at the first table of a run into a SQL file or a preview and kept for the run: the
    // column that each column of a parent field or "Value from table" reads, and the columns read so.
    bool sourcesFound_ = false;
    std::unordered_map<const TVORAttribute*, TVORAttribute*> sourceOf_;
    std::unordered_set<const TVORAttribute*> recordedSources_;
    TVOREntity* table_ = nullptr;
    TDBConnection* connection_ = nullptr;
    TDBQuery* insert_ = nullptr;
    std::string dbid_; // the project's database id, read once per table
    int mode_ = RunModeDatabase;
    TRandomSource* random_ = nullptr; // the project's random source, found once a row
    // The table's relationships as the child, read once a table: a parent field's column takes
    // the parent rows of its own foreign key.
    std::vector<TVORRelationship*> relationships_;
    // The source queries by their SQL text, open only while the table is prepared: sources that
    // read the same statement (two foreign keys to one table) read its rows once.
    struct TOpenQuery {
        std::unique_ptr<TDBQuery> Query;
        bool Opened = false;
    };
    std::map<std::string, TOpenQuery> queries_;
    // The rows and cursor of each source key.
    std::map<std::string, std::unique_ptr<TFWSourceRows>> sourceRows_;
    bool hasFormulas_ = false;
    bool retried_ = false; // the previous row of the table was a retry
    TFWTableFormulas formulas_;
    std::vector<double> results_;
    // the literals of recorded values, per column (RecordsValues), made ready by BindParams
    std::vector<TSQLLiteralWriter> recordLiterals_;
    std::vector<size_t> recording_; // the columns whose values are recorded
    TVariant recordValue_;
    std::string recordText_;
};

// The message of a table none of whose columns a run fills ("%s": its non-quoted qualified name):
// its rows would be INSERT statements without columns, which no database takes. A run and a preview
// make no row of such a table; validation names it, with the advice after the message.
extern const char* const NoColumnToFillMessage;
extern const char* const NoColumnToFillAdvice;
// Whether the filler, prepared for a table, fills none of its columns.
bool FillsNoColumn(const TFWRowFiller& filler);
// The first column of the prepared filler that may not be NULL and takes the values of another
// table, a view or a query that has none (no row, or none that could be read; the values recorded
// earlier in the run, when it reads those): in the database every row would fail on it. Nil when
// there is none.
const TFWColumnState* ColumnWithoutValues(const TFWRowFiller& filler);
// "No values to take from \"<source>\" for field \"<column>\", which may not be NULL." for such a
// column; the source is the parent field, the table's or view's column, or the query.
std::string NoValuesToTakeMessage(const TFWColumnState& column);

} // namespace fw
