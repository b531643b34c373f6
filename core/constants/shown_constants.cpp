/*
 * Turns dropped type library files into a constants text with its table, sort order and label, and
 * switches between that and the constants file. readLibraryConstants walks the converter's result
 * file by file, then either throws the joined failure messages or hands text and label to
 * LibraryConstants, which splits and indexes the text. ShownConstants holds at most one such set.
 * A null pointer there means the file is shown, so the file's own table and order survive every
 * switch.
 */
#include "vantrel/constants/shown_constants.h"

#include <algorithm>
#include <exception>
#include <iterator>
#include <string>
#include <utility>

#include "vantrel/collation/collation.h"
#include "vantrel/files/decoding.h"
#include "vantrel/platform/platform.h"
#include "vantrel/text/error.h"
#include "vantrel/typelib/library_files.h"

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
    const Text extension = upperText(platform::pathText(path.extension()));
    for (const TextView known : {u".TLB", u".OLB", u".DLL", u".EXE", u".OCX"})
        if (extension == known)
            return true;
    return false;
}

// The head counts libraries while the tail names files, so one file holding two libraries gives "2
// libraries · x.dll". A single library without a name starts with its version.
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

// Members are initialised in declaration order. The table views into *lines_ and the sort reads
// the table's names, so lines_, table_ and typeOrder_ must stay declared in that order.
LibraryConstants::LibraryConstants(Text constantsText, Text label)
    : lines_(std::make_unique<const LineList>(splitLinesInPlace(std::move(constantsText)))), table_(*lines_),
      typeOrder_(sortedIndices(table_.typeNames())), label_(std::move(label))
{
}

LibraryConstants readLibraryConstants(const std::vector<std::filesystem::path>& files)
{
    // The libraries' messages name a file by its name alone, the banner by its path.
    typelib::ConvertedLibraries converted = typelib::convertLibraryFiles(files, [](const std::filesystem::path& file) {
        return typelib::LibraryFileNames{platform::pathText(file.filename()), platform::pathText(file)};
    });
    std::vector<typelib::TypeLibrary> libraries;
    std::vector<Text> fileNames;
    Text failures;
    for (std::size_t i = 0; i < files.size(); ++i) {
        // Results are matched to the inputs by position, so converted.files needs an entry for
        // each input file.
        typelib::ConvertedFile& file = converted.files[i];
        if (file.sameAs)
            continue;  // listed once
        if (file.failure != nullptr) {
            try {
                // An Error is collected, so that one throw after the loop reports every bad file.
                std::rethrow_exception(file.failure);  // running out of memory goes on up
            } catch (const Error& e) {
                if (!failures.empty())
                    failures += u'\n';
                failures += e.message();
            }
            continue;
        }
        fileNames.push_back(platform::pathText(files[i].filename()));
        std::move(file.libraries.begin(), file.libraries.end(), std::back_inserter(libraries));
    }
    if (!failures.empty())
        throw Error(std::move(failures));
    Text label = libraryLabel(libraries, fileNames);
    return LibraryConstants(std::move(converted.text), std::move(label));
}

const LineList ShownConstants::kNoLines;

ShownConstants::ShownConstants(const LineList& vantrelSL)
    : file_(&vantrelSL), fileTable_(vantrelSL), fileOrder_(sortedIndices(fileTable_.typeNames()))
{
}

void ShownConstants::showLibraries(LibraryConstants libraries)
{
    // References and views taken earlier from the libraries shown before are dead after this.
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
