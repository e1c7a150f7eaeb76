# SPDX-License-Identifier: GPL-3.0-or-later
"""Kvistra's own ways of hiding, run through kvistra-cli on a cover file."""

import json
import os
import string
import subprocess

import numpy as np

import greyimage

# Noise pictures carry text; letters and digits are in every set they draw from.
_TEXT = np.frombuffer((string.ascii_letters + string.digits).encode(), dtype=np.uint8)


class Refused(Exception):
    """kvistra-cli would not hide the message; the text is its first line."""


def _warning(done):
    """The first line of a warning kvistra-cli gave while it went on, or ''."""
    return next((line for line in done.stderr.splitlines() if line.startswith("Varning")), "")


def _run(arguments):
    done = subprocess.run(arguments, capture_output=True, text=True)
    if done.returncode != 0:
        lines = (done.stderr or done.stdout).strip().splitlines() or [f"exit {done.returncode}"]
        raise Refused(lines[0])
    return done


def has_photo_way(program):
    done = subprocess.run([program, "hide", "--help"], capture_output=True, text=True)
    return "--photo" in done.stdout


def program_version(program):
    done = subprocess.run([program, "--version"], capture_output=True, text=True)
    return done.stdout.strip() or "unknown"


def photo_capacity(program, cover):
    """What `capacity --photo --json` says about a cover, as a dictionary."""
    return json.loads(_run([program, "capacity", "--photo", cover, "--json"]).stdout)


def _find(answer, names):
    for name in names:
        if name in answer:
            return answer[name]
    return None


def photo_overhead(answer):
    """The bytes every hidden message costs beyond its own, from a capacity answer:
    named outright, or what the default payload holds less the bytes it says fit."""
    overhead = _find(answer, ("overhead_bytes", "overhead"))
    if overhead is not None:
        return int(overhead)
    values = _find(answer, ("colour_values", "values", "samples"))
    payload = _find(answer, ("default_payload", "payload"))
    fits = _find(answer, ("default_bytes", "bytes"))
    if None in (values, payload, fits):
        raise ValueError("capacity --photo --json names no overhead: " + json.dumps(answer))
    return int(values * payload / 8 - fits)


def default_payload(answer):
    payload = _find(answer, ("default_payload", "payload"))
    return None if payload is None else float(payload)


def hide_photo(program, cover, payload, overhead, rng, work):
    """A random message of the payload's size (less the overhead) hidden in the
    cover by the photo way; the stego picture as grey values, and any warning."""
    grey = greyimage.read(cover)
    size = int(payload * grey.size / 8) - overhead
    if size < 1:
        raise Refused(f"{payload} bits per value leave no room beside {overhead} bytes")
    message = os.path.join(work, "m")
    with open(message, "wb") as out:
        out.write(rng.integers(0, 256, size, dtype=np.uint8).tobytes())
    passphrase = os.path.join(work, "passphrase")
    with open(passphrase, "w") as out:
        out.write("bench passphrase %d\n" % rng.integers(1 << 30))
    stego = os.path.join(work, "stego.png")
    done = _run([program, "hide", "--photo", cover, "--out", stego, "--file", message,
                 "--passphrase-file", passphrase, "--allow-detectable"])
    return greyimage.read(stego), _warning(done)


def hide_noise(program, cover, payload, rng, work, adapt):
    """A random text of payload x values / 8 characters written by the noise
    picture's way over the cover (from the key position, or from the corner with
    adapt); the result as grey values (its luma: the picture comes back in
    colour), and any warning."""
    values = greyimage.read(cover).size
    message = os.path.join(work, "text")
    with open(message, "wb") as out:
        out.write(rng.choice(_TEXT, max(1, int(payload * values / 8))).tobytes())
    stego = os.path.join(work, "noise.png")
    done = _run([program, "hide", "--cover", cover, "--out", stego, "--message-file", message]
                + (["--adapt"] if adapt else []))
    return greyimage.read(stego), _warning(done)
