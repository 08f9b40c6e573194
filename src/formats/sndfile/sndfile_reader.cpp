#include "formats/sndfile/sndfile_reader.h"

#include <sndfile.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/float_narrowing.h"
#include "formats/tags/tag_names.h"

namespace rpkt {
namespace {

// Frames decoded by one libsndfile read; fewer for the codings in blocks,
// which lose the frames of the read that meets a cut.
constexpr sf_count_t kBlockFrames = 4096;
constexpr sf_count_t kCodedFrames = 256;

// A frame count past this is one libsndfile worked out from a length it
// was told is unknown (SF_COUNT_MAX), not one a header gave: a header's
// is at most a few 2^32 frames in practice, and 2^48 frames would be 23
// years at 384 kHz.
constexpr sf_count_t kUnknownFrames = sf_count_t{1} << 48;

SNDFILE* as_file(void* file) { return static_cast<SNDFILE*>(file); }

using Io = SndfileReader::Io;

Io& io_of(void* user) { return *static_cast<Io*>(user); }

sf_count_t io_length(void* user) { return io_of(user).length; }

sf_count_t io_tell(void* user) {
  return static_cast<sf_count_t>(io_of(user).at);
}

// The source has ended. Told a length it takes for real (SF_COUNT_MAX:
// not known), libsndfile would look for chunks past the end for ever in
// some headers (8SVX's), reading nothing: it is told it has reached that
// length instead.
void ended(Io& io) {
  if (io.sampling)
    io.ran_out = true;
  else if (io.length == SF_COUNT_MAX)
    io.at = static_cast<uint64_t>(SF_COUNT_MAX);
}

sf_count_t io_read(void* into, sf_count_t count, void* user) {
  Io& io = io_of(user);
  if (io.failed || count <= 0) return 0;
  if (io.source.seek != nullptr && io.source_at != io.at) {
    if (!io.source.seek(io.source.context, io.at)) {
      io.failed = true;
      return 0;
    }
    io.source_at = io.at;
  }
  const int64_t got =
      io.source.read(io.source.context, static_cast<uint8_t*>(into),
                     static_cast<size_t>(count));
  // libsndfile is never handed a negative count: it would take it as bytes.
  if (got < 0) {
    io.failed = true;
    return 0;
  }
  io.at += static_cast<uint64_t>(got);
  if (got < count) ended(io);
  io.source_at += static_cast<uint64_t>(got);
  return got;
}

// A stream moves forward by reading; anything else it refuses, and then
// the input is one that libsndfile reads only by seeking.
bool skip_stream(Io& io, uint64_t target) {
  if (target < io.at) {
    io.refused = true;
    return false;
  }
  uint8_t scratch[4096];
  while (io.at < target) {
    const uint64_t left = target - io.at;
    const sf_count_t step =
        static_cast<sf_count_t>(left < sizeof scratch ? left : sizeof scratch);
    const sf_count_t got = io_read(scratch, step, &io);
    if (io.failed) return false;
    if (got < step) break;  // past the end, as a file's seek may go
  }
  io.at = target;
  return true;
}

sf_count_t io_seek(sf_count_t offset, int whence, void* user) {
  Io& io = io_of(user);
  const bool seekable = io.source.seek != nullptr;
  sf_count_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<sf_count_t>(io.at);
  if (whence == SEEK_END) {
    if (!seekable) {
      io.refused = true;
      return -1;
    }
    base = io.source.size;
  }
  if (offset < -base || offset > SF_COUNT_MAX - base) return -1;
  const uint64_t target = static_cast<uint64_t>(base + offset);
  if (!seekable && !skip_stream(io, target)) return -1;
  io.at = target;
  return static_cast<sf_count_t>(target);
}

struct Reading {
  SndfileSamples kind;
  SampleCoding coding;
  int valid_bits;
};

using S = SndfileSamples;

Reading reading_for(int subtype) {
  switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_DPCM_8: return {S::kShort8, kCoding8Bit, 8};
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_ALAC_24:
    case SF_FORMAT_DWVW_24: return {S::kInt24, kCoding24Low, 24};
    case SF_FORMAT_ALAC_20: return {S::kInt24, kCoding24Low, 20};
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_ALAC_32:
    case SF_FORMAT_DWVW_N: return {S::kInt32, kCoding32Low, 32};
    case SF_FORMAT_FLOAT: return {S::kFloat, kCodingFloat32, 0};
    case SF_FORMAT_DOUBLE: return {S::kDouble, kCodingFloat64, 0};
    case SF_FORMAT_VORBIS:
    case SF_FORMAT_OPUS:
    case SF_FORMAT_MPEG_LAYER_I:
    case SF_FORMAT_MPEG_LAYER_II:
    case SF_FORMAT_MPEG_LAYER_III: return {S::kLossy, kCoding16Low, 16};
    // PCM_16, ALAC_16, G.711, the ADPCMs, GSM 6.10, G.72x, DWVW of 12 and
    // 16 bits, DPCM_16, and any coding libsndfile adds later.
    default: return {S::kShort16, kCoding16Low, 16};
  }
}

// The containers whose length libsndfile takes from the coded stream
// itself, never from a header.
bool length_from_content(int major) {
  return major == SF_FORMAT_OGG || major == SF_FORMAT_MPEG;
}

// The codings whose cut last block libsndfile fills out with silence.
bool coded_in_blocks(int subtype) {
  return subtype == SF_FORMAT_IMA_ADPCM || subtype == SF_FORMAT_MS_ADPCM ||
         subtype == SF_FORMAT_GSM610;
}

template <int Bytes, typename T>
void put_le(uint8_t* at, T value) {
  for (int b = 0; b < Bytes; ++b)
    at[b] = static_cast<uint8_t>(static_cast<uint64_t>(value) >> (8 * b));
}

// One sample as libsndfile read it, as the bits the reader hands on.
template <SndfileSamples Kind>
auto sample_bits(const void* in, size_t i) {
  if constexpr (Kind == S::kShort8)
    return static_cast<uint16_t>(static_cast<const short*>(in)[i]) >> 8;
  else if constexpr (Kind == S::kShort16)
    return static_cast<uint16_t>(static_cast<const short*>(in)[i]);
  else if constexpr (Kind == S::kInt24)
    return static_cast<uint32_t>(static_cast<const int*>(in)[i]) >> 8;
  else if constexpr (Kind == S::kInt32)
    return static_cast<uint32_t>(static_cast<const int*>(in)[i]);
  else if constexpr (Kind == S::kDouble) {
    uint64_t bits;
    std::memcpy(&bits, static_cast<const double*>(in) + i, sizeof bits);
    return bits;
  } else {
    uint32_t bits;
    std::memcpy(&bits, static_cast<const float*>(in) + i, sizeof bits);
    if constexpr (Kind == S::kLossy)
      return static_cast<uint32_t>(round_single(bits));
    else
      return bits;
  }
}

// `count` samples as bytes, low byte first, one loop per kind so that
// none tests the kind per sample.
template <SndfileSamples Kind, int Bytes>
void lay_out_as(const void* in, size_t count, uint8_t* out) {
  for (size_t i = 0; i < count; ++i)
    put_le<Bytes>(out + Bytes * i, sample_bits<Kind>(in, i));
}

void lay_out(SndfileSamples kind, const void* in, size_t count, uint8_t* out) {
  switch (kind) {
    case S::kShort8: return lay_out_as<S::kShort8, 1>(in, count, out);
    case S::kShort16: return lay_out_as<S::kShort16, 2>(in, count, out);
    case S::kInt24: return lay_out_as<S::kInt24, 3>(in, count, out);
    case S::kInt32: return lay_out_as<S::kInt32, 4>(in, count, out);
    case S::kFloat: return lay_out_as<S::kFloat, 4>(in, count, out);
    case S::kDouble: return lay_out_as<S::kDouble, 8>(in, count, out);
    case S::kLossy: return lay_out_as<S::kLossy, 2>(in, count, out);
  }
}

}  // namespace

SndfileReader::SndfileReader(SndfileSource source) { io_.source = source; }

SndfileReader::~SndfileReader() {
  if (file_ != nullptr) sf_close(as_file(file_));
}

void* SndfileReader::open_io(Io& io, int64_t length, void* info) {
  SF_VIRTUAL_IO callbacks = {&io_length, &io_seek, &io_read, nullptr, &io_tell};
  io.length = length;
  io.at = 0;
  return sf_open_virtual(&callbacks, SFM_READ, static_cast<SF_INFO*>(info),
                         &io);
}

SndfileOpen SndfileReader::open() {
  const bool seekable = io_.source.seek != nullptr;
  // A file's position is not known: its first read sets it.
  io_.source_at = seekable ? UINT64_MAX : 0;
  SF_INFO info = {};
  file_ = open_io(io_, seekable ? io_.source.size : SF_COUNT_MAX, &info);
  if (io_.failed) return SndfileOpen::kReadError;
  if (io_.refused) return SndfileOpen::kNeedsSeek;
  if (file_ == nullptr) {
    reason_ = sf_strerror(nullptr);
    // libsndfile takes a length it is told is unknown for a real one: the
    // headers it finds malformed on a stream are mostly ones it reads from
    // a file only, as it sets their lengths against the file's.
    const bool known = sf_error(nullptr) != SF_ERR_UNRECOGNISED_FORMAT;
    return !seekable && known ? SndfileOpen::kNeedsSeek
                              : SndfileOpen::kBadHeader;
  }
  info_.major = info.format & SF_FORMAT_TYPEMASK;
  info_.subtype = info.format & SF_FORMAT_SUBMASK;
  info_.channels = info.channels;
  info_.rate_hz = static_cast<uint32_t>(info.samplerate);
  if (info.channels > kMaxChannels) return SndfileOpen::kChannels;
  const Reading reading = reading_for(info_.subtype);
  kind_ = reading.kind;
  in_blocks_ = coded_in_blocks(info_.subtype);
  info_.samples = reading.kind;
  info_.coding = reading.coding;
  info_.valid_bits = reading.valid_bits;
  sample_bytes_ = sample_bytes(reading.coding);
  SF_FORMAT_INFO format = {};
  format.format = info_.major;
  if (sf_command(nullptr, SFC_GET_FORMAT_INFO, &format, sizeof format) == 0 &&
      format.name != nullptr)
    info_.container = format.name;
  // libsndfile gives SF_COUNT_MAX where it cannot count a file's frames.
  const bool counted = info.frames >= 0 && info.frames < kUnknownFrames;
  if (seekable) {
    if (counted) info_.frames = static_cast<uint64_t>(info.frames);
    if (!length_from_content(info_.major)) probe_header_frames();
  } else if (counted && !length_from_content(info_.major)) {
    info_.header_frames = static_cast<uint64_t>(info.frames);
  }
  io_.sampling = true;
  return SndfileOpen::kOk;
}

// A second open, told that the file's length is unknown, reads the
// header's length where libsndfile would otherwise cut it to the file's.
// Its samples are never read: past the end of a cut file libsndfile may
// make up frames of silence.
void SndfileReader::probe_header_frames() {
  Io probe;
  probe.source = io_.source;
  probe.source_at = io_.source_at;
  SF_INFO info = {};
  SNDFILE* file = as_file(open_io(probe, SF_COUNT_MAX, &info));
  if (file != nullptr) {
    if (!probe.failed && info.frames >= 0 && info.frames < kUnknownFrames)
      info_.header_frames = static_cast<uint64_t>(info.frames);
    sf_close(file);
  }
  io_.source_at = probe.source_at;
}

void SndfileReader::add_tags(Tags& tags) const {
  static constexpr struct {
    int id;
    const char* field;
  } kStrings[] = {
      {SF_STR_TITLE, "TITLE"},
      {SF_STR_ARTIST, "ARTIST"},
      {SF_STR_ALBUM, "ALBUM"},
      {SF_STR_DATE, "DATE"},
      {SF_STR_GENRE, "GENRE"},
      {SF_STR_COMMENT, "COMMENT"},
      {SF_STR_TRACKNUMBER, "TRACKNUMBER"},
      {SF_STR_COPYRIGHT, "COPYRIGHT"},
      {SF_STR_SOFTWARE, "ENCODER"},
  };
  for (const auto& string : kStrings) {
    const char* text = sf_get_string(as_file(file_), string.id);
    std::string value;
    if (text != nullptr && text_value(text, value))
      tags.fields.push_back({string.field, value});
  }
}

Transfer SndfileReader::read(uint8_t* into, size_t count) {
  size_t done = 0;
  for (;;) {
    const size_t n = std::min(count - done, pending_.size() - pending_at_);
    if (n > 0) std::memcpy(into + done, pending_.data() + pending_at_, n);
    pending_at_ += n;
    done += n;
    if (done == count || end_ != SndfileEnd::kReading) break;
    fill();
  }
  const bool failed =
      end_ != SndfileEnd::kReading && end_ != SndfileEnd::kWhole;
  return {done, done < count && failed};
}

// The next block of frames into pending_, as the bytes read hands out.
void SndfileReader::fill() {
  SNDFILE* file = as_file(file_);
  const sf_count_t asked = in_blocks_ ? kCodedFrames : kBlockFrames;
  const size_t samples = static_cast<size_t>(asked) * info_.channels;
  decoded_.resize(samples * 8);
  void* at = decoded_.data();
  sf_count_t frames = 0;
  switch (kind_) {
    case SndfileSamples::kShort8:
    case SndfileSamples::kShort16:
      frames = sf_readf_short(file, static_cast<short*>(at), asked);
      break;
    case SndfileSamples::kInt24:
    case SndfileSamples::kInt32:
      frames = sf_readf_int(file, static_cast<int*>(at), asked);
      break;
    case SndfileSamples::kFloat:
    case SndfileSamples::kLossy:
      frames = sf_readf_float(file, static_cast<float*>(at), asked);
      break;
    case SndfileSamples::kDouble:
      frames = sf_readf_double(file, static_cast<double*>(at), asked);
      break;
  }
  if (frames < 0) frames = 0;
  // Past a cut inside a block, libsndfile's frames are partly made up.
  if (in_blocks_ && io_.ran_out && info_.header_frames != 0) frames = 0;
  const size_t got = static_cast<size_t>(frames) * info_.channels;
  pending_.resize(got * static_cast<size_t>(sample_bytes_));
  pending_at_ = 0;
  lay_out(kind_, at, got, pending_.data());
  frames_read_ += static_cast<uint64_t>(frames);
  if (frames < asked || io_.failed || io_.refused) finish();
}

void SndfileReader::finish() {
  if (io_.refused)
    end_ = SndfileEnd::kNeedsSeek;
  else if (io_.failed || sf_error(as_file(file_)) != SF_ERR_NO_ERROR)
    end_ = SndfileEnd::kReadError;
  else if (frames_read_ < std::max(info_.header_frames, info_.frames))
    end_ = SndfileEnd::kShort;
  else
    end_ = SndfileEnd::kWhole;
}

}  // namespace rpkt
