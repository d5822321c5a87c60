#!/bin/bash
# Builds the store file parser's fuzz target with clang's libFuzzer and runs it over the committed
# seed corpus from a fixed seed for a fixed number of inputs, so that every run tries the same
# inputs. Inputs may be as large as a real store file with deep keys (1 MiB), and any one input
# that takes longer than 10 s counts as a hang. New inputs go to the build directory, never the
# corpus, and are cleared first.
#   run_reg_file_fuzz.sh SOURCE_ROOT BUILD_DIR RUNS
set -euo pipefail
root=$1 out=$2 runs=$3
rm -rf "$out/found"
mkdir -p "$out/found"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -I "$root" \
  "$root/tests/fuzz/reg_file_parser_fuzz.cpp" \
  "$root/store/reg_file_format.cpp" "$root/store/reg_tree.cpp" "$root/store/key_path.cpp" \
  "$root/store/wine_registry_file.cpp" "$root/store/registry_rules.cpp" "$root/text/utf.cpp" \
  -o "$out/reg_file_parser_fuzz"
"$out/reg_file_parser_fuzz" -seed=1 -runs="$runs" -timeout=10 -rss_limit_mb=2048 -max_len=1048576 \
  -print_final_stats=1 -artifact_prefix="$out/" "$out/found" "$root/tests/fuzz/corpus/reg_file"
