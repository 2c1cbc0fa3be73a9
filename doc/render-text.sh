#!/usr/bin/env bash
# Renders the manual page as the plain text that the Windows download
# carries (UTF-8, CR LF line ends), to standard output. After a change to
# dicer.1: doc/render-text.sh > doc/dicer.txt
set -euo pipefail
MANWIDTH=80 groff -man -Tutf8 -P-cbou -rLL=78n "$(dirname "$0")/dicer.1" | sed 's/$/\r/'
