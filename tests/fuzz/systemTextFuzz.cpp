// libFuzzer target: the conversion between the system's texts and core texts. Any bytes the system
// gives come back from the core byte for byte; a text of Windows-1252 characters (any bytes but the
// mark 0x81, which Windows-1252 leaves without a character) goes out and comes back as it was; what
// the system gives is a text the core gives back the same way again. Built only with clang
// (-DFW_BUILD_FUZZ=ON), never by the test command:
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
//         -DFW_BUILD_FUZZ=ON -DFW_BUILD_GUI=OFF -DFW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fw_fuzz_system_text
//   mkdir -p build/fuzz/corpus/systemtext
//   build/fuzz/bin/fw_fuzz_system_text -jobs=1 -max_total_time=300 build/fuzz/corpus/systemtext
#include "platform/rtl/rtlStrings.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void Require(bool holds, const char* what) {
    if (holds) return;
    std::fprintf(stderr, "fw_fuzz_system_text: %s\n", what);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    const std::string core = fw::SystemToCoreText(bytes);
    Require(fw::CoreTextToSystem(core) == bytes, "the system's bytes did not come back");
    Require(fw::SystemToCoreText(fw::CoreTextToSystem(core)) == core,
            "the core text of the system's bytes moved");

    std::string typed;
    for (char c : bytes)
        if (c != '\x81') typed += c;
    const std::string system = fw::CoreTextToSystem(typed);
    Require(fw::SystemToCoreText(system) == typed, "a text of Windows-1252 characters did not come back");
    if (!typed.empty()) {
        const std::string joined = core + typed + core;
        Require(fw::CoreTextToSystem(joined) == bytes + system + bytes, "a joined text went out wrong");
        Require(fw::SystemToCoreText(fw::CoreTextToSystem(joined)) == joined,
                "a joined text did not come back");
    }
    return 0;
}
