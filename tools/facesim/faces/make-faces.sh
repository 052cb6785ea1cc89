#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Writes the face files the simulator reads: one per chosen face, its landmarks fitted once
# by dlib's predictor. Usage: make-faces.sh PATH/TO/facesim-landmarks
# The choice: different people, near-frontal, mouth closed or nearly so (a neutral face).
set -euo pipefail
tool=$1
here=$(dirname "$0")
photos=/usr/share/doc/libdlib19.1/examples
face() { "$tool" "$1" "$photos/$2" "$3" "$4" "$here/$1.txt"; }
face 01-bald-guys-17   faces/bald_guys.jpg                    959  468
face 02-bald-guys-13   faces/bald_guys.jpg                   1188 1118
face 03-bald-guys-1    faces/bald_guys.jpg                    145  130
face 04-john-savage    johns/John_Savage/000290_01099090.jpg   79   47
face 05-john-shimkus   johns/John_Shimkus/000388_03227773.jpg  78   49
face 06-john-simm      johns/John_Simm/000288_00470387.jpg     63   55
