// While a guard lives, the calling thread works without the superuser's capabilities that pass over
// permission bits (they are put back when it goes), so that a test running as the superuser meets a
// file's or folder's permission bits as any user does.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace fwtest {

class TWithoutFileRights {
public:
    TWithoutFileRights() {
        header_.version = _LINUX_CAPABILITY_VERSION_3;
        header_.pid = 0;
        if (::syscall(SYS_capget, &header_, saved_) != 0) return;
        __user_cap_data_struct dropped[2] = {saved_[0], saved_[1]};
        dropped[0].effective &= ~((1u << CAP_DAC_OVERRIDE) | (1u << CAP_DAC_READ_SEARCH));
        dropped_ = ::syscall(SYS_capset, &header_, dropped) == 0;
    }
    ~TWithoutFileRights() {
        if (dropped_) ::syscall(SYS_capset, &header_, saved_);
    }
    TWithoutFileRights(const TWithoutFileRights&) = delete;
    TWithoutFileRights& operator=(const TWithoutFileRights&) = delete;

private:
    __user_cap_header_struct header_{};
    __user_cap_data_struct saved_[2]{};
    bool dropped_ = false;
};

} // namespace fwtest
