#include "vantrel/error.h"

#include <utility>

namespace vantrel {

Error::Error(Text message) : std::runtime_error(toUtf8(message)), message_(std::move(message)) {}

Error notAnIntegerError(TextView valueText)
{
    // Appended piece by piece: g++ 12 at -O3 warns falsely (-Wrestrict) about operator+ here.
    Text message = u"'";
    message += valueText;
    message += u"' は整数ではありません";
    return Error(std::move(message));
}

Error fileOpenError(TextView path, TextView reason)
{
    Text message = u"ファイル ";
    message += path;
    message += u" は開けません。 ";
    message += reason;
    message += u" ";
    return Error(std::move(message));
}

Error decodingError()
{
    return Error(u"Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません");
}

}  // namespace vantrel
