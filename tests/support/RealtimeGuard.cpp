/*
 * Counts the heap calls and blocking locks a thread makes while it is armed. The wrappers below
 * replace the C library's functions for the whole program, bump the calling thread's counters and
 * pass the call on. arm clears the counters, disarm returns them, and Scope does both around a
 * block and adds the result to a total.
 */
#include "RealtimeGuard.h"

#include <cstddef>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
// The sanitizers intercept these same functions, so the wrappers are left out.
#define GRAVELIN_GUARD_INTERPOSE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define GRAVELIN_GUARD_INTERPOSE 0
#endif
#endif
#ifndef GRAVELIN_GUARD_INTERPOSE
#define GRAVELIN_GUARD_INTERPOSE 1
#endif

namespace realtime_guard
{
namespace
{
// Per thread, so work on other threads is not counted.
thread_local bool armed = false;
thread_local Counts counts;
} // namespace

// When this is false the counters stay at zero, so a zero count proves nothing.
bool isAvailable() noexcept { return GRAVELIN_GUARD_INTERPOSE != 0; }

void arm() noexcept
{
    // Scopes must not nest on one thread: an inner one clears the outer's counts and leaves the
    // thread disarmed.
    counts = {};
    armed = true;
}

Counts disarm() noexcept
{
    armed = false;
    return counts;
}

Scope::Scope (Counts& t) noexcept : total (t) { arm(); }

Scope::~Scope()
{
    const auto c = disarm();
    total.allocations += c.allocations;
    total.frees += c.frees;
    total.blockingLocks += c.blockingLocks;
}

namespace
{
inline void countAllocation() noexcept
{
    if (armed)
        ++counts.allocations;
}
inline void countFree (void* p) noexcept
{
    // Freeing null does nothing, so it isn't counted.
    if (armed && p != nullptr)
        ++counts.frees;
}
inline void countLock() noexcept
{
    if (armed)
        ++counts.blockingLocks;
}
} // namespace
} // namespace realtime_guard

#if GRAVELIN_GUARD_INTERPOSE
#include <dlfcn.h>
#include <pthread.h>

extern "C"
{
// Calling glibc's own entry points avoids dlsym here, which may itself allocate and so re-enter
// the wrapper.
void* __libc_malloc (size_t);
void* __libc_calloc (size_t, size_t);
void* __libc_realloc (void*, size_t);
void* __libc_memalign (size_t, size_t);
void __libc_free (void*);

void* malloc (size_t n)
{
    realtime_guard::countAllocation();
    return __libc_malloc (n);
}

void* calloc (size_t n, size_t size)
{
    realtime_guard::countAllocation();
    return __libc_calloc (n, size);
}

void* realloc (void* p, size_t n)
{
    // Counts as one allocation even if the block moves, with no free added.
    realtime_guard::countAllocation();
    return __libc_realloc (p, n);
}

void* memalign (size_t alignment, size_t n)
{
    realtime_guard::countAllocation();
    return __libc_memalign (alignment, n);
}

void* aligned_alloc (size_t alignment, size_t n)
{
    // memalign does the counting; counting here too would make it two.
    return memalign (alignment, n);
}

int posix_memalign (void** out, size_t alignment, size_t n)
{
    *out = memalign (alignment, n);
    return *out != nullptr ? 0 : 12;
}

void free (void* p)
{
    realtime_guard::countFree (p);
    __libc_free (p);
}
}

namespace
{
template <typename Fn>
Fn next (const char* name)
{
    // RTLD_NEXT skips this definition; finding the wrapper again would recurse without end.
    return reinterpret_cast<Fn> (dlsym (RTLD_NEXT, name));
}

// Resolved before main, so the wrappers never call dlsym on an armed thread.
struct RealLocks
{
    int (*mutexLock) (pthread_mutex_t*) = next<int (*) (pthread_mutex_t*)> ("pthread_mutex_lock");
    int (*rdlock) (pthread_rwlock_t*) = next<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_rdlock");
    int (*wrlock) (pthread_rwlock_t*) = next<int (*) (pthread_rwlock_t*)> ("pthread_rwlock_wrlock");
};

const RealLocks& realLocks()
{
    // Built on first use, so a lock taken during static initialisation also finds its target.
    static const RealLocks locks;
    return locks;
}

const RealLocks& resolvedEarly = realLocks();
} // namespace

extern "C"
{
int pthread_mutex_lock (pthread_mutex_t* m)
{
    realtime_guard::countLock();
    return realLocks().mutexLock (m);
}

int pthread_rwlock_rdlock (pthread_rwlock_t* l)
{
    realtime_guard::countLock();
    return realLocks().rdlock (l);
}

int pthread_rwlock_wrlock (pthread_rwlock_t* l)
{
    realtime_guard::countLock();
    return realLocks().wrlock (l);
}
}
#endif
