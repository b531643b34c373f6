#pragma once
// What the vector paths of the core need to know of the compiler and the processor, the
// same for GCC, Clang (MinGW included) and MSVC on x86-64:
//
//   #if VANTREL_X86_64                  x86-64 intrinsics (<immintrin.h>) may be used
//   VANTREL_TARGET_AVX2 void f();       f may use AVX2 whatever the rest of the file targets
//   detail::haveAvx2()                  the processor (and the system) runs AVX2 code

#if (defined(__x86_64__) && defined(__GNUC__)) || defined(_M_X64)
#define VANTREL_X86_64 1
#include <immintrin.h>
#if defined(_MSC_VER) && !defined(__clang__)
#include <intrin.h>
// MSVC compiles any intrinsic in any function.
#define VANTREL_TARGET_AVX2
#else
#define VANTREL_TARGET_AVX2 __attribute__((target("avx2")))
#endif
#else
#define VANTREL_X86_64 0
#endif

#if VANTREL_X86_64
namespace vantrel::detail {

inline bool haveAvx2() noexcept
{
#if defined(_MSC_VER) && !defined(__clang__)
    int regs[4];
    __cpuid(regs, 0);
    if (regs[0] < 7)
        return false;
    __cpuid(regs, 1);
    const bool osSavesYmm = (regs[2] & (1 << 27)) != 0 && (_xgetbv(0) & 0x6) == 0x6;
    __cpuidex(regs, 7, 0);
    return osSavesYmm && (regs[1] & (1 << 5)) != 0;
#else
    return __builtin_cpu_supports("avx2");
#endif
}

}  // namespace vantrel::detail
#endif
