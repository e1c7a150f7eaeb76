# SPDX-License-Identifier: GPL-3.0-or-later
"""SPAM features (Pevny, Bas, Fridrich): second-order Markov transition
probabilities of the differences between neighbours, truncated to [-T, T], in
eight directions; the four straight and the four diagonal ones averaged apart.
With T = 3 that is 2 x 7^3 = 686 features."""

import numpy as np

T = 3
BINS = 2 * T + 1
FEATURES = 2 * BINS**3


def _transitions(triples):
    """P(third | first, second) over the (first, second, third) codes."""
    counts = np.bincount(triples.reshape(-1), minlength=BINS**3).reshape(BINS * BINS, BINS)
    totals = counts.sum(axis=1, keepdims=True)
    return np.divide(counts, totals, out=np.zeros((BINS * BINS, BINS)), where=totals > 0)


def _codes(d):
    """Differences clipped and shifted to 0 .. BINS - 1."""
    return np.clip(d, -T, T) + T


def _along_rows(x):
    """Triples of consecutive differences x[i, j] - x[i, j + 1] along the rows."""
    d = _codes(x[:, :-1] - x[:, 1:])
    return (d[:, :-2] * BINS + d[:, 1:-1]) * BINS + d[:, 2:]


def _along_diagonals(x):
    """Triples of consecutive differences x[i, j] - x[i + 1, j + 1] down the
    diagonals."""
    d = _codes(x[:-1, :-1] - x[1:, 1:])
    return (d[:-2, :-2] * BINS + d[1:-1, 1:-1]) * BINS + d[2:, 2:]


def features(grey):
    """The 686 SPAM features of an 8-bit grey picture."""
    x = grey.astype(np.int16)
    # Each direction as the first of its kind on a turned or mirrored picture.
    straight = [x, x[:, ::-1], x.T, x.T[:, ::-1]]  # right, left, down, up
    diagonal = [x, x[::-1, ::-1], x[::-1, :], x[:, ::-1]]  # the four diagonals
    f1 = sum(_transitions(_along_rows(v)) for v in straight) / 4
    f2 = sum(_transitions(_along_diagonals(v)) for v in diagonal) / 4
    return np.concatenate([f1.reshape(-1), f2.reshape(-1)])
