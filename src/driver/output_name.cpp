#include "driver/output_name.h"

#include <string>

#include "formats/extension_table.h"
#include "formats/path.h"
#include "formats/resolve.h"

namespace rpkt {

OutputNaming name_the_output(CommandLine& line, FormatCode input_code,
                             const ConvSettings& settings) {
  std::string& name = line.output_name;
  if (name == "-") {
    std::string scratch = name;
    return {name_output(scratch, input_code, settings), false};
  }
  if (line.names_seen == 1) {
    // The input's name less its extension, which name_output completes.
    name = line.input_name;
    replace_extension(name, "");
    return {name_output(name, input_code, settings, true), true};
  }
  const bool typed_whole = classify_extension(name) != kNoFormat;
  return {name_output(name, input_code, settings), !typed_whole};
}

}  // namespace rpkt
