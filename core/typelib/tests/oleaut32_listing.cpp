// oleaut32's view of a type library, for comparing with the core's reader.

#include "oleaut32_listing.h"

#include <windows.h>
#include <oleauto.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace vantrel::test {
namespace {

// Holds one reference to a COM object and releases it at the end of the scope, also when check
// throws. Copying is forbidden because two holders of one reference would release it twice.
template <class T>
class Com {
public:
    Com() = default;
    ~Com()
    {
        if (p_)
            p_->Release();
    }
    Com(const Com&) = delete;
    Com& operator=(const Com&) = delete;
    // For calls that hand a reference to the caller. Use it only while the holder is empty: a
    // pointer already in it would be overwritten without being released.
    T** out() noexcept { return &p_; }
    T* operator->() const noexcept { return p_; }
    T* get() const noexcept { return p_; }

private:
    T* p_ = nullptr;
};

// Takes over the string and frees it, so the caller must not use it afterwards. Null gives an
// empty text. The length comes from the BSTR itself, so a zero character inside does not cut it
// short.
Text textOf(BSTR b)
{
    Text t = b ? Text(reinterpret_cast<const char16_t*>(b), ::SysStringLen(b)) : Text();
    ::SysFreeString(b);
    return t;
}

std::string narrow(const std::wstring& w)
{
    // The cast relies on wchar_t having 16 bits, as it does on Windows.
    return toUtf8(TextView(reinterpret_cast<const char16_t*>(w.data()), w.size()));
}

void check(HRESULT hr, const std::string& what)
{
    // Only failure codes throw; other success codes such as S_FALSE pass. E_FAIL would end the
    // message in "failed: 0x80004005".
    if (FAILED(hr)) {
        char code[16];
        std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(hr));
        throw std::runtime_error(what + " failed: 0x" + code);
    }
}

// Brings the integer types up to 32 bits to one signed value and returns false for anything else,
// leaving value as it was. Unsigned values keep their bits: a VT_UI4 of 0xFFFFFFFF becomes -1.
bool integerOf(const VARIANT& v, std::int32_t& value)
{
    switch (v.vt) {
    case VT_I2:
        value = v.iVal;
        return true;
    case VT_BOOL:
        // VARIANT_TRUE is -1, so a true constant comes out as -1 and not as 1.
        value = v.boolVal;
        return true;
    case VT_I1:
        value = v.cVal;
        return true;
    case VT_UI1:
        value = v.bVal;
        return true;
    case VT_UI2:
        value = v.uiVal;
        return true;
    case VT_I4:
    case VT_ERROR:
    case VT_HRESULT:
        value = v.lVal;
        return true;
    case VT_UI4:
        value = static_cast<std::int32_t>(v.ulVal);
        return true;
    case VT_INT:
        value = v.intVal;
        return true;
    case VT_UINT:
        value = static_cast<std::int32_t>(v.uintVal);
        return true;
    default:
        return false;
    }
}

// Goes over the type infos twice, first for the enumerations and then for the aliases. An alias
// may come before the enumeration it names, so every enumeration must have its place before an
// alias is resolved.
typelib::TypeLibrary libraryOf(ITypeLib* lib, const std::string& where)
{
    typelib::TypeLibrary out;
    BSTR name = nullptr;
    // The index -1 asks for the name of the library itself.
    check(lib->GetDocumentation(-1, &name, nullptr, nullptr, nullptr), where + ": ITypeLib::GetDocumentation");
    out.name = textOf(name);
    TLIBATTR* attr = nullptr;
    check(lib->GetLibAttr(&attr), where + ": ITypeLib::GetLibAttr");
    out.majorVersion = attr->wMajorVerNum;
    out.minorVersion = attr->wMinorVerNum;
    out.lcid = attr->lcid;
    std::memcpy(out.guid.data(), &attr->guid, 16);
    lib->ReleaseTLibAttr(attr);

    const UINT count = lib->GetTypeInfoCount();
    // Maps the index of a type info to its place in out.enumerations, with UINT32_MAX for those
    // that are not enumerations. For an interface, an enumeration, an alias and another
    // enumeration it holds none, 0, none, 1.
    std::vector<std::uint32_t> enumerationOf(count, UINT32_MAX);
    for (UINT i = 0; i < count; ++i) {
        TYPEKIND kind;
        check(lib->GetTypeInfoType(i, &kind), where + ": GetTypeInfoType");
        if (kind != TKIND_ENUM)
            continue;
        Com<ITypeInfo> info;
        check(lib->GetTypeInfo(i, info.out()), where + ": GetTypeInfo");
        typelib::Enumeration e;
        BSTR enumName = nullptr;
        check(info->GetDocumentation(MEMBERID_NIL, &enumName, nullptr, nullptr, nullptr), where + ": GetDocumentation");
        e.name = textOf(enumName);
        TYPEATTR* typeAttr = nullptr;
        check(info->GetTypeAttr(&typeAttr), where + ": GetTypeAttr");
        e.hidden = (typeAttr->wTypeFlags & TYPEFLAG_FHIDDEN) != 0;
        const WORD vars = typeAttr->cVars;
        info->ReleaseTypeAttr(typeAttr);
        for (WORD v = 0; v < vars; ++v) {
            VARDESC* desc = nullptr;
            check(info->GetVarDesc(v, &desc), where + ": GetVarDesc");
            std::int32_t value = 0;
            // lpvarValue shares a union with another field and is valid only for VAR_CONST, so the
            // kind is tested first. The value belongs to the description and has to be read before
            // ReleaseVarDesc.
            const bool integer = desc->varkind == VAR_CONST && desc->lpvarValue && integerOf(*desc->lpvarValue, value);
            const MEMBERID id = desc->memid;
            info->ReleaseVarDesc(desc);
            if (!integer)
                continue;
            BSTR constantName = nullptr;
            UINT names = 0;
            check(info->GetNames(id, &constantName, 1, &names), where + ": GetNames");
            // If no name is returned, the constant is kept with an empty one.
            e.constants.push_back({names ? textOf(constantName) : Text(), value});
        }
        // The size before push_back is the index that the new enumeration is about to get.
        enumerationOf[i] = static_cast<std::uint32_t>(out.enumerations.size());
        out.enumerations.push_back(std::move(e));
    }
    for (UINT i = 0; i < count; ++i) {
        TYPEKIND kind;
        check(lib->GetTypeInfoType(i, &kind), where + ": GetTypeInfoType");
        if (kind != TKIND_ALIAS)
            continue;
        Com<ITypeInfo> info;
        check(lib->GetTypeInfo(i, info.out()), where + ": GetTypeInfo");
        TYPEATTR* typeAttr = nullptr;
        check(info->GetTypeAttr(&typeAttr), where + ": GetTypeAttr");
        const bool userDefined = typeAttr->tdescAlias.vt == VT_USERDEFINED;
        // This field is part of a union and means something only for VT_USERDEFINED. It is copied
        // before the release and used only after the test below.
        const HREFTYPE reference = typeAttr->tdescAlias.hreftype;
        info->ReleaseTypeAttr(typeAttr);
        if (!userDefined)
            continue;
        Com<ITypeInfo> target;
        // An alias whose target cannot be reached is left out instead of ending the listing.
        if (FAILED(info->GetRefTypeInfo(reference, target.out())))
            continue;
        Com<ITypeLib> containing;
        UINT index = 0;
        // The index belongs to the library that contains the target, which may have more type
        // infos than this one. The range check must come before enumerationOf is indexed.
        if (FAILED(target->GetContainingTypeLib(containing.out(), &index)) || index >= count)
            continue;
        TLIBATTR* theirs = nullptr;
        check(containing->GetLibAttr(&theirs), where + ": GetLibAttr");
        // The index alone is not enough: the same number in another library would pick an
        // unrelated enumeration. GUID, language and version together decide whether the target is
        // in this library.
        const bool same = std::memcmp(&theirs->guid, out.guid.data(), 16) == 0 && theirs->lcid == out.lcid &&
            theirs->wMajorVerNum == out.majorVersion && theirs->wMinorVerNum == out.minorVersion;
        containing->ReleaseTLibAttr(theirs);
        if (!same || enumerationOf[index] == UINT32_MAX)
            continue;
        BSTR aliasName = nullptr;
        check(info->GetDocumentation(MEMBERID_NIL, &aliasName, nullptr, nullptr, nullptr),
              where + ": GetDocumentation");
        out.aliases.push_back({textOf(aliasName), enumerationOf[index]});
    }
    return out;
}

BOOL CALLBACK collectName(HMODULE, LPCWSTR, LPWSTR name, LONG_PTR param)
{
    auto* names = reinterpret_cast<std::vector<std::wstring>*>(param);
    // A resource may be identified by a number, in which case the pointer holds that number and
    // must not be read as a string. Number 2 is stored as "2".
    names->push_back(IS_INTRESOURCE(name) ? std::to_wstring(reinterpret_cast<ULONG_PTR>(name)) : std::wstring(name));
    return TRUE;
}

}  // namespace

// Returns one library for each TYPELIB resource of a module, or nothing if the module has none. A
// file that cannot be loaded as a module is taken to be a type library itself.
std::vector<typelib::TypeLibrary> oleaut32Libraries(const std::wstring& path)
{
    std::vector<std::wstring> resources;
    // Loading as a data file maps the module without running its code or loading what it depends
    // on.
    HMODULE module = ::LoadLibraryExW(path.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (module) {
        ::EnumResourceNamesW(module, L"TYPELIB", collectName, reinterpret_cast<LONG_PTR>(&resources));
        ::FreeLibrary(module);
        if (resources.empty())
            return {};
    }
    std::vector<typelib::TypeLibrary> libraries;
    if (!module) {
        Com<ITypeLib> lib;
        // REGKIND_NONE keeps the library from being registered on the machine that runs the tests.
        check(::LoadTypeLibEx(path.c_str(), REGKIND_NONE, lib.out()), narrow(path) + ": LoadTypeLibEx");
        libraries.push_back(libraryOf(lib.get(), narrow(path)));
        return libraries;
    }
    for (const std::wstring& resource : resources) {
        // LoadTypeLibEx accepts the resource number after the path, as in "a.dll\2", and so
        // selects one library of several in a module.
        const std::wstring name = path + L"\\" + resource;
        Com<ITypeLib> lib;
        check(::LoadTypeLibEx(name.c_str(), REGKIND_NONE, lib.out()), narrow(name) + ": LoadTypeLibEx");
        libraries.push_back(libraryOf(lib.get(), narrow(name)));
        // Only libraries taken from a module get a resource name.
        libraries.back().resource = Text(reinterpret_cast<const char16_t*>(resource.data()), resource.size());
    }
    return libraries;
}

}  // namespace vantrel::test
