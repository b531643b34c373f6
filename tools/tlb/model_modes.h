#pragma once
// vantrel-tlb's object-model modes, over the members of the libraries in FILE...:
//   --idl FILE...                   the libraries as IDL (model_text.h)
//   --vla FILE...                   their vla- functions, NAME TAB COUNTS TAB SIGNATURE
//   --compare FILE... --with FILE...  what the first set's objects lack of the second's and
//                                   the other way round
// Text in UTF-8 with LF line ends, to standard output or OUTPUT (output_file.h). Standard
// error: one line per failed file, then the summary:
//   vantrel-tlb: 2 libraries, 41 interfaces, 6 coclasses
//   vantrel-tlb: 2,105 vla- functions from 2 libraries
//   vantrel-tlb: 3 members only in the first, 1 only in the second, 0 with other signatures
// Exit status 0 when every file was read; 1 when one failed (named on its line; the rest is
// still written to standard output, OUTPUT is left as it was; nothing is written when every
// file, or every file of one set of --compare, failed) or the output cannot be written; the
// caller gives 2 for a usage error.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace vantrel::tlb {

enum class ModelMode { idl, vla, compare };

// The mode an option names: "--idl", "--vla", "--compare"; nothing for another.
std::optional<ModelMode> modelModeOption(const std::string& option);

int runModelMode(ModelMode mode, const std::vector<std::filesystem::path>& files,
                 const std::vector<std::filesystem::path>& with, const std::filesystem::path* output);

}  // namespace vantrel::tlb
