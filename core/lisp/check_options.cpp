/*
 * Turns option words into check settings, and bad ones into messages. Names match exactly, case
 * included, and warningFlagKind asks WarningKinds::set which kinds exist.
 */
#include "vantrel/lisp/check_options.h"

namespace vantrel {

std::optional<CheckTarget> checkTargetNamed(std::string_view name) noexcept
{
    if (name == "nanocad")
        return CheckTarget::NanoCad;
    if (name == "bricscad")
        return CheckTarget::BricsCad;
    if (name == "both")
        return CheckTarget::Both;
    return std::nullopt;
}

std::string targetProblem(std::string_view value)
{
    return "unknown target '" + std::string(value) + "' (nanocad, bricscad or both)";
}

std::string encodingProblem(std::string_view value)
{
    return "unknown encoding '" + std::string(value) + "' (utf-8, utf-16le, utf-16be, ansi or a code page number)";
}

SourceEncoding defaultCheckEncoding(std::string_view ansiCodePage)
{
    return SourceEncoding{SourceEncoding::Kind::Guess, std::string(ansiCodePage)};
}

bool WarningKinds::set(std::string_view kind, bool shown) noexcept
{
    // An unmatched kind leaves the pointer null, so set returns false with every flag as it was.
    bool* flag = kind == "global" ? &global
        : kind == "unused"        ? &unused
        : kind == "redefined"     ? &redefined
        : kind == "unknown"       ? &unknown
                                  : nullptr;
    if (flag == nullptr)
        return false;
    *flag = shown;
    return true;
}

bool WarningKinds::shows(DiagnosticCode code) const noexcept
{
    switch (code) {
    case DiagnosticCode::Global:
        return global;
    case DiagnosticCode::Unused:
        return unused;
    case DiagnosticCode::Redefined:
        return redefined;
    case DiagnosticCode::Unknown:
        return unknown;
    // Fault, Missing and Arity land here, so no flag hides them.
    default:
        return true;
    }
}

std::string_view warningFlagKind(std::string_view argument) noexcept
{
    constexpr std::string_view prefix = "-Wno-";
    // substr clamps its count, so an argument shorter than the prefix just compares unequal.
    if (argument.substr(0, prefix.size()) != prefix)
        return {};
    const std::string_view kind = argument.substr(prefix.size());
    WarningKinds probe;
    // The probe only tests the name: "-Wno-arity" leaves "arity", which set refuses, giving an
    // empty view. An accepted kind points into argument's text and must not outlive it.
    return probe.set(kind, false) ? kind : std::string_view();
}

}  // namespace vantrel
