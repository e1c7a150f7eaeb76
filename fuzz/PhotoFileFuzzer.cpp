// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/FileDescriptor.h"
#include "io/PendingFile.h"
#include "io/PhotoFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

using namespace kvistra;

// The photo written back, unchanged, must read as the same samples, head and tail
// (the header no longer interlaced). Only small photos: a write is slow.
void writeBack(const PhotoFile& photo) {
    if (photo.pixels.samples.size() > (std::size_t{1} << 20)) {
        return;
    }
    Result<PendingFile> file = PendingFile::createUnnamed("/tmp", "fuzz.png");
    if (!file || !writePhoto(*file, photo, photo.pixels)) {
        return;
    }
    const Result<PhotoFile> back = readPhoto(file->temporaryPath());
    if (!back || back->pixels.samples != photo.pixels.samples ||
        back->pixels.channels != photo.pixels.channels || back->tail != photo.tail ||
        back->head.size() != photo.head.size() || back->interlaced) {
        std::abort();
    }
}

} // namespace

// The photo reader over our chunk layout and libpng, and its writer.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FileDescriptor file(::memfd_create("fuzz.png", MFD_CLOEXEC));
    if (!file.valid() || ::write(file.get(), data, size) != static_cast<ssize_t>(size)) {
        return 0;
    }
    const Result<PhotoFile> photo = readPhoto("/proc/self/fd/" + std::to_string(file.get()));
    if (!photo) {
        return 0;
    }
    const PhotoSamples& pixels = photo->pixels;
    // As many samples as the header says, and the file's bytes around them.
    if (pixels.channels < 1 || pixels.channels > 4 ||
        pixels.samples.size() != static_cast<std::size_t>(pixels.width) *
                                     static_cast<std::size_t>(pixels.height) *
                                     static_cast<std::size_t>(pixels.channels) ||
        photo->head.size() + photo->tail.size() >= size) {
        std::abort();
    }
    writeBack(*photo);
    return 0;
}
