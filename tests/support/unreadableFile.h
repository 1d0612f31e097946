// A file that the test process cannot read, also when the tests run as the superuser: the file's
// permission bits allow nothing, and while the guard lives the calling thread works without the
// superuser's rights over permission bits.
#pragma once

#include "support/testSupport.h"
#include "support/withoutFileRights.h"

#include <optional>
#include <string>
#include <sys/stat.h>

namespace fwtest {

class TUnreadableFile {
public:
    // Writes the file with the text and takes every permission from it.
    TUnreadableFile(const std::string& path, const std::string& text) : path_(path) {
        WriteFile(path, text);
        ::chmod(path.c_str(), 0);
        rights_.emplace();
    }
    ~TUnreadableFile() {
        rights_.reset();
        ::chmod(path_.c_str(), 0600);
    }
    TUnreadableFile(const TUnreadableFile&) = delete;
    TUnreadableFile& operator=(const TUnreadableFile&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    std::optional<TWithoutFileRights> rights_;
};

} // namespace fwtest
