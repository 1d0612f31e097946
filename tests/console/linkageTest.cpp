#include "support/testSupport.h"

#include <gtest/gtest.h>

// The console layers must stay usable without the desktop toolkit: nothing mapped into this test
// program (the console program's libraries) may be a Qt library.
TEST(Linkage, ConsoleLoadsNoQtLibrary) {
    const std::string maps = fwtest::ReadFile("/proc/self/maps");
    ASSERT_FALSE(maps.empty());
    EXPECT_EQ(maps.find("libQt"), std::string::npos);
}
