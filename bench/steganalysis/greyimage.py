# SPDX-License-Identifier: GPL-3.0-or-later
"""Grey pictures as the bench reads them, and a measure of JPEG block traces."""

import numpy as np
from PIL import Image

# ITU-R BT.601 luma, as JPEG files and most steganalysis data sets use.
LUMA = np.array([0.299, 0.587, 0.114])


def luma(rgb):
    """Float luma of a float RGB array (a grey picture keeps its values)."""
    return rgb @ LUMA


def read(path):
    """A picture file as 8-bit grey: colour pictures by their luma, rounded."""
    with Image.open(path) as picture:
        if picture.mode == "L":
            return np.asarray(picture, dtype=np.uint8).copy()
        rgb = np.asarray(picture.convert("RGB"), dtype=np.float64)
    return np.clip(np.rint(luma(rgb)), 0, 255).astype(np.uint8)


def write(path, pixels):
    Image.fromarray(pixels, "L").save(path)


def _phase_ratio(grey, period):
    """How far the strongest column (or row) phase of PERIOD stands out: the mean
    absolute difference across it over the mean across the other phases."""
    best = 0.0
    for axis in (0, 1):
        profile = np.abs(np.diff(grey.astype(np.float64), axis=axis)).mean(axis=1 - axis)
        usable = len(profile) // period * period
        phases = profile[:usable].reshape(-1, period).mean(axis=0)
        strongest = phases.argmax()
        rest = np.delete(phases, strongest).mean()
        best = max(best, phases[strongest] / rest if rest > 0 else 1.0)
    return best


def blockiness(grey, period):
    """A block grid of PERIOD pixels against periods that no grid has: near 1 when
    there is none, 1.2 to 2 for a JPEG photograph at period 8."""
    control = max(_phase_ratio(grey, period + 1), _phase_ratio(grey, period + 3))
    return _phase_ratio(grey, period) / control
