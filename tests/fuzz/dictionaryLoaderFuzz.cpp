// libFuzzer target: the DATADICT loader takes any text, loading it with warnings or failing with a
// message, and never crashes. Built only with clang (-DFW_BUILD_FUZZ=ON), never by the test command;
// new inputs go to the first folder, the fixtures only seed the run:
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
//         -DFW_BUILD_FUZZ=ON -DFW_BUILD_GUI=OFF -DFW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fw_fuzz_dictionary
//   mkdir -p build/fuzz/corpus/dictionary
//   build/fuzz/bin/fw_fuzz_dictionary -max_total_time=300 build/fuzz/corpus/dictionary tests/fixtures/datadict/
#include "core/definitions/zDatabaseSettings.h"
#include "core/model/zDataDictionary.h"

#include <cstddef>
#include <cstdint>
#include <exception>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = [] {
        fw::SetDefinitionsFolder(FW_FIXTURES_DIR "/datadict/definitions/");
        return true;
    }();
    (void)ready;
    // The test DBMS first, so that the input's own objects are what the run explores.
    const std::string text = "<DBID>fwtest</DBID>" + std::string(reinterpret_cast<const char*>(data), size);
    fw::TVORDataDictionary dict;
    dict.OnMessage = [](fw::TVORNamedObject*, uint8_t, const std::string&, fw::TVORNamedObject*) {};
    try {
        dict.LoadFromXML(text);
        fw::TVORDataDictionary again;
        again.OnMessage = dict.OnMessage;
        again.LoadFromXML(dict.SaveToXML());
    } catch (const std::exception&) {
        // a reported failure is an answer
    }
    return 0;
}
