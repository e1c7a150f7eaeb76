# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks of the bench's own parts on small made-up pictures:
/usr/bin/python3 -m unittest discover -s bench/steganalysis"""

import importlib.util
import os
import unittest

import numpy as np

import baselines
import ensemble
import spam
import structural

_spec = importlib.util.spec_from_file_location(
    "make_covers", os.path.join(os.path.dirname(__file__), "make-covers.py"))
make_covers = importlib.util.module_from_spec(_spec)
_spec.loader.exec_module(make_covers)


def photo_like(seed, size=256):
    """A smooth picture with some grain: sums of random waves plus noise."""
    rng = np.random.default_rng(seed)
    y, x = np.mgrid[0:size, 0:size] / size
    picture = 128.0
    for _ in range(6):
        fx, fy, phase = rng.uniform(0.5, 6, 2).tolist() + [rng.uniform(0, 6.3)]
        picture = picture + rng.uniform(10, 30) * np.sin(2 * np.pi * (fx * x + fy * y) + phase)
    picture = picture + rng.normal(0, 2.0, (size, size))
    return np.clip(np.rint(picture), 0, 255).astype(np.uint8)


class DetectionError(unittest.TestCase):
    def test_cases(self):
        cases = [
            ([0, 1, 2], [3, 4, 5], 0.0),  # apart: no error
            ([3, 4, 5], [0, 1, 2], 0.5),  # wrong way round: no better than a guess
            ([1, 2, 3, 4], [1, 2, 3, 4], 0.5),  # alike
            ([0, 1, 2, 5], [3, 4, 6, 7], 0.125),  # one cover above two stegos
        ]
        for cover, stego, expected in cases:
            with self.subTest(cover=cover, stego=stego):
                self.assertAlmostEqual(ensemble.detection_error(cover, stego), expected)


class Embedders(unittest.TestCase):
    def test_changes_and_range(self):
        rng = np.random.default_rng(1)
        for name, grey in [("photo", photo_like(1)), ("black", np.zeros((64, 64), np.uint8)),
                           ("white", np.full((64, 64), 255, np.uint8))]:
            for payload in (0.1, 0.4):
                with self.subTest(picture=name, payload=payload):
                    for embed in (baselines.lsb_replacement, baselines.lsb_matching):
                        stego = embed(grey, payload, rng)
                        diff = stego.astype(int) - grey.astype(int)
                        self.assertLessEqual(np.abs(diff).max(), 1)
                        # about half of the carrying values change
                        share = np.count_nonzero(diff) / grey.size
                        self.assertAlmostEqual(share, payload / 2, delta=0.03)

    def test_sequential_writes_only_the_start(self):
        grey = photo_like(2, 64)
        stego = baselines.lsb_replacement(grey, 0.25, np.random.default_rng(2), sequential=True)
        changed = np.flatnonzero(stego.reshape(-1) != grey.reshape(-1))
        self.assertLess(changed.max(), grey.size // 4)


class StructuralDetectors(unittest.TestCase):
    def test_estimates_follow_lsb_replacement(self):
        for seed in (3, 4):
            grey = photo_like(seed)
            for payload in (0.0, 0.2, 0.5):
                stego = baselines.lsb_replacement(grey, payload, np.random.default_rng(seed)) \
                    if payload else grey
                with self.subTest(seed=seed, payload=payload):
                    self.assertAlmostEqual(structural.rs_estimate(stego), payload, delta=0.05)
                    self.assertAlmostEqual(structural.spa_estimate(stego), payload, delta=0.05)

    def test_plus_minus_one_is_not_read_as_replacement(self):
        grey = photo_like(5)
        stego = baselines.lsb_matching(grey, 0.5, np.random.default_rng(5))
        self.assertLess(structural.rs_estimate(stego), 0.1)
        self.assertLess(structural.spa_estimate(stego), 0.1)

    def test_chi_square_finds_a_message_written_from_the_start(self):
        # Steps of 8 make every pair of values lopsided, as a photograph's are.
        grey = (photo_like(6) // 8 * 8).astype(np.uint8)
        self.assertEqual(structural.chi_square_share(grey), 0.0)
        stego = baselines.lsb_replacement(grey, 0.5, np.random.default_rng(6), sequential=True)
        self.assertAlmostEqual(structural.chi_square_share(stego), 0.5, delta=0.05)


class Spam(unittest.TestCase):
    def test_transition_probabilities(self):
        features = spam.features(photo_like(7, 128))
        self.assertEqual(features.shape, (spam.FEATURES,))
        # Each (first, second) difference pair that occurs gives a distribution.
        sums = features.reshape(2, spam.BINS**2, spam.BINS).sum(axis=2)
        self.assertTrue(np.all(np.isclose(sums, 1) | np.isclose(sums, 0)))

    def test_ramps(self):
        # A ramp along the rows: every difference is -1 to the right, 1 to the left
        # and 0 up and down; diagonally -1 and 1 twice each. A ramp down the columns
        # turns the straight directions round and gives the diagonals 1, -1, -1, 1.
        ramp = np.tile(np.arange(64, dtype=np.uint8), (64, 1))
        cases = [
            ("along rows", ramp, 0, {-1: 0.25, 1: 0.25, 0: 0.5}),
            ("along rows", ramp, 1, {-1: 0.5, 1: 0.5}),
            ("down columns", ramp.T.copy(), 0, {-1: 0.25, 1: 0.25, 0: 0.5}),
            ("down columns", ramp.T.copy(), 1, {-1: 0.5, 1: 0.5}),
        ]
        for name, picture, half, expected in cases:
            with self.subTest(ramp=name, half=half):
                f = spam.features(picture).reshape(2, spam.BINS**2, spam.BINS)[half]
                for d, share in expected.items():
                    c = d + spam.T
                    self.assertAlmostEqual(f[c * spam.BINS + c, c], share)


class Covers(unittest.TestCase):
    def test_crop_starts(self):
        for length in (511, 512, 640, 800, 1000, 1280, 2176, 3014):
            with self.subTest(length=length):
                starts = make_covers.crop_starts(length)
                if length < 512:
                    self.assertEqual(starts, [])
                    continue
                self.assertGreaterEqual(min(starts), 0)
                self.assertLessEqual(max(starts) + 512, length)
                self.assertTrue(all(b - a >= 256 for a, b in zip(starts, starts[1:])))
                # the crops reach both ends whenever more than one fits
                if len(starts) > 1:
                    self.assertEqual((starts[0], starts[-1]), (0, length - 512))

    def test_blockiness_sees_a_block_grid(self):
        from greyimage import blockiness
        grey = photo_like(8).astype(np.float64)
        blocky = grey.copy()
        blocky[:, 7::8] += 6  # a step at every 8th column, as JPEG blocks leave
        self.assertLess(blockiness(grey, 8), 1.05)
        self.assertGreater(blockiness(blocky, 8), 1.2)


if __name__ == "__main__":
    unittest.main()
