// libFuzzer target: the stored-connections loader ("dbconnections.xml") takes any text, dropping the
// profiles it cannot load and never crashing; and what it loaded survives a save: the saved text
// loads again and saves as the same text (each save protects a password afresh, so protected values
// compare by their clear passwords). Built only with clang (-DFW_BUILD_FUZZ=ON), never by the test
// command; new inputs go to the first folder, the fixtures only seed the run:
//   cmake -S . -B build/fuzz -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
//         -DFW_BUILD_FUZZ=ON -DFW_BUILD_GUI=OFF -DFW_BUILD_TESTS=OFF
//   cmake --build build/fuzz --target fw_fuzz_connections
//   mkdir -p build/fuzz/corpus/connections
//   build/fuzz/bin/fw_fuzz_connections -jobs=1 -max_total_time=600 build/fuzz/corpus/connections \
//         tests/fixtures/connections/
#include "fuzzSupport.h"

#include "db/zStoredDBConnection.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

const std::string kMarker = "fwsecret1:";

// The text with every protected value cut back to its marker.
std::string WithoutProtectedValues(const std::string& text) {
    std::string out;
    size_t at = 0;
    for (size_t found; (found = text.find(kMarker, at)) != std::string::npos;) {
        out += text.substr(at, found - at) + kMarker;
        at = text.find('<', found);
        if (at == std::string::npos) return out;
    }
    return out + text.substr(at);
}

std::vector<std::string> Passwords(const fw::TVORDBConnectionsList& list) {
    std::vector<std::string> passwords;
    for (int i = 0; i < list.Count(); ++i)
        passwords.push_back(list.Connections(i)->Password());
    return passwords;
}

// Loads the text into the list (emptied first) and returns what the list saves.
std::string LoadAndSave(fw::TVORDBConnectionsList& list, const std::string& text) {
    list.FreeAllObjects();
    list.ConnectionsFromText(text);
    std::string saved;
    list.ConnectionsToText(saved);
    return saved;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // Two lists for the whole run: each scans the definitions folder when it is made.
    static const auto lists = [] {
        fwfuzz::Prepare();
        const fw::TDataProtection key(fwtest::MakeTempDir("key") + "user.key");
        auto made = std::make_pair(std::make_unique<fw::TVORDBConnectionsList>(),
                                   std::make_unique<fw::TVORDBConnectionsList>());
        made.first->Protection = key;
        made.second->Protection = key;
        return made;
    }();
    const std::string first = LoadAndSave(*lists.first, std::string(reinterpret_cast<const char*>(data), size));
    const std::string second = LoadAndSave(*lists.second, first);
    fwfuzz::RequireSameText(WithoutProtectedValues(first), WithoutProtectedValues(second));
    if (Passwords(*lists.first) != Passwords(*lists.second)) {
        fwfuzz::RequireSameText("passwords as loaded first", "passwords as loaded again");
    }
    return 0;
}
