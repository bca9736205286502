#!/bin/sh
# Makes the test media with GStreamer's encoders into the folder given.
# Each file is made once; a rerun keeps the files already there.
set -eu
out=$1
mkdir -p "$out"

# encode NAME PIPELINE...: runs the pipeline into NAME unless it exists.
encode() {
    name=$1
    shift
    [ -s "$out/$name" ] && return 0
    gst-launch-1.0 -q "$@" ! filesink location="$out/$name.part" >/dev/null
    mv "$out/$name.part" "$out/$name"
}

# 1000 frames of 1536 bytes at 48 kHz, 384 kbit/s: 1,536,000 bytes, 32 s.
encode tone48.ac3 audiotestsrc samplesperbuffer=1536 num-buffers=1000 \
    ! audio/x-raw,rate=48000,channels=2 ! audioconvert ! avenc_ac3 bitrate=384000

# 1000 frames at 44.1 kHz, 192 kbit/s: frame-size codes 20 and 21 alternate
# (834 and 836 bytes) to keep the rate exact, 835,918 bytes, 34.83 s.
encode tone44.ac3 audiotestsrc samplesperbuffer=1536 num-buffers=1000 \
    ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! avenc_ac3 bitrate=192000

# 1000 frames of 2304 bytes at 32 kHz, 384 kbit/s: 2,304,000 bytes, 48 s.
encode tone32.ac3 audiotestsrc samplesperbuffer=1536 num-buffers=1000 \
    ! audio/x-raw,rate=32000,channels=2 ! audioconvert ! avenc_ac3 bitrate=384000

# E-AC3 from the same tone: 1000 frames of six blocks (1536 samples) each.
# Stereo at 48 kHz, 192 kbit/s: frames of 768 bytes, 768,000 bytes, 32 s.
encode tone48.ec3 audiotestsrc samplesperbuffer=1536 num-buffers=1000 \
    ! audio/x-raw,rate=48000,channels=2 ! audioconvert ! avenc_eac3 bitrate=192000

# Stereo at 48 kHz, 96 kbit/s: frames of 384 bytes, 384,000 bytes, 32 s.
encode tone48-96k.ec3 audiotestsrc samplesperbuffer=1536 num-buffers=1000 \
    ! audio/x-raw,rate=48000,channels=2 ! audioconvert ! avenc_eac3 bitrate=96000

# 5.1 at 48 kHz, 384 kbit/s: frames of 1536 bytes (acmod 7 with LFE),
# 1,536,000 bytes, 32 s.
encode surround48.ec3 audiotestsrc samplesperbuffer=1536 num-buffers=1000 \
    ! audio/x-raw,rate=48000,channels=6,channel-mask=\(bitmask\)0x3f ! audioconvert \
    ! avenc_eac3 bitrate=384000

# Stereo at 44.1 kHz, 192 kbit/s: E-AC3 has no size code, so the encoder
# keeps the rate with frames of 836 bytes and, now and then, one of 834:
# 835,918 bytes, 34.83 s.
encode tone44.ec3 audiotestsrc samplesperbuffer=1536 num-buffers=1000 \
    ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! avenc_eac3 bitrate=192000

# Stereo at 32 kHz, 192 kbit/s: frames of 1152 bytes, 1,152,000 bytes, 48 s.
encode tone32.ec3 audiotestsrc samplesperbuffer=1536 num-buffers=1000 \
    ! audio/x-raw,rate=32000,channels=2 ! audioconvert ! avenc_eac3 bitrate=192000

# White noise, which leaves the encoder no two frames alike: 1125 frames of
# each (copies of them make sources of any length, 8 hours and more, for the
# benchmarks). 48 kHz, 192 kbit/s: frames of 768 bytes, 864,000 bytes, 36 s.
encode noise48.ac3 audiotestsrc wave=white-noise samplesperbuffer=1536 num-buffers=1125 \
    ! audio/x-raw,rate=48000,channels=2 ! audioconvert ! avenc_ac3 bitrate=192000

# 44.1 kHz, 192 kbit/s: frames of 836 and 834 bytes, as the rate needs them,
# 39.18 s.
encode noise44.ac3 audiotestsrc wave=white-noise samplesperbuffer=1536 num-buffers=1125 \
    ! audio/x-raw,rate=44100,channels=2 ! audioconvert ! avenc_ac3 bitrate=192000

# A 4 s Theora video, 160 x 120 at 25 frames a second, without sound.
encode clip.ogv videotestsrc num-buffers=100 ! video/x-raw,width=160,height=120,framerate=25/1 \
    ! theoraenc ! oggmux

# A 4 s film clip with AC3 sound: 160 x 120 VP8 video and 125 AC3 frames of
# 768 bytes (48 kHz, 192 kbit/s) in Matroska. The sound's first frame comes
# first, 526 bytes in, where the frame search would find it: the dialog and
# the command line must refuse the clip as a Matroska file all the same.
# The preview plays it with its picture.
encode clip.mkv audiotestsrc samplesperbuffer=1536 num-buffers=125 ! audio/x-raw,rate=48000,channels=2 \
    ! audioconvert ! avenc_ac3 bitrate=192000 ! ac3parse ! mux. \
    videotestsrc num-buffers=100 ! video/x-raw,width=160,height=120,framerate=25/1 ! vp8enc ! mux. \
    matroskamux name=mux

# White noise for the sources people cut, TV captures above all: a tone
# repeats every few dozen frames, so a cut a few frames off would give the
# same bytes, while every frame of noise is different. The tests build long
# sources from stretches of these. All at 48 kHz unless another sample rate
# is given, 1536 samples (32 ms at 48 kHz) a frame.
# noise NAME ENCODER CHANNELS RATE FRAMES [SAMPLE_RATE]
noise() {
    mask=
    [ "$3" = 6 ] && mask=',channel-mask=(bitmask)0x3f'
    encode "$1" audiotestsrc wave=white-noise samplesperbuffer=1536 num-buffers="$5" \
        ! "audio/x-raw,rate=${6:-48000},channels=$3$mask" ! audioconvert ! "$2" bitrate="$4"
}
# A TV channel's programme, 5.1 at 448 kbit/s: 1500 frames of 1792 bytes,
# 48 s; and its ad breaks, 2.0 at 192 kbit/s: 700 frames of 768 bytes.
# 7 frames of 768 bytes are 3 of 1792.
noise noise51-448.ac3 avenc_ac3 6 448000 1500
noise noise20-192.ac3 avenc_ac3 2 192000 700
# Three recordings joined: 2.0 at 384 kbit/s (1536 bytes a frame) and 5.1
# at 640 kbit/s (2560 bytes), 600 frames each; 5 frames of 1536 bytes are 3
# of 2560.
noise noise20-384.ac3 avenc_ac3 2 384000 600
noise noise51-640.ac3 avenc_ac3 6 640000 600
# The same in E-AC3, frames of the same sizes.
noise noise51-448.ec3 avenc_eac3 6 448000 1500
noise noise20-192.ec3 avenc_eac3 2 192000 700
noise noise20-384.ec3 avenc_eac3 2 384000 600
noise noise51-640.ec3 avenc_eac3 6 640000 600
# For the repair's tests, which follow every unit through damage and
# repair: 400 frames each, 12.8 s at 48 kHz. AC3 2.0 at 384 kbit/s (1536
# bytes a frame) and at 44.1 kHz, 192 kbit/s (834 and 836 bytes); E-AC3 2.0
# at 192 kbit/s (768 bytes), 5.1 at 384 kbit/s (1536 bytes) with 2.0 at
# 96 kbit/s (384 bytes) for a dependent substream, and 2.0 at 44.1 kHz
# (836 bytes, now and then 834).
noise noise48.ac3 avenc_ac3 2 384000 400
noise noise44.ac3 avenc_ac3 2 192000 400 44100
noise noise48.ec3 avenc_eac3 2 192000 400
noise noise51.ec3 avenc_eac3 6 384000 400
noise noise48-96k.ec3 avenc_eac3 2 96000 400
noise noise44.ec3 avenc_eac3 2 192000 400 44100
