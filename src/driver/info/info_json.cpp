/*
 * Turns what was learned of one input into a single line of JSON ending in a newline. A failed
 * input gives its name and an error text; one that was read gives its format, layout, length and
 * tags, and the layout check's results when that check ran. The small helpers map codings, byte
 * orders and layouts to JSON values, with null where a property does not apply.
 */
#include <nlohmann/json.hpp>
#include <string>

#include "driver/info/input_info.h"

namespace rpkt {
namespace {

// Fields in the order they are set.
using json = nlohmann::ordered_json;

bool is_utf8(const std::string& bytes) {
  // A default dump is strict and throws type_error on malformed UTF-8, so the library's own
  // encoder is the test and its text is dropped.
  try {
    (void)json(bytes).dump();
    return true;
  } catch (const json::type_error&) {
    return false;
  }
}

std::string hex_of(const std::string& bytes) {
  static const char kDigits[] = "0123456789abcdef";
  std::string hex;
  // The unsigned type keeps a byte above 0x7f from becoming a negative index: 0x83 gives digits 8
  // and 3.
  for (const unsigned char c : bytes) {
    hex += kDigits[c >> 4];
    hex += kDigits[c & 15];
  }
  return hex;
}

const char* coding_key(SampleCoding coding) {
  if (coding == kCodingMuLaw) return "u-law";
  if (coding == kCodingALaw) return "A-law";
  return is_float(coding) ? "float" : "integer";
}

// None for one byte, nor for decoded samples (FLAC's, libsndfile's).
json byte_order(const InputInfo& info) {
  const SampleCoding coding = info.coding;
  if (sample_bytes(coding) == 1 || info.decoded) return nullptr;
  return high_byte_first(coding) ? "big" : "little";
}

// The failure's text in UTF-8 (or English), without its newline.
std::string error_text(Text failure) {
  std::string text =
      text_bytes(failure, text_form() == TextForm::kEnglish ? TextForm::kEnglish
                                                            : TextForm::kUtf8);
  while (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

json layout_json(const RawLayout& layout) {
  json object;
  object["bits"] = layout.coding == kCoding8Bit ? 8 : 16;
  object["byte_order"] = layout.coding == kCoding16High  ? json("big")
                         : layout.coding == kCoding16Low ? json("little")
                                                         : json(nullptr);
  object["signed"] = layout.sign != kUnsigned;
  object["channels"] = layout.channels;
  object["rate"] = layout.rate;
  return object;
}

}  // namespace

std::string info_json(const InputInfo& info) {
  json object;
  object["name"] = info.name;
  // The final dump replaces malformed bytes, so only the hex form still tells the exact name.
  if (!is_utf8(info.name)) object["name_hex"] = hex_of(info.name);
  if (info.failure) {
    object["error"] = error_text(*info.failure);
  } else {
    object["format"] = info.container;
    if (info.headerless) object["extension"] = info.extension;
    object["coding"] = coding_key(info.coding);
    object["bits"] = info.bits;
    object["container_bits"] = 8 * sample_bytes(info.coding);
    object["byte_order"] = byte_order(info);
    object["signed"] = info.sign != kUnsigned;
    object["channels"] = info.channels;
    object["channel_mask"] =
        info.channel_mask != 0 ? json(info.channel_mask) : json(nullptr);
    object["rate"] = info.rate;
    if (info.frames) {
      object["frames"] = *info.frames;
      // The cast keeps the fraction: 66150 frames at 44100 give 1.5 seconds, where integer
      // division would give 1.
      object["duration"] = static_cast<double>(*info.frames) / info.rate;
    } else {
      object["frames"] = nullptr;
      object["duration"] = nullptr;
    }
    // An array of objects, not one object keyed by name, keeps repeated tag names and their order.
    json tags = json::array();
    for (const Tag& tag : info.tags.fields)
      tags.push_back({{"name", tag.name}, {"value", tag.value}});
    object["tags"] = tags;
    // An empty findings array means checked with nothing found; without a check both keys are
    // absent.
    if (info.checked) {
      json findings = json::array();
      for (const LayoutFinding& finding : info.findings) {
        json entry;
        entry["kind"] = finding_key(finding.kind);
        entry["measure"] = finding.measure;
        entry["better"] = layout_json(finding.better);
        if (finding.kind == FindingKind::kSignature)
          entry["container"] = container_name(finding.container);
        findings.push_back(entry);
      }
      object["findings"] = findings;
      object["fitted"] = layout_json(info.fitted);
    }
  }
  // Bytes that are not UTF-8 become U+FFFD.
  return object.dump(-1, ' ', false, json::error_handler_t::replace) + '\n';
}

}  // namespace rpkt
