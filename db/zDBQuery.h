// The query of a database connection: one dataset of a driver with its SQL text, rows, fields and
// named parameters, and the parameterised INSERT, UPDATE and DELETE statements over a table's columns.
//
// Drivers subclass TDBQuery (a query whose driver keeps its own parameter search) or TDBParamsQuery
// (a query whose parameters are the component's parameter collection). The dataset is the driver's
// query component wrapped in a TDBDataSetOf; its fields and parameters are those of the data-access
// layer (TSQLiteField, TSQLiteParam), which every driver's component hands out.
//
// Construction: C++ does not dispatch virtual calls from a base constructor, so the constructor of
// every driver's query ends with CreateDataSet() itself; the base constructor only stores the
// connection.
//
// Parameter names. A column name becomes a parameter name through EncodeParamName: every character
// outside [A-Za-z0-9_] becomes a marker "_D...", so the name is a bare parameter name that needs no
// quotes in any dialect; " " becomes "_DS_", "-" "_DM_", "+" "_DP_", "(" "_DHO_", ")" "_DHC_", any
// other character "_DX" and its two hexadecimal digits and "_" (so "." is "_DX2E_"), and a "_" of the
// name that a "D" or "d" follows becomes "_DU_", so that the name's own text never reads as a marker.
// DecodeParamName reverses it (markers matched ignoring case): two column names never share a
// parameter name.
#pragma once

#include "platform/rtl/rtlStringList.h"
#include "platform/rtl/rtlVariant.h"
#include "platform/sqlite/sqliteFieldTypes.h"
#include "platform/sqlite/sqliteParams.h"
#include "platform/sqlite/sqliteQuery.h"

#include <memory>
#include <stdexcept>
#include <string>
#include <utility>

namespace fw {

class TVORAttribute;
class TVORDatabaseSettings;
class TVOREntity;
class TVORNamedObjectsList;

// What a query needs from the connection that made it: the connection's own copy of the DBMS
// definition. TDBConnection implements it; a driver's query that needs more of its own connection
// class (its component, its parameters) casts Connection to that class.
class IDBQueryConnection {
public:
    virtual TVORDatabaseSettings* GetDatabaseSettings() = 0;

protected:
    ~IDBQueryConnection() = default;
};

// The dataset side of a driver's query component, as the base query uses it.
class TDBDataSet {
public:
    virtual ~TDBDataSet() = default;
    virtual void Open() = 0;
    virtual void Close() = 0;
    virtual void First() = 0;
    virtual void Next() = 0;
    virtual bool Eof() const = 0;
    virtual int FieldCount() const = 0;
    // A bad index raises "List index out of bounds (%d)".
    virtual TSQLiteField& Fields(int index) const = 0;
    // The field of that name, ignoring case; nullptr when there is none.
    virtual TSQLiteField* FindField(const std::string& name) const = 0;
};

// A component with the members Open, Close, First, Next, Eof, FieldCount, Fields and FindField as a
// dataset; the driver reaches the component itself through Component.
template <class TComponent>
class TDBDataSetOf final : public TDBDataSet {
public:
    template <class... Args>
    explicit TDBDataSetOf(Args&&... args) : Component(std::forward<Args>(args)...) {}

    void Open() override { Component.Open(); }
    void Close() override { Component.Close(); }
    void First() override { Component.First(); }
    void Next() override { Component.Next(); }
    bool Eof() const override { return Component.Eof(); }
    int FieldCount() const override { return Component.FieldCount(); }
    TSQLiteField& Fields(int index) const override { return Component.Fields(index); }
    TSQLiteField* FindField(const std::string& name) const override { return Component.FindField(name); }

    mutable TComponent Component;
};

// The text of the empty-text marker: backquote, tilde, tilde, backquote.
extern const char* const DefaultEmptyTextMarker;

class TDBQuery {
public:
    explicit TDBQuery(IDBQueryConnection* connection);
    virtual ~TDBQuery();
    TDBQuery(const TDBQuery&) = delete;
    TDBQuery& operator=(const TDBQuery&) = delete;

    std::string EmptyTextMarker;
    IDBQueryConnection* Connection = nullptr; // not owned
    std::unique_ptr<TDBDataSet> DataSet;      // made by CreateDataSet

    // The connection's DBMS definition; nullptr without a connection.
    TVORDatabaseSettings* GetDatabaseSettings() const;

    // --- virtual operations, in the order of the drivers' table ---
    virtual int64_t RowsAffected(); // 0
    virtual void SetUniDirectional(bool flag);
    virtual void SetFetchAll(bool flag);
    virtual void SetFetchRows(int count);
    // Makes DataSet; the base makes none.
    virtual void CreateDataSet();
    // The SQL text as lines; nullptr in the base.
    virtual TStringList* GetSQL();
    // The parameter collection; nullptr in the base.
    virtual TSQLiteParams* GetParams();
    // Opens DataSet (nothing without one).
    virtual void Open();
    virtual void ExecSQL();
    virtual void AfterExecSQL();
    // The field's value; value unchanged for no field.
    virtual void GetFieldValue(TSQLiteField* field, TVariant& value);
    // The fields of the data-access layer are read-only: a field raises "Cannot modify a read-only
    // dataset"; nothing for no field.
    virtual void SetFieldValue(TSQLiteField* field, const TVariant& value);
    virtual bool IsFieldNull(TSQLiteField* field);
    // Writes the field to the file: a BLOB field its bytes, any other its text (an existing file is
    // replaced; no line break is added). Nothing for no field.
    virtual void SaveFieldToFile(TSQLiteField* field, const std::string& fileName);
    // The parameter of the column of that name; nullptr when there is none (the base has none).
    virtual TSQLiteParam* FindParam(const std::string& columnName);
    virtual TSQLiteParam* GetParam(int index);
    virtual void GetParamName(int index, std::string& name);
    virtual void GetParamValue(TSQLiteParam* param, TVariant& value);
    // The value GetParamValue would give, read where the query keeps it without a copy; nullptr
    // when the query keeps its values in a form of its own (then GetParamValue gives them).
    virtual const TVariant* ParamValueRef(TSQLiteParam* param);
    virtual void SetParamValue(TSQLiteParam* param, const TVariant& value);
    // Sets the value of the column's parameter. A column whose parameter is not found raises
    // "Parameter '%s' not found" with the column name: a value is never silently dropped.
    virtual void SetParamValueByName(const std::string& columnName, const TVariant& value);
    // Loads the file into the parameter with the data type (0: keep the parameter's type).
    virtual void LoadParamFromFile(TSQLiteParam* param, const std::string& fileName, TFieldType dataType);
    virtual void ClearParams();
    virtual void ClearParamValues();
    virtual void PrepareParamTypes();
    // 15 for the binary large-object types, 16 for CLOB and NCLOB, 0 otherwise (by the column's
    // data type list name, ignoring case).
    virtual TFieldType GetBlobFieldType(const TVORAttribute* column);
    // ":" and the column's parameter name.
    virtual void GetParamExpression(const TVORAttribute* column, std::string& text);
    virtual void BuildInsertSQL(const TVOREntity* table, const TVORNamedObjectsList& columns,
                                std::string& sql);
    virtual void BuildUpdateSQL(const TVOREntity* table, const TVORNamedObjectsList& setColumns,
                                const TVORNamedObjectsList& keyColumns,
                                const TVORNamedObjectsList& nullKeyColumns, std::string& sql);
    virtual void BuildDeleteSQL(const TVOREntity* table, const TVORNamedObjectsList& keyColumns,
                                const TVORNamedObjectsList& nullKeyColumns, std::string& sql);

    // --- non-virtual operations ---
    void Close();
    void First();
    void Next();
    bool Eof() const; // true without a dataset
    TDBDataSet* GetFields() const { return DataSet.get(); }
    // The field named by the alias in the definition's DML quoting, else by the alias without
    // quotes (ignoring case); nullptr when neither exists.
    TSQLiteField* FieldByName(const std::string& alias) const;
    // The field's value as text; empty for no field or NULL.
    std::string GetFieldText(TSQLiteField* field);
    std::string GetFieldTextByName(const std::string& alias);
    int ParamCount();
    void GetParamValueByIndex(int index, TVariant& value);
    // The parameter's value: read in place where the query keeps it so (ParamValueRef), else
    // copied into copy by GetParamValue.
    const TVariant& ParamValueOf(TSQLiteParam* param, TVariant& copy);
    // Raises "Parameter '%s' not found" with the column name when the column has no parameter.
    void LoadParamFromFileByName(const std::string& columnName, const std::string& fileName,
                                 TFieldType dataType);
    void SaveFieldToFileByIndex(int index, const std::string& fileName);

    // The SQL text (the lines of GetSQL joined, each ending with CR LF); empty without a list.
    std::string GetSQLText();
    // Replaces the SQL text (nothing without a list).
    void SetSQLText(const std::string& text);

    // See the file comment.
    static std::string EncodeParamName(const std::string& name);
    static std::string DecodeParamName(const std::string& name);
    // The parameter name of a column of that name: one surrounding pair of identifier delimiters
    // ("[" "]", double quotes, backquotes) is dropped, the rest encoded.
    static std::string ParamNameOfColumn(const std::string& columnName);
    // ParamNameOfColumn of the column's name.
    static std::string GetColumnParamName(const TVORAttribute* column);
};

// A query whose parameters are the component's parameter collection (GetParams), found by their
// names in the case and quoting variants of the column's parameter name.
class TDBParamsQuery : public TDBQuery {
public:
    using TDBQuery::TDBQuery;

    TSQLiteParam* FindParam(const std::string& columnName) override;
    TSQLiteParam* GetParam(int index) override;
    void GetParamName(int index, std::string& name) override;
    void GetParamValue(TSQLiteParam* param, TVariant& value) override;
    const TVariant* ParamValueRef(TSQLiteParam* param) override;
    void SetParamValue(TSQLiteParam* param, const TVariant& value) override;
    void LoadParamFromFile(TSQLiteParam* param, const std::string& fileName, TFieldType dataType) override;
    void ClearParams() override;
    void ClearParamValues() override;
};

// The error of a column without parameter: "Parameter '<column>' not found".
std::runtime_error ParamNotFoundError(const std::string& columnName);

} // namespace fw
