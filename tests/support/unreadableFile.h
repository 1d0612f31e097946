// A file that the test process cannot read, also when the tests run as the superuser: the file's
// permission bits allow nothing, and while the guard lives the calling thread works without the
// superuser's capabilities that pass over permission bits (they are put back when it goes).
#pragma once

#include "support/testSupport.h"

#include <linux/capability.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fwtest {

class TUnreadableFile {
public:
    // Writes the file with the text and takes every permission from it.
    TUnreadableFile(const std::string& path, const std::string& text) : path_(path) {
        WriteFile(path, text);
        ::chmod(path.c_str(), 0);
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
        dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = ::syscall(SYS_capset, &header_, dropped) == 0;
    }
    ~TUnreadableFile() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
        ::chmod(path_.c_str(), 0600);
    }
    TUnreadableFile(const TUnreadableFile&) = delete;
    TUnreadableFile& operator=(const TUnreadableFile&) = delete;

    const std::string& Path() const { return path_; }

private:
    std::string path_;
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

} // namespace fwtest
