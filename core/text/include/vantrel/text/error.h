#pragma once
// Code: core/text/error.cpp.
// The one error type of the core. Every failure a user can meet (a file that cannot be
// opened or decoded, a constant value that is not an integer) is a vantrel::Error whose
// message is the text the window shows, and whose english() is the same fault in the
// command-line tools' language.
//
//
//   notAnIntegerError(u"$FFFFFFFFF").message() == u"'$FFFFFFFFF' は整数ではありません"
//   notAnIntegerError(u"$FFFFFFFFF").english() == u"'$FFFFFFFFF' is not an integer"
//   fileOpenError(u"a.lsp", u"No such file or directory").english() == u"a.lsp: No such file or directory"
//   what() gives message() in UTF-8. An Error made from one text alone has that text as both.

#include <stdexcept>

#include "vantrel/text/text.h"

namespace vantrel {

class Error : public std::runtime_error {
public:
    explicit Error(Text message);
    Error(Text message, Text english);
    const Text& message() const noexcept { return message_; }
    const Text& english() const noexcept { return english_; }

private:
    Text message_;
    Text english_;
};

// "'%s' は整数ではありません"; "'%s' is not an integer"
Error notAnIntegerError(TextView valueText);
// "ファイル %s は開けません。 %s " (a blank before the reason and one after it); "%s: %s"
Error fileOpenError(TextView path, TextView reason);
// "Unicode 文字のマッピングがターゲットのマルチバイト コード ページに存在しません";
// "No mapping for the Unicode character exists in the target multi-byte code page"
Error decodingError();

}  // namespace vantrel
