#pragma once
// Type libraries with members, compiled by widl from IDL that imports the standard IDL files
// (libwine-dev's oaidl.idl) and stdole2.tlb (Wine's). Used by the member tests and the tool's.
//
//   WidlCompiler widl;  if (!widl.missing().empty()) skip;
//   std::string bytes = widl.compile(dir, memberLibrary("interface IShape : IDispatch {...};"));

#include <filesystem>
#include <string>

#include "vantrel/run_program.h"
#include "vantrel/test_support.h"

namespace vantrel::test {

#ifndef VANTREL_WIDL
#define VANTREL_WIDL ""
#endif

class WidlCompiler {
public:
    static constexpr const char* kIdlFolder = "/usr/include/wine/wine/windows";
    static constexpr const char* kWineFolder = "/usr/lib/x86_64-linux-gnu/wine/x86_64-windows";

    // The package that is missing, or "".
    std::string missing() const
    {
        if (std::string(VANTREL_WIDL).empty())
            return "mingw-w64-tools";
        if (!std::filesystem::exists(std::filesystem::path(kIdlFolder) / "oaidl.idl"))
            return "libwine-dev";
        if (!std::filesystem::exists(std::filesystem::path(kWineFolder) / "stdole2.tlb"))
            return "libwine";
        return "";
    }

    // The library widl makes of the IDL, as name.tlb in dir.
    std::string compile(const TempDir& dir, const std::string& idl, const std::string& name = "t") const
    {
        dir.write(name + ".idl", idl);
        const std::filesystem::path out = dir.path() / (name + ".tlb");
        const ProgramRun run =
            runProgram(VANTREL_WIDL,
                       {"-t", std::string("-I") + kIdlFolder, std::string("-L") + kWineFolder,
                        "-L" + dir.path().string(), "-o", out.string(), (dir.path() / (name + ".idl")).string()},
                       {.directory = dir.path()});
        if (run.status != 0)
            throw std::runtime_error("widl failed: " + run.err);
        return fileBytes(out);
    }
};

// A library importing stdole2 around body; uuidTail tells the libraries of one test apart.
inline std::string memberLibrary(const std::string& body, const std::string& name = "ShapeLib",
                                 const std::string& uuidTail = "AB")
{
    return "import \"oaidl.idl\";\n"
           "[uuid(5B3245BE-0D1A-4C2B-9F0E-0123456789" +
        uuidTail + "), version(1.0)]\nlibrary " + name + "\n{\n    importlib(\"stdole2.tlb\");\n" + body + "};\n";
}

}  // namespace vantrel::test
