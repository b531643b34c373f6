/*
 * Converts a list of type-library files one after another into one result: a record per input
 * file, in input order, and, when constants are asked for, the texts of the files joined. A file
 * that is the same on disk as an earlier one only points to it. One whose reading throws Error or
 * bad_alloc keeps that exception in its record, and the next file is read.
 */
#include "vantrel/typelib/library_files.h"

#include <algorithm>
#include <new>
#include <system_error>
#include <utility>

#include "vantrel/platform/platform.h"
#include "vantrel/text/error.h"

namespace vantrel::typelib {

ConvertedLibraries convertLibraryFiles(std::span<const std::filesystem::path> files, NameLibraryFile names, Parts parts)
{
    ConvertedLibraries converted;
    converted.files.resize(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::filesystem::path& file = files[i];
        ConvertedFile& result = converted.files[i];
        // Only a file that was itself read counts, so sameAs leads straight to its libraries:
        // given a, a, a, both later ones get 0. If equivalent meets an error it returns false, and
        // the file goes on to be read.
        for (std::size_t earlier = 0; earlier < i && !result.sameAs; ++earlier) {
            std::error_code error;
            if (converted.files[earlier].failure == nullptr && !converted.files[earlier].sameAs &&
                std::filesystem::equivalent(files[earlier], file, error))
                result.sameAs = earlier;
        }
        if (result.sameAs)
            continue;
        try {
            const LibraryFileNames name = names(file);
            std::vector<TypeLibrary> found =
                readTypeLibraries(platform::readFileDenyWriters(file), name.source, platform::ansiCodePage(), parts);
            // The file's text joins the whole only once all of it is written.
            Text fileText;
            for (const TypeLibrary& library : found)
                if (parts == Parts::constants)
                    appendConstantsText(library, name.banner, fileText);
            converted.text += fileText;
            result.libraries = std::move(found);
        } catch (const Error&) {
            result.failure = std::current_exception();
        } catch (const std::bad_alloc&) {
            result.failure = std::current_exception();
        }
    }
    return converted;
}

}  // namespace vantrel::typelib
