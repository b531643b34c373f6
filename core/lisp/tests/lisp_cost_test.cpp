// The check's cost in every shape of source: its steps (vantrel/lisp/detail/check_steps.h)
// grow in proportion to the source, and its memory stays under 16 times the source's size
// and a constant, so that a file built to be costly costs what a program of its size does.
// Each row is a shape at two sizes; no row reads a clock.

#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <string>

#include "vantrel/lisp/detail/check_steps.h"
#include "vantrel/lisp/lisp_check.h"
#include "vantrel/test_support.h"

#if !defined(_WIN32)
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_LISP_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_LISP_ASAN 1
#endif
#endif

namespace vantrel {
namespace {

// n names v0 v1 ... separated by blanks.
std::string names(const char* prefix, std::size_t n)
{
    std::string out;
    for (std::size_t i = 0; i < n; ++i) {
        if (i != 0)
            out += ' ';
        out += prefix;
        out += std::to_string(i);
    }
    return out;
}

std::string repeated(const std::string& piece, std::size_t n)
{
    std::string out;
    out.reserve(piece.size() * n);
    for (std::size_t i = 0; i < n; ++i)
        out += piece;
    return out;
}

std::string nestedLambdas(std::size_t n, const std::function<std::string(std::size_t)>& body)
{
    std::string out = "(defun f ()\n";
    for (std::size_t i = 0; i < n; ++i)
        out += body(i);
    return out + std::string(n, ')') + ")\n";
}

struct Shape {
    const char* name;
    std::function<std::string(std::size_t)> source;
    // What the check of the larger size reports: "unused U, globals G, faults F".
    std::function<std::string(std::size_t)> report;
};

std::string reportOf(const CheckResult& r)
{
    return "unused " + std::to_string(r.unused.size()) + ", globals " + std::to_string(r.globals.size()) + ", faults " +
        std::to_string(r.faults.size());
}

std::string counts(std::size_t unused, std::size_t globals, std::size_t faults)
{
    return "unused " + std::to_string(unused) + ", globals " + std::to_string(globals) + ", faults " +
        std::to_string(faults);
}

const Shape kStepShapes[] = {
    {"oneDefunWithUnusedLocals", [](std::size_t n) { return "(defun f (/ " + names("v", n) + ") (princ))\n"; },
     [](std::size_t n) { return counts(n, 0, 0); }},
    {"oneDefunWithLocalsUsedAtTheEnd",
     [](std::size_t n) { return "(defun f (/ " + names("v", n) + ")\n  (list " + names("v", n) + "))\n"; },
     [](std::size_t) { return counts(0, 0, 0); }},
    {"localsDeclaredTwice",
     [](std::size_t n) { return "(defun f (/ " + names("v", n) + " " + names("v", n) + ") (princ))\n"; },
     [](std::size_t n) { return counts(2 * n, 0, 0); }},
    {"nestedLambdasWithUnusedLocals",
     [](std::size_t n) {
         return nestedLambdas(n, [](std::size_t i) { return "(lambda (/ x" + std::to_string(i) + ") (g y)\n"; });
     },
     [](std::size_t n) { return counts(n, 0, 0); }},
    {"nestedLambdasUsingTheOutermostLocal",
     [](std::size_t n) {
         return "(defun g (/ top)" +
             nestedLambdas(n,
                           [](std::size_t i) {
                               return "(lambda (/ x" + std::to_string(i) + ") (setq x" + std::to_string(i) + " 1)\n";
                           }) +
             "(setq top 1))\n";
     },
     [](std::size_t) { return counts(0, 0, 0); }},
    {"nestedLambdasSettingGlobals",
     [](std::size_t n) {
         return nestedLambdas(n, [](std::size_t i) { return "(lambda () (setq g" + std::to_string(i) + " 1)\n"; });
     },
     [](std::size_t n) { return counts(0, n, 0); }},
    {"nestedLambdasShadowingOneName",
     [](std::size_t n) { return nestedLambdas(n, [](std::size_t) { return "(lambda (x / y) (setq y x)\n"; }); },
     [](std::size_t) { return counts(0, 0, 0); }},
    {"listsOpenOnEveryLine", [](std::size_t n) { return repeated("(a\n", n); },
     [](std::size_t) { return counts(0, 0, kMaxLispFaults); }},
};

void PrintTo(const Shape& shape, std::ostream* out)
{
    *out << shape.name;
}

class LispCheckSteps : public ::testing::TestWithParam<Shape> {};

TEST_P(LispCheckSteps, GrowInProportionToTheSource)
{
    constexpr std::size_t kSmall = 5'000;
    std::uint64_t steps[2] = {};
    std::size_t units[2] = {};
    for (int i = 0; i < 2; ++i) {
        const std::size_t n = kSmall << (2 * i);  // four times as large the second time
        const std::string bytes = GetParam().source(n);
        const Text text(bytes.begin(), bytes.end());
        const TextView sources[] = {text};
        const CheckResult r = checkLispSources(sources);
        steps[i] = lisp_detail::lastCheckSteps();
        units[i] = text.size();
        if (i == 1) {
            EXPECT_EQ(reportOf(r), GetParam().report(n));
        }
    }
    // Linear: the steps per unit of source stay alike (a square would make them four times).
    const double small = static_cast<double>(steps[0]) / static_cast<double>(units[0]);
    const double large = static_cast<double>(steps[1]) / static_cast<double>(units[1]);
    EXPECT_LT(large, small * 1.25) << steps[0] << " steps for " << units[0] << " units, " << steps[1] << " for "
                                   << units[1];
    // The recovery's passes over its events, up to kMaxLispFaults of them, are the most.
    EXPECT_LT(large, 2.0 * kMaxLispFaults);
}

INSTANTIATE_TEST_SUITE_P(Shapes, LispCheckSteps, ::testing::ValuesIn(kStepShapes), test::RowName());

#if !defined(_WIN32)
// Sources of n units that each hold as many lists, or as many names, as their size allows.
struct MemoryShape {
    const char* name;
    std::function<std::string(std::size_t)> source;
    const char* faults;  // the number of faults and the last
};

const MemoryShape kMemoryShapes[] = {
    {"nestedOnOneLine", [](std::size_t n) { return std::string(n, '('); },
     "2 faults, last 1:65537 list nested more than 65536 deep: its contents are not checked"},
    {"nestedAndClosed", [](std::size_t n) { return std::string(n / 2, '(') + std::string(n / 2, ')'); },
     "1 faults, last 1:65537 list nested more than 65536 deep: its contents are not checked"},
    {"openOnEveryLine", [](std::size_t n) { return repeated("(\n", n / 2); },
     "20 faults, last 20:1 '(' without a matching ')'; one is likely missing before the '(' at 21:1"},
    {"openCallsOnOneLine", [](std::size_t n) { return repeated("(a ", n / 3); },
     "2 faults, last 1:196609 list nested more than 65536 deep: its contents are not checked"},
    {"quotedNested", [](std::size_t n) { return "'" + std::string(n / 2, '(') + std::string(n / 2, ')'); },
     "1 faults, last 1:65538 list nested more than 65536 deep: its contents are not checked"},
    {"flatCalls", [](std::size_t n) { return repeated("(a)", n / 3); }, "no fault"},
    {"flatCallsOnLines", [](std::size_t n) { return repeated("(a)\n", n / 4); }, "no fault"},
    {"closesAlone", [](std::size_t n) { return std::string(n, ')'); },
     "20 faults, last 1:20 ')' without a matching '('"},
};

void PrintTo(const MemoryShape& shape, std::ostream* out)
{
    *out << shape.name;
}

class LispCheckMemory : public ::testing::TestWithParam<MemoryShape> {};

// Each size runs in a child whose address space may grow by 16 times the source's size (in
// bytes of a file, a unit each here) and 64 MiB, the text given to the check already made.
TEST_P(LispCheckMemory, StaysWithinSixteenTimesTheSource)
{
#if defined(VANTREL_LISP_ASAN)
    GTEST_SKIP() << "an address-space limit cannot be set under AddressSanitizer";
#endif
    for (const std::size_t n : {std::size_t{6} << 20, std::size_t{24} << 20}) {
        const std::string bytes = GetParam().source(n);
        const Text text(bytes.begin(), bytes.end());
        const test::ChildResult child = test::runChild([&text] {
            std::ifstream statm("/proc/self/statm");
            unsigned long pages = 0;
            statm >> pages;
            const rlim_t room = 16 * static_cast<rlim_t>(text.size()) + (rlim_t{64} << 20);
            const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
            const rlimit limit{now + room, now + room};
            if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
                return std::string("no limit on the address space");
            try {
                const TextView sources[] = {text};
                const CheckResult r = checkLispSources(sources);
                if (r.faults.empty())
                    return std::string("no fault");
                const LispFault& last = r.faults.back();
                return std::to_string(r.faults.size()) + " faults, last " +
                    std::to_string(last.location.position.line) + ":" + std::to_string(last.location.position.column) +
                    " " + toUtf8(last.message);
            } catch (const std::bad_alloc&) {
                return std::string("out of memory");
            }
        });
        ASSERT_EQ(child.status, 0) << child.output;
        EXPECT_EQ(child.output, GetParam().faults) << n << " units";
    }
}

INSTANTIATE_TEST_SUITE_P(Shapes, LispCheckMemory, ::testing::ValuesIn(kMemoryShapes), test::RowName());
#endif

}  // namespace
}  // namespace vantrel
