/*
 * Turns driver names into connection objects and checks which names are accepted: names registered
 * for a while, names that need no registration, and names that are refused with a message. A
 * registration is a local object that puts a creator under a name and withdraws it when destroyed,
 * so the state shared between the tests is back as it was once a test ends. Two empty subclasses
 * of the recording connection act as products and are told apart by their dynamic type.
 */
#include "db/zCreateDBConnection.h"

#include "db/drivers/dbisam4/zDBIsam4Driver.h"
#include "db/drivers/oracle/zOracleServerDriver.h"

#include "db/support/recordingDriver.h"
#include "support/testSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace fwtest {
namespace {

class OracleLike : public RecordingConnection {};
class AccessLike : public RecordingConnection {};

// The name goes into the expected message exactly as it was asked for, so a wrong case or a
// leading blank stays visible in it.
std::string NotFound(const std::string& name) {
    return "Invalid database driver. Database driver \"" + name + "\" not found.";
}

TEST(CreateDBConnection, MakesTheRegisteredDriverByItsExactName) {
    // The name "oracle" also resolves without a registration, as the next test shows, so a
    // registration has to win over the built-in driver while it lives.
    fw::TDBDriverRegistration oracle("oracle", [] { return std::make_unique<OracleLike>(); });
    fw::TDBDriverRegistration access("msaccess2000", [] { return std::make_unique<AccessLike>(); });

    auto a = fw::CreateDBConnection("oracle");
    auto b = fw::CreateDBConnection("oracle");
    auto c = fw::CreateDBConnection("msaccess2000");
    EXPECT_NE(dynamic_cast<OracleLike*>(a.get()), nullptr);
    EXPECT_NE(dynamic_cast<AccessLike*>(c.get()), nullptr);
    EXPECT_NE(a.get(), b.get()) << "every call makes a new connection";
    EXPECT_TRUE(a->DBID.empty()) << "the caller prepares the connection";
}

TEST(CreateDBConnection, TheBuiltInDriversNeedNoRegistration) {
    auto connection = fw::CreateDBConnection("dbisam4");
    EXPECT_NE(dynamic_cast<fw::TDBISAM4Connection*>(connection.get()), nullptr);
    EXPECT_EQ(ErrorOf([] { fw::CreateDBConnection("DBISAM4"); }), NotFound("DBISAM4"));
    // This gives the built-in class because no registration for "oracle" is alive here; with one,
    // the result would be the registered type.
    auto oracle = fw::CreateDBConnection("oracle");
    EXPECT_NE(dynamic_cast<fw::TOracleConnection*>(oracle.get()), nullptr);
}

TEST(CreateDBConnection, UnknownNamesRaiseTheMessageWithTheName) {
    fw::TDBDriverRegistration oracle("oracle", [] { return std::make_unique<OracleLike>(); });
    for (const std::string name : {"Oracle", "ORACLE", "", "oracle9", " oracle", "dbisam4x"})
        EXPECT_EQ(ErrorOf([&] { fw::CreateDBConnection(name); }), NotFound(name)) << name;
}

TEST(CreateDBConnection, RegistrationEndsWithItsScopeAndRestoresTheEarlierCreator) {
    EXPECT_EQ(ErrorOf([] { fw::CreateDBConnection("dbisam4test"); }), NotFound("dbisam4test"));
    {
        fw::TDBDriverRegistration first("dbisam4test", [] { return std::make_unique<OracleLike>(); });
        {
            // The second registration of a name hides the first. When it ends at the inner brace
            // the name must fall back to the first creator instead of being removed.
            fw::TDBDriverRegistration second("dbisam4test", [] { return std::make_unique<AccessLike>(); });
            EXPECT_NE(dynamic_cast<AccessLike*>(fw::CreateDBConnection("dbisam4test").get()), nullptr);
        }
        EXPECT_NE(dynamic_cast<OracleLike*>(fw::CreateDBConnection("dbisam4test").get()), nullptr);
    }
    EXPECT_FALSE(fw::IsDBDriverRegistered("dbisam4test"));
    EXPECT_EQ(ErrorOf([] { fw::CreateDBConnection("dbisam4test"); }), NotFound("dbisam4test"));
}

// A creator that gives nothing is treated as no driver rather than handing out a null connection.
TEST(CreateDBConnection, ACreatorWithoutResultCountsAsUnknown) {
    fw::TDBDriverRegistration broken("broken", [] { return std::unique_ptr<fw::TDBConnection>(); });
    EXPECT_EQ(ErrorOf([] { fw::CreateDBConnection("broken"); }), NotFound("broken"));
}

} // namespace
} // namespace fwtest
