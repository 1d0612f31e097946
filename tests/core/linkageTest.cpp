#include "support/testSupport.h"

#include <gtest/gtest.h>

// The core layer must stay usable without the desktop toolkit: nothing mapped into this test
// program (which links only the core and platform layers) may be a Qt library.
TEST(Linkage, CoreLoadsNoQtLibrary) {
    const std::string maps = fwtest::ReadFile("/proc/self/maps");
    ASSERT_FALSE(maps.empty());
    EXPECT_EQ(maps.find("libQt"), std::string::npos);
}
