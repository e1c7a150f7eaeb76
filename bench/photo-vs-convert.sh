#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# A photo read and written back as hiding in it does (photo_bench copy: the samples
# read, the rows compressed anew, the file synced and put in place) against
# ImageMagick's convert of the same PNG file, alternating the two, for a 12-megapixel
# photo; then the peak memory of each, and of the reader on a 64-megapixel photo
# against its samples. The photos are a MATE background scaled up, with noise such as
# a camera's sensor leaves.
# Usage: bench/photo-vs-convert.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
rounds="${2:-5}"
bench="$build/bench/photo_bench"
convert=/usr/bin/convert # not a stand-in elsewhere on the path
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

background=/usr/share/backgrounds/mate/nature/Wood.jpg
"$convert" "$background" -resize '4000x3000!' -attenuate 0.4 +noise Gaussian "$work/12mp.png"
"$convert" "$background" -resize '8000x8000!' -attenuate 0.4 +noise Gaussian "$work/64mp.png"

source "$root/bench/pairs.sh"
pair "12 MP: photo read and written" "$rounds" "$bench copy $work/12mp.png $work/out.png" \
    "$convert $work/12mp.png $work/convert.png"
printf '12 MP files: %s bytes written back, %s by convert, %s the photo\n' \
    "$(stat -c %s "$work/out.png")" "$(stat -c %s "$work/convert.png")" \
    "$(stat -c %s "$work/12mp.png")"
for size in 12mp 64mp; do
    ours=$(/usr/bin/time -f %M "$bench" copy "$work/$size.png" "$work/out.png" 2>&1 >/dev/null | tail -1)
    theirs=$(/usr/bin/time -f %M "$convert" "$work/$size.png" "$work/convert.png" 2>&1 >/dev/null | tail -1)
    samples=$(($("$convert" "$work/$size.png" -format '%w * %h' info:) * 3 / 1024))
    awk -v n="$size" -v o="$ours" -v t="$theirs" -v s="$samples" \
        'BEGIN { printf "%s peak: %7.1f MiB, convert %7.1f MiB; samples %7.1f MiB (%.2f x)\n",
                 n, o / 1024, t / 1024, s / 1024, o / s }'
done
