// Sets or unsets an environment variable for the life of the object and restores it afterwards;
// and the like for the home folder of the user's account and for the working folder.
#pragma once

#include "platform/rtl/rtlFiles.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace fwtest {

class EnvGuard {
public:
    EnvGuard(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
    EnvGuard(const char* name, const std::string& value) : EnvGuard(name, value.c_str()) {}
    ~EnvGuard() {
        if (old_)
            ::setenv(name_, old_->c_str(), 1);
        else
            ::unsetenv(name_);
    }
    EnvGuard(const EnvGuard&) = delete;
    EnvGuard& operator=(const EnvGuard&) = delete;

private:
    const char* name_;
    std::optional<std::string> old_;
};

// Makes the user's account name the folder as its home folder (none when empty) for the life of the
// object; afterwards the account has none again, as everywhere in the tests.
class AccountHomeGuard {
public:
    explicit AccountHomeGuard(const std::string& folder) {
        fw::SetAccountHomeLookup([folder] { return folder; });
    }
    ~AccountHomeGuard() {
        fw::SetAccountHomeLookup([] { return std::string(); });
    }
    AccountHomeGuard(const AccountHomeGuard&) = delete;
    AccountHomeGuard& operator=(const AccountHomeGuard&) = delete;
};

// Makes the folder the working folder for the life of the object and goes back afterwards.
class WorkingFolderGuard {
public:
    explicit WorkingFolderGuard(const std::string& folder) {
        char buffer[4096];
        if (!::getcwd(buffer, sizeof buffer)) throw std::runtime_error("no working folder");
        old_ = buffer;
        if (::chdir(folder.c_str()) != 0) throw std::runtime_error("cannot change to " + folder);
    }
    ~WorkingFolderGuard() {
        if (::chdir(old_.c_str()) != 0) std::abort();
    }
    WorkingFolderGuard(const WorkingFolderGuard&) = delete;
    WorkingFolderGuard& operator=(const WorkingFolderGuard&) = delete;

private:
    std::string old_;
};

} // namespace fwtest
