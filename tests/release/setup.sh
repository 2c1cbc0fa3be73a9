#!/usr/bin/env bash
# setup/install as a user who is not root: it names the packages it
# lacks and the one line to run, with sudo where the machine has it and
# with su where it has not (a minimal Debian has no sudo).
source "$(dirname "$0")/common.sh"
copy="$scratch/setup"
cp -r "$source/setup" "$copy"
echo "none no-such-package-for-dicer" >> "$copy/packages"
# A PATH of the tools the script needs, an id that says another user, and
# with or without a sudo.
bin="$scratch/bin"
mkdir -p "$bin"
for tool in bash dirname grep dpkg dpkg-query; do
  ln -s "$(command -v "$tool")" "$bin/$tool"
done
printf '#!/bin/sh\necho 1000\n' > "$bin/id"
chmod +x "$bin/id"
line() { env PATH="$bin" bash "$copy/install" none 2>&1 && fail "setup/install succeeded without the package"; }
said=$(line || true)
grep -qxF "  su -c 'apt-get update && apt-get install -y --no-install-recommends no-such-package-for-dicer'" <<< "$said" ||
  fail "without sudo, setup/install says: $said"
printf '#!/bin/sh\nexit 1\n' > "$bin/sudo"
chmod +x "$bin/sudo"
said=$(line || true)
grep -qxF "  sudo sh -c 'apt-get update && apt-get install -y --no-install-recommends no-such-package-for-dicer'" <<< "$said" ||
  fail "with sudo, setup/install says: $said"
echo "setup/install names the line to run, with sudo or with su"
