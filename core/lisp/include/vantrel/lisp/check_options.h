#pragma once
// Code: core/lisp/check_options.cpp.
// The check's options as users write them, read by one code for vantrel-check's arguments and
// the language server's settings alike, with the problem each bad value gives:
//
//   checkTargetNamed("nanocad") == CheckTarget::NanoCad     ("bricscad", "both" likewise)
//   checkTargetNamed("NanoCAD") == nothing, and targetProblem("NanoCAD") ==
//       "unknown target 'NanoCAD' (nanocad, bricscad or both)"
//   sourceEncodingNamed("latin", "UTF-8") (decoding.h) == nothing, and encodingProblem("latin") ==
//       "unknown encoding 'latin' (utf-8, utf-16le, utf-16be, ansi or a code page number)"
//   WarningKinds w;  w.set("global", false) == true  ->  w.shows(DiagnosticCode::Global) == false
//                    w.set("arity", false) == false  (no such kind: the errors are always shown)
//   warningFlagKind("-Wno-unused") == "unused";  warningFlagKind("-Wall") == ""
//
// An encoding of nothing (no option, an empty setting) is the guess: UTF-16 when the zero
// bytes say so, else the system's code page (defaultCheckEncoding).

#include <optional>
#include <string>
#include <string_view>

#include "vantrel/files/decoding.h"
#include "vantrel/lisp/lisp_diagnostics.h"

namespace vantrel {

std::optional<CheckTarget> checkTargetNamed(std::string_view name) noexcept;
std::string targetProblem(std::string_view value);

std::string encodingProblem(std::string_view value);
SourceEncoding defaultCheckEncoding(std::string_view ansiCodePage);

// The warning kinds a user may turn off; the errors (faults, missing names, argument counts)
// always show.
struct WarningKinds {
    bool global = true;     // a name a function sets without declaring it local
    bool unused = true;     // a local never used or declared twice
    bool redefined = true;  // a function defined again with another parameter count
    bool unknown = true;    // a name in neither list and not defined in the checked files

    // Sets the kind of that name ("global", "unused", "redefined", "unknown"); false for
    // another name.
    bool set(std::string_view kind, bool shown) noexcept;
    bool shows(DiagnosticCode code) const noexcept;
    friend bool operator==(const WarningKinds&, const WarningKinds&) = default;
};
// "global, unused, redefined or unknown": the names set takes.
inline constexpr std::string_view kWarningKindNames = "global, unused, redefined or unknown";

// The kind a "-Wno-KIND" argument turns off, "" for any other argument.
std::string_view warningFlagKind(std::string_view argument) noexcept;

}  // namespace vantrel
