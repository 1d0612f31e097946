// Every test program runs with its own HOME, XDG folders and TMPDIR, so that no test touches the
// real home folder; the folder is removed at the end.
#include "testSupport.h"

#include <gtest/gtest.h>

int main(int argc, char** argv) {
    fwtest::PrepareTestEnvironment();
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    fwtest::RemoveTestRoot();
    return rc;
}
