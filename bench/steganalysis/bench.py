#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Hides random messages in the covers with each embedder at each payload, runs
every detector on covers and stego pictures, and prints a Markdown table of the
detection errors, the payload estimates and the goals. Run it through `run`."""

import argparse
import hashlib
import json
import multiprocessing
import os
import re
import sys
import tempfile
import time

import numpy as np

import baselines
import ensemble
import greyimage
import kvistra
import spam
import structural

PAYLOADS = (0.02, 0.05, 0.1, 0.2, 0.4)
# Bump when a detector or an embedder changes what it computes.
RESULTS_VERSION = 1
SEED = 20240611
GOAL_UNDETECTED = 0.45  # the classifier's P_E at Kvistra's default payload
GOAL_CAUGHT = 0.05  # LSB replacement at 0.4 by a detector made for it
CHECK_PM1 = 0.25  # +-1 at 0.4 by the classifier: "fairly well"
CHECK_CHI = 0.1  # LSB replacement from the first row at 0.4 by the chi-square attack
SPREAD = 95  # a cover's own estimates reach this percentile

EMBEDDERS = {
    "lsb-replacement": "LSB replacement, random positions",
    "lsb-replacement-start": "LSB replacement from the first row",
    "lsb-matching": "+-1 (LSB matching), random positions",
    "kvistra-photo": "Kvistra photo way (`hide --photo`)",
    "kvistra-noise": "Kvistra noise picture (`hide --cover`)",
    "kvistra-noise-adapt": "Kvistra noise picture (`hide --cover --adapt`)",
}
DETECTORS = ("spam", "rs", "spa", "chi")
TITLES = {"spam": "SPAM + FLD ensemble", "rs": "RS", "spa": "SPA", "chi": "chi-square"}


def log(text):
    print(text, file=sys.stderr, flush=True)


def measure(grey):
    """Every detector's input for one picture: 686 SPAM features, then the RS and
    SPA payload estimates and the chi-square attack's written share."""
    return np.concatenate([spam.features(grey),
                           [structural.rs_estimate(grey), structural.spa_estimate(grey),
                            structural.chi_square_share(grey)]])


WIDTH = spam.FEATURES + 3


class Job:
    """What a worker needs to make one embedder's stego versions of a cover."""

    def __init__(self, embedder, program, overhead, folder):
        self.embedder = embedder
        self.program = program
        self.overhead = overhead
        self.folder = folder

    def stego(self, cover, grey, payload, rng, work):
        """The stego picture, and the warning the program gave ('' for none)."""
        if self.embedder == "lsb-replacement":
            return baselines.lsb_replacement(grey, payload, rng), ""
        if self.embedder == "lsb-replacement-start":
            return baselines.lsb_replacement(grey, payload, rng, sequential=True), ""
        if self.embedder == "lsb-matching":
            return baselines.lsb_matching(grey, payload, rng), ""
        if self.embedder == "kvistra-photo":
            return kvistra.hide_photo(self.program, cover, payload, self.overhead, rng, work)
        adapt = self.embedder == "kvistra-noise-adapt"
        return kvistra.hide_noise(self.program, cover, payload, rng, work, adapt)

    def __call__(self, task):
        index, name = task
        cover = os.path.join(self.folder, name)
        grey = greyimage.read(cover)
        rows = np.full((len(PAYLOADS), WIDTH), np.nan)
        notes = []
        embedder_id = list(EMBEDDERS).index(self.embedder)
        with tempfile.TemporaryDirectory(prefix="kvistra-stego-") as work:
            for k, payload in enumerate(PAYLOADS):
                rng = np.random.default_rng([SEED, index, embedder_id, k])
                try:
                    stego, warning = self.stego(cover, grey, payload, rng, work)
                    rows[k] = measure(stego)
                    if warning:
                        notes.append(("warned", payload, warning))
                except kvistra.Refused as refusal:
                    notes.append(("refused", payload, str(refusal)))
        return index, rows, notes


def measure_cover(task):
    index, folder, name = task
    return index, measure(greyimage.read(os.path.join(folder, name)))


def cached(path, compute):
    if os.path.exists(path):
        with np.load(path, allow_pickle=False) as stored:
            return {k: stored[k] for k in stored.files}
    result = compute()
    np.savez(path + ".tmp.npz", **result)
    os.replace(path + ".tmp.npz", path)
    return result


def file_digest(path):
    digest = hashlib.sha256()
    with open(path, "rb") as f:
        for block in iter(lambda: f.read(1 << 20), b""):
            digest.update(block)
    return digest.hexdigest()[:12]


def run_covers(pool, folder, covers, results):
    def compute():
        rows = np.zeros((len(covers), WIDTH))
        tasks = [(i, folder, c["file"]) for i, c in enumerate(covers)]
        for i, row in pool.imap_unordered(measure_cover, tasks, chunksize=4):
            rows[i] = row
        return {"rows": rows}

    return cached(os.path.join(results, "covers.npz"), compute)["rows"]


def run_embedder(pool, job, covers, results, tag):
    def compute():
        started = time.time()
        rows = np.full((len(covers), len(PAYLOADS), WIDTH), np.nan)
        notes = []
        tasks = [(i, c["file"]) for i, c in enumerate(covers)]
        chunk = 1 if job.embedder.startswith("kvistra") else 4
        for done, (i, stego_rows, cover_notes) in enumerate(
                pool.imap_unordered(job, tasks, chunksize=chunk), 1):
            rows[i] = stego_rows
            notes += [(kind, f"{job.embedder}, {covers[i]['file']} at {p}: {text}")
                      for kind, p, text in cover_notes]
            if done % 50 == 0:
                log(f"  {job.embedder}: {done}/{len(covers)} covers, {time.time() - started:.0f} s")
        return {"rows": rows, "notes": np.array(notes, dtype=str).reshape(-1, 2)}

    return cached(os.path.join(results, f"{job.embedder}-{tag}.npz"), compute)


def percentile_row(values):
    return float(np.mean(values)), float(np.percentile(values, SPREAD))


def analyse(cover_rows, stego_rows, train, seed):
    """P_E of every detector and the structural estimates' means for one embedder
    at one payload; pairs whose stego picture could not be made are left out.

    The classifier is trained on one set of photographs and tested on the other,
    then the other way round, and its P_E is the mean of the two: with few
    photographs, which of them land in the test set moves P_E by several
    hundredths. The structural detectors learn nothing: their P_E is taken over
    every cover."""
    made = ~np.isnan(stego_rows[:, 0])
    out = {"made": int(made.sum())}
    halves = [train & made, ~train & made]
    if min(h.sum() for h in halves) < 4:
        return out
    errors = []
    for fold, (learn, judge) in enumerate((halves, halves[::-1])):
        classifier = ensemble.Ensemble(cover_rows[learn, :spam.FEATURES],
                                       stego_rows[learn, :spam.FEATURES],
                                       np.random.default_rng(seed + [fold]))
        errors.append(ensemble.detection_error(classifier.score(cover_rows[judge, :spam.FEATURES]),
                                               classifier.score(stego_rows[judge, :spam.FEATURES])))
    out["spam"] = float(np.mean(errors))
    out["spam_folds"] = errors
    for k, name in enumerate(("rs", "spa", "chi")):
        column = spam.FEATURES + k
        out[name] = ensemble.detection_error(cover_rows[made, column], stego_rows[made, column])
        out[name + "_mean"] = float(np.mean(stego_rows[made, column]))
    return out


def fmt(value, digits=3):
    return "–" if value is None or (isinstance(value, float) and np.isnan(value)) else \
        f"{value:.{digits}f}"


def report_header(say, manifest, covers, selection, program_note, default, overhead, train,
                  minutes):
    packages = ", ".join(f"{p} {v}" for p, v in manifest["settings"]["packages"].items())
    photos = len({c["photo"] for c in covers})
    factors = sorted({c["factor"] for c in covers})
    say("# Steganalysis bench\n")
    say(f"- Covers: {len(covers)} grey 512 x 512 crops ({selection}) of {photos} photographs "
        f"from the Debian packages {packages}; downscaled by {' or '.join(map(str, factors))} "
        f"(Lanczos) until no JPEG block grid is measurable; split by photograph into "
        f"{int(train.sum())} for training and {int((~train).sum())} for testing.")
    say(f"- Program: {program_note}.")
    if overhead is not None:
        say(f"- Photo way: every text costs {overhead} bytes besides its own, a file "
            f"{kvistra.FILE_EXTRA} more for its name; the messages are files of random bytes, "
            f"payload x values / 8 bytes in all with those.")
    say(f"- Default payload of the photo way: {fmt(default) if default else 'not known'} "
        "bits per colour value.")
    say("- P_E = min over thresholds of (P_FA + P_MD) / 2. The SPAM classifier is trained "
        "on the training set and tested on the test set, then the other way round: its P_E "
        "is the mean of the two (each in the last column). RS, SPA and chi-square learn "
        "nothing: their P_E and mean estimates are over every cover.")
    say(f"- Run time {minutes:.1f} min (what was cached is not counted again).\n")


def report_spread(say, cover_rows):
    """The covers' own estimates; returns each detector's (mean, percentile)."""
    say("## Covers: the structural detectors' own spread\n")
    say(f"| detector | mean estimate | {SPREAD}th percentile |")
    say("|---|---|---|")
    spread = {}
    for k, name in enumerate(("rs", "spa", "chi")):
        spread[name] = percentile_row(cover_rows[:, spam.FEATURES + k])
        say(f"| {TITLES[name]} | {fmt(spread[name][0])} | {fmt(spread[name][1])} |")
    say("")
    say("RS and SPA estimate the payload in bits per value; the chi-square attack, the "
        "share of the picture written from the first row.\n")
    return spread


def report_table(say, outcome, covers):
    say("## Detection error and estimates\n")
    say("| embedder | payload | made | P_E SPAM | P_E RS | P_E SPA | P_E chi² | "
        "mean RS | mean SPA | mean chi² | SPAM each way |")
    say("|---|---|---|---|---|---|---|---|---|---|---|")
    for embedder, by_payload in outcome.items():
        for payload, o in by_payload.items():
            say(f"| {EMBEDDERS[embedder]} | {payload} | {o['made']}/{len(covers)} | "
                + " | ".join(fmt(o.get(d)) for d in DETECTORS) + " | "
                + " | ".join(fmt(o.get(d + "_mean")) for d in ("rs", "spa", "chi")) + " | "
                + " / ".join(fmt(e) for e in o.get("spam_folds", [])) + " |")
    say("")


def report_goals(say, outcome, spread, default, program_note):
    say("## Goals\n")
    say("| goal | result | |")
    say("|---|---|---|")

    def goal(text, value, met):
        say(f"| {text} | {value} | {'met' if met else 'not met'} |")

    lsb = outcome.get("lsb-replacement", {}).get(0.4)
    if lsb:
        for d in ("rs", "spa"):
            goal(f"LSB replacement at 0.4 caught by {TITLES[d]}: P_E ≤ {GOAL_CAUGHT}",
                 f"P_E {fmt(lsb.get(d))}", lsb.get(d, 1) <= GOAL_CAUGHT)
    start = outcome.get("lsb-replacement-start", {}).get(0.4)
    if start:
        goal(f"LSB replacement from the first row at 0.4 caught by chi-square: P_E ≤ "
             f"{CHECK_CHI}", f"P_E {fmt(start.get('chi'))}", start.get("chi", 1) <= CHECK_CHI)
    pm1 = outcome.get("lsb-matching", {}).get(0.4)
    if pm1:
        goal(f"+-1 at 0.4 caught fairly well by the SPAM classifier: P_E ≤ {CHECK_PM1}",
             f"P_E {fmt(pm1.get('spam'))}", pm1.get("spam", 1) <= CHECK_PM1)

    photo = outcome.get("kvistra-photo")
    if not photo:
        say("\nPhoto way: not measured (" + program_note + ").")
        return
    if default is not None:
        nearest = min(PAYLOADS, key=lambda p: abs(p - default))
        met, text = photo_goals(photo[nearest], spread)
        note = "" if abs(nearest - default) < 1e-9 else f" (measured at {nearest})"
        goal(f"photo way at its default payload {fmt(default)}{note}: SPAM P_E ≥ "
             f"{GOAL_UNDETECTED}, RS, SPA and chi-square means within the covers' "
             f"{SPREAD}th percentile", text, met)
    safe = [p for p in PAYLOADS if photo_goals(photo[p], spread)[0]]
    under = [p for p in PAYLOADS if all(q in safe for q in PAYLOADS if q <= p)]
    say("")
    say("Photo way, every payload against the same goals: "
        + "; ".join(f"{p}: {'met' if p in safe else 'not met'}" for p in PAYLOADS) + ".")
    say(f"Largest payload up to which every goal is met: "
        f"{under[-1] if under else 'none of those measured'} bits per colour value.")


def report_notes(say, notes):
    """Refusals one by one (the first ten); warnings, which are about a cover,
    once per kind with the covers that drew them."""
    refused = [text for kind, text in notes if kind == "refused"]
    if refused:
        say(f"\n## Refused: {len(refused)}\n")
        for text in refused[:10]:
            say(f"- {text}")
        if len(refused) > 10:
            say(f"- ... and {len(refused) - 10} more")
    kinds = {}
    for kind, text in notes:
        if kind == "warned":
            where, warning = text.split(": ", 1)
            embedder, cover = where.split(", ")[:2]
            # the cover's path in quotes differs from one cover to the next
            key = (embedder, re.sub(r'"[^"]*"', '"…"', warning))
            kinds.setdefault(key, set()).add(cover.split(" ")[0])
    if kinds:
        say("\n## Warnings\n")
        for (embedder, warning), covers in sorted(kinds.items()):
            listed = ", ".join(sorted(covers)[:8]) + (", ..." if len(covers) > 8 else "")
            say(f"- {embedder}, {len(covers)} covers: {warning} ({listed})")


def photo_goals(o, spread):
    """Whether one payload of the photo way meets the goals, and what was found."""
    if "spam" not in o:
        return False, f"only {o['made']} stego pictures made"
    met = o["spam"] >= GOAL_UNDETECTED and all(
        o[d + "_mean"] <= spread[d][1] for d in ("rs", "spa", "chi"))
    text = (f"P_E {fmt(o['spam'])}; means RS {fmt(o['rs_mean'])}, SPA {fmt(o['spa_mean'])}, "
            f"chi² {fmt(o['chi_mean'])}")
    return met, text


def select(covers, quick):
    """Every cover, or in quick mode the first two of each photograph."""
    if not quick:
        return covers
    taken = {}
    chosen = []
    for c in covers:
        if taken.get(c["photo"], 0) < 2:
            taken[c["photo"]] = taken.get(c["photo"], 0) + 1
            chosen.append(c)
    return chosen


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--covers", required=True)
    parser.add_argument("--cache", required=True)
    parser.add_argument("--program", required=True)
    parser.add_argument("--quick", action="store_true")
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("--default-payload", type=float)
    parser.add_argument("--photo-overhead", type=int)
    parser.add_argument("--embedders", default=",".join(EMBEDDERS))
    args = parser.parse_args()
    started = time.time()

    with open(os.path.join(args.covers, "manifest.json")) as f:
        manifest = json.load(f)
    covers = select(manifest["covers"], args.quick)
    selection = "quick: two of each photograph" if args.quick else "all"
    train = np.array([c["split"] == "train" for c in covers])
    results = os.path.join(args.cache, "results", os.path.basename(args.covers.rstrip("/")),
                           f"v{RESULTS_VERSION}-{'quick' if args.quick else 'all'}")
    os.makedirs(results, exist_ok=True)

    wanted = [e for e in args.embedders.split(",") if e]
    unknown = [e for e in wanted if e not in EMBEDDERS]
    if unknown:
        sys.exit(f"unknown embedders: {', '.join(unknown)}")
    program = os.path.abspath(args.program)
    default, overhead, tag = args.default_payload, args.photo_overhead, "none"
    if os.access(program, os.X_OK):
        tag = file_digest(program)
        program_note = f"{args.program} ({kvistra.program_version(program)}, sha256 {tag})"
        if "kvistra-photo" in wanted and not kvistra.has_photo_way(program):
            program_note += ", which has no `hide --photo` yet"
            wanted.remove("kvistra-photo")
        if "kvistra-photo" in wanted:
            with tempfile.TemporaryDirectory() as work:
                payload, text_overhead, answer = kvistra.photo_terms(
                    program, os.path.join(args.covers, covers[0]["file"]), work)
            default = payload if default is None else default
            overhead = text_overhead if overhead is None else overhead
            program_note += (f"; `capacity --photo --json` on the first cover says "
                             f"`{json.dumps(answer)}`")
    else:
        program_note = f"{args.program} not found: Kvistra's own ways not measured"
        wanted = [e for e in wanted if not e.startswith("kvistra")]

    outcome, notes = {}, []
    with multiprocessing.Pool(args.jobs) as pool:
        log(f"measuring {len(covers)} covers")
        cover_rows = run_covers(pool, args.covers, covers, results)
        for embedder in wanted:
            log(f"embedding with {embedder}")
            own_tag = tag if embedder.startswith("kvistra") else "python"
            if embedder == "kvistra-photo":
                own_tag += f"-o{overhead}"
            job = Job(embedder, program, overhead, args.covers)
            stored = run_embedder(pool, job, covers, results, own_tag)
            notes += [tuple(note) for note in stored["notes"]]
            outcome[embedder] = {}
            for k, payload in enumerate(PAYLOADS):
                outcome[embedder][payload] = analyse(
                    cover_rows, stored["rows"][:, k], train,
                    [SEED, list(EMBEDDERS).index(embedder), k])
    lines = []
    report_header(lines.append, manifest, covers, selection, program_note, default, overhead,
                  train, (time.time() - started) / 60)
    spread = report_spread(lines.append, cover_rows)
    report_table(lines.append, outcome, covers)
    report_goals(lines.append, outcome, spread, default, program_note)
    report_notes(lines.append, notes)
    print("\n".join(lines))


if __name__ == "__main__":
    main()
