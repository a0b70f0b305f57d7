#!/usr/bin/env python3
"""Writes micrograph.png: a made-up, stained-tissue-like bright-field image
(cells with nuclei on a light background, vignetting and sensor noise), so
the program has a sample to open. Deterministic: the same file every run."""
import struct
import sys
import zlib

import numpy as np

W, H = 800, 600
rng = np.random.default_rng(20)

yy, xx = np.mgrid[0:H, 0:W].astype(np.float32)
img = np.empty((H, W, 3), np.float32)
img[...] = (236, 228, 238)  # light background with a faint stain

def blob(cx, cy, rx, ry, angle):
    c, s = np.cos(angle), np.sin(angle)
    dx, dy = xx - cx, yy - cy
    u = (dx * c + dy * s) / rx
    v = (-dx * s + dy * c) / ry
    return np.clip(1.0 - (u * u + v * v), 0.0, 1.0)

for _ in range(45):
    cx, cy = rng.uniform(0, W), rng.uniform(0, H)
    r = rng.uniform(22, 48)
    cell = blob(cx, cy, r * rng.uniform(0.8, 1.3), r * rng.uniform(0.7, 1.1), rng.uniform(0, np.pi))
    m = np.sqrt(cell)[..., None]
    img = img * (1 - 0.55 * m) + 0.55 * m * np.array((214, 150, 196), np.float32)
    nuc = blob(cx + rng.uniform(-6, 6), cy + rng.uniform(-6, 6), r * 0.38, r * 0.3, rng.uniform(0, np.pi))
    n = np.sqrt(nuc)[..., None]
    img = img * (1 - 0.8 * n) + 0.8 * n * np.array((92, 56, 128), np.float32)

r2 = ((xx - W / 2) / (W / 2)) ** 2 + ((yy - H / 2) / (H / 2)) ** 2
img *= (1.0 - 0.18 * r2)[..., None]
img += rng.normal(0, 2.5, img.shape)
data = np.clip(img, 0, 255).astype(np.uint8)

def chunk(kind, payload):
    return struct.pack(">I", len(payload)) + kind + payload + struct.pack(">I", zlib.crc32(kind + payload) & 0xFFFFFFFF)

raw = b"".join(b"\0" + data[y].tobytes() for y in range(H))
png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", W, H, 8, 2, 0, 0, 0)) \
    + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
out = sys.argv[1] if len(sys.argv) > 1 else "micrograph.png"
with open(out, "wb") as f:
    f.write(png)
