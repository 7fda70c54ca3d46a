# Recipes of the sound effects, sourced by assets/build. Each function `fx_NAME` writes
# the raw sound to the WAV file $1 (mono, 44.1 kHz); the build then trims, normalises
# every sound to its level in FX_LEVELS and encodes it. Pitches are semitones from A4
# (sox's "%n"), so chords read as music: %3 = C5, %7 = E5, %10 = G5, %15 = C6.
#
# Helpers write into $T, the build's scratch folder.

SR=44100

# syn OUT SECONDS SYNTH-ARGS... [; effects after a literal "--"]
syn() {
  local out=$1 dur=$2; shift 2
  local gen=() fx=()
  while (($#)); do [[ $1 == -- ]] && { shift; fx=("$@"); break; }; gen+=("$1"); shift; done
  sox -R -n -r $SR -c 1 -b 32 -e floating-point "$out" synth "$dur" "${gen[@]}" "${fx[@]}"
}

# minus A B: A - B in seconds, for fade lengths.
minus() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.4f", a - b}'; }

# bell OUT SECONDS PITCH: a struck bell with two quieter upper partials.
bell() {
  syn "$1" "$2" sine "%$3" sine "%$(( $3 + 19 ))" sine "%$(( $3 + 24 ))" -- remix 1v0.7 2v0.2 3v0.1 fade l 0.002 "$2" "$(minus "$2" 0.003)"
}

# ring IN OUT SECONDS REVERB-ARGS...: lets IN ring out for SECONDS in a room.
ring() {
  local in=$1 out=$2 tail=$3; shift 3
  sox "$in" "$T/ring.wav" pad 0 "$tail"
  sox "$T/ring.wav" "$out" reverb "$@"
}

# fit IN OUT SECONDS: pads with silence or cuts to exactly SECONDS, fading the last 20 ms.
fit() {
  local len; len=$(soxi -D "$1")
  if awk -v l="$len" -v s="$3" 'BEGIN{exit !(l < s)}'; then
    sox "$1" "$T/fit.wav" pad 0 "$(minus "$3" "$len")"
  else
    sox "$1" "$T/fit.wav" trim 0 "$3"
  fi
  sox "$T/fit.wav" "$2" fade 0 "$3" 0.02
}

# brass OUT SECONDS PITCH: a soft horn, sawtooth through a low-pass filter.
brass() {
  local release; release=$(awk -v d="$2" 'BEGIN{r = d * 0.6; if (r > 0.15) r = 0.15; printf "%.4f", r}')
  syn "$1" "$2" sawtooth "%$3" sawtooth "%$(( $3 + 12 ))" -- remix 1v0.8 2v0.2 lowpass 2200 fade q 0.03 "$2" "$release"
}

# pluck OUT SECONDS PITCH
pluck() { syn "$1" "$2" pluck "%$3" -- fade l 0 "$2" "$(minus "$2" 0.001)"; }

# seq OUT STEP FILE...: starts each file STEP seconds after the previous one and mixes them.
seq_mix() {
  local out=$1 step=$2; shift 2
  local i=0 parts=()
  for f in "$@"; do
    sox "$f" "$T/seq_$i.wav" pad "$(awk -v i=$i -v s="$step" 'BEGIN{printf "%.4f", i*s}')"
    parts+=("-v" "1" "$T/seq_$i.wav"); i=$((i + 1))
  done
  if ((i == 1)); then cp "$T/seq_0.wav" "$out"; else sox -m "${parts[@]}" "$out"; fi
}

# clicky OUT SECONDS FREQ: a short wooden knock.
knock() { syn "$1" "$2" pluck "$3" -- highpass 400 fade l 0 "$2" "$(minus "$2" 0.001)"; }

fx_click() { knock "$1" 0.05 2400; }

fx_toggle() {
  knock "$T/a.wav" 0.04 2000; knock "$T/b.wav" 0.05 2900
  seq_mix "$1" 0.045 "$T/a.wav" "$T/b.wav"
}

fx_pling() {
  bell "$T/a.wav" 0.09 14; bell "$T/b.wav" 0.36 19
  sox "$T/a.wav" "$T/b.wav" "$1"
}

fx_pling-multi() {
  local files=() p i=0
  for p in 19 22 17 24 21 26; do bell "$T/m$i.wav" 0.35 $p; files+=("$T/m$i.wav"); i=$((i + 1)); done
  seq_mix "$1" 0.055 "${files[@]}"
}

fx_found-diff() {
  bell "$T/a.wav" 0.14 10; bell "$T/b.wav" 0.42 15
  seq_mix "$1" 0.09 "$T/a.wav" "$T/b.wav"
}

fx_wildcard-used() {
  local files=() p i=0
  for p in 15 19 22 27 31 34 39 43; do bell "$T/w$i.wav" 0.3 $p; files+=("$T/w$i.wav"); i=$((i + 1)); done
  seq_mix "$T/arp.wav" 0.04 "${files[@]}"
  sox "$T/arp.wav" "$T/trem.wav" tremolo 14 40
  ring "$T/trem.wav" "$T/wet.wav" 0.3 40 50 60
  fit "$T/wet.wav" "$1" 0.75
}

fx_sproing() {
  # A spring: the pitch wobbles around a rising glide and the wobble dies down.
  local bends
  bends=$(awk 'BEGIN{ for (i = 0; i < 12; i++) { c = (i % 2 ? -1 : 1) * 420 * (1 - i/14); printf "%s%.3f,%d,0.04", (i ? " " : ""), (i ? 0 : 0.0), c } }')
  syn "$T/a.wav" 0.52 triangle 380-640 -- fade l 0.005 0.52 0.3
  # bend shifts the sound by its analysis window; cut that lead-in away again.
  # shellcheck disable=SC2086
  sox "$T/a.wav" "$1" bend $bends silence 1 0.0005 -45d
}

fx_error() {
  syn "$T/a.wav" 0.12 square 147 square 156 -- remix 1v0.5 2v0.5 lowpass 1600 fade q 0.005 0.12 0.03
  seq_mix "$1" 0.16 "$T/a.wav" "$T/a.wav"
}

fx_tick-tock() {
  # Ticks and tocks twice a second for the last three seconds of a level.
  knock "$T/tick.wav" 0.06 2600; knock "$T/tock.wav" 0.06 1500
  local files=() i
  for i in 0 1 2 3 4 5; do
    if ((i % 2)); then files+=("$T/tock.wav"); else files+=("$T/tick.wav"); fi
  done
  seq_mix "$T/tt.wav" 0.5 "${files[@]}"
  fit "$T/tt.wav" "$1" 3.0
}

# drrr N: a ratchet that counts the rest time into the score, 0.3125 s per step.
drrr() {
  local d; d=$(awk -v n="$2" 'BEGIN{printf "%.4f", n * 0.3125}')
  syn "$1" "$d" sine "700-$((900 + 150 * $2))" square amod 45 -- highpass 300 fade 0.005 "$d" 0.02
}
fx_drrr-1() { drrr "$1" 1; }
fx_drrr-2() { drrr "$1" 2; }
fx_drrr-3() { drrr "$1" 3; }
fx_drrr-4() { drrr "$1" 4; }
fx_drrr-5() { drrr "$1" 5; }

# whoosh OUT SECONDS LOW HIGH CENTS: filtered noise that swells, with its pitch bent
# (bend's lead-in of silence is cut away again).
whoosh() {
  local d=$2
  syn "$1" "$d" pinknoise -- sinc "$3-$4" fade p "$(awk -v d="$d" 'BEGIN{print d*0.3}')" "$d" "$(awk -v d="$d" 'BEGIN{print d*0.7}')" bend "0,$5,$(awk -v d="$d" 'BEGIN{print d*0.9}')" silence 1 0.0005 -60d
}
fx_quick-swish() { whoosh "$1" 0.22 800 5000 700; }
fx_swish() { whoosh "$1" 0.16 1500 7000 500; }
fx_woosh() { whoosh "$1" 0.55 250 3000 -600; }

fx_paper-rip() {
  syn "$T/a.wav" 0.26 whitenoise square amod 70 -- gain -8 highpass 1200 lowpass 7000 tremolo 37 80 fade 0.01 0.26 0.08 bend 0,500,0.22 silence 1 0.0005 -45d
  cp "$T/a.wav" "$1"
}

fx_level-start() {
  pluck "$T/a.wav" 0.12 3; pluck "$T/b.wav" 0.12 7; pluck "$T/c.wav" 0.12 10; bell "$T/d.wav" 0.45 15
  seq_mix "$1" 0.08 "$T/a.wav" "$T/b.wav" "$T/c.wav" "$T/d.wav"
}

fx_level-won() {
  local files=() p i=0
  for p in 3 7 10 15; do pluck "$T/n$i.wav" 0.3 $p; files+=("$T/n$i.wav"); i=$((i + 1)); done
  bell "$T/n$i.wav" 0.8 15; files+=("$T/n$i.wav")
  seq_mix "$T/arp.wav" 0.09 "${files[@]}"
  syn "$T/chord.wav" 0.8 triangle %3 triangle %7 triangle %10 -- remix - fade q 0.02 0.8 0.6
  sox "$T/chord.wav" "$T/chord2.wav" pad 0.4
  sox -m "$T/arp.wav" -v 0.6 "$T/chord2.wav" "$T/won.wav"
  fit "$T/won.wav" "$1" 1.2
}

fx_level-lost() {
  local files=() p i=0
  for p in -2 -3 -4; do
    syn "$T/l$i.wav" 0.3 triangle "%$p" -- lowpass 1800 tremolo 6 30 fade q 0.01 0.3 0.08
    files+=("$T/l$i.wav"); i=$((i + 1))
  done
  syn "$T/l$i.wav" 0.75 triangle %-5 -- lowpass 1500 tremolo 5 45 fade q 0.01 0.75 0.45
  files+=("$T/l$i.wav")
  seq_mix "$1" 0.3 "${files[@]}"
}

fx_rank-top() {
  brass "$T/a.wav" 0.16 -2; brass "$T/b.wav" 0.16 3; brass "$T/c.wav" 0.16 7; brass "$T/d.wav" 1.0 10
  seq_mix "$T/f.wav" 0.14 "$T/a.wav" "$T/b.wav" "$T/c.wav" "$T/d.wav"
  bell "$T/e.wav" 1.0 15; sox "$T/e.wav" "$T/e2.wav" pad 0.42
  sox -m "$T/f.wav" -v 0.7 "$T/e2.wav" "$T/g.wav"
  ring "$T/g.wav" "$T/wet.wav" 0.4 30 50 50
  sox "$T/wet.wav" "$T/top.wav" fade 0 1.6 0.3
  fit "$T/top.wav" "$1" 1.6
}

fx_rank-good() {
  local files=() p i=0
  for p in 7 10 14 19; do bell "$T/g$i.wav" 0.7 $p; files+=("$T/g$i.wav"); i=$((i + 1)); done
  seq_mix "$T/a.wav" 0.1 "${files[@]}"
  ring "$T/a.wav" "$T/wet.wav" 0.3 25 50 40
  sox "$T/wet.wav" "$T/good.wav" fade 0 1.05 0.3
  fit "$T/good.wav" "$1" 1.05
}

fx_rank-bad() {
  syn "$T/a.wav" 0.32 sawtooth %-7 -- lowpass 900 tremolo 7 35 fade q 0.02 0.32 0.1
  syn "$T/b.wav" 0.6 sawtooth %-9 -- lowpass 700 tremolo 5 50 fade q 0.02 0.6 0.4
  seq_mix "$1" 0.34 "$T/a.wav" "$T/b.wav"
}

# The album is complete: ten seconds of fanfare while the music pauses.
fx_album-full() {
  local files=() p i=0
  # call: G4 G4 G4 C5, then E5 G5 and a long C6 over a C major chord
  for p in -2 -2 -2 3; do brass "$T/c$i.wav" 0.22 $p; files+=("$T/c$i.wav"); i=$((i + 1)); done
  seq_mix "$T/call.wav" 0.2 "${files[@]}"
  brass "$T/e.wav" 0.4 7; brass "$T/g.wav" 0.4 10; brass "$T/top.wav" 2.6 15
  sox "$T/call.wav" "$T/e.wav" "$T/g.wav" "$T/top.wav" "$T/line.wav"
  syn "$T/pad.wav" 4.2 sawtooth %-9 sawtooth %-5 sawtooth %-2 sawtooth %3 -- remix - lowpass 1200 fade q 0.3 4.2 1.6
  sox "$T/pad.wav" "$T/pad2.wav" pad 1.6
  # a cascade of bells while the chord rings
  files=(); i=0
  for p in 15 19 22 27 22 19 15 19 22 27 31 34; do bell "$T/b$i.wav" 0.9 $p; files+=("$T/b$i.wav"); i=$((i + 1)); done
  seq_mix "$T/bells.wav" 0.18 "${files[@]}"
  sox "$T/bells.wav" "$T/bells2.wav" pad 4.4
  # closing chord, soft
  syn "$T/end.wav" 3.2 triangle %3 triangle %7 triangle %10 triangle %15 -- remix - fade q 0.05 3.2 2.4
  sox "$T/end.wav" "$T/end2.wav" pad 6.8
  sox -m -v 1 "$T/line.wav" -v 0.5 "$T/pad2.wav" -v 0.45 "$T/bells2.wav" -v 0.6 "$T/end2.wav" "$T/mix.wav"
  ring "$T/mix.wav" "$T/wet.wav" 2 35 50 70
  sox "$T/wet.wav" "$T/long.wav" fade 0 10 1.2
  fit "$T/long.wav" "$1" 10
}

# Peak level in dBFS of each sound after normalising: quiet for the frequent small
# sounds and for the dense ones (buzzes, ratchets, horns), whose average loudness is
# high for their peak; louder for the sparse rewards.
declare -A FX_LEVELS=(
  [click]=-6 [toggle]=-6 [swish]=-8 [quick-swish]=-7 [woosh]=-5
  [pling]=-5 [pling-multi]=-4 [found-diff]=-3 [wildcard-used]=-4 [sproing]=-4
  [error]=-8 [tick-tock]=-4 [drrr-1]=-12 [drrr-2]=-12 [drrr-3]=-12 [drrr-4]=-12 [drrr-5]=-12
  [paper-rip]=-5 [level-start]=-3 [level-won]=-2 [level-lost]=-6
  [rank-top]=-4 [rank-good]=-3 [rank-bad]=-6 [album-full]=-2
)
