#include "vantrel/lisp/lisp_file.h"

#include <cstring>
#include <string>
#include <utility>

#include "vantrel/platform/file_bytes.h"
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

// Watches a file's bytes as they are read, for what its text would hold as U+0000: a zero
// unit at an even offset in UTF-16, a zero byte otherwise. The first refuses the file at
// once; a zero byte is taken for U+0000 once the bytes up to it decode to one, as in every
// code page that keeps ASCII. A zero byte that does not (as in UTF-32) leaves the decision
// to the whole text.
class NulWatch {
public:
    NulWatch(const Text& name, const SourceEncoding& unmarked) : name_(name), unmarked_(unmarked) {}

    void operator()(std::string_view read, std::uint64_t size)
    {
        if (done_)
            return;
        if (!known_) {
            if (read.size() < kGuessSample && read.size() < size)
                return;
            encoding_ = decodedSourceEncoding(read, size, unmarked_);
            known_ = true;
        }
        const bool utf16 = encoding_.kind != SourceEncoding::Kind::CodePage;
        std::size_t at = scanned_;
        if (utf16) {
            for (; at + 2 <= read.size(); at += 2)
                if (read[at] == '\0' && read[at + 1] == '\0')
                    throw binaryFile();
        } else {
            const void* zero = std::memchr(read.data() + at, 0, read.size() - at);
            if (zero != nullptr) {
                const auto offset = static_cast<std::size_t>(static_cast<const char*>(zero) - read.data());
                if (holdsNul(decodeText(read.substr(0, offset + 1), encoding_.codePage)))
                    throw binaryFile();
                done_ = true;
            }
            at = read.size();
        }
        scanned_ = at;
    }

    Error binaryFile() const { return Error(name_ + u": binary file, not checked"); }

private:
    const Text& name_;
    const SourceEncoding& unmarked_;
    SourceEncoding encoding_;
    std::size_t scanned_ = 0;
    bool known_ = false;
    bool done_ = false;
};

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
        // A file whose first bytes already say it is binary is refused there, unread past them.
        NulWatch watch(name, unmarked);
        const platform::FileBytes bytes = platform::readFileBytesDenyWriters(
            path, [&watch](std::string_view read, std::uint64_t size) { watch(read, size); });
        text = decodeSource(bytes.view(), unmarked);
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
