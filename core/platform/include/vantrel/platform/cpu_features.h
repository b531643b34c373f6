#pragma once
// Code: this header, and detail::haveAvx2() in core/platform/posix.cpp or win32.cpp.
// What the vector paths of the core need to know of the compiler and the processor, the
// same for GCC, Clang (MinGW included) and MSVC on x86-64:
//
//   #if VANTREL_X86_64                  x86-64 intrinsics (<immintrin.h>) may be used
//   VANTREL_TARGET_AVX2 void f();       f may use AVX2 (with BMI1 and POPCNT) whatever the rest
//                                       of the file targets
//   VANTREL_ALWAYS_INLINE               a helper of such a function is inlined into it
//   detail::haveAvx2()                  the processor (and the system) runs that code
//   VANTREL_PREFETCH(p)                 asks for the cache line at p ahead of its use, on any
//                                       target (nothing where the compiler has no such hint)

#if (defined(__x86_64__) && defined(__GNUC__)) || defined(_M_X64)
#define VANTREL_X86_64 1
#include <immintrin.h>
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
// MSVC compiles any intrinsic in any function.
#define VANTREL_TARGET_AVX2
#define VANTREL_ALWAYS_INLINE __forceinline
#else
#define VANTREL_TARGET_AVX2 __attribute__((target("avx2,bmi,popcnt")))
#define VANTREL_ALWAYS_INLINE __attribute__((always_inline))
#endif
#else
#define VANTREL_X86_64 0
#endif

#if defined(__GNUC__)
#define VANTREL_PREFETCH(address) __builtin_prefetch(address)
#elif defined(_MSC_VER) && VANTREL_X86_64
#define VANTREL_PREFETCH(address) _mm_prefetch(reinterpret_cast<const char*>(address), _MM_HINT_T0)
#else
#define VANTREL_PREFETCH(address) static_cast<void>(address)
#endif

#if VANTREL_X86_64
namespace vantrel::detail {

inline bool haveAvx2() noexcept
{
#if defined(__AVX2__) && defined(__BMI__) && defined(__POPCNT__)
    return true;  // built for such processors only
#elif defined(_MSC_VER) && !defined(__clang__)
    // CPUID: OSXSAVE and AVX in leaf 1, the OS saving the YMM registers, AVX2 and BMI1 in leaf 7;
    // every AVX2 processor has POPCNT.
    int info[4];
    __cpuid(info, 0);
    if (info[0] < 7)
        return false;
    __cpuid(info, 1);
    if ((info[2] & (1 << 27)) == 0 || (info[2] & (1 << 28)) == 0 || (_xgetbv(0) & 6) != 6)
        return false;
    __cpuidex(info, 7, 0);
    return (info[1] & (1 << 5)) != 0 && (info[1] & (1 << 3)) != 0;
#else
    __builtin_cpu_init();  // needed where this runs during static initialisation
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") && __builtin_cpu_supports("popcnt");
#endif
}

}  // namespace vantrel::detail
#endif
