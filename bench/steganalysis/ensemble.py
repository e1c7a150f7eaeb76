# SPDX-License-Identifier: GPL-3.0-or-later
"""An ensemble of Fisher linear discriminants on random subspaces (Kodovsky,
Fridrich, Holub), and the detection error P_E.

Each base learner sees a random subset of the features and a bootstrap sample of
the training pictures, taken as cover-stego pairs so that a picture's two
versions never land on different sides; the subspace size is chosen by the error
on the pairs each learner left out. The ensemble's score is its learners' mean
margin, so that P_E can be read at every threshold."""

import numpy as np

SUBSPACES = (25, 50, 100, 200, 300)
SEARCH_LEARNERS = 21
LEARNERS = 51
RIDGE = 1e-6  # relative to the mean within-class variance: pairs are few


def detection_error(cover_scores, stego_scores):
    """P_E = min over thresholds of (P_FA + P_MD) / 2, a higher score meaning stego
    (score > threshold is called stego)."""
    cover = np.sort(np.asarray(cover_scores, dtype=np.float64))
    stego = np.asarray(stego_scores, dtype=np.float64)
    thresholds = np.concatenate([[-np.inf], cover])
    false_alarm = 1 - np.searchsorted(cover, thresholds, side="right") / cover.size
    missed = np.searchsorted(np.sort(stego), thresholds, side="right") / stego.size
    return float(np.min((false_alarm + missed) / 2))


class _Learner:
    def __init__(self, subspace, cover, stego):
        self.subspace = subspace
        c, s = cover[:, subspace], stego[:, subspace]
        scatter = np.cov(c, rowvar=False) + np.cov(s, rowvar=False)
        ridge = RIDGE * max(np.trace(scatter) / len(subspace), 1e-12)
        self.w = np.linalg.solve(scatter + ridge * np.eye(len(subspace)), s.mean(0) - c.mean(0))
        pc, ps = c @ self.w, s @ self.w
        self.threshold = _best_threshold(pc, ps)
        self.scale = max(np.std(np.concatenate([pc, ps])), 1e-12)

    def margin(self, features):
        return (features[:, self.subspace] @ self.w - self.threshold) / self.scale


def _best_threshold(cover_projection, stego_projection):
    values = np.sort(np.concatenate([cover_projection, stego_projection]))
    candidates = (values[:-1] + values[1:]) / 2
    cover = np.sort(cover_projection)
    stego = np.sort(stego_projection)
    errors = (cover.size - np.searchsorted(cover, candidates, side="right")) / cover.size + \
        np.searchsorted(stego, candidates, side="right") / stego.size
    return candidates[np.argmin(errors)]


class Ensemble:
    def __init__(self, cover, stego, rng):
        """Trains on paired rows: stego[i] was made from cover[i]."""
        self.learners = []
        best = None
        for size in (d for d in SUBSPACES if d <= cover.shape[1]):
            learners, oob = self._train(cover, stego, size, SEARCH_LEARNERS, rng)
            if best is None or oob < best[1]:
                best = (size, oob)
        self.subspace = best[0]
        self.learners, self.oob_error = self._train(cover, stego, self.subspace, LEARNERS, rng)

    @staticmethod
    def _train(cover, stego, size, count, rng):
        pairs = cover.shape[0]
        votes = np.zeros((pairs, 2))
        seen = np.zeros(pairs)
        learners = []
        for _ in range(count):
            subspace = np.sort(rng.choice(cover.shape[1], size, replace=False))
            sample = rng.integers(0, pairs, pairs)
            learner = _Learner(subspace, cover[sample], stego[sample])
            learners.append(learner)
            left = np.setdiff1d(np.arange(pairs), sample)
            votes[left, 0] += learner.margin(cover[left]) > 0
            votes[left, 1] += learner.margin(stego[left]) > 0
            seen[left] += 1
        judged = seen > 0
        cover_wrong = votes[judged, 0] > seen[judged] / 2
        stego_wrong = votes[judged, 1] <= seen[judged] / 2
        oob = (cover_wrong.mean() + stego_wrong.mean()) / 2 if judged.any() else 0.5
        return learners, oob

    def score(self, features):
        return np.mean([learner.margin(features) for learner in self.learners], axis=0)
