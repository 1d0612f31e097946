// libFuzzer target: the project loader (the content of a ".fwp" file) takes any text, loading it or
// failing with a message, never crashing; and what it loaded survives a save: the saved text loads
// again and saves as the same text. Built only with clang (-DFW_BUILD_FUZZ=ON), never by the test
// command; new inputs go to the first folder, the fixtures only seed the run:
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
//         -DFW_BUILD_FUZZ=ON -DFW_BUILD_GUI=OFF -DFW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fw_fuzz_project
//   mkdir -p build/fuzz/corpus/project
//   build/fuzz/bin/fw_fuzz_project -jobs=1 -max_total_time=600 build/fuzz/corpus/project tests/fixtures/project/
#include "fuzzSupport.h"

#include "generator/project/zFWProject.h"
#include "generator/zFWGlobals.h"
#include "platform/rtl/rtlDateTime.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace {

// A project that loads and saves with a key of the run's own.
struct TProject : fw::TFWProject {
    TProject() {
        static const std::string keyFile = fwtest::MakeTempDir("key") + "secret.key";
        PasswordProtection = fw::TDataProtection(keyFile);
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fwfuzz::Prepare();
        fw::InitProductGlobals();
        fw::SetClock([] { return fw::EncodeDateTime(2026, 3, 4, 12, 0, 0, 0); });
        return true;
    }();
    (void)ready;
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string first;
    {
        TProject project;
        try {
            project.ReadContent(text, false);
        } catch (const std::exception&) {
            return 0; // a reported failure is an answer
        }
        first = project.BuildFileText();
    }
    // What was saved must load, and save as it was.
    TProject again;
    again.ReadContent(first, false);
    fwfuzz::RequireSameText(first, again.BuildFileText());
    return 0;
}
