// A folder in which the test process can make nothing, also when the tests run as the superuser:
// the folder's permission bits allow no writing, and while the guard lives the calling thread works
// without the superuser's capabilities that pass over permission bits (they are put back when it
// goes), as on a read-only file system.
#pragma once

#include <linux/capability.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fwtest {

class TUnwritableFolder {
public:
    // Makes the folder (its parent exists) and takes the write permission from it.
    explicit TUnwritableFolder(const std::string& path) : path_(path) {
        ::mkdir(path.c_str(), 0700);
        ::chmod(path.c_str(), 0555);
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
        dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = ::syscall(SYS_capset, &header_, dropped) == 0;
    }
    ~TUnwritableFolder() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
        ::chmod(path_.c_str(), 0700);
    }
    TUnwritableFolder(const TUnwritableFolder&) = delete;
    TUnwritableFolder& operator=(const TUnwritableFolder&) = delete;

private:
    std::string path_;
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

} // namespace fwtest
