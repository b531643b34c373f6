#include "vantrel/lisp_file.h"

#include <utility>

#include "vantrel/error.h"
#include "vantrel/platform.h"

namespace vantrel {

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
    if (text.find(u'\0') != Text::npos)
        throw Error(name + u": binary file, not checked");
    return text;
}

}  // namespace vantrel
