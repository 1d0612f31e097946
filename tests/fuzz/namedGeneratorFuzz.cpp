// libFuzzer target: the ".gen" loader takes any text, loading it or failing with a message, never
// crashing; and what it loaded survives a save: the saved text loads again and saves as the same
// text. Built only with clang (-DFW_BUILD_FUZZ=ON), never by the test command; new inputs go to the
// first folder, the fixtures only seed the run:
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
//         -DFW_BUILD_FUZZ=ON -DFW_BUILD_GUI=OFF -DFW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fw_fuzz_namedgenerator
//   mkdir -p build/fuzz/corpus/namedgenerator
//   build/fuzz/bin/fw_fuzz_namedgenerator -jobs=1 -max_total_time=600 build/fuzz/corpus/namedgenerator \
//         tests/fixtures/namedgenerators/
#include "fuzzSupport.h"

#include "generator/project/zFWGeneratorSettings.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

namespace {

// The file text of the generator read from the text, named as its file would name it.
std::string LoadAndSave(const std::string& text) {
    fw::TFWNamedGenerator generator(nullptr);
    generator.LoadContent(text);
    generator.Name = "Fuzz";
    return generator.GetFileText();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fwfuzz::Prepare();
        return true;
    }();
    (void)ready;
    std::string first;
    try {
        first = LoadAndSave(std::string(reinterpret_cast<const char*>(data), size));
    } catch (const std::exception&) {
        return 0; // a reported failure is an answer
    }
    // What was saved must load, and save as it was.
    fwfuzz::RequireSameText(first, LoadAndSave(first));
    return 0;
}
