#!/usr/bin/env python3
"""Writes the seed corpus of every fuzz target: make_seeds.py OUTDIR.

Each target gets OUTDIR/<target>/ with a few inputs in the layout its source
describes, chosen to start the fuzzer on the paths that matter: every rate,
width and channel count, WAV headers good and broken, names with Shift-JIS
or UTF-8 bytes and thousands of characters, command lines that reach each
failure of a run, and "-" on either side through pipes and files. FLAC
seeds are written by the flac tool, and the libsndfile reader's by sox,
sndfile-convert and ffmpeg, each left out where its tool is missing.
Inputs that once broke a target, kept in hex beside this script under
regressions/<target>/, join that target's seeds under their own names.
"""
import math
import os
import shutil
import struct
import subprocess
import sys
import tempfile

RATES_HZ = [16000, 22050, 24000, 32000, 44100, 48000]


def wav_header(channels, hz, bits, data_length=0):
    align = channels * bits // 8
    return (b"RIFF" + struct.pack("<I", data_length + 36) + b"WAVEfmt " +
            struct.pack("<IHHIIHH", 16, 1, channels, hz, hz * align, align, bits) +
            b"data" + struct.pack("<I", data_length))


def chunk(tag, body, size=None):
    size = len(body) if size is None else size
    return tag + struct.pack("<I", size) + body + (b"\0" if len(body) % 2 else b"")


def fmt(tag, channels, hz, bits, extra=b"", align=None):
    align = channels * ((bits + 7) // 8) if align is None else align
    return chunk(b"fmt ", struct.pack("<HHIIHH", tag, channels, hz, hz * align,
                                      align, bits) + extra)


GUID_TAIL = bytes.fromhex("000010008000 00aa00389b71".replace(" ", ""))


def extensible(subformat, channels, hz, bits, valid=None):
    guid = struct.pack("<I", subformat) + GUID_TAIL
    valid = bits if valid is None else valid
    return fmt(0xFFFE, channels, hz, bits,
               struct.pack("<HHI", 22, valid, 3) + guid)


def riff(chunks, form=b"RIFF"):
    return form + struct.pack("<I", len(chunks) + 4) + b"WAVE" + chunks


def rifx(tag, channels, hz, bits, data, extra=b""):
    """A RIFX file, every size and field high byte first: "fmt " and data."""
    align = channels * ((bits + 7) // 8)
    body = struct.pack(">HHIIHH", tag, channels, hz, hz * align, align,
                       bits) + extra
    chunks = (b"fmt " + struct.pack(">I", len(body)) + body + b"data" +
              struct.pack(">I", len(data)) + data)
    return b"RIFX" + struct.pack(">I", len(chunks) + 4) + b"WAVE" + chunks


def rifx_extensible(subformat, channels, hz, bits, data):
    """As sox writes it: the subformat's tag high byte first, then the GUID
    as in a RIFF file."""
    extra = struct.pack(">HHIH", 22, bits, 3, subformat) + b"\0\0" + GUID_TAIL
    return rifx(0xFFFE, channels, hz, bits, data, extra)


def tone(frames, width):
    """A short rising ramp, big-endian 16-bit or 8-bit samples."""
    out = bytearray()
    for i in range(frames):
        value = (i * 2731) & 0xFFFF
        out += bytes([value >> 8]) if width == 1 else struct.pack(">H", value)
    return bytes(out)


def flac_file(channels, hz, bits, frames, extra=(), streamed=False):
    """A FLAC file of a short tone from the flac tool, or None without it;
    a streamed one is written to a pipe, so its STREAMINFO has no total."""
    if shutil.which("flac") is None:
        return None
    size = bits // 8
    raw = b"".join(
        int(0.6 * 2 ** (bits - 1) * math.sin(i * (0.05 + 0.01 * c))).to_bytes(
            size, "little", signed=True)
        for i in range(frames) for c in range(channels))
    args = ["flac", "-s", "-f", "--force-raw-format", "--endian=little",
            "--sign=signed", "--channels=%d" % channels, "--bps=%d" % bits,
            "--sample-rate=%d" % hz, "--blocksize=1152", "--no-padding"]
    args += list(extra)
    if streamed:
        return subprocess.run(args + ["-c", "-"], input=raw, check=True,
                              capture_output=True).stdout
    with tempfile.TemporaryDirectory() as work:
        with open(os.path.join(work, "in.raw"), "wb") as f:
            f.write(raw)
        subprocess.run(args + ["-o", os.path.join(work, "out.flac"),
                               os.path.join(work, "in.raw")],
                       check=True, capture_output=True)
        with open(os.path.join(work, "out.flac"), "rb") as f:
            return f.read()


def tool_file(args, name):
    """The file a tool writes from a short stereo tone, or None where the
    tool (or sox, which writes the tone) is missing or fails."""
    if shutil.which("sox") is None or shutil.which(args[0]) is None:
        return None
    with tempfile.TemporaryDirectory() as work:
        tone_wav = os.path.join(work, "tone.wav")
        out = os.path.join(work, name)
        try:
            subprocess.run(["sox", "-n", "-r", "8000", "-c", "2", "-b", "16",
                            tone_wav, "synth", "0.05", "sine", "440"],
                           check=True, capture_output=True)
            subprocess.run([a.replace("{in}", tone_wav).replace("{out}", out)
                            for a in args], check=True, capture_output=True)
            with open(out, "rb") as f:
                return f.read()
        except (subprocess.CalledProcessError, OSError):
            return None


def sndfile_input_seeds():
    """Files of the containers and codings libsndfile reads, each as a file
    (first byte 0x03) and as a stream (0x0b)."""
    made = {
        "w64": tool_file(["sox", "{in}", "{out}"], "a.w64"),
        "au": tool_file(["sox", "{in}", "{out}"], "a.au"),
        "voc": tool_file(["sox", "{in}", "{out}"], "a.voc"),
        "caf": tool_file(["sox", "{in}", "{out}"], "a.caf"),
        "svx": tool_file(["sox", "{in}", "-c", "1", "-b", "8", "{out}"],
                         "a.8svx"),
        "ircam": tool_file(["sox", "{in}", "{out}"], "a.sf"),
        "nist": tool_file(["sox", "{in}", "{out}"], "a.sph"),
        "paf": tool_file(["sndfile-convert", "{in}", "{out}"], "a.paf"),
        "alac": tool_file(["sndfile-convert", "-alac20", "{in}", "{out}"],
                          "a.caf"),
        "ima": tool_file(["sndfile-convert", "-ima-adpcm", "{in}", "{out}"],
                         "a.wav"),
        "msadpcm": tool_file(["sndfile-convert", "-ms-adpcm", "{in}", "{out}"],
                             "a.wav"),
        "gsm": tool_file(["sox", "{in}", "-r", "8000", "-c", "1", "-e",
                          "gsm-full-rate", "{out}"], "a.wav"),
        "vorbis": tool_file(["ffmpeg", "-i", "{in}", "-c:a", "libvorbis",
                             "{out}"], "a.ogg"),
        "mp3": tool_file(["ffmpeg", "-i", "{in}", "-c:a", "libmp3lame",
                          "{out}"], "a.mp3"),
    }
    seeds = {}
    for name, data in made.items():
        if data is not None:
            seeds[name] = b"\x03" + data
            seeds[name + "_stream"] = b"\x0b" + data
    return seeds


def flac_input_seeds():
    files = {
        "stereo16": flac_file(2, 44100, 16, 4000),
        "mono24": flac_file(1, 48000, 24, 3000, ["-8"]),
        "stereo8": flac_file(2, 22050, 8, 2000, ["-0"]),
        "three_channels": flac_file(3, 44100, 16, 1200),
        "odd_rate": flac_file(1, 8000, 16, 1200),
        "tagged": flac_file(2, 32000, 16, 2500, ["-T", "TITLE=x",
                                                 "--padding=300", "-S", "1s"]),
        "streamed": flac_file(2, 16000, 16, 3000, streamed=True),
    }
    seeds = {}
    for i, (name, data) in enumerate(files.items()):
        if data is not None:
            seeds[name] = bytes([i]) + data
    if files["stereo16"] is not None:
        good = files["stereo16"]
        seeds["cut_inside"] = bytes([2]) + good[:len(good) * 2 // 3]
        seeds["info_cut"] = bytes([3]) + good[:30]
        flipped = bytearray(good)
        flipped[len(good) // 2] ^= 0x40
        seeds["flipped"] = bytes([4]) + bytes(flipped)
    if files["tagged"] is not None:
        # A PICTURE block after STREAMINFO, which the tagged file does not
        # end the metadata with.
        mime, image = b"image/png", b"\x89PNG\r\n\x1a\n" + bytes(24)
        body = (struct.pack(">II", 3, len(mime)) + mime +
                struct.pack(">IIIIII", 0, 1, 1, 24, 0, len(image)) + image)
        tagged = files["tagged"]
        seeds["picture"] = (bytes([1]) + tagged[:42] + b"\x06" +
                            len(body).to_bytes(3, "big") + body + tagged[42:])
    seeds["magic_alone"] = b"\x05fLaC"
    seeds["garbage"] = b"\x01fLaC" + bytes(range(7, 250, 3))
    return seeds


def options_seeds():
    runs = [b"s", b"m", b"f0", b"F5m", b"sf1v128", b"v-300", b"v99999999999",
            b"f", b"f9", b"S?", b"h", b"v 12", b"x+1m", b"s\x80m", b"\xffm",
            b"f\x81m", b"v1\xe9s", b"m{s", b"v+70000f2", b"q", b"Qmf4", b"v9q?"]
    seeds = {}
    for i, run in enumerate(runs):
        seeds["run%02d" % i] = bytes([i * 37 & 0xFF]) + run
    # Words after one dash: three are long options, the others runs.
    for i, word in enumerate([b"help", b"VERSION", b"Force", b"verbose",
                              b"-help", b"helpm"]):
        seeds["word%d" % i] = bytes([i & 1]) + word
    return seeds


def paths_seeds():
    names = [b"TAKE1.S44", b"take.1.s44", b"C:\\PCM.DIR\\TAKE1", b"  A.wave",
             b"dir/sub/NAME.", b"\x95\x5c.PC8", b"\x95\x5c\\x.P16", b"a\x81",
             b"D:", b"\x81.S44", b"x/\xe0\x5c\x5c.wav", b"LONGNAME123.S44"]
    seeds = {}
    for i, name in enumerate(names):
        seeds["name%02d" % i] = bytes([i]) + name
    seeds["long_plain"] = bytes([0x81]) + b"abcdefghij/"
    seeds["long_sjis"] = bytes([0x83]) + b"\x95\x5c\x83\x5c."
    seeds["long_whole"] = bytes([2]) + b"d" * 3000 + b"/" + b"n" * 3000 + b".S44"
    return seeds


def wav_header_seeds():
    seeds = {}
    for hz in RATES_HZ:
        for channels, bits in [(1, 8), (2, 16)]:
            seeds["ok_%d_%d_%d" % (hz, channels, bits)] = wav_header(channels, hz, bits, 1000)
    seeds["off_by_one"] = wav_header(2, 44101, 16)
    seeds["six_channels"] = wav_header(6, 48000, 24)
    seeds["zeros"] = bytes(44)
    seeds["ones"] = b"\xff" * 44
    data = chunk(b"data", tone(8, 2))
    listing = chunk(b"LIST", b"INFOISFT" + chunk(b"ISFT", b"Lavf59.27.100\0"))
    ds64 = chunk(b"ds64", struct.pack("<QQQI", 0, 6, 0, 0))
    streamed = b"data" + struct.pack("<I", 0xFFFFFFFF) + tone(8, 2)
    seeds["list_24bit"] = riff(fmt(1, 2, 48000, 24) + listing + data)
    seeds["odd_chunk"] = riff(chunk(b"JUNK", b"abc") + fmt(3, 1, 44100, 32) + data)
    seeds["extensible"] = riff(extensible(3, 2, 44100, 32) + chunk(b"fact", b"\0" * 4) + data)
    seeds["extensible_short"] = riff(fmt(0xFFFE, 2, 44100, 16, b"\0\0") + data)
    seeds["rf64"] = riff(ds64 + fmt(1, 1, 32000, 16) + streamed, b"RF64")
    seeds["bw64"] = riff(ds64 + fmt(1, 2, 22050, 32) + streamed, b"BW64")
    seeds["data_first"] = riff(data + fmt(1, 1, 16000, 16))
    seeds["huge_chunk"] = riff(fmt(1, 1, 16000, 16) + chunk(b"bext", b"", 0xFFFFFFFF) + data)
    seeds["mu_law"] = riff(fmt(7, 1, 8000, 8) + data)
    seeds["a_law_stereo"] = riff(fmt(6, 2, 44100, 8) + data)
    seeds["double"] = riff(fmt(3, 2, 48000, 64) + data)
    seeds["pcm_12_in_16"] = riff(fmt(1, 1, 22050, 12) + data)
    seeds["pcm_20_in_24"] = riff(fmt(1, 2, 44100, 20) + data)
    seeds["valid_24_in_32"] = riff(extensible(1, 2, 48000, 32, 24) + data)
    seeds["valid_past_container"] = riff(extensible(1, 1, 48000, 16, 20) + data)
    seeds["stereo24_in_8_bytes"] = riff(fmt(1, 2, 44100, 24, align=8) + data)
    seeds["pad_missing"] = riff(fmt(1, 1, 44100, 16) + b"JUNK\3\0\0\0abc" + data)
    seeds["pad_printable"] = riff(fmt(1, 1, 44100, 16) + b"JUNK\3\0\0\0abc " + data)
    seeds["rifx_16"] = rifx(1, 2, 44100, 16, tone(8, 2))
    seeds["rifx_double"] = rifx(3, 1, 32000, 64, tone(8, 2))
    seeds["rifx_extensible"] = rifx_extensible(1, 2, 48000, 24, tone(9, 2))
    return seeds


def be_chunk(tag, body):
    return tag + struct.pack(">I", len(body)) + body + b"\0" * (len(body) & 1)


def extended(hz):
    """`hz`, a whole number, as an 80-bit extended float."""
    top = hz.bit_length() - 1
    return struct.pack(">HQ", 16383 + top, hz << (63 - top))


def aiff(comm_body, samples, compressed=False, extra=b"", offset=0):
    body = (b"AIFC" if compressed else b"AIFF") + extra + be_chunk(
        b"COMM", comm_body) + be_chunk(
        b"SSND", struct.pack(">II", offset, 0) + b"\0" * offset + samples)
    return b"FORM" + struct.pack(">I", len(body)) + body


def comm(channels, frames, bits, hz, compression=None):
    body = struct.pack(">HIH", channels, frames, bits) + extended(hz)
    return body + (compression + b"\0\0" if compression else b"")


def aiff_header_seeds():
    seeds = {}
    samples = tone(8, 2)
    for hz in RATES_HZ:
        seeds["ok_%d" % hz] = aiff(comm(2, 4, 16, hz), samples)
    text = be_chunk(b"NAME", b"Take") + be_chunk(b"ANNO", b"odd")
    for kind in (b"NONE", b"sowt", b"fl32", b"fl64", b"ulaw", b"alaw", b"ima4"):
        seeds["aifc_" + kind.decode()] = aiff(
            comm(1, 8, 32 if kind == b"fl32" else 16, 44100, kind), samples,
            True, be_chunk(b"FVER", b"\xa2\x80\x51\x40"))
    seeds["texts_offset"] = aiff(comm(1, 3, 8, 22050), b"abc", False, text, 5)
    seeds["three_channels"] = aiff(comm(3, 1, 16, 48000), samples)
    seeds["old_rate"] = aiff(comm(1, 8, 8, 22254), samples)
    seeds["short"] = aiff(comm(1, 8, 16, 44100), samples)[:30]
    return seeds


def tags_seeds():
    info = (b"INFO" + chunk(b"INAM", "題名".encode("cp932") + b"\0") +
            chunk(b"IART", b"Someone\0") + chunk(b"ITRK", b"3\0") +
            chunk(b"ICMT", b"\x85\x40\0"))
    texts = b"\0\x04Take\x01\x03Ann\x03\x05Notes"
    return {
        "info": bytes([(len(info) + 3) // 4]) + info + b"\0" * (-len(info) % 4),
        "info_and_texts": bytes([(len(info) + 3) // 4]) + info +
        b"\0" * (-len(info) % 4) + texts,
        "texts_only": b"\0" + texts,
    }


# Rate selector pairs of engine_input.h beyond the six: the ends of the
# range both ways, a rise of just over three times, courses of 65,534
# frames (a fall and a rise, made) and of 65,535 (too long to make, as are
# 383,999 and 384,000 both ways), odd and prime rates, and the common
# studio rates down to each of the six.
OTHER_RATE_PAIRS = [(6, 7), (7, 6), (0, 16), (20, 18), (20, 22), (21, 16),
                    (21, 22), (21, 6), (7, 19), (19, 7), (18, 17), (22, 4),
                    (23, 6), (8, 9), (10, 4), (11, 5), (12, 1), (13, 5),
                    (14, 3), (15, 6), (24, 7), (7, 24), (25, 5), (26, 4),
                    (27, 0), (1, 27)]


# Flag bit 4 of engine_input.h, with bits 5 to 7: a count of 3 to 8
# channels, N to N, N to one (bit 2) and one to N (bit 3).
CHANNEL_SHAPES = [(n, shape, 0b10000 | bits | (n - 3) << 5)
                  for n in range(3, 9)
                  for shape, bits in (("same", 0), ("mix", 0b0100),
                                      ("split", 0b1000))]


def engine_seed(in_coding, out_coding, flags, in_rate, out_rate, volume,
                length, cuts, samples):
    head = bytes([in_coding, out_coding, flags, in_rate, out_rate])
    head += struct.pack("<hH", volume, length) + bytes([len(cuts) - 1])
    for cut in cuts:
        head += struct.pack("<H", cut)
    return head + samples


def engine_seeds():
    ramp = tone(64, 2)
    seeds = {}
    # Coding selectors are value % 3 + 1; rate selectors index 16 .. 48 kHz.
    for i in range(6):
        for j in range(6):
            seeds["rate_%d_%d" % (i, j)] = engine_seed(
                i % 3, j % 3, (i * 5 + j) & 15, i, j, 256, 20000,
                [16384, 4100, 2], ramp)
    seeds["worst_rise"] = engine_seed(0, 1, 0b1000, 0, 5, 256, 49152, [16384], ramp)
    seeds["volume_wrap"] = engine_seed(1, 2, 0b0101, 4, 4, 512, 3000, [7, 1000], ramp)
    seeds["silence"] = engine_seed(2, 0, 0b0010, 3, 1, 0, 500, [0, 100], ramp)
    seeds["partial_frame"] = engine_seed(1, 1, 0b0100, 1, 2, -256, 4099, [4096], ramp)
    # Input coding selectors 3, 4 and 5 are 24-bit, 32-bit and float.
    seeds["wide_24"] = engine_seed(3, 1, 0b1100, 4, 5, 256, 20000, [16380, 6], ramp)
    seeds["wide_32"] = engine_seed(4, 2, 0b0100, 1, 0, 300, 9000, [4096], ramp)
    seeds["wide_float"] = engine_seed(5, 0, 0b0010, 5, 3, 256, 8000, [400], ramp)
    # 6 to 12: 24-bit, 32-bit and float high byte first, double low and
    # high byte first, mu-law and A-law.
    for coding in range(6, 13):
        seeds["coded_%d" % coding] = engine_seed(
            coding, coding % 3, 0b1100 | coding & 1, coding % 6, 4, 256,
            12000, [16384, 15, 1], ramp)
    # Output selectors 3 to 6 are 24-bit, 32-bit, float and double, 7 to 10
    # the same high byte first; rate selectors 6 on are the other rates of
    # engine_input.h.
    for out in range(3, 11):
        for coding in (0, 1, 3, 4, 5, 6, 9, 11):
            seeds["wide_out_%d_%d" % (out, coding)] = engine_seed(
                coding, out, (coding * 3 + out) & 15, (coding + out) % 24,
                (coding * out + 5) % 24, 256 if coding % 2 else 300, 1000,
                [700, 13, 1], ramp)
    # 24-bit samples scaled at equal rates, long enough for the vector loop.
    for volume in (300, -32768):
        seeds["scaled_24_%d" % volume] = engine_seed(
            3, 3, 0b1100, 4, 4, volume, 1000, [700, 13, 1], ramp)
    for i, j in OTHER_RATE_PAIRS:
        seeds["rates_%d_%d" % (i, j)] = engine_seed(
            1, (i + j) % 11, 0b1100, i, j, 256, 1024, [600, 5], ramp)
    for n, shape, flags in CHANNEL_SHAPES:
        seeds["channels_%d_%s" % (n, shape)] = engine_seed(
            n % 13, (n * 3 + flags) % 11, flags, n % 6, (n + 2) % 6,
            256 if n % 2 else 300, 1000, [700, 13, 1], ramp)
    return seeds


def equivalence_seed(in_coding, out_coding, flags, in_rate, out_rate, volume,
                     state, cuts, samples):
    """`state`: the accumulator and the previous frame, each channel as
    eight bytes (a double's bits for a float run): two, or the output's
    count if more."""
    head = bytes([in_coding, out_coding, flags, in_rate, out_rate])
    head += struct.pack("<h", volume)
    head += struct.pack("<I" + "Q" * (len(state) - 1), *state)
    head += bytes([len(cuts) - 1])
    for cut in cuts:
        head += struct.pack("<H", cut)
    return head + samples


def double_bits(value):
    return struct.unpack("<Q", struct.pack("<d", value))[0]


def engine_equivalence_seeds():
    ramp = tone(64, 2)
    seeds = {}
    # One seed per rate pair and shape of run, from a fresh and a carried state.
    for i in range(6):
        for j in range(6):
            seeds["rate_%d_%d" % (i, j)] = equivalence_seed(
                i % 3, j % 3, (i * 7 + j) & 15, i, j, 256 if i != j else 384,
                (0, 0, 0), [100, 41, 3], ramp)
    seeds["carried_state"] = equivalence_seed(1, 2, 0b1100, 4, 5, 256,
                                              (9000, 0x1234, 0xfedc), [5, 77], ramp)
    seeds["odd_cuts"] = equivalence_seed(2, 0, 0b0111, 1, 1, -256,
                                         (0, 0, 0), [1, 3, 97], ramp)
    for coding in range(3, 13):
        seeds["wide_%d" % coding] = equivalence_seed(
            coding, coding % 3, 0b1100 | coding & 1, 4, 5, 256, (0, 0, 0),
            [100, 41, 3], ramp)
    # Runs wider than 16 bits from each input coding, at equal rates (44.1
    # kHz) from a fresh state, with and without the volume, and rising or
    # falling from a carried state. The accumulator field is taken less the
    # input rate.
    for out in range(3, 11):
        for coding in range(13):
            state = (44100, 0, 0)
            if coding % 3:
                state = (1000, 0x7FFFFF00, 0x80000100)
                if out in (5, 6, 9, 10):
                    state = (1000, double_bits(0.75), double_bits(-1.5))
            rates = (4, 4) if coding % 3 == 0 else (coding % 24, out * 5 % 24)
            seeds["wide_out_%d_%d" % (out, coding)] = equivalence_seed(
                coding, out, 0b1100 ^ (coding & 4) | coding & 1, rates[0],
                rates[1], 256 if coding % 2 else 1000, state, [97, 6, 1000],
                ramp)
    for volume in (300, -32768):
        seeds["scaled_24_%d" % volume] = equivalence_seed(
            3, 3, 0b1100, 4, 4, volume, (44100, 0, 0), [97, 6, 1000], ramp)
    for i, j in OTHER_RATE_PAIRS:
        seeds["rates_%d_%d" % (i, j)] = equivalence_seed(
            0, (i * j) % 11, 0b0100, i, j, 256, (0, 0, 0), [500, 3], ramp)
    for n, shape, flags in CHANNEL_SHAPES:
        outs = 1 if shape == "mix" else n
        state = (1000,) + tuple(0x7FFF00 * (c + 1) for c in range(max(outs, 2)))
        seeds["channels_%d_%s" % (n, shape)] = equivalence_seed(
            n % 13, (n * 3 + flags) % 11, flags, n % 6, (n + 2) % 6,
            256 if n % 2 else 300, state, [97, 6, 1000], ramp)
    return seeds


def band_limited_seed(in_coding, out_coding, flags, in_rate, out_rate, volume,
                      cuts, samples):
    head = bytes([in_coding, out_coding, flags, in_rate, out_rate])
    head += struct.pack("<h", volume) + bytes([len(cuts)])
    for cut in cuts:
        head += struct.pack("<H", cut)
    return head + samples


def band_limited_seeds():
    music = tone(6000, 2)
    short = tone(600, 2)
    return {
        "fall_mix": band_limited_seed(2, 1, 0b0100, 1, 4, 256, [4000, 77], music),
        "rise_split": band_limited_seed(0, 0, 0b1011, 5, 0, 300, [1, 9999], music),
        "wide_volume": band_limited_seed(3, 1, 0b1100, 0, 1, -128, [5, 16384], music),
        "float_fall": band_limited_seed(5, 2, 0b1100, 0, 2, 256, [], music),
        "wide_24_rise": band_limited_seed(3, 3, 0b1100, 4, 11, 256, [99], music),
        "wide_32_fall": band_limited_seed(4, 4, 0b0100, 13, 4, 200, [], music),
        "wide_high_first": band_limited_seed(3, 7, 0b1000, 11, 1, 256, [5], music),
        "float_high_first": band_limited_seed(5, 9, 0b0100, 1, 10, 256, [], music),
        "float_odd": band_limited_seed(5, 5, 0b1000, 17, 8, 256, [7], music),
        "double_ends": band_limited_seed(9, 6, 0b1100, 6, 7, -256, [], music),
        "ends_down": band_limited_seed(1, 1, 0b0100, 7, 6, 256, [3000], music),
        # Rate selectors 24 to 27 are 1, 4, 5.512 and 7.999 kHz: the
        # steepest rise and fall, and two low rates of no whole ratio.
        "steepest_rise": band_limited_seed(1, 4, 0b1100, 24, 7, 256, [601], short),
        "steepest_fall": band_limited_seed(0, 1, 0b0101, 7, 24, 256, [], music),
        "low_odd": band_limited_seed(2, 2, 0b1000, 26, 27, 256, [9], short),
        # Six channels kept, eight averaged to one, one copied to five.
        "six_rise": band_limited_seed(1, 1, 0b10000 | 3 << 5, 0, 4, 256, [5000], music),
        "eight_fall": band_limited_seed(3, 3, 0b10100 | 5 << 5, 4, 0, 256, [], music),
        "five_split": band_limited_seed(0, 5, 0b11000 | 2 << 5, 1, 5, 300, [77], music),
    }


def layout_check_seed(in_caller, slot, workers, pieces, data):
    """Sizes in the units layout_check_fuzz.cpp reads, then the bytes."""
    return bytes([in_caller, slot, workers, len(pieces)] + pieces) + data


def layout_check_seeds():
    music = tone(700, 2)
    wav = riff(fmt(1, 1, 44100, 16) + chunk(b"data", music[:64]))
    return {
        "one_worker": layout_check_seed(16, 8, 1, [7, 200], music),
        "two_workers": layout_check_seed(4, 16, 2, [1, 3, 64], music),
        "three_workers_8bit": layout_check_seed(0, 5, 3, [], tone(1500, 1)),
        "no_thread": layout_check_seed(2, 4, 0, [255], music),
        "header_at_a_seam": layout_check_seed(
            8, 8, 2, [5], music[:61] + wav + music),
    }


def run_seed(args, data=b"", limit=0, streams=0):
    """`streams`: 1 standard input through a pipe, 2 standard output
    through a pipe, 3 both; files otherwise."""
    head = bytes([len(args) + 7 * streams, limit])
    return head + b"".join(a + b"\0" for a in args) + data


def whole_run_seeds():
    s44 = tone(8000, 2)
    wav = wav_header(2, 44100, 16, 400) + tone(200, 2)
    sox_wav = wav_header(1, 22050, 16, 0x7FFFF000) + tone(300, 2)
    seeds = {
        "usage": run_seed([]),
        "help": run_seed([b"-S?", b"in.PC8"]),
        "one_dash_words": run_seed([b"in.S44", b"-Version", b"-", b"-HELP"],
                                   s44, streams=2),
        "one_dash_force": run_seed([b"-Force", b"D.S44"], s44),
        "s44_to_wav": run_seed([b"in.S44"], s44),
        "pc8_options_wav": run_seed([b"-m", b"in.PC8", b"-s", b"-f0", b"out.WAV"],
                                    tone(3000, 1)),
        "p16_derived": run_seed([b"-f5", b"in.P16"], tone(20000, 2)),
        "phl_raw": run_seed([b"in.PHL", b"out.raw"], tone(100, 2)),
        "wav_in": run_seed([b"in.WAV", b"out.M16"],
                           wav_header(2, 44100, 16, 400) + tone(200, 2)),
        "wav_8bit": run_seed([b"in.wave"], wav_header(1, 22050, 8) + tone(300, 1)),
        "wav_short": run_seed([b"in.WAV"], wav_header(1, 16000, 8)[:43]),
        "wav_rate": run_seed([b"in.WAV"], wav_header(2, 44101, 16)),
        "wav_six_to_wav": run_seed([b"in.WAV", b"-v300", b"-f4", b"out.WAV"],
                                   wav_header(6, 44100, 16, 1200) + tone(600, 2)),
        "wav_six_to_mono": run_seed([b"in.WAV", b"out.M48"],
                                    wav_header(6, 44100, 16, 1200) + tone(600, 2)),
        "wav_six_to_aiff": run_seed([b"in.WAV", b"out.AIF"],
                                    wav_header(6, 44100, 16, 1200) + tone(600, 2)),
        "wav_six_refused": run_seed([b"in.WAV", b"-s", b"out.WAV"],
                                    wav_header(6, 44100, 16, 1200) + tone(600, 2)),
        "aiff_eight_to_wav": run_seed(
            [b"in.aif", b"o.WAV"],
            aiff(comm(8, 50, 16, 44100), tone(400, 2))),
        "wav_24bit_list": run_seed(
            [b"in.WAV", b"out.M48"],
            riff(fmt(1, 2, 44100, 24) + chunk(b"LIST", b"INFO") +
                 chunk(b"data", tone(3000, 1) * 3) + chunk(b"id3 ", b"x"))),
        "wav_tags_to_wav": run_seed(
            [b"in.WAV", b"o.WAV"],
            riff(fmt(1, 1, 22050, 8) + chunk(b"data", b"abc") + chunk(
                b"LIST", b"INFO" + chunk(b"INAM", b"Take\0") +
                chunk(b"IART", "歌手".encode("cp932") + b"\0")))),
        "aiff_in_out": run_seed(
            [b"in.aif", b"o.AIF"],
            aiff(comm(1, 3, 8, 22050), b"abc", False,
                 be_chunk(b"NAME", b"Take"))),
        "aifc_sowt_to_wav": run_seed(
            [b"in.aifc", b"o.WAV"],
            aiff(comm(2, 4, 16, 44100, b"sowt"), tone(8, 2), True)),
        "wav_float": run_seed([b"in.WAV"], riff(extensible(3, 1, 16000, 32) +
                                                chunk(b"data", tone(500, 2)))),
        "wav_rf64": run_seed([b"in.WAV", b"-m", b"o.WAV"], riff(
            chunk(b"ds64", struct.pack("<QQQI", 0, 400, 0, 0)) +
            fmt(1, 2, 24000, 32) + b"data\xff\xff\xff\xff" + tone(300, 2),
            b"RF64")),
        "wav_mu_law": run_seed([b"in.WAV"], riff(fmt(7, 1, 8000, 8) +
                                                 chunk(b"data", tone(10, 1)))),
        "wav_a_law": run_seed([b"in.WAV", b"o.WAV"], riff(
            fmt(6, 2, 22050, 8) + chunk(b"data", tone(3000, 1) * 7))),
        "wav_double": run_seed([b"in.WAV", b"-m", b"o.S32"], riff(
            fmt(3, 2, 44100, 64) + chunk(b"data", tone(5000, 2) + b"\1" * 15))),
        "wav_rifx_24": run_seed([b"in.WAV"], rifx_extensible(
            1, 2, 48000, 24, tone(6000, 2))),
        "same_name": run_seed([b"in.P16", b"in.P16"], tone(50, 2)),
        "same_symlink": run_seed([b"in.P16", b"same.P16"], tone(50, 2)),
        "same_hardlink": run_seed([b"in.P16", b"hard.P16"], tone(50, 2)),
        "input_folder": run_seed([b"d.PHL"]),
        "wav_folder": run_seed([b"D.WAV", b"o.S22"]),
        "output_folder": run_seed([b"in.S44", b"sub"], s44),
        "output_folder_separator": run_seed([b"-m", b"in.PC8", b"sub/"],
                                            tone(300, 1)),
        "output_folder_named_like_a_file": run_seed([b"in.S44", b"d.PHL"], s44),
        "output_folder_missing": run_seed([b"in.S44", b"none/"], s44),
        "output_folder_is_a_file": run_seed([b"in.S44", b"in.S44/"], s44),
        "output_folder_taken": run_seed([b"sub/D.S44", b"."], s44),
        "derived_name_taken": run_seed([b"D.S44"], s44),
        "derived_name_forced": run_seed([b"--force", b"D.S44"], s44),
        "typed_name_completed_taken": run_seed([b"in.S44", b"D"], s44),
        "stdin_folder_output": run_seed([b"-", b"sub/"], wav, streams=1),
        "no_folder": run_seed([b"in.S44", b"none/o.P16"], s44),
        "missing_input": run_seed([b"-m", b"x.S44", b"y.S44"]),
        "three_names": run_seed([b"a.S44", b"b.S44", b"c.S44"], s44),
        "long_version": run_seed([b"in.S44", b"o.WAV", b"--version"], s44),
        "long_help": run_seed([b"--help", b"in.S44"], s44),
        "long_unknown": run_seed([b"--verbose", b"in.S44", b"o.WAV"], s44),
        "long_after_names": run_seed([b"in.S44", b"o.WAV", b"--v0"], s44),
        "end_of_options": run_seed([b"--", b"-in.S44", b"--help"], s44),
        "end_of_options_late": run_seed([b"-m", b"in.PC8", b"--", b"-s"],
                                        tone(300, 1)),
        "no_extension": run_seed([b"input", b"out.S44"], s44),
        "bad_output": run_seed([b"in.S44", b"out."], s44),
        "percent": run_seed([b"%s%n%d.PC8", b"%x%%.WAV"], tone(100, 1)),
        "disk_full_header": run_seed([b"in.S44", b"o.WAV"], s44, 3),
        "disk_full_data": run_seed([b"in.S44", b"o.WAV"], s44, 130),
        "disk_full_raw": run_seed([b"in.M22", b"o.S48"], s44, 200),
        "high_bytes": run_seed([b"-\x81s", b"\x95\x5c.PC8", b"-v\xff9"], tone(100, 1)),
        "long_name": run_seed([b"n" * 250 + b".S44"], s44[:1000]),
        "band_limited": run_seed([b"-q", b"in.S44", b"o.M22"], s44),
        "band_limited_rise": run_seed([b"-mf5q", b"in.PC8", b"-s", b"o.WAV"],
                                      tone(5000, 1)),
        "band_limited_wide": run_seed(
            [b"in.WAV", b"-qf1", b"o.WAV"],
            riff(fmt(1, 2, 48000, 24) + chunk(b"data", tone(3000, 1) * 3))),
        "band_limited_disk_full": run_seed([b"-q", b"in.M22", b"o.S48"], s44, 200),
        "stdin_wav_pipe": run_seed([b"-", b"out.S44"], wav, streams=1),
        "stdin_wav_file": run_seed([b"-", b"-s", b"out.WAV"], wav),
        "stdin_filter": run_seed([b"-"], wav, streams=3),
        "stdin_not_wav": run_seed([b"-", b"o.WAV"], s44, streams=1),
        "stdin_sox_size": run_seed([b"-", b"-m", b"o.WAV"], sox_wav, streams=1),
        "stdin_same_file": run_seed([b"-", b"hard.P16"], wav),
        "stdout_wav_pipe": run_seed([b"in.S44", b"-"], s44, streams=2),
        "stdout_wav_file": run_seed([b"in.M22", b"-sf0", b"-"], tone(3000, 2)),
        "stdout_pc8": run_seed([b"-m", b"in.PC8", b"-"], tone(3000, 1), streams=2),
        "stdout_usage": run_seed([b"-", b"-h"], streams=2),
        "stdout_disk_full": run_seed([b"in.S44", b"-"], s44, 130),
        "stdin_named_s44": run_seed([b"-.S44", b"o.WAV"], s44, streams=1),
        "stdin_named_unknown": run_seed([b"-.xyz", b"o.WAV"], s44),
        "stdout_named_m22": run_seed([b"in.S44", b"-.M22"], s44, streams=2),
        "stdout_named_unknown": run_seed([b"in.WAV", b"-.xyz"], wav),
        "help": run_seed([b"--help"]),
        "utf8_derived": run_seed(["テスト.S44".encode()], s44[:2000]),
        "utf8_folder": run_seed(["音楽/テスト.PHL".encode(), "音楽/出力".encode()],
                                tone(100, 2)),
        "utf8_absolute": run_seed(["/音楽/日本語.WAV".encode()], wav),
        "wide_kept": run_seed([b"in.WAV", b"o.WAV"], riff(
            fmt(1, 2, 96000, 24) + chunk(b"data", tone(6000, 1) * 3))),
        "wide_float_rate": run_seed([b"in.WAV", b"-mr11025", b"o.WAV"], riff(
            extensible(3, 2, 88200, 32) + chunk(b"data", tone(8000, 2)))),
        "wide_double_rise": run_seed([b"in.WAV", b"-r384000", b"o.WAV"], riff(
            fmt(3, 1, 8000, 64) + chunk(b"data", tone(4000, 2)))),
        "width_up": run_seed([b"-m", b"in.PC8", b"-b32r22255", b"o.WAV"],
                             tone(3000, 1)),
        "width_down": run_seed([b"in.WAV", b"-b8", b"o.WAV"], riff(
            fmt(1, 1, 192000, 32) + chunk(b"data", tone(2000, 2) * 2))),
        "width_flac": run_seed([b"in.WAV", b"-r8000", b"o.flac"], riff(
            fmt(3, 2, 44100, 32) + chunk(b"data", tone(3000, 2)))),
        "rate_headerless": run_seed([b"-r12345", b"in.P16", b"-r65535", b"o.WAV"],
                                    tone(5000, 2)),
        "rate_refused": run_seed([b"-r400000", b"in.P16"], tone(100, 2)),
        "wide_band_limited": run_seed([b"in.WAV", b"-qr11025", b"o.WAV"], riff(
            fmt(1, 2, 96000, 24) + chunk(b"data", tone(6000, 1) * 3))),
        "flac_out": run_seed([b"in.S44", b"out.flac"], s44),
        "flac_out_full": run_seed([b"in.P16", b"o.FLA"], s44, 130),
        "wav_renamed": run_seed([b"in.S44", b"o.WAV"], wav),
        "wav_cut_short": run_seed([b"in.WAV", b"o.WAV"],
                                  wav_header(2, 44100, 16, 4000) + tone(300, 2)),
        "riff_not_wave": run_seed([b"in.P16", b"o.PHL"],
                                  b"RIFF\0\0\0\0AVI " + tone(300, 2)),
    }
    flac16 = flac_file(2, 44100, 16, 3000)
    if flac16 is not None:
        seeds["flac_in"] = run_seed([b"in.flac", b"-mf4", b"out.WAV"], flac16)
        seeds["flac_derived"] = run_seed([b"IN.FLAC"],
                                         flac_file(1, 22050, 8, 2000))
        seeds["flac_to_flac"] = run_seed([b"a.flac", b"b.flac"], flac16[:-100])
        seeds["flac_renamed"] = run_seed([b"in.WAV"], flac16)
        seeds["flac_cut_to_wav"] = run_seed([b"in.flac", b"o.WAV"],
                                            flac16[:len(flac16) // 2])
        seeds["stdin_flac_pipe"] = run_seed([b"-", b"out.S44"], flac16,
                                            streams=1)
    return seeds


def file_run_seed(input_ext, output_ext, input_options, output_options,
                  data):
    """Indices into file_run_fuzz.cpp's tables, then the input's bytes."""
    return bytes([input_ext, output_ext, input_options, output_options]) + data


def file_run_seeds():
    wav = wav_header(2, 44100, 16, 800) + tone(400, 2)
    seeds = {
        "s44_to_wav": file_run_seed(0, 0, 0, 0, tone(9000, 2)),
        "pc8_to_s44": file_run_seed(1, 4, 2, 3, tone(3000, 1)),
        "wav_to_aiff_24": file_run_seed(4, 1, 0, 8, wav),
        "wav_cut_to_flac": file_run_seed(4, 2, 0, 0,
                                         wav_header(2, 44100, 16, 8000) +
                                         tone(400, 2)),
        "wav_refused": file_run_seed(4, 0, 0, 0, b"RIFF\x10\0\0\0WAVEjunk"),
        "aiff_to_p16": file_run_seed(6, 3, 0, 0,
                                     aiff(comm(1, 100, 16, 22050),
                                          tone(100, 2))),
        "m22_band_limited": file_run_seed(7, 0, 0, 11, tone(5000, 2)),
        "s44_volume_rate": file_run_seed(0, 0, 6, 5, tone(5000, 2)),
    }
    flac = flac_file(2, 44100, 16, 3000)
    if flac is not None:
        seeds["flac_to_wav"] = file_run_seed(5, 0, 0, 0, flac)
        seeds["flac_cut_to_flac"] = file_run_seed(5, 2, 0, 0,
                                                  flac[:len(flac) // 2])
    return seeds


def regression_seeds(target):
    folder = os.path.join(os.path.dirname(os.path.abspath(__file__)),
                          "regressions", target)
    seeds = {}
    if os.path.isdir(folder):
        for name in sorted(os.listdir(folder)):
            if name.endswith(".hex"):
                with open(os.path.join(folder, name)) as f:
                    seeds[name[:-4]] = bytes.fromhex("".join(f.read().split()))
    return seeds


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_seeds.py OUTDIR")
    out = sys.argv[1]
    targets = {
        "options_fuzz": options_seeds(),
        "paths_fuzz": paths_seeds(),
        "wav_header_fuzz": wav_header_seeds(),
        "engine_fuzz": engine_seeds(),
        "engine_equivalence_fuzz": engine_equivalence_seeds(),
        "band_limited_fuzz": band_limited_seeds(),
        "whole_run_fuzz": whole_run_seeds(),
        "flac_input_fuzz": flac_input_seeds(),
        "sndfile_input_fuzz": sndfile_input_seeds(),
        "aiff_header_fuzz": aiff_header_seeds(),
        "tags_fuzz": tags_seeds(),
        "file_run_fuzz": file_run_seeds(),
        "layout_check_fuzz": layout_check_seeds(),
    }
    for target, seeds in targets.items():
        folder = os.path.join(out, target)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        seeds.update(regression_seeds(target))
        for name, data in seeds.items():
            with open(os.path.join(folder, name), "wb") as f:
                f.write(data)


if __name__ == "__main__":
    main()
