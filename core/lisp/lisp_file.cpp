#include "vantrel/lisp/lisp_file.h"

#include <string>
#include <utility>

#include "vantrel/platform/platform.h"
#include "vantrel/text/error.h"

namespace vantrel {

namespace {

// Whether text holds U+0000: 64 units a block with no branch inside, which the compiler
// turns into vector compares, where a search unit by unit costs six instructions a unit.
bool holdsNul(const Text& text) noexcept
{
    constexpr std::size_t kBlock = 64;
    const char16_t* p = text.data();
    const std::size_t n = text.size();
    std::size_t i = 0;
    for (; i + kBlock <= n; i += kBlock) {
        unsigned zeros = 0;
        for (std::size_t j = 0; j < kBlock; ++j)
            zeros |= p[i + j] == 0;
        if (zeros != 0)
            return true;
    }
    for (; i < n; ++i)
        if (p[i] == 0)
            return true;
    return false;
}

Text numberText(std::size_t n)
{
    const std::string digits = std::to_string(n);
    return Text(digits.begin(), digits.end());
}

}  // namespace

Text readLispFile(const std::filesystem::path& path, const SourceEncoding& unmarked)
{
    const Text name = platform::pathText(path);
    Text text;
    try {
        text = decodeSource(platform::readFileDenyWriters(path), unmarked);
    } catch (const Error& e) {
        // The platform's messages name the file; a decoding fault's does not.
        if (e.english().find(name) != Text::npos)
            throw;
        throw Error(name + u": " + e.message(), name + u": " + e.english());
    }
    if (holdsNul(text))
        throw Error(name + u": binary file, not checked");
    return text;
}

bool isLispFile(const std::filesystem::path& path)
{
    return upperText(platform::pathText(path.extension())) == u".LSP";
}

LispFiles readLispFiles(std::span<const std::filesystem::path> paths, const LoadSettings& settings)
{
    LispFiles files;
    std::vector<Text> texts;
    std::vector<Text> fullNames;
    for (const std::filesystem::path& path : paths) {
        const Text fullName = platform::pathText(path);
        try {
            texts.push_back(decodeText(platform::readFileDenyWriters(path), settings.ansiCodePage));
        } catch (const Error& e) {
            // The platform's messages name the file; a decoding fault's does not.
            files.errors.push_back(e.message().find(fullName) == Text::npos ? fullName + u": " + e.message()
                                                                            : e.message());
            continue;
        }
        files.names.push_back(platform::pathText(path.filename()));
        fullNames.push_back(fullName);
    }
    const std::vector<TextView> views(texts.begin(), texts.end());
    files.check = checkLispSources(views);

    // The faults come by file: one message for each file's run of them.
    const std::vector<LispFault>& faults = files.check.faults;
    for (std::size_t at = 0; at < faults.size();) {
        const LispFault& first = faults[at];
        std::size_t end = at + 1;
        while (end < faults.size() && faults[end].location.file == first.location.file)
            ++end;
        Text message = fullNames[first.location.file] + u':' + numberText(first.location.position.line) + u':' +
            numberText(first.location.position.column) + u": " + first.message;
        if (end - at > 1)
            message += u" (and " + numberText(end - at - 1) + (end - at == 2 ? u" more fault)" : u" more faults)");
        files.errors.push_back(std::move(message));
        at = end;
    }
    return files;
}

LispFiles readLispFiles(std::span<const std::filesystem::path> paths)
{
    return readLispFiles(paths, systemLoadSettings());
}

}  // namespace vantrel
