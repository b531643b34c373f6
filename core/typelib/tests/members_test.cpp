// The members of libraries that widl compiles, the vla- functions they give (one row per
// rule), their IDL, and bad members: cycles of bases and of type descriptors.

#include <gtest/gtest.h>

#include "fixtures.h"
#include "vantrel/text/error.h"
#include "vantrel/typelib/model_text.h"
#include "vantrel/typelib/object_model.h"
#include "widl_members.h"

namespace vantrel::test {
namespace {

using typelib::TypeLibrary;

// The shared ground for tests that compile IDL with widl and read the result back. A test hands in
// library bodies as text and gets a model, or with vla the listing of functions made from that
// model.
class Members : public ::testing::Test {
protected:
    void SetUp() override
    {
        // missing() gives the name of the package that is lacking, and an empty string when widl
        // can be used.
        if (const std::string package = widl_.missing(); !package.empty())
            VANTREL_SKIP_WITHOUT_PACKAGE(package, "widl cannot compile libraries with members");
    }

    std::vector<TypeLibrary> read(const std::string& bytes)
    {
        // The members are asked for explicitly through Parts::members. The name given here, t.tlb,
        // is the one that the messages in the cycle tests begin with.
        return typelib::readTypeLibraries(bytes, u"t.tlb", "UTF-8", typelib::Parts::members);
    }

    // The model of the libraries that widl makes of the bodies, one file each.
    typelib::ObjectModel model(const std::vector<std::string>& bodies)
    {
        std::vector<TypeLibrary> libraries;
        for (std::size_t i = 0; i < bodies.size(); ++i) {
            // Each body gets its own library name, uuid tail and file name: the second one is
            // Lib1, A1 and t1. The tail ends the library's uuid, where there is room for two
            // digits, so this numbering serves up to ten bodies.
            const std::string tail = "A" + std::to_string(i);
            // The vector that read returns lives until the loop ends, so its libraries can be
            // moved out one by one.
            for (TypeLibrary& l : read(widl_.compile(dir_, memberLibrary(bodies[i], "Lib" + std::to_string(i), tail),
                                                     "t" + std::to_string(i))))
                libraries.push_back(std::move(l));
        }
        // All bodies end up in one model, in the order given, which is what lets a test show how
        // the same interface in two files is treated.
        return typelib::objectModel(std::move(libraries));
    }

    // Runs the whole path from IDL to listing: compile, read, join into a model, build the
    // catalogue and write it as text. The result is UTF-8 so that it can be compared with plain
    // string literals.
    std::string vla(const std::vector<std::string>& bodies)
    {
        return toUtf8(typelib::vlaText(typelib::vlaCatalogue(model(bodies))));
    }

    WidlCompiler widl_;
    TempDir dir_;
};

// Wraps member lines in a dual interface derived from IDispatch. uuidTail must be two hexadecimal
// digits, as they complete the last group of the uuid. Using one tail twice declares the same
// interface again, while interfaces meant to be distinct need different tails.
std::string dual(const std::string& name, const std::string& uuidTail, const std::string& members)
{
    return "    [object, uuid(5B3245BE-0D1A-4C2B-9F0E-0123456789" + uuidTail +
        "), dual, oleautomation]\n"
        "    interface " +
        name + " : IDispatch {\n" + members + "    };\n";
}

// One rule and its example. The name becomes part of the test's name, so it may hold only letters
// and digits. Each line of expected is the function name, a tab, the number of arguments, a tab,
// and the form of the call.
struct VlaRow {
    const char* name;
    std::vector<std::string> bodies;  // one library each
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of VlaRow.
// It makes a failing row appear by its name.
void PrintTo(const VlaRow& row, std::ostream* out)
{
    *out << row.name;
}

// Members already derives from ::testing::Test, so the parameter comes from WithParamInterface.
// TestWithParam would bring in a second Test base.
class VlaRules : public Members, public ::testing::WithParamInterface<VlaRow> {};

TEST_P(VlaRules, GiveTheFunctions)
{
    // The whole listing is compared, so a function too many, a missing one or a changed order
    // fails just as a wrong form does.
    EXPECT_EQ(vla(GetParam().bodies), GetParam().expected);
}

// The argument count includes Object. Item has Object and Index, which are required, and Default,
// which is optional, so it gives 2-3; its retval is not counted. Close has two parameters that may
// be left out and gives 1-3. Lines are ordered by name with case ignored, which is why vla-Quit
// follows vla-put-Caption. A put names its last argument after the property, not after the
// parameter in the IDL: Color, not c.
INSTANTIATE_TEST_SUITE_P(
    Rows, VlaRules,
    ::testing::Values(
        VlaRow{"GetPutAndPutRef",
               {dual("IShape", "B0",
                     "        [propget] HRESULT Color([out, retval] long* c);\n"
                     "        [propput] HRESULT Color([in] long c);\n"
                     "        [propputref] HRESULT Owner([in] IDispatch* o);\n")},
               "vla-get-Color\t1\t(vla-get-Color Object)\n"
               "vla-put-Color\t2\t(vla-put-Color Object Color)\n"
               "vla-put-Owner\t2\t(vla-put-Owner Object Owner)\n"},
        VlaRow{"ReadOnlyPropertyHasNoPut",
               {dual("IShape", "B0", "        [propget] HRESULT Area([out, retval] double* a);\n")},
               "vla-get-Area\t1\t(vla-get-Area Object)\n"},
        VlaRow{"OptionalAndDefaultParametersLowerTheLeastCount",
               {dual("IDoc", "B0",
                     "        HRESULT Close([in, optional] VARIANT SaveChanges, "
                     "[in, defaultvalue(\"\")] BSTR FileName);\n"
                     "        [propget] HRESULT Item([in] long Index, [in, optional] VARIANT Default, "
                     "[out, retval] IDispatch** r);\n")},
               "vla-Close\t1-3\t(vla-Close Object [SaveChanges] [FileName])\n"
               "vla-get-Item\t2-3\t(vla-get-Item Object Index [Default])\n"},
        VlaRow{"OutIsQuotedAndRetvalIsNoArgument",
               {dual("IEntity", "B0",
                     "        HRESULT GetBoundingBox([out] VARIANT* MinPoint, [out] VARIANT* MaxPoint);\n"
                     "        HRESULT Copy([out, retval] IDispatch** copy);\n")},
               "vla-Copy\t1\t(vla-Copy Object)\n"
               "vla-GetBoundingBox\t3\t(vla-GetBoundingBox Object 'MinPoint 'MaxPoint)\n"},
        VlaRow{"HiddenGivesOneRestrictedNone",
               {dual("IEntity", "B0",
                     "        [propget, hidden] HRESULT EntityName([out, retval] BSTR* n);\n"
                     "        [restricted] HRESULT Plumbing();\n"
                     "        [propget, restricted, id(-4)] HRESULT _NewEnum([out, retval] IUnknown** e);\n")},
               "vla-get-EntityName\t1\t(vla-get-EntityName Object)\n"},
        VlaRow{"SourceInterfacesGiveNoneOtherDispinterfacesDo",
               {"    [uuid(5B3245BE-0D1A-4C2B-9F0E-0123456789B1)]\n"
                "    dispinterface DEvents { properties: methods: [id(1)] void Changed([in] long x); };\n"
                "    [uuid(5B3245BE-0D1A-4C2B-9F0E-0123456789B2)]\n"
                "    dispinterface DApp { properties: [id(1), readonly] long Count; [id(2)] BSTR Caption;\n"
                "        methods: [id(3)] void Quit(); };\n"
                "    [object, uuid(5B3245BE-0D1A-4C2B-9F0E-0123456789B3)]\n"
                "    interface IVtable : IUnknown { HRESULT Draw([in] long how); };\n"
                "    [uuid(5B3245BE-0D1A-4C2B-9F0E-0123456789B4)]\n"
                "    coclass App { [default] dispinterface DApp; [default, source] dispinterface DEvents; };\n"},
               "vla-Draw\t2\t(vla-Draw Object how)\n"
               "vla-get-Caption\t1\t(vla-get-Caption Object)\n"
               "vla-get-Count\t1\t(vla-get-Count Object)\n"
               "vla-put-Caption\t2\t(vla-put-Caption Object Caption)\n"
               "vla-Quit\t1\t(vla-Quit Object)\n"},
        VlaRow{"OneNameWithTwoCountsOnTwoInterfacesAcceptsBoth",
               {dual("ILayers", "B0", "        HRESULT Add([in] BSTR Name);\n") +
                dual("IBlocks", "B1", "        HRESULT add([in] VARIANT Point, [in] BSTR Name);\n") +
                dual("IGroups", "B2", "        HRESULT ADD([in] BSTR Name);\n")},
               // A library holds each name once, case ignored: the first spelling.
               "vla-Add\t2-3\t(vla-Add Object Name) | (vla-Add Object Point Name)\n"},
        VlaRow{"TheSameInterfaceInTwoFilesIsReadOnce",
               {dual("IShape", "B0", "        HRESULT Move([in] VARIANT From, [in] VARIANT To);\n"),
                dual("IShape", "B0", "        HRESULT Move([in] VARIANT From);\n")},
               "vla-Move\t3\t(vla-Move Object From To)\n"}),
    [](const ::testing::TestParamInfo<VlaRow>& row) { return std::string(row.param.name); });

// One library holds an enumeration, an alias and an interface that uses both, so the type texts
// below have to be resolved through references inside the library.
TEST_F(Members, ParametersTypesAndFlagsAreRead)
{
    const typelib::ObjectModel m =
        model({"    enum AcColor { acRed = 1 };\n"
               "    typedef [public] long ACAD_NOUNITS;\n" +
               dual("IShape", "B0",
                    "        [id(5), propget, helpstring(\"The colour\")] HRESULT Color([in, optional, "
                    "defaultvalue(-2)] long Index, [out, retval] enum AcColor* c);\n"
                    "        HRESULT Points([in] SAFEARRAY(double) pts, [in, out] VARIANT* v, [in] ACAD_NOUNITS n,\n"
                    "            [in] IShape* other, [in, defaultvalue(7)] short d, [out, retval] IDispatch** r);\n")});
    ASSERT_EQ(m.interfaces.size(), 1u);
    // A type may refer to other types of its library, so typeText needs the library along with the
    // type.
    const TypeLibrary& lib = m.libraries[0];
    // The entries of m.interfaces only say where an interface is; at() turns one into the
    // interface itself.
    const typelib::Interface& shape = m.at(m.interfaces[0]);
    EXPECT_EQ(shape.name, u"IShape");
    EXPECT_EQ(shape.kind, typelib::InterfaceKind::dual);
    EXPECT_EQ(typelib::typeText(lib, shape.base.name), u"IDispatch");
    // This is an ASSERT because the lines below index the functions; going on with fewer would
    // read past the end. The same holds for the parameter counts.
    ASSERT_EQ(shape.functions.size(), 2u);
    const typelib::Function& color = shape.functions[0];
    EXPECT_EQ(color.name, u"Color");
    EXPECT_EQ(color.id, 5);
    EXPECT_EQ(color.invoke, typelib::InvokeKind::propget);
    EXPECT_EQ(color.help, u"The colour");
    EXPECT_EQ(typelib::typeText(lib, color.result), u"HRESULT");
    ASSERT_EQ(color.parameters.size(), 2u);
    EXPECT_EQ(color.parameters[0].defaultValue, u"-2");
    // Being optional and having a default are separate bits, and this parameter has both besides
    // in.
    EXPECT_EQ(color.parameters[0].flags, typelib::param::kIn | typelib::param::kOptional | typelib::param::kHasDefault);
    EXPECT_EQ(typelib::typeText(lib, color.parameters[1].type), u"enum AcColor*");
    // The reader keeps the retval as an ordinary last parameter with its flags. It is dropped only
    // when the vla- form is made, as the rows above show.
    EXPECT_EQ(color.parameters[1].flags, typelib::param::kOut | typelib::param::kRetval);
    struct Expected {
        const char16_t* name;
        const char16_t* type;
    };
    // The types in the order of the parameters of Points. The alias must keep its own name and not
    // turn into long, and IShape refers to the very interface being read.
    const Expected points[] = {{u"pts", u"SAFEARRAY(double)"}, {u"v", u"VARIANT*"}, {u"n", u"ACAD_NOUNITS"},
                               {u"other", u"IShape*"},         {u"d", u"short"},    {u"r", u"IDispatch**"}};
    ASSERT_EQ(shape.functions[1].parameters.size(), std::size(points));
    for (std::size_t p = 0; p < std::size(points); ++p) {
        EXPECT_EQ(shape.functions[1].parameters[p].name, points[p].name);
        EXPECT_EQ(typelib::typeText(lib, shape.functions[1].parameters[p].type), points[p].type);
    }
    // Index 1 is v, the only parameter here that is both in and out; index 4 is d, whose default
    // is written without a type.
    EXPECT_EQ(shape.functions[1].parameters[1].flags, typelib::param::kIn | typelib::param::kOut);
    EXPECT_EQ(shape.functions[1].parameters[4].defaultValue, u"7");
}

// Compares the complete text, so spacing, blank lines and the order of attributes are part of what
// is fixed here. A deliberate change to the layout has to be made in the expected string as well.
TEST_F(Members, TheIdlShowsInterfacesDispinterfacesAndCoclassesWithTheirAttributes)
{
    const std::string idl = toUtf8(typelib::idlText(
        model({dual("IShape", "B0",
                    "        [propget, helpstring(\"The \\\"colour\\\"\")] HRESULT Color([out, retval] long* c);\n"
                    "        [propput] HRESULT Color([in] long c);\n") +
               "    [uuid(5B3245BE-0D1A-4C2B-9F0E-0123456789B1)]\n"
               "    dispinterface DEvents { properties: [id(2), readonly] long Count; methods: [id(1)] void "
               "Changed([in] long x); };\n"
               "    [uuid(5B3245BE-0D1A-4C2B-9F0E-0123456789B2)]\n"
               "    coclass Shape { [default] interface IShape; [default, source] dispinterface DEvents; };\n"})));
    // The members of IShape have no id in the source, yet the text shows one, and the get and the
    // put of Color share it. The parameter of the put is c in the source and rhs in the text. The
    // quotes inside the help string must come out escaped again.
    EXPECT_EQ(idl,
              "[uuid(5B3245BE-0D1A-4C2B-9F0E-0123456789A0), version(1.0)]\n"
              "library Lib0\n{\n"
              "    importlib(\"stdole2.tlb\");\n\n"
              "    [uuid(5B3245BE-0D1A-4C2B-9F0E-0123456789B0), dual, oleautomation]\n"
              "    interface IShape : IDispatch\n    {\n"
              "        [id(0x60020000), propget, helpstring(\"The \\\"colour\\\"\")]\n"
              "        HRESULT Color([out, retval] long* c);\n"
              "        [id(0x60020000), propput]\n"
              "        HRESULT Color([in] long rhs);\n"
              "    };\n\n"
              "    [uuid(5B3245BE-0D1A-4C2B-9F0E-0123456789B1)]\n"
              "    dispinterface DEvents\n    {\n"
              "    properties:\n"
              "        [id(0x00000002), readonly]\n"
              "        long Count;\n"
              "    methods:\n"
              "        [id(0x00000001)]\n"
              "        void Changed([in] long x);\n"
              "    };\n\n"
              "    [uuid(5B3245BE-0D1A-4C2B-9F0E-0123456789B2)]\n"
              "    coclass Shape\n    {\n"
              "        [default] interface IShape;\n"
              "        [default, source] dispinterface DEvents;\n"
              "    };\n\n"
              "};\n\n");
}

TEST_F(Members, AnInterfaceGivenTwiceIsWrittenOnceInTheIdl)
{
    const std::string idl = toUtf8(typelib::idlText(
        model({dual("IShape", "B0", "        HRESULT Move();\n"), dual("IShape", "B0", "        HRESULT Move();\n")})));
    // The first and the last occurrence are at the same place, so the header does not appear a
    // second time. The text is searched with its base, because the comment left in Lib1 also
    // contains "interface IShape".
    EXPECT_EQ(idl.find("interface IShape : IDispatch"), idl.rfind("interface IShape : IDispatch")) << idl;
    // The second library is still written with its own header. A comment with the interface's GUID
    // stands where the interface would have been.
    EXPECT_NE(idl.find("library Lib1\n{\n    importlib(\"stdole2.tlb\");\n\n"
                       "    // interface IShape {5B3245BE-0D1A-4C2B-9F0E-0123456789B0}: written above\n"),
              std::string::npos)
        << idl;
}

TEST_F(Members, TypesImportedFromAnotherLibraryOfTheModelAreNamedByIt)
{
    // IFont is stdole2's, and no name the reader knows by itself.
    const std::string bytes = widl_.compile(
        dir_,
        "import \"ocidl.idl\";\n" + memberLibrary(dual("IText", "B0", "        HRESULT SetFont([in] IFont* f);\n")));
    // Here the model holds only the library that uses IFont, so the import cannot be followed to a
    // name.
    const typelib::ObjectModel alone = typelib::objectModel(read(bytes));
    // Takes the first parameter of the first function of the first library. The library with IText
    // must therefore stay at index 0 in each model passed in.
    const auto font = [](const typelib::ObjectModel& m) {
        return toUtf8(typelib::typeText(m.libraries[0], m.libraries[0].interfaces[0].functions[0].parameters[0].type));
    };
    // Without the other library, the type is written as the file it comes from and its GUID. The
    // star of the pointer still follows.
    EXPECT_EQ(font(alone), "stdole2.tlb:{BEF6E002-A874-101A-8BBA-00AA00300CAB}*");
    // IDispatch is imported too, but the reader knows its name even when stdole2 is not in the
    // model.
    EXPECT_EQ(typelib::typeText(alone.libraries[0], alone.libraries[0].interfaces[0].base.name), u"IDispatch");

    // The bytes are read afresh, since the first result was given away to the model above. This
    // library goes in first and stdole2 after it, as font expects.
    std::vector<TypeLibrary> both = read(bytes);
    for (TypeLibrary& l : read(fileBytes(std::filesystem::path(WidlCompiler::kWineFolder) / "stdole2.tlb")))
        both.push_back(std::move(l));
    EXPECT_EQ(font(typelib::objectModel(std::move(both))), "IFont*");
}

TEST_F(Members, TheComparisonListsWhatEachSideLacks)
{
    // The two sides give IAcadEntity different GUIDs, B0 and C0, and are still compared with each
    // other, so interfaces are matched by name here. Delete and delete count as the same method.
    const typelib::ObjectModel a = model({dual("IAcadEntity", "B0",
                                               "        HRESULT Delete();\n"
                                               "        HRESULT SetAutoScale([in, out] VARIANT_BOOL* on);\n"
                                               "        [propget] HRESULT Layer([out, retval] BSTR* l);\n") +
                                          dual("IAcadDocument", "B1", "        HRESULT PostCommand([in] BSTR c);\n")});
    const typelib::ObjectModel b = model({dual("IAcadEntity", "C0",
                                               "        HRESULT delete();\n"
                                               "        HRESULT SetAutoScale([in] VARIANT_BOOL on);\n"
                                               "        [propget] HRESULT Layer([out, retval] BSTR* l);\n"
                                               "        [propput] HRESULT Layer([in] BSTR l);\n") +
                                          dual("IAcadLine", "C1", "        HRESULT Offset([in] double d);\n")});
    // Layer has its propget on both sides and its propput only in the second, so the accessors are
    // compared separately. An interface that one side lacks is reported through its members, as
    // with IAcadLine.Offset. In a signature, in is left unwritten and [in, out] shows as [out].
    const typelib::ModelComparison c = typelib::compareModels(a, b);
    EXPECT_EQ(toUtf8(c.lines),
              "only in the first: IAcadDocument.PostCommand (method)\n"
              "only in the second: IAcadEntity.Layer (propput)\n"
              "only in the second: IAcadLine.Offset (method)\n"
              "other signature: IAcadEntity.SetAutoScale (method): ([out] VARIANT_BOOL*) / (VARIANT_BOOL)\n");
    // The counts agree with the lines: PostCommand is the one only in the first, Layer's propput
    // and Offset are the two only in the second, and SetAutoScale is the one that differs.
    EXPECT_EQ(c.onlyInFirst, 1u);
    EXPECT_EQ(c.onlyInSecond, 2u);
    EXPECT_EQ(c.otherSignature, 1u);
}

// The reference to a type info in the bytes, replaced by another: widl writes each as a
// 32-bit offset in the type info segment.
TEST_F(Members, ACycleOfBaseInterfacesIsAnError)
{
    std::string bytes = widl_.compile(dir_,
                                      memberLibrary(dual("IA", "B0", "        HRESULT One();\n") +
                                                    "    [object, uuid(5B3245BE-0D1A-4C2B-9F0E-0123456789B1), dual]\n"
                                                    "    interface IB : IA { HRESULT Two(); };\n"));
    // IA's base is IDispatch (imported); make it IB, the second type info.
    const std::size_t infos = get32(bytes, 0x54 + 4 * get32(bytes, 0x20) + (get32(bytes, 0x14) & 0x100 ? 4 : 0));
    std::size_t ia = 0;
    // Takes the first type info of kind 4, which is IA, because IB is declared after it. An offset
    // of 0 means none was found yet; no type info can be there, as the file starts with its
    // header.
    for (std::size_t i = 0; i < get32(bytes, 0x20); ++i)
        if ((get32(bytes, infos + i * layout::typeinfo::kSize) & 0xF) == 4 && ia == 0)
            ia = infos + i * layout::typeinfo::kSize;
    ASSERT_NE(ia, 0u);
    // The reference counts from the start of the segment and not of the file, so infos is
    // subtracted. One record further on is IB.
    const std::uint32_t ib = static_cast<std::uint32_t>(ia - infos + layout::typeinfo::kSize);
    // IB already has IA as its base, so this single change closes the loop.
    put32(bytes, ia + layout::typeinfo::kReference, ib);
    try {
        read(bytes);
        // FAIL records the failure and returns from the test, so reaching this line means that the
        // cycle was accepted.
        FAIL() << "read";
    } catch (const Error& e) {
        // The message numbers type infos from 1: an IA at the very start of the segment is type
        // info 0 / 0x64 + 1 = 1.
        EXPECT_EQ(toUtf8(e.message()),
                  "t.tlb: bad type library (type info " + std::to_string((ia - infos) / 0x64 + 1) +
                      ": a cycle of base interfaces through IA)");
    }
}

TEST_F(Members, ACycleOfTypeDescriptorsIsAnError)
{
    std::string bytes = widl_.compile(dir_, memberLibrary(dual("IA", "B0", "        HRESULT One([in] long** p);\n")));
    // The directory entry of the type descriptor segment: make its first descriptor a
    // pointer to itself.
    const std::size_t directory = 0x54 + 4 * get32(bytes, 0x20) + (get32(bytes, 0x14) & 0x100 ? 4 : 0);
    // The directory has 16 bytes per segment, and the tenth entry is that of the type descriptors:
    // first the offset, then the length.
    const std::size_t descriptors = get32(bytes, directory + 9 * 16);
    // Two descriptors of eight bytes are overwritten below, so the segment must hold at least that
    // much. Otherwise the bytes of whatever follows it would be changed.
    ASSERT_GE(get32(bytes, directory + 9 * 16 + 4), 16u);
    // Both descriptors become pointers to the descriptor at offset 0. The first then points to
    // itself and the second leads to the first, so the loop is reached from either of them.
    put32(bytes, descriptors, 26);
    put32(bytes, descriptors + 4, 0);
    put32(bytes, descriptors + 8, 26);
    put32(bytes, descriptors + 12, 0);
    try {
        read(bytes);
        FAIL() << "read";
    } catch (const Error& e) {
        // Only the end of the message is checked, so the test does not depend on which type info
        // or member the reader names before it.
        EXPECT_NE(toUtf8(e.message()).find(": a cycle of type descriptors)"), std::string::npos) << toUtf8(e.message());
    }
}

// Bases named across libraries (as imports are), which no one library shows in a loop.
TEST(ModelComparison, ACycleOfBasesAcrossLibrariesIsAnError)
{
    // Builds a library by hand with one interface of one function, so this test needs no widl. The
    // base is given only as a name, and the first byte of the GUID keeps the interfaces distinct.
    const auto library = [](const char16_t* name, const char16_t* base, std::uint8_t guid) {
        TypeLibrary l;
        typelib::Interface face;
        face.name = name;
        face.hasGuid = true;
        face.guid[0] = guid;
        face.hasBase = true;
        face.base.name.text = base;
        face.functions.push_back({});
        face.functions.back().name = u"Draw";
        l.interfaces.push_back(face);
        return l;
    };
    std::vector<TypeLibrary> libraries;
    libraries.push_back(library(u"IA", u"IB", 1));
    libraries.push_back(library(u"IB", u"IA", 2));
    // Building the model must succeed even with the loop in it; the error is expected only from
    // the comparison below.
    const typelib::ObjectModel looped = typelib::objectModel(std::move(libraries));
    std::vector<TypeLibrary> other;
    other.push_back(library(u"IA", u"IDispatch", 3));
    // Neither interface of the looped model has Erase, so no match there can end a search through
    // the bases before it comes round to IA again.
    other[0].interfaces[0].functions[0].name = u"Erase";
    EXPECT_VANTREL_ERROR(typelib::compareModels(typelib::objectModel(std::move(other)), looped),
                         u"a cycle of base interfaces: IA : IB : IA");
}

}  // namespace
}  // namespace vantrel::test
