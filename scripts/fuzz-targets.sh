# The fuzz targets and their seed corpora, one "target corpus" pair a line; sourced by
# scripts/sanitize.sh and scripts/fuzz-long.sh.
FUZZ_TARGETS=(
  "ScoreFileFuzzer fuzz/corpus/score"
  "MciCommandFuzzer fuzz/corpus/mci"
  "MidiFileFuzzer fuzz/corpus/midi"
  "CdImageFuzzer fuzz/corpus/cd"
  "WaveFileFuzzer fuzz/corpus/wave"
)
# Inputs up to 4 KiB: room for a disc image's sector and a short sound file.
FUZZ_FLAGS=(-max_len=4096 -timeout=10 -rss_limit_mb=2048 -print_final_stats=1)
