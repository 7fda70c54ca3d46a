# Recipe of the menu music "stratosphere", sourced by assets/build: a calm loop of
# sixteen chords, four seconds each (64 s), with a slow pentatonic bell melody and a
# long reverb. `music_stratosphere OUT` writes the WAV of one seamless loop with
# MUSIC_EDGE seconds of the loop's own end before it and of its start after it: the
# looping channel skips that much at both ends of the file, so the edges the encoder
# pads with silence are never heard and the jump back lands on the same sample.

MUSIC_EDGE=0.05
MUSIC_CHORD_SECONDS=4
MUSIC_TAIL=8

# Chords as semitones from A4, around middle C (phone speakers hardly play lower):
# Cmaj9, Am7, Fmaj7, G6 without its third; each gets its root an octave down as bass.
MUSIC_CHORDS=(
  "-9 -5 -2 2 5"
  "-12 -9 -5 -2 0"
  "-16 -12 -9 -5 0"
  "-14 -7 -2 0 5"
)
MUSIC_MELODY_NOTES=(3 5 7 10 12 15 17 19)

music_stratosphere() {
  local out=$1 bars=16 parts=() i j
  local loop; loop=$((bars * MUSIC_CHORD_SECONDS))
  for ((i = 0; i < bars; i++)); do
    local voices=() p
    for p in ${MUSIC_CHORDS[i % 4]}; do voices+=(sine "%$p" triangle "%$p"); done
    syn "$T/chord$i.wav" 6.5 "${voices[@]}" triangle "%$(( ${MUSIC_CHORDS[i % 4]%% *} - 12 ))" -- \
      remix - tremolo 0.25 15 lowpass 1400 fade q 1.8 6.5 3.2
    sox "$T/chord$i.wav" "$T/chordp$i.wav" pad $((i * MUSIC_CHORD_SECONDS))
    parts+=(-v 1 "$T/chordp$i.wav")
  done
  # Melody: one bell on most beats, chosen by a fixed linear congruential sequence.
  local seed=12345 t=0 n=0
  for ((j = 0; j < loop; j++)); do
    seed=$(( (seed * 1103515245 + 12345) % 2147483648 ))
    (( (seed >> 16) % 5 < 2 )) && continue
    local note=${MUSIC_MELODY_NOTES[(seed >> 20) % ${#MUSIC_MELODY_NOTES[@]}]}
    bell "$T/mel$n.wav" 2.4 "$note"
    sox "$T/mel$n.wav" "$T/melp$n.wav" pad "$j"
    parts+=(-v 0.22 "$T/melp$n.wav"); n=$((n + 1))
  done
  sox -m "${parts[@]}" "$T/dry.wav"
  sox "$T/dry.wav" "$T/long.wav" pad 0 "$MUSIC_TAIL"
  sox "$T/long.wav" "$T/full.wav" reverb 70 50 100 100 10
  # Fold what rings on past the loop's end back onto its start: the loop is circular.
  sox "$T/full.wav" "$T/body.wav" trim 0 "$loop"
  sox "$T/full.wav" "$T/tail.wav" trim "$loop"
  sox -m -v 1 "$T/body.wav" -v 1 "$T/tail.wav" "$T/circle.wav"
  sox "$T/circle.wav" "$T/head.wav" trim 0 "$MUSIC_EDGE"
  sox "$T/circle.wav" "$T/end.wav" trim "-$MUSIC_EDGE"
  sox "$T/end.wav" "$T/circle.wav" "$T/head.wav" "$out"
}
