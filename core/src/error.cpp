/*
 * Builds the errors thrown by the core, with their message texts in one place.
 */
#include "vantrel/error.h"

namespace vantrel {

// The base is initialised first, so toUtf8 reads the message before it is moved.
Error::Error(Text message) : std::runtime_error(toUtf8(message)), message_(std::move(message)) {}

Error notAnIntegerError(TextView valueText)
{
    return Error(u"'" + Text(valueText) + u"' は整数ではありません");
}

Error fileOpenError(TextView path, TextView reason)
{
    return Error(u"ファイル " + Text(path) + u" は開けません。 " + Text(reason) + u" ");
}

Error decodingError()
{
    return Error(u"Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません");
}

}  // namespace vantrel
