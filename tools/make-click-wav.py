#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Synthesises resources/click.wav: a 40 ms click (a decaying 2.5 kHz tick over a short
noise burst), 16-bit mono PCM at 44.1 kHz. Deterministic: the noise has a fixed seed."""
import math
import random
import struct
import sys
import wave

rate = 44100
length = int(rate * 0.040)
random.seed(7)
samples = []
for i in range(length):
    t = i / rate
    envelope = math.exp(-t * 180.0)
    tick = math.sin(2 * math.pi * 2500 * t) * 0.6
    noise = random.uniform(-1.0, 1.0) * 0.4 * math.exp(-t * 600.0)
    samples.append(int(max(-1.0, min(1.0, (tick + noise) * envelope)) * 22000))

out = sys.argv[1] if len(sys.argv) > 1 else "resources/click.wav"
with wave.open(out, "wb") as wav:
    wav.setnchannels(1)
    wav.setsampwidth(2)
    wav.setframerate(rate)
    wav.writeframes(struct.pack("<%dh" % len(samples), *samples))
