#pragma once
// The server's settings, read from initializationOptions and from didChangeConfiguration's
// settings (there also under "vantrel"), each value validated by the code that reads
// vantrel-check's options:
//
//   target           "nanocad" | "bricscad" | "both"          (--target; default both)
//   referenceFolder  the folder of the function lists          (--reference; default the
//                                                              server's own folder)
//   encoding         how files without a byte-order mark read  (--encoding; default the guess:
//                    UTF-16 when the zero bytes say so, else the system's code page)
//   warnings         {"global": false, "unused": false, "redefined": false, "unknown": false}
//                    (-Wno-global and the others; a kind left out stays on)
//
// In settings that name any of these, a key that is missing, null or "" takes its default;
// settings that name none of them (an empty object, as some clients send on start) change
// nothing. A bad value keeps the value before and gives one problem that names the setting
// and the values it takes:
//   setting "target": unknown target 'NanoCAD' (nanocad, bricscad or both)
//   setting "encoding": unknown encoding 'latin' (utf-8, utf-16le, utf-16be, ansi or a code page number)
//   setting "warnings": 'arity' is no warning kind (global, unused, redefined or unknown)
//   setting "warnings.global": true or false
//   setting "referenceFolder": a folder's path

#include <filesystem>
#include <string>
#include <vector>

#include "protocol.h"
#include "vantrel/files/decoding.h"
#include "vantrel/lisp/check_options.h"

namespace vantrel::lsp {

struct Settings {
    CheckTarget target = CheckTarget::Both;
    std::filesystem::path referenceFolder;  // as set; empty: the default folder
    std::string encodingName;               // as set; empty: the guess
    SourceEncoding encoding;
    WarningKinds warnings;
    friend bool operator==(const Settings&, const Settings&) = default;
};

// The defaults, the guess reading unmarked bytes in the system's code page ansiCodePage.
Settings defaultSettings(std::string_view ansiCodePage);

// settings read over previous, each bad value's problem added to problems.
Settings readSettings(const Json& settings, const Settings& previous, std::string_view ansiCodePage,
                      std::vector<std::string>& problems);

}  // namespace vantrel::lsp
