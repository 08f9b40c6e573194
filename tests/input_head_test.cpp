// The container an input's first bytes name, whatever its extension.
#include "formats/input_head.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace rpkt {
namespace {

InputHead head_of(const std::string& bytes) {
  InputHead head;
  head.size = bytes.size() < kInputHeadSize ? bytes.size() : kInputHeadSize;
  std::memcpy(head.bytes, bytes.data(), head.size);
  return head;
}

TEST(InputHead, SignaturesNameTheContainer) {
  const std::string size("\x24\x00\x00\x00", 4);
  const struct {
    std::string bytes;
    FormatCode code;
  } cases[] = {
      {"RIFF" + size + "WAVE", kFormatWAV},
      {"RF64" + size + "WAVE", kFormatWAV},
      {"BW64" + size + "WAVE", kFormatWAV},
      {"RIFX" + size + "WAVE", kFormatWAV},
      {"fLaC", kFormatFLAC},
      {"fLaC" + size + "WAVE", kFormatFLAC},
      {"RIFF" + size + "AVI ", kNoFormat},  // another RIFF form
      {"RIFF" + size + "WAV", kNoFormat},   // too short for the form tag
      {"riff" + size + "WAVE", kNoFormat},  // tags are case-sensitive
      {"JUNK" + size + "WAVE", kNoFormat},
      {"fLa", kNoFormat},
      {"flac", kNoFormat},
      {"", kNoFormat},
      // The containers read through libsndfile; W64's GUID and VOC's text
      // are told by all 16 bytes.
      {std::string("riff\x2e\x91\xcf\x11\xa5\xd6\x28\xdb\x04\xc1\0\0", 16),
       kFormatW64},
      {std::string("riff\x2e\x91\xcf\x11\xa5\xd6\x28\xdb\x04\xc1\0", 15),
       kNoFormat},
      {std::string("riff\x2e\x91\xcf\x11\xa5\xd6\x28\xdb\x04\xc1\0\1", 16),
       kNoFormat},
      {"Creative Voice File\x1a", kFormatVOC},
      {"Creative Voice ", kNoFormat},
      {".snd" + size, kFormatAU},
      {"caff" + size, kFormatCAF},
      {"FORM" + size + "8SVX", kFormatSVX},
      {"FORM" + size + "16SV", kNoFormat},
      {"FORM" + size + "AIFC", kFormatAIFF},
      {"NIST_1A\n   1024\n", kFormatNIST},
      {"NIST_1B\n", kNoFormat},
      {"OggS", kFormatOgg},
      {"ID3\x04", kFormatMP3},
      {"ID", kNoFormat},
  };
  for (const auto& c : cases)
    EXPECT_EQ(format_by_content(head_of(c.bytes)), c.code) << c.bytes;
}

}  // namespace
}  // namespace rpkt
