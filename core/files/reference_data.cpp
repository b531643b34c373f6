#include "vantrel/files/reference_data.h"

#include <cerrno>
#include <new>
#include <system_error>
#include <utility>

#include "vantrel/collation/collation.h"
#include "vantrel/files/decoding.h"
#include "vantrel/platform/platform.h"
#include "vantrel/text/error.h"

namespace vantrel {
namespace {

constexpr const char* kBricsCadFile = "BcadAtomsFamily.txt";
constexpr const char* kNanoCadFile = "NcadFuncList.txt";
constexpr const char* kConstantsFile = "Vantrel.txt";

// The text before the first CR or LF: the first line, without cutting the rest into lines.
TextView firstLineOf(TextView text) noexcept
{
    return text.substr(0, text.find_first_of(u"\r\n"));
}

// Reads one reference file into `list`; a file that is absent is skipped, a failure is
// added to `errors` and leaves `list` empty. `fill` turns the decoded text into the list.
template <typename Fill>
void loadFile(const std::filesystem::path& directory, const char* name, const LoadSettings& settings,
              ReferenceData& data, LineList& list, Fill fill)
{
    const std::filesystem::path path = directory / name;
    if (!platform::isRegularFile(path))
        return;
    try {
        // The bytes are freed before the text is cut into lines.
        Text text = decodeText(platform::readFileDenyWriters(path), settings.ansiCodePage);
        fill(std::move(text));
    } catch (const Error& error) {
        list.clear();
        data.errors.push_back(error.message());
        // The platform's messages name the file; a decoding fault's does not.
        const Text pathName = platform::pathText(path);
        data.englishErrors.push_back(error.english().find(pathName) == Text::npos ? pathName + u": " + error.english()
                                                                                  : error.english());
    } catch (const std::bad_alloc&) {
        // Too little memory for this file: reported as a file that cannot be read, so
        // that the other files still load.
        list.clear();
        const Error error = fileOpenError(platform::pathText(path), fromUtf8(std::generic_category().message(ENOMEM)));
        data.errors.push_back(error.message());
        data.englishErrors.push_back(error.english());
    }
}

}  // namespace

LoadSettings systemLoadSettings()
{
    return {platform::ansiCodePage(), platform::collationLocale()};
}

ReferenceData loadReferenceData(const std::filesystem::path& directory)
{
    return loadReferenceData(directory, systemLoadSettings());
}

ReferenceData loadReferenceData(const std::filesystem::path& directory, const LoadSettings& settings)
{
    ReferenceData data = loadFunctionLists(directory, settings);
    loadFile(directory, kConstantsFile, settings, data, data.vantrelSL,
             [&](Text&& text) { data.vantrelSL = splitLinesInPlace(std::move(text)); });
    return data;
}

ReferenceData loadFunctionLists(const std::filesystem::path& directory, const LoadSettings& settings)
{
    ReferenceData data;
    loadFile(directory, kBricsCadFile, settings, data, data.bcadtxtSL, [&](Text&& text) {
        // A file without any line gives an empty list, as a blank first line does.
        if (text.empty())
            return;
        {
            // The decoded file is freed before the sort, which needs room of its own.
            const Text file = std::move(text);
            data.bcadtxtSL = bricsCadNames(firstLineOf(file));
        }
        sortNames(data.bcadtxtSL, settings.collationLocale);
    });
    loadFile(directory, kNanoCadFile, settings, data, data.ncadtxtSL,
             [&](Text&& text) { data.ncadtxtSL = splitLinesInPlace(std::move(text)); });
    return data;
}

}  // namespace vantrel
