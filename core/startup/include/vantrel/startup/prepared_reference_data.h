#pragma once
// Code: core/startup/prepared_reference_data.cpp.
// prepareReferenceData: what the window needs from the reference files before it fills its
// lists, made on a thread of its own while the toolkit starts:
//   auto prepared = std::async(std::launch::async, [dir] { return prepareReferenceData(dir); });
// The files are read (loadReferenceData, which sorts the BricsCAD list) and the nanoCAD names
// are sorted with the same collation locale, then marked against the BricsCAD list. An error
// in sorting or marking is kept in `failure`, so that the load messages are still shown first.
//   prepareReferenceData(dir) for NcadFuncList.txt "vl-load-com\nCAR\nABS\n" and
//   BcadAtomsFamily.txt ("car" "ACAD_STRLSORT" "ABS"), locale en_US
//       -> ncadSorted {ABS, CAR, vl-load-com}, missing.first {0, 0, 1}, missing.second {0, 1, 0}

#include <exception>
#include <filesystem>

#include "vantrel/files/reference_data.h"
#include "vantrel/search/missing_names.h"
#include "vantrel/text/line_list.h"

namespace vantrel {

struct PreparedReferenceData {
    ReferenceData loaded;  // bcadtxtSL sorted, ncadtxtSL and vantrelSL in file order
    LineList ncadSorted;   // ncadtxtSL sorted as the BricsCAD list is
    MissingNames missing;  // findMissingNames(ncadSorted, loaded.bcadtxtSL)
    std::exception_ptr failure;
};
PreparedReferenceData prepareReferenceData(const std::filesystem::path& directory, const LoadSettings& settings);
PreparedReferenceData prepareReferenceData(const std::filesystem::path& directory);  // systemLoadSettings()

}  // namespace vantrel
