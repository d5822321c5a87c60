#!/bin/bash
# Builds the store file parser's fuzz target with clang's libFuzzer and runs it for a while over
# the committed seed corpus. New inputs it finds go to the build directory, never the corpus.
#   run_reg_file_fuzz.sh SOURCE_ROOT BUILD_DIR SECONDS
set -euo pipefail
root=$1 out=$2 seconds=$3
mkdir -p "$out/found"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$root" \
  "$root/tests/fuzz/reg_file_parser_fuzz.cpp" \
  "$root/store/reg_file_format.cpp" "$root/store/reg_tree.cpp" "$root/store/key_path.cpp" \
  -o "$out/reg_file_parser_fuzz"
"$out/reg_file_parser_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
  -print_final_stats=1 -artifact_prefix="$out/" "$out/found" "$root/tests/fuzz/corpus/reg_file"
