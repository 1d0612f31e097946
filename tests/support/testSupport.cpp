#include "testSupport.h"

#include "platform/rtl/rtlFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

namespace fwtest {

namespace fs = std::filesystem;

const std::string& TestRoot() {
    static const std::string root = [] {
        std::string tmpl = (fs::temp_directory_path() / "fwtest-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) throw std::runtime_error("cannot create the test root folder");
        return tmpl;
    }();
    return root;
}

void PrepareTestEnvironment() {
    const std::string root = TestRoot();
    for (const char* sub : {"home", "home/.config", "home/.local/share", "tmp"})
        fs::create_directories(fs::path(root) / sub);
    ::setenv("HOME", (root + "/home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/home/.config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/home/.local/share").c_str(), 1);
    ::setenv("TMPDIR", (root + "/tmp").c_str(), 1);
    // Without HOME the folders fall back to the home folder of the user's account: in the tests an
    // account that has none, unless a test gives one of its own.
    fw::SetAccountHomeLookup([] { return std::string(); });
}

void RemoveTestRoot() {
    std::error_code ec;
    fs::remove_all(TestRoot(), ec);
}

std::string MakeTempDir(const std::string& hint) {
    static int counter = 0;
    fs::path p = fs::path(TestRoot()) / "work" / (hint + std::to_string(++counter));
    fs::remove_all(p);
    fs::create_directories(p);
    return p.string() + "/";
}

std::string Fixture(const std::string& relative) {
    return std::string(FW_FIXTURES_DIR) + "/" + relative;
}

void WriteFile(const std::string& path, const std::string& data) {
    std::ofstream f(path, std::ios::binary | std::ios::trunc);
    if (!f) throw std::runtime_error("cannot write " + path);
    f << data;
}

std::string ReadFile(const std::string& path) {
    std::ifstream f(path, std::ios::binary);
    if (!f) throw std::runtime_error("cannot read " + path);
    std::ostringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

std::string Lines(const fw::TStringList& list) {
    std::string out;
    for (const auto& s : list)
        out += s + "|";
    return out;
}

std::string ErrorOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "(no error)";
}

} // namespace fwtest
