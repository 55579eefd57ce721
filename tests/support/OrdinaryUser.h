// Work done as an ordinary user does it: on a thread of its own that lacks the capabilities with which the
// superuser reads and writes past permission bits and gives files to other users, so that a test of a file
// its user may not read means the same when the tests run as root. Capabilities belong to each thread: the
// rest of the process keeps its own.
#pragma once

#include <linux/capability.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace kvtest {

template <class TWork>
auto AsOrdinaryUser(TWork Work) {
    decltype(Work()) Result{};
    std::thread([&] {
        __user_cap_header_struct Header{_LINUX_CAPABILITY_VERSION_3, 0};
        __user_cap_data_struct Data[2]{};
        ::syscall(SYS_capget, &Header, Data);
        for (const unsigned Capability : {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER, CAP_CHOWN})
            Data[Capability / 32].effective &= ~(1u << (Capability % 32));
        ::syscall(SYS_capset, &Header, Data);
        Result = Work();
    }).join();
    return Result;
}

} // namespace kvtest
