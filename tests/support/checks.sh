# Shared by the shell checks (release/, windows/): a scratch directory that
# goes when the check ends, failing with a word, the tools a check needs,
# and what a build directory's cache holds.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# need tool package: the check cannot run without the tool, which the
# package holds.
need() {
  command -v "$1" > /dev/null || fail "$1 is missing (Debian: apt-get install $2)"
}

# cached build NAME: the value of NAME in the build directory's cache.
cached() {
  sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"
}
