// Hostile input: each row is a small file built to make a reader do far more than its size
// calls for, and what reading it and writing its text must give. Each row runs in a child
// process whose address space may grow by 16 times the file's size and a constant, so a
// reader that makes more than that fails its row, on memory rather than on time.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <fstream>
#include <functional>
#include <new>

#include "hostile_inputs.h"
#include "member_hostile_inputs.h"
#include "vantrel/test_support.h"
#include "vantrel/text/error.h"
#include "vantrel/typelib/type_library.h"

#if defined(__SANITIZE_ADDRESS__)
#define VANTREL_TYPELIB_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VANTREL_TYPELIB_ASAN 1
#endif
#endif

namespace vantrel::test {
namespace {

struct HostileInput {
    const char* name;
    std::function<std::string()> bytes;
    // What the child reports: the error's message, or what was read and written:
    // "1 library (reached 3 more times), 1 enumeration, 2 constants, 412 bytes".
    std::string report;
    typelib::Parts parts = typelib::Parts::constants;
};

std::string readAndWrite(const std::string& bytes, TextView fileName, typelib::Parts parts)
{
    try {
        const std::vector<typelib::TypeLibrary> libraries = typelib::readTypeLibraries(bytes, fileName, "UTF-8", parts);
        Text text;
        std::size_t enumerations = 0;
        std::size_t constants = 0;
        std::uint64_t alsoReached = 0;
        for (const typelib::TypeLibrary& library : libraries) {
            typelib::appendConstantsText(library, u"x.tlb", text);
            enumerations += library.enumerations.size();
            for (const auto& e : library.enumerations)
                constants += e.constants.size();
            alsoReached += library.alsoReached;
        }
        std::size_t functions = 0;
        for (const typelib::TypeLibrary& library : libraries)
            for (const typelib::Interface& face : library.interfaces)
                functions += face.functions.size();
        const std::string written = typelib::constantsFileBytes(text);
        return std::to_string(libraries.size()) + (libraries.size() == 1 ? " library" : " libraries") +
            (alsoReached != 0 ? " (reached " + std::to_string(alsoReached) + " more times)" : "") + ", " +
            std::to_string(enumerations) + (enumerations == 1 ? " enumeration, " : " enumerations, ") +
            std::to_string(constants) + (constants == 1 ? " constant, " : " constants, ") +
            std::to_string(written.size()) + " bytes" +
            (parts == typelib::Parts::members ? ", " + std::to_string(functions) + " functions" : "");
    } catch (const Error& e) {
        return e.what();
    } catch (const std::bad_alloc&) {
        return "out of memory";
    }
}

const HostileInput kHostileInputs[] = {
    {"OneMemberBlockNamedByThreeTypeInfos", [] { return sharedMemberBlock(3, 1000); },
     "1 library, 3 enumerations, 3000 constants, 54262 bytes"},
    {"OneMemberBlockNamedBy100TypeInfos", [] { return sharedMemberBlock(100); },
     "x.tlb: bad type library (type info 1: more to write than 16 times the file's size)"},
    {"OneMemberBlockNamedBy1000TypeInfos", [] { return sharedMemberBlock(1000); },
     "x.tlb: bad type library (type info 1: more to write than 16 times the file's size)"},
    {"EightThousandLongResourceTypeNames", [] { return manyLongNames(8192); },
     "x.tlb: no type library inside (no TYPELIB resource)"},
    {"AllResourceTypesNamedByOneLongName", [] { return manyLongNames(131070); },
     "x.tlb: no type library inside (no TYPELIB resource)"},
    {"OneLibraryReachedAMillionTimes", [] { return sharedDirectories(1023, 1023); },
     "1 library (reached 1046528 more times), 1 enumeration, 2 constants, 202 bytes"},
    {"OneLibraryReachedAMillionTimesBehindManySections", [] { return sharedDirectories(1023, 1023, 65534); },
     "1 library (reached 1046528 more times), 1 enumeration, 2 constants, 202 bytes"},
    {"OneLibraryUnderManySizes", [] { return oneLibraryUnderManySizes(20000, 20000); },
     "x.tlb: TYPELIB resource 86: bad type library (type info 3443: more to write than 16 times the file's size)"},
    {"SharedDirectoriesPastTheEntryBudget", [] { return sharedDirectories(1024, 1024); },
     "x.tlb: bad PE file (resource tree too large)"},
    // Every record read costs: a block read again under each of many counts is refused once
    // the reads pass the budget, though none of them makes a constant.
    {"VariablesUnderTenCounts", [] { return variablesUnderManyCounts(10); },
     "1 library, 10 enumerations, 0 constants, 675 bytes"},
    {"VariablesUnderTwoThousandCounts", [] { return variablesUnderManyCounts(2000); },
     "x.tlb: bad type library (type info 18: constant 20589: more to write than 16 times the file's size)"},
    {"OneFunctionBlockNamedByTwoDispinterfaces", [] { return sharedFunctionBlock(2, 1000); },
     "1 library, 0 enumerations, 0 constants, 85 bytes, 2000 functions", typelib::Parts::members},
    {"OneFunctionBlockNamedBy100Dispinterfaces", [] { return sharedFunctionBlock(100); },
     "x.tlb: bad type library (type info 1: member 13493: more to write than 16 times the file's size)",
     typelib::Parts::members},
};

void PrintTo(const HostileInput& row, std::ostream* out)
{
    *out << row.name;
}

class TypeLibraryHostileInput : public ::testing::TestWithParam<HostileInput> {};

TEST_P(TypeLibraryHostileInput, StaysWithinSixteenTimesItsSize)
{
    const std::string bytes = GetParam().bytes();
    const ChildResult child = runChild([&bytes] {
#if !defined(VANTREL_TYPELIB_ASAN)
        // AddressSanitizer's shadow memory does not survive a limit on the address space.
        std::ifstream statm("/proc/self/statm");
        unsigned long pages = 0;
        statm >> pages;
        const rlim_t room = 16 * static_cast<rlim_t>(bytes.size()) + 48u * 1024 * 1024;
        const rlim_t now = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE));
        const rlimit limit{now + room, now + room};
        if (pages == 0 || ::setrlimit(RLIMIT_AS, &limit) != 0)
            return std::string("no limit on the address space");
#endif
        return readAndWrite(bytes, u"x.tlb", GetParam().parts);
    });
    ASSERT_EQ(child.status, 0) << child.output;
    EXPECT_EQ(child.output, GetParam().report);
}

INSTANTIATE_TEST_SUITE_P(Rows, TypeLibraryHostileInput, ::testing::ValuesIn(kHostileInputs), RowName());

// Names and file names go into messages with their control characters escaped, so that a
// message stays one line and cannot colour a terminal or be cut off by a NUL.
TEST(TypeLibraryMessages, EscapeControlCharacters)
{
    const std::u16string name(u"a\nb\x1B[31m\0c\x7F", 11);
    const std::string image = peImage({{u"TYPELIB", 0, {{0, name, "not a type library"}}}}).bytes;
    EXPECT_VANTREL_ERROR(typelib::readTypeLibraries(image, u"x.dll", "UTF-8"),
                         u"x.dll: TYPELIB resource a\\nb\\x1B[31m\\0c\\x7F: not a type library (no MSFT header)");
    EXPECT_VANTREL_ERROR(typelib::readTypeLibraries("MSFT", Text(u"x\r\n\ty\0.tlb", 10), "UTF-8"),
                         u"x\\r\\n\\ty\\0.tlb: bad type library (truncated header)");

    PeFixture pe = peImage({{u"TYPELIB", 0, {{0, name, smallLibrary().bytes}}}});
    const std::uint32_t typeDirectory = get32(pe.bytes, pe.tree + 20) & 0x7FFFFFFF;
    const std::uint32_t nameDirectory = get32(pe.bytes, pe.tree + typeDirectory + 20) & 0x7FFFFFFF;
    const std::uint32_t dataEntry = get32(pe.bytes, pe.tree + nameDirectory + 20);
    put32(pe.bytes, pe.tree + dataEntry + 4, 0x7FFFFFFF);
    EXPECT_VANTREL_ERROR(typelib::readTypeLibraries(pe.bytes, u"x.dll", "UTF-8"),
                         u"x.dll: bad PE file (TYPELIB resource a\\nb\\x1B[31m\\0c\\x7F outside the file)");
}

TEST(TypeLibraryRead, ALibraryReachedTwiceIsReadOnce)
{
    // The same TYPELIB resource through two languages of one id.
    const std::vector<typelib::TypeLibrary> libraries =
        typelib::readTypeLibraries(sharedDirectories(1, 2), u"x.dll", "UTF-8");
    ASSERT_EQ(libraries.size(), 1u);
    EXPECT_EQ(libraries[0].resource, u"1");
    EXPECT_EQ(libraries[0].alsoReached, 1u);
}

TEST(TypeLibraryRead, TypeInfosSharingAMemberBlockGetItsConstants)
{
    const std::vector<typelib::TypeLibrary> libraries =
        typelib::readTypeLibraries(sharedMemberBlock(3, 4), u"x.tlb", "UTF-8");
    ASSERT_EQ(libraries.at(0).enumerations.size(), 3u);
    for (const typelib::Enumeration& e : libraries[0].enumerations) {
        ASSERT_EQ(e.constants.size(), 4u);
        EXPECT_EQ(e.constants[3].name, u"c");
        EXPECT_EQ(e.constants[3].value, 1);
    }
    EXPECT_EQ(libraries[0].enumerations[2].name, u"E2");
}

}  // namespace
}  // namespace vantrel::test
