#pragma once

// Counts the heap allocations of the whole process: malloc, calloc and
// realloc are taken over here and passed on to the C library's own, so
// operator new and Qt's containers (which call malloc) are counted too.
// Include it in exactly one source file of a benchmark executable.

#include <atomic>
#include <cstddef>
#include <cstdlib>

extern "C" {
void *__libc_malloc(std::size_t size);
void *__libc_calloc(std::size_t count, std::size_t size);
void *__libc_realloc(void *pointer, std::size_t size);
}

namespace CountingAllocator {

inline std::atomic<long long> &allocations()
{
    static std::atomic<long long> count{0};
    return count;
}

inline long long count()
{
    return allocations().load(std::memory_order_relaxed);
}

} // namespace CountingAllocator

extern "C" {

void *malloc(std::size_t size) noexcept
{
    CountingAllocator::allocations().fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}

void *calloc(std::size_t count, std::size_t size) noexcept
{
    CountingAllocator::allocations().fetch_add(1, std::memory_order_relaxed);
    return __libc_calloc(count, size);
}

void *realloc(void *pointer, std::size_t size) noexcept
{
    CountingAllocator::allocations().fetch_add(1, std::memory_order_relaxed);
    return __libc_realloc(pointer, size);
}

} // extern "C"
