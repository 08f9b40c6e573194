// rpkt_layout_check [-d] [-m|-s] NAME...: the layout check on each headerless
// file named, with the layout its extension gives (the fixed family,
// ".PC8", ".PHL", ".P16"; -m or -s sets the channels of the last three,
// mono when neither is given), read in 1 MiB pieces. One line a file: the
// name, a tab, the findings as key=measure (thousandths; the signature's
// offset, the silence's peak) separated by blanks, or "-" for none, a tab
// and the layout that fits (coding, sign, channels, rate); with -d, a tab
// and the sums the rules read (check/layout_sums.h). Status 1 when a
// file cannot be read or its name gives no headerless layout. For the
// accuracy bench (bench/layout_accuracy) until the tool reports the check
// itself.
#include "check/layout_check.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "formats/extension_table.h"

namespace {

const char* coding_name(rpkt::SampleCoding coding) {
  switch (coding) {
    case rpkt::kCoding8Bit: return "8";
    case rpkt::kCoding16Low: return "16le";
    default: return "16be";
  }
}

// The sums behind the findings, for -d.
std::string sums_text(const rpkt::LayoutSums& s) {
  const auto reading = [](const char* name, const rpkt::ReadingSums& r) {
    return std::string(" ") + name + " within=" + std::to_string(r.within) +
           " across=" + std::to_string(r.across) +
           " apart=" + std::to_string(r.apart_even) + "/" +
           std::to_string(r.apart_odd) +
           " distance=" + std::to_string(r.distance) +
           " peak=" + std::to_string(r.peak) +
           " full=" + std::to_string(r.full_scale);
  };
  return "\tpairs=" + std::to_string(s.pairs) +
         " equal=" + std::to_string(s.equal_pairs) +
         " bytes=" + std::to_string(s.high_bytes) + "/" +
         std::to_string(s.low_bytes) + reading("claimed", s.as_claimed) +
         reading("swapped", s.swapped);
}

bool check_file(const char* name, int channels, bool sums) {
  const rpkt::FormatEntry* entry =
      rpkt::find_format(rpkt::classify_extension(name));
  if (entry == nullptr || entry->coding == rpkt::kCodingUnset) {
    std::fprintf(stderr, "%s: no headerless layout\n", name);
    return false;
  }
  rpkt::RawLayout claimed;
  claimed.coding = entry->coding;
  claimed.sign = entry->sign;
  claimed.channels = entry->channels != 0 ? entry->channels : channels;
  claimed.rate = entry->rate != 0 ? entry->rate : 44100;
  std::FILE* file = std::fopen(name, "rb");
  if (file == nullptr) {
    std::perror(name);
    return false;
  }
  rpkt::LayoutCheck check(claimed);
  rpkt::LayoutSums seen;
  std::vector<uint8_t> piece(1 << 20);
  size_t got;
  while ((got = std::fread(piece.data(), 1, piece.size(), file)) > 0)
    check.feed(piece.data(), got);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  if (failed) {
    std::fprintf(stderr, "%s: read error\n", name);
    return false;
  }
  const rpkt::LayoutReport report = check.finish(sums ? &seen : nullptr);
  std::string line = name;
  line += '\t';
  if (report.findings.empty()) line += '-';
  for (const rpkt::LayoutFinding& f : report.findings) {
    if (line.back() != '\t') line += ' ';
    line += rpkt::finding_key(f.kind);
    line += '=' + std::to_string(f.measure);
  }
  const rpkt::RawLayout& fit = report.fitted;
  line += std::string("\t") + coding_name(fit.coding) + ' ' +
          (fit.sign == rpkt::kSigned ? "signed" : "unsigned") + ' ' +
          std::to_string(fit.channels) + ' ' + std::to_string(fit.rate);
  if (sums) line += sums_text(seen);
  std::puts(line.c_str());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  int channels = 1;
  bool ok = true, sums = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-m") == 0) {
      channels = 1;
    } else if (std::strcmp(argv[i], "-s") == 0) {
      channels = 2;
    } else if (std::strcmp(argv[i], "-d") == 0) {
      sums = true;
    } else {
      ok = check_file(argv[i], channels, sums) && ok;
    }
  }
  return ok ? 0 : 1;
}
