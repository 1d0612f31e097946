// A folder in which the test process can make nothing, also when the tests run as the superuser:
// the folder's permission bits allow no writing, and while the guard lives the calling thread works
// without the superuser's rights over permission bits, as on a read-only file system.
#pragma once

#include "support/withoutFileRights.h"

#include <optional>
#include <string>
#include <sys/stat.h>

namespace fwtest {

class TUnwritableFolder {
public:
    // Makes the folder (its parent exists) and takes the write permission from it.
    explicit TUnwritableFolder(const std::string& path) : path_(path) {
        ::mkdir(path.c_str(), 0700);
        ::chmod(path.c_str(), 0555);
        rights_.emplace();
    }
    ~TUnwritableFolder() {
        rights_.reset();
        ::chmod(path_.c_str(), 0700);
    }
    TUnwritableFolder(const TUnwritableFolder&) = delete;
    TUnwritableFolder& operator=(const TUnwritableFolder&) = delete;

private:
    std::string path_;
    std::optional<TWithoutFileRights> rights_;
};

} // namespace fwtest
