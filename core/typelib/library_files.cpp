#include "vantrel/typelib/library_files.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <new>
#include <system_error>
#include <utility>

#include "vantrel/platform/platform.h"
#include "vantrel/text/error.h"

namespace vantrel::typelib {
namespace {

struct IdentityHash {
    std::size_t operator()(const platform::FileIdentity& id) const noexcept
    {
        return std::hash<std::uint64_t>()(id.inode * 0x9E3779B97F4A7C15u ^ id.device);
    }
};

// An enumeration as written, for knowing it again: its written name, then each constant's
// name and value, each name ended by U+0000 (which no written name holds).
Text enumerationKey(const TypeLibrary& library, TextView writtenName, std::uint32_t e)
{
    Text key(writtenName);
    key += u'\0';
    for (const Constant& c : library.enumerations[e].constants) {
        key += c.name;
        key += u'\0';
        const auto value = static_cast<std::uint32_t>(c.value);
        key += static_cast<char16_t>(value >> 16);
        key += static_cast<char16_t>(value & 0xFFFF);
    }
    return key;
}

// "AcadLib 1.0"
Text libraryLabel(const TypeLibrary& library)
{
    const std::string version = std::to_string(library.majorVersion) + "." + std::to_string(library.minorVersion);
    return library.name + u' ' + Text(version.begin(), version.end());
}

// A failed file's enumerations taken out of those written, and its counts cleared.
void forget(std::unordered_map<Text, Text>& written, const std::vector<Text>& added, ConvertedFile& file) noexcept
{
    for (const Text& key : added)
        written.erase(key);
    file.repeatedEnumerations = file.repeatedConstants = 0;
}

}  // namespace

ConvertedLibraries convertLibraryFiles(std::span<const std::filesystem::path> files, NameLibraryFile names, Parts parts,
                                       IdentifyFile identify)
{
    ConvertedLibraries converted;
    converted.files.resize(files.size());
    // The files converted, by identity; the enumerations written, by key, with the label of
    // the library that held them first.
    std::unordered_map<platform::FileIdentity, std::size_t, IdentityHash> convertedFiles;
    std::unordered_map<Text, Text> writtenEnumerations;
    for (std::size_t i = 0; i < files.size(); ++i) {
        const std::filesystem::path& file = files[i];
        ConvertedFile& result = converted.files[i];
        const std::optional<platform::FileIdentity> identity = identify(file);
        if (identity) {
            const auto earlier = convertedFiles.find(*identity);
            if (earlier != convertedFiles.end()) {
                result.sameAs = earlier->second;
                continue;
            }
        }
        // The enumerations this file adds to those written, taken out again when it fails.
        std::vector<Text> added;
        try {
            const LibraryFileNames name = names(file);
            std::vector<TypeLibrary> found =
                readTypeLibraries(platform::readFileDenyWriters(file), name.source, platform::ansiCodePage(), parts);
            // The file's text joins the whole only once all of it is written.
            Text fileText;
            for (const TypeLibrary& library : found) {
                if (parts != Parts::constants)
                    continue;
                const Text label = libraryLabel(library);
                const std::vector<TextView> written = writtenNames(library);
                std::vector<TextView> heldBefore(library.enumerations.size());
                for (std::uint32_t e = 0; e < library.enumerations.size(); ++e) {
                    const auto [held, first] =
                        writtenEnumerations.try_emplace(enumerationKey(library, written[e], e), label);
                    if (first) {
                        added.push_back(held->first);
                        continue;
                    }
                    heldBefore[e] = held->second;
                    ++result.repeatedEnumerations;
                    result.repeatedConstants += library.enumerations[e].constants.size();
                }
                appendConstantsText(library, name.banner, fileText, heldBefore);
            }
            converted.text += fileText;
            result.libraries = std::move(found);
            if (identity)
                convertedFiles.emplace(*identity, i);
        } catch (const Error&) {
            forget(writtenEnumerations, added, result);
            result.failure = std::current_exception();
        } catch (const std::bad_alloc&) {
            forget(writtenEnumerations, added, result);
            result.failure = std::current_exception();
        }
    }
    return converted;
}

}  // namespace vantrel::typelib
