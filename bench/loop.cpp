// The loop row of bench/throughput: a plain program that reads 1 MiB,
// converts it and writes it, over and over, for the jobs a batch is made
// of. Where rpkt_floor (floor.cpp) writes each job out byte by byte, this
// one is the loop a programmer would write for speed without a framework:
// 1 MiB reads and writes, two buffers allocated once, and conversions on
// 16-bit values that the compiler turns into vector loops (-O3). Its output
// is rpkt's, byte for byte, for the throughput script's inputs.
//
//   rpkt_loop JOB IN OUT
//
// JOB is one of the names in kJobs below, as the throughput script names
// its rows; any other ends with status 2, and the script leaves the loop
// out of that row. A WAV input is read from its "data" chunk on (a
// canonical 44-byte header); a WAV output gets the 44 bytes of a 16-bit or
// 8-bit stereo 44.1 kHz header first.
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "raw_io.h"

namespace {

constexpr size_t kBlock = size_t{1} << 20;

struct Job {
  const char* name;
  bool wav_in;       // a canonical 44-byte WAV header to step over
  int wav_out_bits;  // 0: no WAV header; 8 or 16
  size_t (*convert)(const uint8_t* in, size_t bytes, uint8_t* out);
};

uint16_t load16(const uint8_t* at) {
  uint16_t value;
  std::memcpy(&value, at, 2);
  return value;
}

void store16(uint8_t* at, uint16_t value) { std::memcpy(at, &value, 2); }

uint16_t swapped(uint16_t value) {
  return static_cast<uint16_t>(value >> 8 | value << 8);
}

size_t swap16(const uint8_t* in, size_t bytes, uint8_t* out) {
  const size_t samples = bytes / 2;
  for (size_t i = 0; i < samples; ++i)
    store16(out + 2 * i, swapped(load16(in + 2 * i)));
  return 2 * samples;
}

size_t flip8(const uint8_t* in, size_t bytes, uint8_t* out) {
  for (size_t i = 0; i < bytes; ++i) out[i] = in[i] ^ 0x80;
  return bytes;
}

// The volume of the job's name (-v128), known only when it runs, as
// rpkt's is: volume/256 of each high-byte-first sample, toward zero.
int32_t volume = 256;

size_t scale(const uint8_t* in, size_t bytes, uint8_t* out) {
  const size_t samples = bytes / 2;
  const int16_t factor = static_cast<int16_t>(volume);  // loaded once
  for (size_t i = 0; i < samples; ++i) {
    const int32_t value = static_cast<int16_t>(swapped(load16(in + 2 * i)));
    const int32_t scaled = value * factor / 256;
    store16(out + 2 * i, swapped(static_cast<uint16_t>(scaled)));
  }
  return 2 * samples;
}

const Job kJobs[] = {
    {"S44>WAV", false, 16, swap16},     {"PC8>WAV", false, 8, flip8},
    {"P16>PHL", false, 0, swap16},      {"WAV>S44", true, 0, swap16},
    {"-v128 S44>S44", false, 0, scale},
};

using bench::put32;
using bench::read_full;
using bench::write_full;

// The 44-byte header of a stereo 44.1 kHz WAV of `bytes` sample bytes.
void write_wav_header(int fd, int bits, uint32_t bytes) {
  uint8_t h[44];
  const uint32_t align = static_cast<uint32_t>(bits / 4);
  std::memcpy(h, "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0", 24);
  put32(h + 4, bytes + 36);
  put32(h + 24, 44100);
  put32(h + 28, 44100 * align);
  put32(h + 32, align | static_cast<uint32_t>(bits) << 16);
  std::memcpy(h + 36, "data", 4);
  put32(h + 40, bytes);
  write_full(fd, h, 44);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: rpkt_loop JOB IN OUT\n");
    return 2;
  }
  const Job* job = nullptr;
  for (const Job& j : kJobs)
    if (std::strcmp(j.name, argv[1]) == 0) job = &j;
  if (job == nullptr) return 2;
  if (argv[1][0] == '-') volume = std::atoi(argv[1] + 2);
  const int in = open(argv[2], O_RDONLY);
  const int out = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) return 1;
  const off_t start = job->wav_in ? 44 : 0;
  const uint32_t sample_bytes =
      static_cast<uint32_t>(lseek(in, 0, SEEK_END) - start);
  lseek(in, start, SEEK_SET);
  if (job->wav_out_bits != 0)
    write_wav_header(out, job->wav_out_bits, sample_bytes);

  uint8_t* const input =
      static_cast<uint8_t*>(std::aligned_alloc(4096, kBlock));
  uint8_t* const output =
      static_cast<uint8_t*>(std::aligned_alloc(4096, kBlock));
  size_t kept = 0;  // the odd byte of a sample cut by the end of a block
  for (;;) {
    const size_t got = read_full(in, input + kept, kBlock - kept);
    const size_t bytes = kept + got;
    const size_t done = job->convert(input, bytes, output);
    write_full(out, output, done);
    kept = bytes - done;
    std::memmove(input, input + done, kept);
    if (got == 0) break;
  }
  close(in);
  return close(out) == 0 ? 0 : 1;
}
