/*
 * Turns the JSON settings a client sends into a Settings value. The result is built on the
 * defaults, and each key that is set goes through a type check and then the parser for its kind of
 * value. A value that fails either step is replaced by the one in previous, and a message is added
 * to problems, so one bad key doesn't stop the others from being applied. Nothing is kept between
 * calls: the caller holds the current settings and passes them in again as previous.
 */
#include "settings.h"

namespace vantrel::lsp {

namespace {

// A key missing here doesn't count as named, so an object holding only that key would return
// previous unchanged.
constexpr const char* kKeys[] = {"target", "referenceFolder", "encoding", "warnings"};

// A value that takes its setting's default.
bool unset(const Json& settings, const char* key)
{
    // Only null and "" count as unset; false, 0 or {} go on to the key's own type check.
    const auto found = settings.find(key);
    return found == settings.end() || found->is_null() ||
        (found->is_string() && found->get_ref<const std::string&>().empty());
}

}  // namespace

Settings defaultSettings(std::string_view ansiCodePage)
{
    Settings settings;
    settings.encoding = defaultCheckEncoding(ansiCodePage);
    return settings;
}

Settings readSettings(const Json& settings, const Settings& previous, std::string_view ansiCodePage,
                      std::vector<std::string>& problems)
{
    if (!settings.is_object())
        return previous;
    bool named = false;
    // Presence is enough, whatever the value: {"target": null} counts as named and puts all the
    // settings back to their defaults.
    for (const char* key : kKeys)
        named = named || settings.contains(key);
    if (!named)
        return previous;
    const Settings defaults = defaultSettings(ansiCodePage);
    Settings read = defaults;

    if (!unset(settings, "target")) {
        // The const operator[] needs the key to exist, which the unset test has just established.
        const Json& value = settings["target"];
        const std::optional<CheckTarget> target =
            value.is_string() ? checkTargetNamed(value.get_ref<const std::string&>()) : std::nullopt;
        if (target)
            read.target = *target;
        else {
            read.target = previous.target;
            problems.push_back("setting \"target\": " +
                               targetProblem(value.is_string() ? value.get<std::string>() : dumped(value)));
        }
    }
    if (!unset(settings, "referenceFolder")) {
        const Json& value = settings["referenceFolder"];
        if (value.is_string()) {
            const std::string& text = value.get_ref<const std::string&>();
            // JSON strings hold UTF-8; going through char8_t makes path read them so, whatever the
            // system's narrow encoding.
            read.referenceFolder =
                std::filesystem::path(std::u8string(reinterpret_cast<const char8_t*>(text.data()), text.size()));
        } else {
            read.referenceFolder = previous.referenceFolder;
            problems.push_back("setting \"referenceFolder\": a folder's path");
        }
    }
    if (!unset(settings, "encoding")) {
        const Json& value = settings["encoding"];
        const std::optional<SourceEncoding> encoding =
            value.is_string() ? sourceEncodingNamed(value.get_ref<const std::string&>(), ansiCodePage) : std::nullopt;
        if (encoding) {
            read.encodingName = value.get<std::string>();
            read.encoding = *encoding;
        } else {
            // The name and the encoding change or stay together, so that the name kept is the one
            // the encoding came from.
            read.encodingName = previous.encodingName;
            read.encoding = previous.encoding;
            problems.push_back("setting \"encoding\": " +
                               encodingProblem(value.is_string() ? value.get<std::string>() : dumped(value)));
        }
    }
    if (!unset(settings, "warnings")) {
        const Json& value = settings["warnings"];
        // Starts from the default kinds, not the previous ones, and is taken whole or not at all:
        // {"global": false, "arity": true} keeps all of previous.warnings.
        WarningKinds kinds;
        std::string problem;
        if (!value.is_object())
            problem = "setting \"warnings\": an object of " + std::string(kWarningKindNames) + " set to true or false";
        else
            for (const auto& [kind, shown] : value.items()) {
                if (shown.is_null())
                    continue;
                if (!shown.is_boolean()) {
                    problem = "setting \"warnings." + kind + "\": true or false";
                    break;
                }
                if (!kinds.set(kind, shown.get<bool>())) {
                    problem = "setting \"warnings\": '" + kind + "' is no warning kind (" +
                        std::string(kWarningKindNames) + ")";
                    break;
                }
            }
        if (problem.empty())
            read.warnings = kinds;
        else {
            read.warnings = previous.warnings;
            problems.push_back(problem);
        }
    }
    return read;
}

}  // namespace vantrel::lsp
