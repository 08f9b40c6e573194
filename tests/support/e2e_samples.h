// Building blocks for the end-to-end tests: sample bytes in each coding, a
// canonical WAV header written field by field, the console texts rpkt must
// print, and the number of frames a rate change must give. Everything here
// is written from the file formats themselves, never from rpkt's code, so
// the tests compare rpkt against an independent expectation.
#ifndef RPKT_TESTS_SUPPORT_E2E_SAMPLES_H_
#define RPKT_TESTS_SUPPORT_E2E_SAMPLES_H_

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/run_binary.h"

namespace rpkt_test {

// "12 34 ff" -> the three bytes; blanks and '|' separate, nothing else.
inline std::string hex(const std::string& text) {
  std::string bytes;
  int nibbles = 0;
  int value = 0;
  for (char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
      digit = c - 'A' + 10;
    else
      continue;
    value = value * 16 + digit;
    if (++nibbles == 2) {
      bytes.push_back(static_cast<char>(value));
      nibbles = value = 0;
    }
  }
  return bytes;
}

// 16-bit samples, high byte first (the fixed family and ".PHL").
inline std::string be16(const std::vector<int>& samples) {
  std::string bytes;
  for (int s : samples) {
    bytes.push_back(static_cast<char>((s >> 8) & 0xFF));
    bytes.push_back(static_cast<char>(s & 0xFF));
  }
  return bytes;
}

// 16-bit samples, low byte first (".P16" and 16-bit WAV data).
inline std::string le16(const std::vector<int>& samples) {
  std::string bytes;
  for (int s : samples) {
    bytes.push_back(static_cast<char>(s & 0xFF));
    bytes.push_back(static_cast<char>((s >> 8) & 0xFF));
  }
  return bytes;
}

inline void put_le(std::string& bytes, uint32_t value, int size) {
  for (int i = 0; i < size; ++i)
    bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// The canonical 44-byte header, every field given explicitly.
inline std::string wav_header(int channels, uint32_t rate_hz, int bits,
                              uint32_t data_length) {
  const uint32_t align = static_cast<uint32_t>(channels * bits / 8);
  std::string h = "RIFF";
  put_le(h, data_length + 36, 4);
  h += "WAVEfmt ";
  put_le(h, 16, 4);
  put_le(h, 1, 2);
  put_le(h, static_cast<uint32_t>(channels), 2);
  put_le(h, rate_hz, 4);
  put_le(h, rate_hz * align, 4);
  put_le(h, align, 2);
  put_le(h, static_cast<uint32_t>(bits), 2);
  h += "data";
  put_le(h, data_length, 4);
  return h;
}

// One RIFF chunk: id, 32-bit size, body and the pad byte of an odd size.
// `size` overrides the body's length when it is not -1.
inline std::string chunk(const std::string& id, const std::string& body,
                         int64_t size = -1) {
  std::string c = id;
  put_le(c, static_cast<uint32_t>(size < 0 ? body.size() : size), 4);
  c += body;
  if (body.size() % 2) c.push_back('\0');
  return c;
}

// A "fmt " body of 16 bytes; each sample in the whole bytes that hold it.
inline std::string fmt_body(int tag, int channels, uint32_t rate_hz, int bits) {
  const uint32_t align = static_cast<uint32_t>(channels * ((bits + 7) / 8));
  std::string b;
  put_le(b, static_cast<uint32_t>(tag), 2);
  put_le(b, static_cast<uint32_t>(channels), 2);
  put_le(b, rate_hz, 4);
  put_le(b, rate_hz * align, 4);
  put_le(b, align, 2);
  put_le(b, static_cast<uint32_t>(bits), 2);
  return b;
}

// The 40-byte extensible "fmt " body whose subformat GUID starts with
// `subformat` and ends with `guid_tail` (the standard one by default).
inline std::string extensible_body(
    uint32_t subformat, int channels, uint32_t rate_hz, int bits,
    const std::string& guid_tail = hex("00 00 10 00 80 00 00 AA 00 38 9B 71")) {
  std::string b = fmt_body(0xFFFE, channels, rate_hz, bits);
  put_le(b, 22, 2);                           // extension size
  put_le(b, static_cast<uint32_t>(bits), 2);  // valid bits
  put_le(b, channels == 1 ? 4 : 3, 4);        // speaker mask
  put_le(b, subformat, 4);
  return b + guid_tail;
}

// A whole WAV file: the form tag, its length and "WAVE", then the chunks.
inline std::string riff(const std::string& chunks,
                        const std::string& form = "RIFF") {
  std::string file = form;
  put_le(file, static_cast<uint32_t>(chunks.size() + 4), 4);
  return file + "WAVE" + chunks;
}

// Compares file contents without printing megabytes on a mismatch: the
// sizes and the first offset that differs say enough.
inline ::testing::AssertionResult same_bytes(const std::string& actual,
                                             const std::string& expected) {
  size_t at = 0;
  while (at < actual.size() && at < expected.size() &&
         actual[at] == expected[at])
    ++at;
  if (at == actual.size() && at == expected.size())
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "sizes " << actual.size() << " and " << expected.size()
         << ", first difference at byte " << at;
}

inline const std::string& usage_text() {
  static const std::string text =
      " Ripplekit for Nemi\n"
      "   Ver2.10\n"
      " RPKT.x [in opt] inpcm [out opt] outpcm\n"
      "  option\n"
      "   -s   Stereo\n"
      "   -m   Monaural\n"
      "   -fx  [0:48.00k,1:44.10k,2:32.00k,3:24.00,4:22.05k,5:16.00k]\n"
      "   -vx  volume [x/256]\n";
  return text;
}

struct Side {
  int bits;  // 8 or 16, or the valid bits of a WAV or FLAC input
  bool stereo;
  int rate_hz;
  bool is_unsigned;
  const char* width = nullptr;  // the report's word for G.711 in place of bits
};

// One five-line report block, as Shift-JIS bytes.
inline std::string report(bool input, const std::string& name, Side s) {
  return sjis(input ? "入力ＰＣＭ[" : "出力ＰＣＭ[") + name + "]\n    " +
         (s.width != nullptr ? s.width : std::to_string(s.bits) + "Bit") +
         "\n    " + (s.stereo ? "stereo" : "monaural") + "\n    " +
         std::to_string(s.rate_hz) + " Hz\n    " +
         sjis(s.is_unsigned ? "符号無し" : "符号付き") + "\n";
}

// Everything a successful run prints for `data_bytes` bytes of input data.
inline std::string run_output(const std::string& in_name, Side in,
                              const std::string& out_name, Side out,
                              uint64_t data_bytes) {
  return report(true, in_name, in) + report(false, out_name, out) +
         std::string(data_bytes / 16384 + 1, '*') + "\n";
}

// Output frames for n input frames at rate codes in -> out. The accumulator
// gains `out` per input frame and pays `in` per output frame, and ends each
// frame within [out - in, out), which leaves exactly one count possible.
inline int64_t expected_frames(int64_t n, int64_t in, int64_t out) {
  return n == 0 ? 0 : (n - 1) * out / in + 1;
}

}  // namespace rpkt_test

#endif  // RPKT_TESTS_SUPPORT_E2E_SAMPLES_H_
