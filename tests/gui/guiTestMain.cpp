// The desktop tests run on Qt's offscreen platform (unless another is set) with the private HOME,
// XDG folders and TMPDIR of every test program, and the product's identity set as at start-up.
// Each test starts with an empty registry of its own, so that no value one test writes (a splash
// delay, a placement, a schedule) reaches another, in whatever order they run.
#include "support/testSupport.h"

#include "generator/zFWGlobals.h"
#include "gui/framework/zApplication.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>

namespace {

class TRegistryPerTest : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo&) override {
        ::setenv("XDG_CONFIG_HOME", fwtest::MakeTempDir("config").c_str(), 1);
    }
};

} // namespace

int main(int argc, char** argv) {
    fwtest::PrepareTestEnvironment();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string runtime = fwtest::TestRoot() + "/runtime";
    ::mkdir(runtime.c_str(), 0700);
    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new TRegistryPerTest);
    int rc = 0;
    {
        fw::TFWApplication app(argc, argv);
        fw::InitProductGlobals();
        rc = RUN_ALL_TESTS();
    }
    fwtest::RemoveTestRoot();
    return rc;
}
