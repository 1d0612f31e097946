// The conformance suite that every driver passes: parameters, the INSERT, UPDATE and DELETE texts
// run against the database, rows affected, transactions, large objects, reverse engineering and the
// restructure, each over a context that gives one driver a fresh database.
//
// Adding a driver: write a context (a subclass of TDriverContext) in a file of this folder and
// instantiate the suite for it there, as dbisam4Context.cpp does:
//
//     INSTANTIATE_TEST_SUITE_P(MyDriver, DriverConformance,
//                              ::testing::Values(TDriverContextParam{"MyDriver", &MakeMyContext}),
//                              DriverContextName);
//
// A context is made anew for every test, so each test starts on an empty database. The tests build
// their tables from a data dictionary of the context's definition (TypeOf gives the type list name
// and length of each column kind) and create them through the connection's restructure object.
// What a driver's database does differently (no transactions, empty texts read as NULL, owners) is
// asked of the context; everything else is the same for every driver.
#pragma once

#include "db/zDBDrivers.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>

namespace fwtest::conformance {

// The kinds of column the tests use.
enum class TColumnKind {
    Integer,  // whole numbers
    Text,     // a short text (the context's length)
    Float,    // numbers with a fraction
    LongText, // a text large object
    DateTime, // a date with a time of day (whole seconds)
    Blob,     // a binary large object
};

struct TColumnType {
    std::string ListName; // the type's name in the definition's type list
    std::string Length;   // its length ("" for none)
    // The physical type a reverse-engineered column of this type shows; "" when it is the physical
    // type of the column as made.
    std::string PhysicalAfterReading;
};

class TDriverContext {
public:
    virtual ~TDriverContext() = default;

    // The DBMS id of the definition the driver runs with.
    virtual std::string DBID() const = 0;
    // A new connection on the context's database, made by the driver factory, with the DBMS id and
    // the connection parameters set, connected. Every call gives a connection of its own.
    virtual std::unique_ptr<fw::TDBConnection> Connect() = 0;
    // The type of a column of the kind.
    virtual TColumnType TypeOf(TColumnKind kind) const = 0;

    // Whether rows written inside a transaction stay unseen by another connection until Commit.
    virtual bool HasTransactions() const = 0;
    // Whether an empty text reads back as an empty text (false: it reads back as NULL).
    virtual bool KeepsEmptyTexts() const = 0;
    // Whether a large object written as NULL reads back as NULL (false: as an empty large object,
    // as where the INSERT writes an empty LOB and hands the value over afterwards).
    virtual bool KeepsNullLargeObjects() const { return true; }
    // The name under which reverse engineering selects a table of the tests (with its owner where
    // the database has owners).
    virtual std::string SelectionName(const std::string& table) const { return table; }
};

using TDriverContextFactory = std::unique_ptr<TDriverContext> (*)();

struct TDriverContextParam {
    const char* Name;
    TDriverContextFactory Make;
};

inline void PrintTo(const TDriverContextParam& param, std::ostream* os) {
    *os << param.Name;
}

// The test-name suffix of an instantiation: the context's name.
inline std::string DriverContextName(const ::testing::TestParamInfo<TDriverContextParam>& info) {
    return info.param.Name;
}

class DriverConformance : public ::testing::TestWithParam<TDriverContextParam> {
protected:
    void SetUp() override { Context = GetParam().Make(); }
    void TearDown() override { Context.reset(); }

    std::unique_ptr<TDriverContext> Context;
};

} // namespace fwtest::conformance
