#include "vantrel/reference_data.h"

#include <cerrno>
#include <new>
#include <system_error>
#include <utility>

#include "vantrel/collation.h"
#include "vantrel/decoding.h"
#include "vantrel/error.h"
#include "vantrel/platform.h"

namespace vantrel {
namespace {

constexpr const char* kBricsCadFile = "BcadAtomsFamily.txt";
constexpr const char* kNanoCadFile = "NcadFuncList.txt";
constexpr const char* kConstantsFile = "Vantrel.txt";

inline bool isBlank(char16_t c) noexcept
{
    return c >= 0x0001 && c <= 0x0020;
}

// The text before the first CR or LF: the first line, without cutting the rest into lines.
TextView firstLineOf(TextView text) noexcept
{
    return text.substr(0, text.find_first_of(u"\r\n"));
}

// Reads one reference file into `list`; a file that is absent is skipped, a failure is
// added to `errors` and leaves `list` empty. `fill` turns the decoded text into the list.
template <typename Fill>
void loadFile(const std::filesystem::path& directory, const char* name, const LoadSettings& settings,
              std::vector<Text>& errors, LineList& list, Fill fill)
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
        errors.push_back(error.message());
    } catch (const std::bad_alloc&) {
        // Too little memory for this file: reported as a file that cannot be read, so
        // that the other files still load.
        list.clear();
        errors.push_back(
            fileOpenError(platform::pathText(path), fromUtf8(std::generic_category().message(ENOMEM))).message());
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
    ReferenceData data;
    loadFile(directory, kBricsCadFile, settings, data.errors, data.bcadtxtSL, [&](Text&& text) {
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
    loadFile(directory, kNanoCadFile, settings, data.errors, data.ncadtxtSL,
             [&](Text&& text) { data.ncadtxtSL = splitLinesInPlace(std::move(text)); });
    loadFile(directory, kConstantsFile, settings, data.errors, data.vantrelSL,
             [&](Text&& text) { data.vantrelSL = splitLinesInPlace(std::move(text)); });
    return data;
}

LineList parseCommaText(TextView text)
{
    LineList items;
    const std::size_t size = text.size();
    std::size_t i = 0;
    const auto skipBlanks = [&] {
        while (i < size && isBlank(text[i]))
            ++i;
    };

    // Every item but an empty one at the very end is separated from the next by at least
    // one code unit, which its separator in the list replaces.
    const std::size_t expectedItems = size / 8 + 1;
    items.reserve(expectedItems, size + 2 - expectedItems);
    platform::adviseLargeBuffer(items.buffer().data(), (size + 2) * sizeof(char16_t));
    skipBlanks();
    Text quoted;
    while (i < size) {
        if (text[i] == u'"') {
            // A quoted item: up to the next quote that is not doubled; "" stands for one
            // quote; an unclosed quote takes the rest of the text.
            ++i;
            // Most names hold no doubled quote: then the item is a plain part of the text.
            const std::size_t close = text.find(u'"', i);
            if (close == TextView::npos || close + 1 == size || text[close + 1] != u'"') {
                const std::size_t end = close == TextView::npos ? size : close;
                items.push_back(text.substr(i, end - i));
                i = close == TextView::npos ? size : close + 1;
            } else {
                quoted.clear();
                while (i < size) {
                    if (text[i] == u'"') {
                        if (i + 1 < size && text[i + 1] == u'"') {
                            quoted.push_back(u'"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    quoted.push_back(text[i]);
                    ++i;
                }
                items.push_back(quoted);
            }
        } else {
            const std::size_t start = i;
            while (i < size && text[i] != u',' && !isBlank(text[i]))
                ++i;
            items.push_back(text.substr(start, i - start));
        }
        skipBlanks();
        if (i < size && text[i] == u',') {
            if (i + 1 == size)
                items.push_back(TextView());
            ++i;
            skipBlanks();
        }
    }
    return items;
}

LineList bricsCadNames(TextView firstLine)
{
    // A view, not a copy: the line can hold a million names.
    TextView s = trimView(firstLine);
    if (!s.empty() && s.front() == u'(')
        s.remove_prefix(1);
    if (const auto close = s.find(u')'); close != TextView::npos)
        s = s.substr(0, close);
    return parseCommaText(s);
}

}  // namespace vantrel
