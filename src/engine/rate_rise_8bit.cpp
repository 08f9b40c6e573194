// Rate-rise converters for 8-bit input (the table in select_converter.cpp).
#include "engine/converter_parts.h"

namespace rpkt {

template ChunkConverter::Fn rate_rise_converter<kCoding8Bit>(
    const ConverterShape& shape);

}  // namespace rpkt
