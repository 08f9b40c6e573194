#include "driver/output_name.h"

#include <string>

#include "common/fatal.h"
#include "formats/containers.h"
#include "formats/extension_table.h"
#include "formats/path.h"
#include "formats/resolve.h"
#include "platform/file.h"

namespace rpkt {
namespace {

bool names_a_folder(const std::string& name) {
  return file_name_ends_in_separator(name) || file_name_is_folder(name.c_str());
}

// The input's name less its extension, or the input's own file name less
// its extension in the folder: a name that name_output completes with the
// extension it chooses.
std::string derived_stem(const CommandLine& line, bool in_folder) {
  if (in_folder)
    return file_name_in_folder(line.output_name,
                               split_path(line.input_name).base);
  std::string stem = line.input_name;
  replace_extension(stem, "");
  return stem;
}

// Two formats of one kind: of one container's row, as headerless samples
// of any layout are.
bool same_kind(FormatCode input_code, FormatCode output_code) {
  const Container* input = container_for(input_code);
  if (input == nullptr) return input_code == output_code;
  return input == container_for(output_code);
}

// The format of a name kept as typed: its extension's, or the one a name
// without a known extension gets.
FormatCode format_as_typed(const std::string& name, FormatCode input_code,
                           const ConvSettings& settings) {
  const FormatCode named = classify_extension(name);
  if (named != kNoFormat) return named;
  std::string scratch = "-";
  return name_output(scratch, input_code, settings);
}

}  // namespace

OutputNaming name_the_output(CommandLine& line, FormatCode input_code,
                             const ConvSettings& settings) {
  std::string& name = line.output_name;
  // Standard output, a device and a FIFO keep their names as typed.
  if (writes_standard_output(line) ||
      (line.names_seen == 2 && file_name_is_device(name.c_str())))
    return {format_as_typed(name, input_code, settings), false};
  const bool in_folder = line.names_seen == 2 && names_a_folder(name);
  if (in_folder && is_standard(line.input_name)) fatal(Text::kOutputOpen);
  if (line.names_seen == 1 || in_folder) {
    name = derived_stem(line, in_folder);
    if (!line.to.empty()) {
      name += '.';
      name += line.to;
      return {classify_extension(name), !line.force};
    }
    return {name_output(name, input_code, settings, true), !line.force};
  }
  const bool typed_whole = classify_extension(name) != kNoFormat;
  const FormatCode code = name_output(name, input_code, settings);
  const bool guarded = !typed_whole || same_kind(input_code, code);
  return {code, guarded && !line.force};
}

}  // namespace rpkt
