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


# A file is stored with its name and the name's length besides what a text costs.
MESSAGE_NAME = "m"
FILE_EXTRA = 1 + len(MESSAGE_NAME)


def photo_terms(program, cover, work):
    """The default payload in bits per value and the bytes a text costs besides its
    own, from `capacity --photo --json` on the cover and on its top half: the
    bytes that fit at the default are values x payload / 8 less the overhead."""
    grey = greyimage.read(cover)
    half = os.path.join(work, "half.png")
    greyimage.write(half, grey[: grey.shape[0] // 2])
    whole, top = photo_capacity(program, cover), photo_capacity(program, half)
    values = grey.size - grey[: grey.shape[0] // 2].size
    payload = round(8 * (whole["capacity"] - top["capacity"]) / values, 3)
    overhead = int(grey.size * payload / 8) - whole["capacity"]
    return payload, overhead, whole


def hide_photo(program, cover, payload, overhead, rng, work):
    """A random file of the payload's size (less the overhead of a text and the
    file's name) hidden in the cover by the photo way; the stego picture as grey
    values, and any warning."""
    grey = greyimage.read(cover)
    size = int(payload * grey.size / 8) - overhead - FILE_EXTRA
    if size < 1:
        raise Refused(f"{payload} bits per value leave no room beside {overhead} bytes")
    message = os.path.join(work, MESSAGE_NAME)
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
