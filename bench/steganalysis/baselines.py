# SPDX-License-Identifier: GPL-3.0-or-later
"""The baseline embedders: a payload in bits per value, written at random
positions (or, for the chi-square attack's own case, from the start)."""

import numpy as np


def _positions(rng, size, payload):
    return rng.choice(size, size=int(round(payload * size)), replace=False)


def lsb_replacement(grey, payload, rng, sequential=False):
    """Each carrying value's least significant bit set to a message bit."""
    flat = grey.reshape(-1).copy()
    if sequential:
        where = np.arange(int(round(payload * flat.size)))
    else:
        where = _positions(rng, flat.size, payload)
    bits = rng.integers(0, 2, where.size, dtype=np.uint8)
    flat[where] = (flat[where] & 0xFE) | bits
    return flat.reshape(grey.shape)


def lsb_matching(grey, payload, rng):
    """Uniform +-1: a carrying value whose least significant bit differs from its
    message bit goes one up or one down at random (never out of 0 to 255)."""
    flat = grey.reshape(-1).astype(np.int16)
    where = _positions(rng, flat.size, payload)
    bits = rng.integers(0, 2, where.size)
    differ = where[(flat[where] & 1) != bits]
    step = rng.choice(np.array([-1, 1], dtype=np.int16), differ.size)
    step[flat[differ] == 0] = 1
    step[flat[differ] == 255] = -1
    flat[differ] += step
    return flat.astype(np.uint8).reshape(grey.shape)
