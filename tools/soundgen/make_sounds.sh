#!/usr/bin/env bash
# make_sounds.sh - synthesises every sound the program ships and writes its engine sound sets.
#
# Output: Data/*.wav (mono, 22050 Hz, 16 bit; the ceremony music 11025 Hz) and Data/*.PPS. Not part of the build; the
# output is committed. Needs sox. Run from anywhere:
#   bash tools/soundgen/make_sounds.sh
#
# Engine loops are exactly 0.5 s long and every periodic part of them has a whole number of
# cycles in that time (even frequencies in Hz), so they loop without a click. Each loop is
# "recorded" at the rpm its sound set gives as WAV_RPM_i: the blender plays it at 22050 Hz when
# the engine turns at that speed and pitches it in proportion to the speed otherwise.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../../Data}
mkdir -p "$out"
R=(-r 22050 -c 1 -b 16)

gen() {  # gen <file> <sox effects and synth arguments...>
    local f=$1; shift
    sox -n "${R[@]}" "$out/$f" "$@"
}
mix() {  # mix <file> <part files...>: sums equal-length parts, peak at -1 dB
    local f=$1; shift
    sox -m "$@" "${R[@]}" "$out/$f" norm -1
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
part() {  # part <name> <sox synth arguments...>: a piece in the temporary folder
    local f=$1; shift
    sox -n "${R[@]}" "$tmp/$f" "$@"
}

# ---- Interface sounds --------------------------------------------------------------------
gen Dummy.wav trim 0 0.02                                        # silence: the "no sound" slot
gen ht_sw1.wav synth 0.025 whitenoise highpass 2500 fade 0 0.025 0.022 vol 0.8
gen ht_sw2.wav synth 0.03 whitenoise bandpass 1800 600 fade 0 0.03 0.027 vol 0.9
gen ht_pb1.wav synth 0.04 sine 1200 synth whitenoise amod fade 0 0.04 0.035 vol 0.7
gen ht_pb2.wav synth 0.05 sine 800 synth whitenoise amod fade 0 0.05 0.045 vol 0.7
gen Pip1.wav synth 0.08 sine 1000 fade 0.005 0.08 0.02 vol 0.6
gen Pip4.wav synth 0.12 sine 1500 fade 0.005 0.12 0.03 vol 0.6
gen Pip5.wav synth 0.12 sine 700 fade 0.005 0.12 0.03 vol 0.6
gen Pip6.wav synth 0.06 sine 2000 fade 0.005 0.06 0.02 vol 0.6
# A bell: a few inharmonic partials decaying over a second.
part d1a.wav synth 1.2 sine 1320 fade q 0.002 1.2 1.15
part d1b.wav synth 1.2 sine 3170 fade q 0.002 0.6 0.58 pad 0 0.6
mix Ding1.wav "$tmp/d1a.wav" "$tmp/d1b.wav"
part d2a.wav synth 1.2 sine 990 fade q 0.002 1.2 1.15
part d2b.wav synth 1.2 sine 2480 fade q 0.002 0.6 0.58 pad 0 0.6
mix Ding2.wav "$tmp/d2a.wav" "$tmp/d2b.wav"
# Camera shutter: two clicks.
part c1.wav synth 0.03 whitenoise highpass 3000 fade 0 0.03 0.025 pad 0 0.09
part c2.wav synth 0.03 whitenoise bandpass 2000 800 fade 0 0.03 0.025 pad 0.09 0
mix camera.wav "$tmp/c1.wav" "$tmp/c2.wav"

# ---- Impacts -----------------------------------------------------------------------------
gen Crash1.wav synth 0.8 brownnoise lowpass 1200 fade q 0.002 0.8 0.75 vol 0.9
gen Crash2.wav synth 0.6 pinknoise lowpass 2500 fade q 0.002 0.6 0.55 vol 0.8
gen Crash3.wav synth 1.0 brownnoise synth sine amod 9 lowpass 900 fade q 0.002 1.0 0.95 vol 0.9
gen Touch1.wav synth 0.15 brownnoise lowpass 400 fade q 0.002 0.15 0.13 vol 0.9
# Blades striking: a rattle of clacks that dies away.
gen crash_rotor1.wav synth 0.7 whitenoise synth square amod 28 bandpass 1500 900 fade q 0.002 0.7 0.6 vol 0.7
gen crash_rotor2.wav synth 0.9 whitenoise synth square amod 19 bandpass 1100 700 fade q 0.002 0.9 0.8 vol 0.7

# ---- Arcade game -------------------------------------------------------------------------
gen AST_Alien1.wav synth 0.5 square 440 synth sine fmod 6 vol 0.4
gen AST_Alien2.wav synth 0.5 square 880 synth sine fmod 11 vol 0.4
gen AST_Explosion1.wav synth 0.7 brownnoise fade q 0.002 0.7 0.65
gen AST_Explosion2.wav synth 0.5 pinknoise lowpass 1500 fade q 0.002 0.5 0.45
gen AST_Explosion3.wav synth 0.9 brownnoise lowpass 600 fade q 0.002 0.9 0.85
gen AST_Game1.wav synth 0.1 square 110 vol 0.5
gen AST_Game2.wav synth 0.1 square 98 vol 0.5
# The game's intro: a sweep rising through the five seconds of the flight up, over a pulsing
# minor chord, fading into the jump.
part ia.wav synth 5 sine 110:1760 vol 0.5 fade q 0.3 5 1.2
part ib.wav synth 5 square 55:220 vol 0.25 lowpass 900 fade q 0.5 5 1.5
part ic.wav synth 5 sine 220 synth sine amod 6 vol 0.3 fade q 1 5 2
part id.wav synth 5 sine 261.6 synth sine amod 6 vol 0.25 fade q 1 5 2
part ie.wav synth 5 sine 329.6 synth sine amod 6 vol 0.2 fade q 1 5 2
mix Intro-AST.wav "$tmp/ia.wav" "$tmp/ib.wav" "$tmp/ic.wav" "$tmp/id.wav" "$tmp/ie.wav"

# ---- The training ceremony ---------------------------------------------------------------
# Music at 11025 Hz: it has nothing above 3 kHz, and half the rate keeps Data/ small.
chord() {  # chord <name> <seconds> <waveform> <Hz...>: the notes summed, soft attack and release
    local f=$1 d=$2 w=$3; shift 3
    local notes=() i=0
    for hz in "$@"; do
        sox -n -r 11025 -c 1 -b 16 "$tmp/n${i}_$f" synth "$d" "$w" "$hz" vol 0.3 fade q 0.04 "$d" 0.3
        notes+=("$tmp/n${i}_$f"); i=$((i + 1))
    done
    sox -m "${notes[@]}" "$tmp/$f"
}
# The congratulation: a brass-like fanfare over ten seconds, C - F - G - C, the last chord held.
chord f1.wav 1.5 sawtooth 130.8 261.6 329.6 392.0
chord f2.wav 1.5 sawtooth 174.6 349.2 440.0 523.3
chord f3.wav 1.5 sawtooth 196.0 392.0 493.9 587.3
chord f4.wav 5.5 sawtooth 130.8 261.6 329.6 392.0 523.3
sox "$tmp/f1.wav" "$tmp/f2.wav" "$tmp/f3.wav" "$tmp/f4.wav" -r 11025 -c 1 -b 16 "$out/Intro-NW.wav" \
    lowpass 2500 fade q 0 10 3 norm -1
# The credits: a slow arpeggio of soft chords for 24 s (the credits scroll for 35), then silence.
arp=()
k=0
for c in "261.6 329.6 392.0" "220.0 261.6 329.6" "174.6 220.0 261.6" "196.0 246.9 293.7"; do
    for rep in 1 2; do
        for hz in $c; do
            sox -n -r 11025 -c 1 -b 16 "$tmp/a$k.wav" synth 1 triangle "$hz" vol 0.5 fade q 0.02 1 0.6
            arp+=("$tmp/a$k.wav"); k=$((k + 1))
        done
    done
done
sox "${arp[@]}" -r 11025 -c 1 -b 16 "$out/Intro-MC.wav" fade q 1 24 4 norm -3

# ---- Engine loops ------------------------------------------------------------------------
loop() {  # loop <file> <fundamental Hz> <noise level> [<second tone Hz> <its level>]
    local f=$1 hz=$2 noise=$3
    part "l1_$f" synth 0.5 sawtooth "$hz" vol 0.45
    part "l2_$f" synth 0.5 square "$((hz * 2))" vol 0.15
    part "l3_$f" synth 0.5 pinknoise vol "$noise"
    local parts=("$tmp/l1_$f" "$tmp/l2_$f" "$tmp/l3_$f")
    if [ $# -ge 5 ]; then
        part "l4_$f" synth 0.5 sine "$4" vol "$5"
        parts+=("$tmp/l4_$f")
    fi
    mix "$f" "${parts[@]}"
}

# Glow two-stroke: one firing per revolution. 3000 rpm = 50 Hz, 11400 rpm = 190 Hz.
loop VUZ21_idle.wav 50 0.25
loop VUZ21_high.wav 190 0.3
# Starter whine rising into the first firings; stop: the last firings slowing to nothing.
gen VUZ21_start.wav synth 1.2 sawtooth 30:60 vol 0.5 fade q 0.05 1.2 0.1
gen VUZ21_stop.wav synth 0.8 sawtooth 50:12 vol 0.5 fade q 0 0.8 0.6

# Turbine: compressor whine over the roar of the exhaust. Loops at 40000 and 100000 rpm.
part j0a.wav synth 0.5 brownnoise vol 0.5
part j0b.wav synth 0.5 sine 1334 vol 0.2
mix Jet1_idle.wav "$tmp/j0a.wav" "$tmp/j0b.wav"
part j1a.wav synth 0.5 pinknoise vol 0.5
part j1b.wav synth 0.5 sine 3334 vol 0.15
mix Jet1_high.wav "$tmp/j1a.wav" "$tmp/j1b.wav"
gen Jet1_start.wav synth 2.5 sine 300:1334 synth brownnoise mix vol 0.4 fade q 0.3 2.5 0.3
gen Jet1_stop.wav synth 2.5 sine 1334:200 synth brownnoise mix vol 0.4 fade q 0 2.5 1.5

# Brushless motor at 10000 rpm: the propeller's buzz (two blades, 334 Hz) and the winding
# whine of seven pole pairs (1166 Hz).
part m0a.wav synth 0.5 sawtooth 334 vol 0.35
part m0b.wav synth 0.5 sine 1166 vol 0.2
part m0c.wav synth 0.5 pinknoise vol 0.1
mix Motor1_loop.wav "$tmp/m0a.wav" "$tmp/m0b.wav" "$tmp/m0c.wav"

# Helicopter main rotor at 1500 rpm: two blades slap at 50 Hz through a whoosh, with the
# drive train's whine.
part h0a.wav synth 0.5 pinknoise synth sine amod 50 vol 0.5
part h0b.wav synth 0.5 square 50 vol 0.15
part h0c.wav synth 0.5 sine 900 vol 0.08
mix Heli1_loop.wav "$tmp/h0a.wav" "$tmp/h0b.wav" "$tmp/h0c.wav"

# ---- Sound sets --------------------------------------------------------------------------
pps() {  # pps <set name> <file 0> <file 1> <rpm 0> <rpm 1> <max rpm> <cross 01> <bw 01>
         #     <start file> <stop file> <start overlap s> <stop overlap s> <tracker rate> <vol at min throttle>
    cat > "$out/$1.PPS" <<PPS
// Engine sound set "$1", written by tools/soundgen/make_sounds.sh.
.SOUND_POWER_PLANT
{
  .WAV_FILE_0 "$2"
  .WAV_FILE_1 "$3"
  .WAV_FILE_2 ""
  .WAV_FILE_3 ""
  .WAV_RPM_0 $4
  .WAV_RPM_1 $5
  .WAV_RPM_2 0
  .WAV_RPM_3 0
  .MAX_RPM $6
  .WAV_VOL_0 1
  .WAV_VOL_1 1
  .WAV_VOL_2 0
  .WAV_VOL_3 0
  .CROSS_RPM_01 $7
  .CROSS_RPM_12 0
  .CROSS_RPM_23 0
  .CROSS_BW_01 $8
  .CROSS_BW_12 0
  .CROSS_BW_23 0
  .WAV_START_FILE "$9"
  .WAV_STOP_FILE "${10}"
  .WAV_START_VOL 1
  .WAV_STOP_VOL 1
  .TIME_START_OVERLAP_IDLE ${11}
  .TIME_STOPOVERLAP_IDLE ${12}
  .TRACKER_VOLUME_VELOCITY ${13}
  .VOLUME_AT_MIN_THROTTLE ${14}
}
PPS
}
pps Vavu-VUZ21 VUZ21_idle.wav VUZ21_high.wav 3000 11400 18000 6500 1500 VUZ21_start.wav VUZ21_stop.wav 0.3 0.3 2 0.4
pps Jet-1 Jet1_idle.wav Jet1_high.wav 40000 100000 130000 70000 15000 Jet1_start.wav Jet1_stop.wav 1 1 0.5 0.5
pps Motor-1 Motor1_loop.wav "" 10000 0 30000 0 0 "" "" 0 0 4 0.3
pps Heli-1 Heli1_loop.wav "" 1500 0 3000 0 0 "" "" 0 0 1 0.6
echo "sounds written to $out"
