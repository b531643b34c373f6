/*
 * Converts between file URIs and paths, makes keys for comparing paths, and collects the .lsp
 * files below a folder. Text enters and leaves paths as UTF-8 through two small helpers, so the
 * results do not depend on the local code page. No state is kept between calls, and only the
 * folder search touches the disk.
 */
#include "vantrel/lsp/workspace.h"

#include <algorithm>
#include <system_error>

namespace vantrel::lsp {

namespace {

// Gives 0 to 15 for a hex digit of either case, so 'b' is 11, and -1 for anything else, which
// marks a malformed escape.
int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The char8_t string makes the path constructor read UTF-8; plain char would be taken in the
// platform's native narrow encoding.
std::filesystem::path pathFromUtf8(std::string_view utf8)
{
    return std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

std::string utf8Of(const std::filesystem::path& path)
{
    const std::u8string text = path.generic_u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

}  // namespace

std::optional<std::filesystem::path> pathFromUri(std::string_view uri)
{
    constexpr std::string_view scheme = "file://";
    if (uri.size() < scheme.size() || !std::equal(scheme.begin(), scheme.end(), uri.begin(), [](char a, char b) {
            return a == (b >= 'A' && b <= 'Z' ? static_cast<char>(b + 32) : b);
        }))
        return std::nullopt;
    uri.remove_prefix(scheme.size());
    const std::size_t slash = uri.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const std::string_view host = uri.substr(0, slash);
    std::string path;
    if (!host.empty() && host != "localhost")
        path = "//" + std::string(host);  // a share: //server/share/...
    // Starts at the slash itself to keep the path absolute. Only a bare '?' or '#' ends the path:
    // "%3F" is decoded first, as 3 * 16 + 15 = 63, and stays in the name. A malformed escape such
    // as "%zz" is copied as it stands.
    for (std::size_t i = slash; i < uri.size(); ++i) {
        if (uri[i] == '%' && i + 2 < uri.size() && hexValue(uri[i + 1]) >= 0 && hexValue(uri[i + 2]) >= 0) {
            path += static_cast<char>(hexValue(uri[i + 1]) * 16 + hexValue(uri[i + 2]));
            i += 2;
        } else if (uri[i] == '?' || uri[i] == '#') {
            break;
        } else {
            path += uri[i];
        }
    }
#if defined(_WIN32)
    // "/C:/x" is the drive path "C:/x".
    if (path.size() >= 3 && path[0] == '/' && path[2] == ':' &&
        ((path[1] >= 'a' && path[1] <= 'z') || (path[1] >= 'A' && path[1] <= 'Z')))
        path.erase(0, 1);
#endif
    return pathFromUtf8(path);
}

std::string uriFromPath(const std::filesystem::path& path)
{
    std::string text = utf8Of(path);
    std::string uri = "file://";
    if (text.rfind("//", 0) == 0)
        text.erase(0, 1);  // a share keeps its server as the host
    else if (text.empty() || text[0] != '/')
        uri += '/';
    constexpr char kHex[] = "0123456789ABCDEF";
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        // The index counts in the path's text, so the colon of "C:/x" stays plain while one
        // further along becomes "%3A".
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~' || c == '/' || (c == ':' && i == 1);
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            // Escapes go byte by byte, so a two-byte character C3 A9 becomes "%C3%A9". The
            // unsigned type keeps both indexes within 0 to 15.
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// Normalizes by text alone, so "/a/./b/../c" gives "/a/c" and symbolic links are not resolved.
std::string pathKey(const std::filesystem::path& path)
{
    std::string key = utf8Of(path.lexically_normal());
#if defined(_WIN32)
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
#endif
    return key;
}

std::vector<std::filesystem::path> lispFilesUnder(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    std::error_code error;
    std::filesystem::recursive_directory_iterator it(folder, std::filesystem::directory_options::skip_permission_denied,
                                                     error);
    // An error ends the walk without throwing, and the files found so far are still returned.
    for (const std::filesystem::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        const std::filesystem::path& path = it->path();
        std::string extension = utf8Of(path.extension());
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; });
        // Kept apart from the walk's error, so an entry whose type cannot be read is skipped and
        // the walk goes on.
        std::error_code fileError;
        if (extension == ".lsp" && it->is_regular_file(fileError))
            files.push_back(path);
    }
    // Directory order is unspecified; sorting makes the result repeatable.
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace vantrel::lsp
