#pragma once

/** Counts heap calls and blocking lock acquisitions made by the calling thread
    while it is armed. Linking this unit interposes malloc/free and the pthread
    lock functions for the whole test executable. */
namespace realtime_guard
{
struct Counts
{
    long allocations = 0;
    long frees = 0;
    long blockingLocks = 0;
};

/** False in sanitizer builds, whose runtimes own malloc. */
bool isAvailable() noexcept;

void arm() noexcept;
Counts disarm() noexcept;

/** Arms the calling thread for the object's lifetime and adds what it saw to a total. */
class Scope
{
public:
    explicit Scope (Counts& total) noexcept;
    ~Scope();

private:
    Counts& total;
};
} // namespace realtime_guard
