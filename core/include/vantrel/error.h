#pragma once
// The one error type of the core. Every failure a user can meet (a file that cannot be
// opened or decoded, a constant value that is not an integer) is a vantrel::Error whose
// message is the text the window shows.
// Lives in core/src/text/error.cpp.
//
//   notAnIntegerError(u"$FFFFFFFFF").message() == u"'$FFFFFFFFF' は整数ではありません"
//   what() gives the same message in UTF-8.

#include <stdexcept>

#include "vantrel/text.h"

namespace vantrel {

class Error : public std::runtime_error {
public:
    explicit Error(Text message);
    const Text& message() const noexcept { return message_; }

private:
    Text message_;
};

// "'%s' は整数ではありません"
Error notAnIntegerError(TextView valueText);
// "ファイル %s は開けません。 %s " (a blank before the reason and one after it)
Error fileOpenError(TextView path, TextView reason);
// "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません"
Error decodingError();

}  // namespace vantrel
