#include "vantrel/startup/prepared_reference_data.h"

#include "vantrel/collation/collation.h"

namespace vantrel {

PreparedReferenceData prepareReferenceData(const std::filesystem::path& directory, const LoadSettings& settings)
{
    PreparedReferenceData data{loadReferenceData(directory, settings), {}, {}, {}};
    try {
        // The one collation of both lists: loading sorted the BricsCAD list with it.
        data.ncadSorted = sortedNames(data.loaded.ncadtxtSL, settings.collationLocale);
        data.missing = findMissingNames(data.ncadSorted, data.loaded.bcadtxtSL);
    } catch (...) {
        data.failure = std::current_exception();
    }
    return data;
}

PreparedReferenceData prepareReferenceData(const std::filesystem::path& directory)
{
    return prepareReferenceData(directory, systemLoadSettings());
}

}  // namespace vantrel
