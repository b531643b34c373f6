/*
 * Pairs a Japanese and an English text for each failure and puts both into an Error. The functions
 * return the Error and leave throwing to the caller. The what() text is fixed at construction from
 * the Japanese one.
 */
#include "vantrel/text/error.h"

#include <utility>

namespace vantrel {

Error::Error(Text message) : std::runtime_error(toUtf8(message)), message_(message), english_(std::move(message)) {}

// The base is initialised before the members, so toUtf8 reads message before it is moved from.
Error::Error(Text message, Text english)
    : std::runtime_error(toUtf8(message)), message_(std::move(message)), english_(std::move(english))
{
}

Error notAnIntegerError(TextView valueText)
{
    // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) about operator+ here.
    Text message = u"'";
    message += valueText;
    message += u"' は整数ではありません";
    Text english = u"'";
    english += valueText;
    english += u"' is not an integer";
    return Error(std::move(message), std::move(english));
}

Error fileOpenError(TextView path, TextView reason)
{
    Text message = u"ファイル ";
    message += path;
    message += u" は開けません。 ";
    message += reason;
    message += u" ";
    Text english(path);
    english += u": ";
    english += reason;
    return Error(std::move(message), std::move(english));
}

Error decodingError()
{
    return Error(u"Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません",
                 u"No mapping for the Unicode character exists in the target multi-byte code page");
}

}  // namespace vantrel
