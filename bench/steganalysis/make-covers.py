#!/usr/bin/python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Cuts the bench's covers from photographs in Debian's wallpaper packages.

Each photograph is turned grey, downscaled by the smallest factor of 2, 3 or 4
after which its JPEG 8 x 8 block grid can no longer be measured, and cut into
512 x 512 crops. Whole photographs go to either the training or the test set.
The result is cached under CACHE/covers-KEY/ (the key names the packages'
versions and every setting here); the folder is printed on standard output.

Usage: make-covers.py CACHE
"""

import concurrent.futures
import hashlib
import json
import math
import os
import subprocess
import sys

import numpy as np
from PIL import Image

import greyimage

CROP = 512
FACTORS = (2, 3, 4)
# A downscaled photograph keeps a trace of its 8 x 8 blocks while the block grid's
# period stands out by more than this against its neighbouring periods.
BLOCKINESS_LIMIT = 1.03
# Neighbouring crops of one photograph overlap by at most half a crop.
MIN_STRIDE = CROP // 2
SETTINGS_VERSION = 1

# Only the packages' photographs: their renders, paintings and drawings are left out.
PHOTOS = {
    "lomiri-wallpapers-16.04": [
        "usr/share/backgrounds/" + name
        for name in (
            "Bridge_by_Sander_Klootwijk.jpg",
            "Dragonfly_by_Bolly.jpg",
            "Picture_0B_by_freespace.jpg",
            "Picture_1A_by_freespace.jpg",
            "Wine_by_Jakkub_Mede.jpg",
            "aitzgorri_by_Aitzol_Berasategi.jpg",
            "analogpattern_by_Peter_Nerlich.jpg",
            "free_by_Peter_Nerlich.jpg",
            "friends_by_Aitzol_Berasategi.jpg",
            "greentock_by_Peter_Nerlich.jpg",
            "life_by_Aitzol_Berasategi.jpg",
            "picosdeeuropa_by_Aitzol_Berasategi.jpg",
            "seeding_by_Clements_Engelhardt.jpg",
            "sunset_by_Aitzol_Berasategi.jpg",
        )
    ],
    "lomiri-wallpapers-20.04": [
        "usr/share/backgrounds/Infinite-Sea_by_Aury88.jpg",
        "usr/share/backgrounds/Kleiber_by_Lukas_Baubkus.jpg",
    ],
    "mate-backgrounds": [
        "usr/share/backgrounds/mate/nature/" + name
        for name in (
            "Aqua.jpg",
            "Blinds.jpg",
            "Dune.jpg",
            "FreshFlower.jpg",
            "Garden.jpg",
            "GreenMeadow.jpg",
            "LadyBird.jpg",
            "RainDrops.jpg",
            "Storm.jpg",
            "TwoWings.jpg",
            "Wood.jpg",
            "YellowFlower.jpg",
        )
    ],
    "lxqt-themes": [
        "usr/share/lxqt/wallpapers/" + name
        for name in (
            "Butterfly-Kenneth-Wimer.jpg",
            "Valendas.png",
            "after-the-rain.jpg",
            "appleflower.png",
            "beam.png",
            "butterfly.png",
            "cloud.png",
            "drop.png",
            "flowers.png",
            "fog.jpg",
            "this-is-not-windows.jpg",
        )
    ],
    "sddm-theme-maldives": ["usr/share/sddm/themes/maldives/background.jpg"],
    "plasma-workspace-wallpapers": [
        f"usr/share/wallpapers/{name}/contents/images/2560x1600.jpg"
        for name in (
            "BytheWater",
            "ColdRipple",
            "ColorfulCups",
            "DarkestHour",
            "EveningGlow",
            "FallenLeaf",
            "Grey",
            "Kite",
            "OneStandsOut",
            "Path",
            "summer_1am",
        )
    ],
}


def log(text):
    print(text, file=sys.stderr, flush=True)


def fetch_package(cache, package):
    """The package's .deb in CACHE/debs (downloaded once) and its version."""
    debs = os.path.join(cache, "debs")
    os.makedirs(debs, exist_ok=True)
    found = sorted(f for f in os.listdir(debs) if f.startswith(package + "_") and f.endswith(".deb"))
    if not found:
        log(f"apt-get download {package}")
        download = ["apt-get", "download", "-q", package]
        if subprocess.run(download, cwd=debs, stdout=subprocess.DEVNULL).returncode != 0:
            # A fresh machine may not have read the package lists yet.
            sudo = [] if os.geteuid() == 0 else ["sudo"]
            subprocess.run(sudo + ["apt-get", "update", "-qq"], check=True)
            subprocess.run(download, cwd=debs, check=True, stdout=subprocess.DEVNULL)
        found = sorted(f for f in os.listdir(debs)
                       if f.startswith(package + "_") and f.endswith(".deb"))
    deb = os.path.join(debs, found[-1])
    version = subprocess.run(["dpkg-deb", "-f", deb, "Version"], check=True, capture_output=True,
                             text=True).stdout.strip()
    return deb, version


def unpack(cache, package, deb, version):
    """The folder the package is unpacked in (dpkg-deb -x, once)."""
    target = os.path.join(cache, "unpacked", f"{package}_{version.replace(':', '%')}")
    done = target + ".done"
    if not os.path.exists(done):
        os.makedirs(target, exist_ok=True)
        subprocess.run(["dpkg-deb", "-x", deb, target], check=True)
        open(done, "w").close()
    return target


def downscale(grey, factor):
    """Lanczos downscaling of a float picture by a whole factor, rounded to 8 bits."""
    height, width = (d - d % factor for d in grey.shape)
    picture = Image.fromarray(grey[:height, :width].astype(np.float32), "F")
    small = picture.resize((width // factor, height // factor), Image.LANCZOS)
    return np.clip(np.rint(np.asarray(small, dtype=np.float64)), 0, 255).astype(np.uint8)


def crop_starts(length):
    """Evenly spread crop starts along one side, at least MIN_STRIDE apart."""
    if length < CROP:
        return []
    count = min(math.ceil(length / CROP), 1 + (length - CROP) // MIN_STRIDE)
    if count == 1:
        return [(length - CROP) // 2]
    return [round(k * (length - CROP) / (count - 1)) for k in range(count)]


def grid_period(factor):
    """The period in pixels of a JPEG block grid after downscaling by FACTOR."""
    return 8 // math.gcd(8, factor)


def cut_photo(path):
    """The photograph's crops at the smallest factor that leaves no block grid."""
    grey = greyimage.luma(np.asarray(Image.open(path).convert("RGB"), dtype=np.float64))
    original = greyimage.blockiness(grey, 8)
    for factor in FACTORS:
        small = downscale(grey, factor)
        after = greyimage.blockiness(small, grid_period(factor))
        if after <= BLOCKINESS_LIMIT:
            break
    else:
        return {"original_blockiness": original, "factor": None, "crops": []}
    crops = [(top, left) for top in crop_starts(small.shape[0]) for left in crop_starts(small.shape[1])]
    return {
        "original_blockiness": original,
        "factor": factor,
        "blockiness": after,
        "crops": [(top, left, small[top:top + CROP, left:left + CROP]) for top, left in crops],
    }


def split_photos(photos, counts):
    """Whole photographs into 'test' and 'train', near half the crops each, by a
    fixed order that does not depend on the photographs' sizes."""
    order = sorted(photos, key=lambda p: hashlib.sha256(p.encode()).hexdigest())
    sizes = {"test": 0, "train": 0}
    split = {}
    for photo in order:
        if counts[photo] == 0:
            continue
        side = "test" if sizes["test"] <= sizes["train"] else "train"
        split[photo] = side
        sizes[side] += counts[photo]
    return split


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__.strip().splitlines()[-1])
    cache = os.path.abspath(sys.argv[1])
    sources = []
    packages = {}
    for package, files in PHOTOS.items():
        deb, version = fetch_package(cache, package)
        packages[package] = version
        root = unpack(cache, package, deb, version)
        sources += [(package, version, f, os.path.join(root, f)) for f in files]

    settings = {"version": SETTINGS_VERSION, "crop": CROP, "factors": FACTORS,
                "limit": BLOCKINESS_LIMIT, "stride": MIN_STRIDE, "packages": packages,
                "photos": [(p, f) for p, _, f, _ in sources]}
    key = hashlib.sha256(json.dumps(settings, sort_keys=True).encode()).hexdigest()[:12]
    folder = os.path.join(cache, f"covers-{key}")
    manifest_path = os.path.join(folder, "manifest.json")
    if os.path.exists(manifest_path):
        print(folder)
        return

    log(f"cutting covers from {len(sources)} photographs into {folder}")
    os.makedirs(folder, exist_ok=True)
    with concurrent.futures.ProcessPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        results = list(pool.map(cut_photo, [path for _, _, _, path in sources]))

    names = [f"{p}/{f}" for p, _, f, _ in sources]
    split = split_photos(names, {n: len(r["crops"]) for n, r in zip(names, results)})
    covers, photos = [], []
    for (package, version, file, _), name, result in zip(sources, names, results):
        photos.append({"package": package, "version": version, "file": file,
                       "original_blockiness": round(result["original_blockiness"], 4),
                       "factor": result["factor"],
                       "blockiness": round(result.get("blockiness", float("nan")), 4),
                       "crops": len(result["crops"])})
        for top, left, pixels in result["crops"]:
            index = len(covers)
            file_name = f"{index:04d}.png"
            Image.fromarray(pixels, "L").save(os.path.join(folder, file_name))
            covers.append({"file": file_name, "photo": name, "split": split[name],
                           "factor": result["factor"], "top": top, "left": left,
                           "crop_blockiness": round(
                               greyimage.blockiness(pixels, grid_period(result["factor"])), 4)})
    manifest = {"settings": settings, "photos": photos, "covers": covers}
    with open(manifest_path + ".tmp", "w") as out:
        json.dump(manifest, out, indent=1)
    os.replace(manifest_path + ".tmp", manifest_path)
    log(f"{len(covers)} covers from {sum(1 for p in photos if p['crops'])} photographs")
    print(folder)


if __name__ == "__main__":
    main()
