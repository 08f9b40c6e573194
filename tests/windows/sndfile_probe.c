/* sndfile_probe DIR [FILE]: what the libsndfile DLL beside this program
 * reads. Writes a second of a 1 kHz sine at half scale, 48 kHz mono, into
 * DIR in each container and coding below, reads it back as float and
 * prints one line each: its name, the frames read and the peak. With
 * FILE, then prints "FILE FRAMES CHANNELS RATE SUM", SUM being the sum of
 * its samples read as 16-bit integers. Exits 1 when a file cannot be
 * written or opened. */
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include <sndfile.h>

#define RATE 48000

static const struct {
  const char *name;
  int format;
} kinds[] = {
    {"vorbis.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS},
    {"opus.opus", SF_FORMAT_OGG | SF_FORMAT_OPUS},
    {"layer3.mp3", SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III},
    {"pcm16.w64", SF_FORMAT_W64 | SF_FORMAT_PCM_16},
    {"ima.wav", SF_FORMAT_WAV | SF_FORMAT_IMA_ADPCM},
};

static int round_trip(const char *dir, const char *name, int format) {
  char path[4096];
  snprintf(path, sizeof path, "%s/%s", dir, name);
  SF_INFO info;
  memset(&info, 0, sizeof info);
  info.samplerate = format == (SF_FORMAT_OGG | SF_FORMAT_OPUS) ? 48000 : RATE;
  info.channels = 1;
  info.format = format;
  SNDFILE *out = sf_open(path, SFM_WRITE, &info);
  if (!out) {
    printf("%s cannot be written: %s\n", name, sf_strerror(NULL));
    return 1;
  }
  static float sine[RATE];
  for (int i = 0; i < RATE; i++)
    sine[i] = (float)(0.5 * sin(2 * 3.141592653589793 * 1000 * i / RATE));
  sf_writef_float(out, sine, RATE);
  sf_close(out);

  memset(&info, 0, sizeof info);
  SNDFILE *in = sf_open(path, SFM_READ, &info);
  if (!in) {
    printf("%s cannot be opened: %s\n", name, sf_strerror(NULL));
    return 1;
  }
  static float back[4 * RATE];
  sf_count_t frames = sf_readf_float(in, back, 4 * RATE);
  float peak = 0;
  for (sf_count_t i = 0; i < frames; i++)
    peak = fabsf(back[i]) > peak ? fabsf(back[i]) : peak;
  sf_close(in);
  printf("%s %lld %.3f\n", name, (long long)frames, peak);
  return 0;
}

int main(int argc, char **argv) {
  if (argc < 2) {
    fprintf(stderr, "usage: sndfile_probe DIR [FILE]\n");
    return 2;
  }
  int status = 0;
  for (size_t k = 0; k < sizeof kinds / sizeof kinds[0]; k++)
    status |= round_trip(argv[1], kinds[k].name, kinds[k].format);
  if (argc > 2) {
    SF_INFO info;
    memset(&info, 0, sizeof info);
    SNDFILE *in = sf_open(argv[2], SFM_READ, &info);
    if (!in) {
      printf("%s cannot be opened: %s\n", argv[2], sf_strerror(NULL));
      return 1;
    }
    short block[1024];
    long long sum = 0, frames = 0;
    sf_count_t got;
    while ((got = sf_read_short(in, block, 1024)) > 0)
      for (sf_count_t i = 0; i < got; i++) sum += block[i];
    frames = (long long)info.frames;
    sf_close(in);
    printf("%s %lld %d %d %lld\n", argv[2], frames, info.channels,
           info.samplerate, sum);
  }
  return status;
}
