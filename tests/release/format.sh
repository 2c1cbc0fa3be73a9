#!/usr/bin/env bash
# Every source follows the project's format (.clang-format).
source "$(dirname "$0")/common.sh"
need clang-format clang-format
cd "$source"
find src tests bench \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run -Werror 2> "$scratch/format.txt" ||
  fail "not formatted (clang-format -i on the files named):
$(grep -o '^[^:]*:[0-9]*' "$scratch/format.txt" | sort -u | head -20)"
echo "every source is formatted"
