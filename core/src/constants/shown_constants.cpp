/*
 * Supplies the constants on show, taken either from a borrowed list of lines or from type library
 * files. readLibraryConstants gathers the constants of the given files into one text, which
 * LibraryConstants cuts into lines, tabulates and sorts by type name. ShownConstants keeps the
 * file's table throughout; showLibraries puts a library set in libraries_, and showFile drops it
 * again.
 */
#include "vantrel/shown_constants.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <utility>

#include "vantrel/collation.h"
#include "vantrel/decoding.h"
#include "vantrel/error.h"
#include "vantrel/platform.h"

namespace vantrel {

namespace {

Text numberText(std::size_t n)
{
    const std::string digits = std::to_string(n);
    return Text(digits.begin(), digits.end());
}

}  // namespace

bool isTypeLibraryFile(const std::filesystem::path& path)
{
    // Upper-casing first makes the test ignore case: "a.tlb" gives ".TLB". Only the name is
    // tested, not the content.
    const Text extension = upperText(platform::pathText(path.extension()));
    for (const TextView known : {u".TLB", u".OLB", u".DLL", u".EXE", u".OCX"})
        if (extension == known)
            return true;
    return false;
}

// One library "Foo" 2.1 from foo.tlb gives "Foo 2.1 · foo.tlb"; otherwise the label starts with
// the count. One file can hold several libraries, so the two lists may differ in length.
Text libraryLabel(const std::vector<typelib::TypeLibrary>& libraries, const std::vector<Text>& fileNames)
{
    Text label;
    if (libraries.size() == 1) {
        const typelib::TypeLibrary& library = libraries.front();
        label = library.name;
        if (!label.empty())
            label += u' ';
        label += numberText(library.majorVersion) + u'.' + numberText(library.minorVersion);
    } else {
        label = numberText(libraries.size()) + u" libraries";
    }
    label += u" \u00b7 ";
    for (std::size_t i = 0; i < fileNames.size(); ++i) {
        if (i > 0)
            label += u", ";
        label += fileNames[i];
    }
    return label;
}

// The lines live on the heap, so their address survives a move of this object; table_ is built
// from them and typeOrder_ from table_.
LibraryConstants::LibraryConstants(Text constantsText, Text label)
    : lines_(std::make_unique<const LineList>(splitLinesInPlace(std::move(constantsText)))), table_(*lines_),
      typeOrder_(sortedIndices(table_.typeNames())), label_(std::move(label))
{
}

LibraryConstants readLibraryConstants(const std::vector<std::filesystem::path>& files)
{
    std::vector<typelib::TypeLibrary> libraries;
    std::vector<Text> fileNames;
    Text text;
    Text failures;
    std::vector<std::filesystem::path> read;
    for (const std::filesystem::path& file : files) {
        // The same file dropped twice, or under two names, is listed once.
        const auto same = [&file](const std::filesystem::path& earlier) {
            // With an error code, a failed comparison yields false instead of throwing, so the
            // file is still tried.
            std::error_code error;
            return std::filesystem::equivalent(earlier, file, error);
        };
        if (std::any_of(read.begin(), read.end(), same))
            continue;
        const Text fileName = platform::pathText(file.filename());
        try {
            std::vector<typelib::TypeLibrary> found =
                typelib::readTypeLibraries(platform::readFileDenyWriters(file), fileName);
            const Text path = platform::pathText(file);
            for (typelib::TypeLibrary& library : found) {
                // Must come before the move, which empties the library.
                typelib::appendConstantsText(library, path, text);
                libraries.push_back(std::move(library));
            }
            fileNames.push_back(fileName);
            read.push_back(file);
        } catch (const Error& e) {
            if (!failures.empty())
                failures += u'\n';
            failures += e.message();
        }
    }
    // One failure rejects the whole set, but only after every file was tried, so the message names
    // all failures, one per line.
    if (!failures.empty())
        throw Error(std::move(failures));
    Text label = libraryLabel(libraries, fileNames);
    return LibraryConstants(std::move(text), std::move(label));
}

const LineList ShownConstants::kNoLines;

ShownConstants::ShownConstants(const LineList& vantrelSL)
    : file_(&vantrelSL), fileTable_(vantrelSL), fileOrder_(sortedIndices(fileTable_.typeNames()))
{
}

void ShownConstants::showLibraries(LibraryConstants libraries)
{
    libraries_ = std::make_unique<const LibraryConstants>(std::move(libraries));
}

bool ShownConstants::showFile()
{
    if (showsFile())
        return false;
    libraries_.reset();
    return true;
}

}  // namespace vantrel
