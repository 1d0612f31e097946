// A small file system of its own (tmpfs) on a folder, for tests of a disk that fills: mounted where
// the process may mount one, in a mount namespace of the calling thread's own (its child processes
// see it too), so that nothing stays mounted when the test program dies.
#pragma once

#include <sched.h>
#include <string>
#include <sys/mount.h>

namespace fwtest {

class TSmallFileSystem {
public:
    // size: as mount takes it ("64k", "1m").
    TSmallFileSystem(const std::string& folder, const std::string& size) : folder_(folder) {
        const std::string options = "size=" + size + ",mode=0700";
        mounted_ = ::unshare(CLONE_NEWNS) == 0 && ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount("fwtest", folder.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~TSmallFileSystem() {
        if (mounted_) ::umount2(folder_.c_str(), MNT_DETACH);
    }
    TSmallFileSystem(const TSmallFileSystem&) = delete;
    TSmallFileSystem& operator=(const TSmallFileSystem&) = delete;
    bool Mounted() const { return mounted_; }

private:
    std::string folder_;
    bool mounted_ = false;
};

} // namespace fwtest
