// Rate-fall converters for 16-bit high-first input (the table in
// select_converter.cpp).
#include "engine/converter_parts.h"

namespace rpkt {

template ChunkConverter::Fn rate_fall_converter<kCoding16High>(
    const ConverterShape& shape);

}  // namespace rpkt
