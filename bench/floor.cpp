// The floor row of bench/throughput: the plainest serial converter of each
// job, against which rpkt's time is set. It reads 256 KiB at a time,
// converts them in one loop, and writes the result: no marks, no checks,
// nothing but the job's own work, compiled at -O3. Its output is rpkt's,
// byte for byte, for the throughput script's inputs (which hold no NaN).
//
//   rpkt_floor JOB IN OUT
//
// JOB is one of the names in kJobs below, as the throughput script names
// its rows. A WAV input is read from its "data" chunk on, an AIFF input
// from its first sample byte in "SSND", a W64 input from its data chunk's;
// a WAV output gets the header of its samples first: 44 bytes, or for
// 24-bit samples the 68 of the extensible form. An IMA ADPCM input is
// decoded by libsndfile's own reads of 16-bit frames (sf_readf_short),
// where the build has libsndfile (RPKT_FLOOR_SNDFILE): the floor of a job
// whose decoding is libsndfile's.
#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "raw_io.h"

#ifdef RPKT_FLOOR_SNDFILE
#include <sndfile.h>
#endif

namespace {

constexpr size_t kBlock = size_t{1} << 18;

// What one job reads, converts and writes. `convert` takes whole input
// frames and returns the output bytes.
enum Header { kNoHeader, kWavIn, kAiffIn, kW64In, kSndfileIn };

struct Job {
  const char* name;
  Header in_header;
  int wav_out_bits;  // 0: no WAV header; 8, 16 or 24 at 44.1 kHz
  size_t in_frame;
  size_t (*convert)(const uint8_t* in, size_t frames, uint8_t* out);
  int wav_out_channels = 2;  // 6: 5.1, FLAC's mask for six
};

int16_t load_be(const uint8_t* at) {
  return static_cast<int16_t>(at[0] << 8 | at[1]);
}

void store_be(uint8_t* at, int32_t value) {
  at[0] = static_cast<uint8_t>(value >> 8);
  at[1] = static_cast<uint8_t>(value);
}

size_t swap16(const uint8_t* in, size_t frames, uint8_t* out) {
  for (size_t i = 0; i < 2 * frames; ++i) {
    out[2 * i] = in[2 * i + 1];
    out[2 * i + 1] = in[2 * i];
  }
  return 4 * frames;
}

size_t flip8(const uint8_t* in, size_t frames, uint8_t* out) {
  for (size_t i = 0; i < 2 * frames; ++i) out[i] = in[i] ^ 0x80;
  return 2 * frames;
}

size_t copy(const uint8_t* in, size_t frames, uint8_t* out) {
  std::memcpy(out, in, 4 * frames);
  return 4 * frames;
}

// 24-bit low byte first to 16-bit high byte first: the top two bytes.
size_t top16(const uint8_t* in, size_t frames, uint8_t* out) {
  for (size_t i = 0; i < 2 * frames; ++i) {
    out[2 * i] = in[3 * i + 2];
    out[2 * i + 1] = in[3 * i + 1];
  }
  return 4 * frames;
}

size_t round_floats(const uint8_t* in, size_t frames, uint8_t* out) {
  for (size_t i = 0; i < 2 * frames; ++i) {
    float value;
    std::memcpy(&value, in + 4 * i, 4);
    long rounded = std::lrint(value * 32768.0f);
    if (rounded > 32767) rounded = 32767;
    if (rounded < -32768) rounded = -32768;
    store_be(out + 2 * i, static_cast<int32_t>(rounded));
  }
  return 4 * frames;
}

// The volume of the job's name (-v128), known only when it runs, as rpkt's
// is: volume/256 of the level, toward zero.
int32_t volume = 256;

size_t scale(const uint8_t* in, size_t frames, uint8_t* out) {
  for (size_t i = 0; i < 2 * frames; ++i)
    store_be(out + 2 * i, load_be(in + 2 * i) * volume / 256);
  return 4 * frames;
}

// 24-bit samples scaled by the volume, wrapping at 24 bits.
size_t scale24(const uint8_t* in, size_t frames, uint8_t* out) {
  for (size_t i = 0; i < 2 * frames; ++i) {
    const uint8_t* at = in + 3 * i;
    const int32_t value =
        static_cast<int32_t>(
            static_cast<uint32_t>(at[0] | at[1] << 8 | at[2] << 16) << 8) >>
        8;
    const int64_t scaled = static_cast<int64_t>(volume) * value / 256;
    for (int b = 0; b < 3; ++b)
      out[3 * i + b] = static_cast<uint8_t>(scaled >> (8 * b));
  }
  return 6 * frames;
}

// The same at six channels.
size_t scale24x6(const uint8_t* in, size_t frames, uint8_t* out) {
  for (size_t i = 0; i < 6 * frames; ++i) {
    const uint8_t* at = in + 3 * i;
    const int32_t value =
        static_cast<int32_t>(
            static_cast<uint32_t>(at[0] | at[1] << 8 | at[2] << 16) << 8) >>
        8;
    const int64_t scaled = static_cast<int64_t>(volume) * value / 256;
    for (int b = 0; b < 3; ++b)
      out[3 * i + b] = static_cast<uint8_t>(scaled >> (8 * b));
  }
  return 18 * frames;
}

// The rate changes: the two of a whole ratio in fixed steps, with frame 0
// of the stream emitted first as rpkt's accumulator does; 44.1 to 48 kHz,
// the plainest way there is, by rpkt's accumulator frame by frame.

// Stereo to mono, every other frame: frames 0, 2, 4 ... of the stream (a
// block holds an even number of frames).
size_t mono_halved(const uint8_t* in, size_t frames, uint8_t* out) {
  for (size_t i = 0; i < frames; i += 2)
    store_be(out + i, (load_be(in + 4 * i) + load_be(in + 4 * i + 2)) / 2);
  return 2 * ((frames + 1) / 2);
}

// Mono to stereo, three times the rate: each frame after two midpoints
// with the frame before it (none before frame 0).
bool first_frame = true;
int32_t last_value = 0;

void tripled(uint8_t* at, int32_t prev, int32_t value) {
  const int32_t mid = (value + prev) / 2;
  for (int k = 0; k < 4; ++k) store_be(at + 2 * k, mid);
  store_be(at + 8, value);
  store_be(at + 10, value);
}

size_t stereo_tripled(const uint8_t* in, size_t frames, uint8_t* out) {
  if (frames == 0) return 0;
  uint8_t* write = out;
  if (first_frame) {
    store_be(write, load_be(in));
    store_be(write + 2, load_be(in));
    write += 4;
    first_frame = false;
  } else {
    tripled(write, last_value, load_be(in));
    write += 12;
  }
  for (size_t i = 1; i < frames; ++i)
    tripled(write + 12 * (i - 1), load_be(in + 2 * i - 2), load_be(in + 2 * i));
  last_value = load_be(in + 2 * frames - 2);
  return static_cast<size_t>(write - out) + 12 * (frames - 1);
}

// Mono to stereo, 4410 to 4800: a frame is emitted after as many
// midpoints as the accumulator holds input rates.
int32_t accumulator = 0;

size_t stereo_raised(const uint8_t* in, size_t frames, uint8_t* out) {
  constexpr int32_t kIn = 4410;
  constexpr int32_t kOut = 4800;
  uint8_t* write = out;
  int32_t prev = last_value;
  for (size_t i = 0; i < frames; ++i) {
    const int32_t value = load_be(in + 2 * i);
    for (accumulator -= kIn; accumulator >= 0; accumulator -= kIn) {
      const int32_t mid = (value + prev) / 2;
      store_be(write, mid);
      store_be(write + 2, mid);
      write += 4;
    }
    store_be(write, value);
    store_be(write + 2, value);
    write += 4;
    prev = value;
    accumulator += kOut;
  }
  last_value = prev;
  return static_cast<size_t>(write - out);
}

// Stereo, 96 to 44.1 kHz, low byte first to high byte first: the frames
// rpkt's accumulator keeps, frame by frame.
size_t fallen96(const uint8_t* in, size_t frames, uint8_t* out) {
  constexpr int32_t kIn = 96000;
  constexpr int32_t kOut = 44100;
  uint8_t* write = out;
  for (size_t i = 0; i < frames; ++i) {
    if (accumulator >= 0) {
      accumulator -= kIn;
      for (int k = 0; k < 2; ++k) {
        write[2 * k] = in[4 * i + 2 * k + 1];
        write[2 * k + 1] = in[4 * i + 2 * k];
      }
      write += 4;
    }
    accumulator += kOut;
  }
  return static_cast<size_t>(write - out);
}

// clang-format off
const Job kJobs[] = {
    {"S44>WAV", kNoHeader, 16, 4, swap16},
    {"PC8>WAV", kNoHeader, 8, 2, flip8},
    {"P16>PHL", kNoHeader, 0, 4, swap16},
    {"WAV>S44", kWavIn, 0, 4, swap16},
    {"ffWAV>S44", kWavIn, 0, 4, swap16},
    {"WAV24>S44", kWavIn, 0, 6, top16},
    {"WAVf32>S44", kWavIn, 0, 8, round_floats},
    {"P16>WAV", kNoHeader, 16, 4, copy},
    {"WAV>P16", kWavIn, 0, 4, copy},
    {"S44>PHL", kNoHeader, 0, 4, copy},
    {"S44>S44", kNoHeader, 0, 4, copy},
    {"S44>M22", kNoHeader, 0, 4, mono_halved},
    {"M16>S48", kNoHeader, 0, 2, stereo_tripled},
    {"-v128 S44>S44", kNoHeader, 0, 4, scale},
    {"M44>S48", kNoHeader, 0, 2, stereo_raised},
    {"-v128 WAV24>WAV", kWavIn, 24, 6, scale24},
    {"-v128 WAV24x6>WAV", kWavIn, 24, 18, scale24x6, 6},
    {"WAV96>S44", kWavIn, 0, 4, fallen96},
    {"AIF>WAV", kAiffIn, 16, 4, swap16},
    {"W64>S44", kW64In, 0, 4, swap16},
    {"IMA>S44", kSndfileIn, 0, 4, swap16},
};
// clang-format on

using bench::put32;
using bench::read_full;
using bench::write_full;

// The header of a 44.1 kHz WAV of `channels` (2 or 6) and `bytes` sample
// bytes: for 24-bit samples or six channels the extensible form, its
// subformat PCM, its mask stereo's or 5.1's.
void write_wav_header(int fd, int bits, int channels, uint32_t bytes) {
  uint8_t h[68];
  const bool extensible = bits > 16 || channels > 2;
  const uint32_t size = extensible ? 68 : 44;
  const uint32_t align = static_cast<uint32_t>(bits / 8 * channels);
  std::memcpy(h, "RIFF\0\0\0\0WAVEfmt \x10\0\0\0\x01\0\x02\0", 24);
  h[22] = static_cast<uint8_t>(channels);
  put32(h + 4, bytes + size - 8);
  put32(h + 24, 44100);
  put32(h + 28, 44100 * align);
  put32(h + 32, align | static_cast<uint32_t>(bits) << 16);
  if (extensible) {
    h[16] = 40;
    h[20] = 0xFE;
    h[21] = 0xFF;
    put32(h + 36, 22 | static_cast<uint32_t>(bits) << 16);
    put32(h + 40, channels == 6 ? 0x60F : 3);
    std::memcpy(h + 44, "\x01\0\0\0\0\0\x10\0\x80\0\0\xAA\0\x38\x9B\x71", 16);
  }
  std::memcpy(h + size - 8, "data", 4);
  put32(h + size - 4, bytes);
  write_full(fd, h, size);
}

// Walks a WAV's chunks to its "data"; returns its length.
uint32_t skip_to_data(int fd) {
  uint8_t h[12];
  read_full(fd, h, 12);
  for (;;) {
    read_full(fd, h, 8);
    const uint32_t size =
        static_cast<uint32_t>(h[4] | h[5] << 8 | h[6] << 16 | h[7] << 24);
    if (std::memcmp(h, "data", 4) == 0) return size;
    lseek(fd, size + (size & 1), SEEK_CUR);
  }
}

uint32_t get_be32(const uint8_t* at) {
  return static_cast<uint32_t>(at[0]) << 24 | at[1] << 16 | at[2] << 8 | at[3];
}

// Walks an AIFF's chunks to the first sample byte of "SSND"; returns the
// sample bytes.
uint32_t skip_to_samples(int fd) {
  uint8_t h[12];
  read_full(fd, h, 12);
  for (;;) {
    read_full(fd, h, 8);
    const uint32_t size = get_be32(h + 4);
    if (std::memcmp(h, "SSND", 4) == 0) {
      read_full(fd, h, 8);
      lseek(fd, get_be32(h), SEEK_CUR);
      return size - 8 - get_be32(h);
    }
    lseek(fd, size + (size & 1), SEEK_CUR);
  }
}

uint64_t get_le64(const uint8_t* at) {
  uint64_t value = 0;
  for (int i = 7; i >= 0; --i) value = value << 8 | at[i];
  return value;
}

// Walks a W64's chunks (a 16-byte GUID, then a 64-bit size that counts the
// chunk's 24 bytes of header, padded to 8 bytes) to its data; returns the
// sample bytes.
uint32_t skip_to_w64_data(int fd) {
  uint8_t h[40];
  read_full(fd, h, 40);
  for (;;) {
    read_full(fd, h, 24);
    const uint64_t size = get_le64(h + 16);
    if (std::memcmp(h, "data", 4) == 0) return static_cast<uint32_t>(size - 24);
    lseek(fd, static_cast<off_t>(((size + 7) & ~uint64_t{7}) - 24), SEEK_CUR);
  }
}

// libsndfile's 16-bit frames of the input, written high byte first.
int decode_through_libsndfile(const char* in, int out) {
#ifdef RPKT_FLOOR_SNDFILE
  SF_INFO info = {};
  SNDFILE* file = sf_open(in, SFM_READ, &info);
  if (file == nullptr) return 1;
  const sf_count_t frames = static_cast<sf_count_t>(kBlock / 4);
  int16_t* const samples = static_cast<int16_t*>(std::aligned_alloc(
      4096, kBlock * static_cast<size_t>(info.channels) / 2));
  uint8_t* const output =
      static_cast<uint8_t*>(std::aligned_alloc(4096, kBlock * 2));
  for (;;) {
    const sf_count_t got = sf_readf_short(file, samples, frames);
    if (got <= 0) break;
    const size_t count = static_cast<size_t>(got * info.channels);
    for (size_t i = 0; i < count; ++i) store_be(output + 2 * i, samples[i]);
    write_full(out, output, 2 * count);
  }
  sf_close(file);
  return close(out) == 0 ? 0 : 1;
#else
  (void)in;
  (void)out;
  std::fprintf(stderr, "rpkt_floor: built without libsndfile\n");
  return 2;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: rpkt_floor JOB IN OUT\n");
    return 2;
  }
  const Job* job = nullptr;
  for (const Job& j : kJobs)
    if (std::strcmp(j.name, argv[1]) == 0) job = &j;
  if (job == nullptr) {
    std::fprintf(stderr, "rpkt_floor: no job %s\n", argv[1]);
    return 2;
  }
  if (argv[1][0] == '-') volume = std::atoi(argv[1] + 2);
  const int in = open(argv[2], O_RDONLY);
  const int out = open(argv[3], O_WRONLY | O_CREAT | O_TRUNC, 0644);
  if (in < 0 || out < 0) return 1;
  if (job->in_header == kSndfileIn) {
    close(in);
    return decode_through_libsndfile(argv[2], out);
  }
  // A WAV output holds as many bytes as the input's samples: its jobs keep
  // the width and the rate.
  uint32_t sample_bytes = 0;
  if (job->in_header == kWavIn) {
    sample_bytes = skip_to_data(in);
  } else if (job->in_header == kAiffIn) {
    sample_bytes = skip_to_samples(in);
  } else if (job->in_header == kW64In) {
    sample_bytes = skip_to_w64_data(in);
  } else {
    sample_bytes = static_cast<uint32_t>(lseek(in, 0, SEEK_END));
    lseek(in, 0, SEEK_SET);
  }
  if (job->wav_out_bits != 0)
    write_wav_header(out, job->wav_out_bits, job->wav_out_channels,
                     sample_bytes);

  // On pages, as the kernel copies to and from them fastest.
  uint8_t* const input =
      static_cast<uint8_t*>(std::aligned_alloc(4096, kBlock));
  uint8_t* const output =
      static_cast<uint8_t*>(std::aligned_alloc(4096, 6 * kBlock));
  size_t kept = 0;  // bytes of a frame cut by the end of the last block
  for (;;) {
    const size_t got = read_full(in, input + kept, kBlock - kept);
    const size_t bytes = kept + got;
    const size_t frames = bytes / job->in_frame;
    write_full(out, output, job->convert(input, frames, output));
    kept = bytes - frames * job->in_frame;
    std::memmove(input, input + frames * job->in_frame, kept);
    if (got == 0) break;
  }
  close(in);
  return close(out) == 0 ? 0 : 1;
}
