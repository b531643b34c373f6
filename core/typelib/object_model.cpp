// Libraries given together made one model: interfaces once by GUID, imported types named,
// event sinks found from the coclasses.

#include <algorithm>
#include <map>

#include "vantrel/typelib/object_model.h"

namespace vantrel::typelib {

// Several libraries become one model, and types are written as text with their imported names.
// objectModel first gathers interface and coclass names by GUID, fills unnamed imports from them,
// then lists the interfaces and marks the event sinks. typeText reads those import names, so for
// an import still unnamed it falls back to the imported file's name with a GUID or index.
Text typeText(const TypeLibrary& library, const Type& type)
{
    if (type.imported < 0 || static_cast<std::size_t>(type.imported) >= library.imports.size())
        return type.text;
    Text text = type.text;
    // Clamped because insert throws past the end. Text * with position 0 and imported name IFont
    // gives IFont*.
    const std::size_t at = std::min<std::size_t>(type.at, text.size());
    const ImportedType& imported = library.imports[static_cast<std::size_t>(type.imported)];
    Text name = imported.name;
    if (name.empty()) {
        name = imported.file + u":";
        if (imported.byGuid) {
            name += guidText(imported.guid);
        } else {
            const std::string index = std::to_string(imported.index);
            name.append(index.begin(), index.end());
        }
    }
    text.insert(at, name);
    return text;
}

ObjectModel objectModel(std::vector<TypeLibrary> libraries)
{
    ObjectModel model;
    model.libraries = std::move(libraries);
    // The names of the model's interfaces and coclasses by GUID, the first library's first.
    std::map<Guid, Text> named;
    // All names are gathered before any import is filled, so an import can be resolved from a
    // library later in the list.
    for (const TypeLibrary& library : model.libraries) {
        for (const Interface& face : library.interfaces)
            if (face.hasGuid)
                named.try_emplace(face.guid, face.name);
        for (const CoClass& coclass : library.coclasses)
            if (coclass.hasGuid)
                named.try_emplace(coclass.guid, coclass.name);
    }
    for (TypeLibrary& library : model.libraries)
        for (ImportedType& imported : library.imports)
            if (imported.name.empty() && imported.byGuid)
                if (const auto found = named.find(imported.guid); found != named.end())
                    imported.name = found->second;

    // GUID to position in model.interfaces: the size taken before the push is the index the new
    // entry gets. Interfaces without a GUID are each listed and stay out of this map.
    std::map<Guid, std::size_t> seen;
    for (std::uint32_t l = 0; l < model.libraries.size(); ++l) {
        const auto& interfaces = model.libraries[l].interfaces;
        for (std::uint32_t i = 0; i < interfaces.size(); ++i)
            if (!interfaces[i].hasGuid || seen.try_emplace(interfaces[i].guid, model.interfaces.size()).second)
                model.interfaces.push_back({l, i, false});
    }
    // [source] only: named so by some coclass, and by none otherwise.
    enum : std::uint8_t { kSource = 1, kOther = 2 };
    std::vector<std::uint8_t> namedAs(model.interfaces.size(), 0);
    for (const TypeLibrary& library : model.libraries)
        for (const CoClass& coclass : library.coclasses)
            for (const CoClassMember& member : coclass.interfaces) {
                if (!member.ref.hasGuid)
                    continue;
                const auto found = seen.find(member.ref.guid);
                if (found != seen.end())
                    namedAs[found->second] |= (member.flags & impltype::kSource) != 0 ? kSource : kOther;
            }
    // 1 means source only; 3, source in one place and plain in another, and 0, named by no
    // coclass, are not sinks.
    for (std::size_t i = 0; i < model.interfaces.size(); ++i)
        model.interfaces[i].eventSink = namedAs[i] == kSource;
    return model;
}

}  // namespace vantrel::typelib
