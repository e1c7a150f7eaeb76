# SPDX-License-Identifier: GPL-3.0-or-later
"""The structural detectors of LSB replacement, each giving one number per picture
that grows with the message: the Westfeld-Pfitzmann chi-square attack, RS
analysis (Fridrich, Goljan, Du) and sample pairs analysis (Dumitrescu, Wu, Wang).
RS and SPA estimate the payload in bits per value; the chi-square attack, made for
messages written from the start, estimates the share of the picture it fills."""

import numpy as np
from scipy.stats import chi2

# The chi-square attack's scan: prefixes in steps of this share of the picture.
CHI_STEP = 0.01
CHI_LEVEL = 0.5  # a prefix whose p-value stays above this looks written
CHI_MIN_EXPECTED = 5  # pairs of values rarer than this tell the test nothing


def chi_square_p(values):
    """Westfeld and Pfitzmann's p-value that the pairs of values (2k, 2k+1) occur
    equally often, as writing the least significant bits makes them."""
    counts = np.bincount(values, minlength=256).astype(np.float64)
    even, odd = counts[0::2], counts[1::2]
    expected = (even + odd) / 2
    used = expected >= CHI_MIN_EXPECTED
    if used.sum() < 2:
        return 1.0
    statistic = (((even - expected) ** 2)[used] / expected[used]).sum()
    return float(chi2.sf(statistic, used.sum() - 1))


def chi_square_share(grey):
    """The share of the picture, read row by row from the top, before the p-value
    of the prefix first falls below CHI_LEVEL."""
    values = grey.reshape(-1)
    steps = int(round(1 / CHI_STEP))
    for step in range(1, steps + 1):
        end = len(values) * step // steps
        if chi_square_p(values[:end]) < CHI_LEVEL:
            return (step - 1) / steps
    return 1.0


def _flip(values):
    """F1: 0 <-> 1, 2 <-> 3, ..."""
    return values ^ 1


def _shifted_flip(values):
    """F-1: -1 <-> 0, 1 <-> 2, ..."""
    return ((values + 1) ^ 1) - 1


def _regular_singular(x0, x1, x2, x3):
    """The shares of regular and singular groups (x0, x1, x2, x3) under the mask
    0 1 1 0 and under its negative: a group is regular when flipping its masked
    values makes it noisier (the sum of absolute neighbour differences grows),
    singular when smoother."""
    before = np.abs(x1 - x0) + np.abs(x2 - x1) + np.abs(x3 - x2)
    shares = []
    for flip in (_flip, _shifted_flip):
        y1, y2 = flip(x1), flip(x2)
        after = np.abs(y1 - x0) + np.abs(y2 - y1) + np.abs(x3 - y2)
        shares += [np.count_nonzero(after > before) / before.size,
                   np.count_nonzero(after < before) / before.size]
    return shares  # R_M, S_M, R_-M, S_-M


def rs_estimate(grey):
    """RS analysis: the payload from the regular and singular groups of four
    neighbours (along rows and along columns) in the picture and in the picture
    with every least significant bit flipped."""
    height, width = grey.shape
    rows = grey[:, : width // 4 * 4].astype(np.int16).reshape(-1, 4)
    columns = grey[: height // 4 * 4].T.astype(np.int16).reshape(-1, 4)
    groups = np.concatenate([rows, columns]).T.copy()
    r_m, s_m, r_nm, s_nm = _regular_singular(*groups)
    r_m1, s_m1, r_nm1, s_nm1 = _regular_singular(*(groups ^ 1))
    d0, d1 = r_m - s_m, r_m1 - s_m1
    dn0, dn1 = r_nm - s_nm, r_nm1 - s_nm1
    a = 2 * (d1 + d0)
    b = dn0 - dn1 - d1 - 3 * d0
    c = d0 - dn0
    z = _smaller_root(a, b, c)
    return z / (z - 0.5) if z != 0.5 else 1.0


def _smaller_root(a, b, c):
    """The real root of a x^2 + b x + c nearest zero (the vertex when none)."""
    if abs(a) < 1e-12:
        return -c / b if b != 0 else 0.0
    disc = b * b - 4 * a * c
    if disc < 0:
        return -b / (2 * a)
    roots = ((-b + np.sqrt(disc)) / (2 * a), (-b - np.sqrt(disc)) / (2 * a))
    return min(roots, key=abs)


def _spa_classes():
    """For each pair (u, v) with m = floor(v/2) - floor(u/2) >= 0: its trace set
    C_m and the parities of u and v (00, 01, 10, 11), as the index 4 m + class."""
    u, v = np.indices((256, 256))
    m = (v >> 1) - (u >> 1)
    keep = (m >= 0).reshape(-1)
    return keep, (m * 4 + 2 * (u & 1) + (v & 1)).reshape(-1)[keep]


_SPA_KEEP, _SPA_CLASS = _spa_classes()


def spa_estimate(grey):
    """Sample pairs analysis: in pictures the pairs of neighbours whose difference
    is 2m + 1 start at an even value as often as at an odd one; writing least
    significant bits upsets that balance by a known quadratic in the share q of
    changed values. The payload is 2 q."""
    values = grey.astype(np.uint16)
    table = sum(np.bincount(((a << 8) | b).reshape(-1), minlength=65536)
                for a, b in ((values[:, :-1], values[:, 1:]), (values[:-1, :], values[1:, :])))
    table = table.reshape(256, 256)
    table = (table + table.T).reshape(-1)  # each pair in both orders
    counts = np.bincount(_SPA_CLASS, weights=table[_SPA_KEEP], minlength=129 * 4).reshape(-1, 4)
    here, above = counts[:-1], counts[1:]  # C_m and C_m+1 for m >= 0
    d = here[:, 1].sum() - above[:, 2].sum()
    e = (here[:, 0] + here[:, 3]).sum() - (above[:, 0] + above[:, 3]).sum()
    f = here[:, 2].sum() - above[:, 1].sum()
    q = _smaller_root(d + e + f, -(2 * d + e), d)
    return 2 * q
