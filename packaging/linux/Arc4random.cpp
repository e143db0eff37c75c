// The static libstdc++ of GCC 12 refers to arc4random, new in glibc 2.36, from
// std::random_device. That one reference would make the loader demand glibc 2.36
// and refuse our binaries on Ubuntu 22.04; bound to this definition instead, it
// asks for getrandom (glibc 2.25). Same contract: random bits, or abort.
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <sys/random.h>

extern "C" __attribute__ ((visibility ("hidden"))) std::uint32_t arc4random() noexcept
{
    std::uint32_t value = 0;
    for (;;)
    {
        const auto got = getrandom (&value, sizeof (value), 0);
        if (got == static_cast<ssize_t> (sizeof (value)))
            return value;
        if (got >= 0 || errno != EINTR)
            std::abort();
    }
}
