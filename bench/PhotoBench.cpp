// SPDX-License-Identifier: GPL-3.0-or-later
// A photo read and written back as hiding in it does, for bench/photo-vs-convert.sh
// to set against ImageMagick's convert, and the compression of the rows written back
// measured on photographs.
// Usage: photo_bench copy IN.png OUT.png
//        photo_bench levels PHOTO.png...
#include "io/PendingFile.h"
#include "io/PhotoFile.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <png.h>
#include <string>
#include <sys/stat.h>
#include <time.h>
#include <vector>
#include <zlib.h>

namespace {

using kvistra::PhotoFile;
using kvistra::PngCompression;

// The process's processor time, which other work on the machine hardly changes.
double processorSeconds() {
    timespec now{};
    ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

int copy(const char* in, const char* out) {
    const kvistra::Result<PhotoFile> photo = kvistra::readPhoto(in);
    if (!photo) {
        std::fprintf(stderr, "photo_bench: %s cannot be read\n", in);
        return 1;
    }
    return kvistra::writePhoto(out, *photo, photo->pixels) ? 0 : 1;
}

// Seconds and bytes of writing every photo once, the fastest of three. The files
// have no name and are never synced: what is measured is the compression.
std::pair<double, double> writeAll(const std::vector<PhotoFile>& photos,
                                   PngCompression compression) {
    const std::string folder = std::filesystem::temp_directory_path().string();
    double best = 1e30;
    double bytes = 0;
    for (int run = 0; run < 3; ++run) {
        double seconds = 0;
        bytes = 0;
        for (const PhotoFile& photo : photos) {
            const double start = processorSeconds();
            auto file = kvistra::PendingFile::createUnnamed(folder, "photo.png");
            if (!file || !kvistra::writePhoto(*file, photo, photo.pixels, compression)) {
                std::fprintf(stderr, "photo_bench: the photo cannot be written in %s\n",
                             folder.c_str());
                std::exit(1);
            }
            seconds += processorSeconds() - start;
            struct stat written {};
            ::fstat(file->fd(), &written);
            bytes += static_cast<double>(written.st_size);
        }
        best = std::min(best, seconds);
    }
    return {best, bytes};
}

int levels(int count, char* paths[]) {
    std::vector<PhotoFile> photos;
    double sampleBytes = 0;
    double readSeconds = 0;
    for (int i = 0; i < count; ++i) {
        const double start = processorSeconds();
        kvistra::Result<PhotoFile> photo = kvistra::readPhoto(paths[i]);
        readSeconds += processorSeconds() - start;
        if (!photo) {
            std::fprintf(stderr, "photo_bench: %s cannot be read\n", paths[i]);
            return 1;
        }
        sampleBytes += static_cast<double>(photo->pixels.samples.size());
        photos.push_back(std::move(*photo));
    }
    std::printf("%zu photos, %.1f MB of samples, read in %.2f s of processor time\n", photos.size(),
                sampleBytes / 1e6, readSeconds);
    std::printf("%-6s %-9s %-8s %9s %9s %14s\n", "level", "strategy", "filters", "cpu s", "MB/s",
                "% of samples");
    struct Filters {
        const char* name;
        int bits;
    };
    // Paeth alone was never better than all five; level 9 took ten times as long as 6
    // on smooth photos for 2 to 5 % less.
    const Filters filters[] = {{"up", PNG_FILTER_UP}, {"all", PNG_ALL_FILTERS}};
    for (const int level : {1, 2, 3, 4, 5, 6}) {
        for (const int strategy : {Z_DEFAULT_STRATEGY, Z_FILTERED}) {
            for (const Filters& filter : filters) {
                const auto [seconds, bytes] = writeAll(photos, {level, strategy, filter.bits});
                std::printf("%-6d %-9s %-8s %9.2f %9.1f %14.1f\n", level,
                            strategy == Z_FILTERED ? "filtered" : "default", filter.name, seconds,
                            sampleBytes / seconds / 1e6, 100 * bytes / sampleBytes);
            }
        }
    }
    return 0;
}

} // namespace

int main(int argc, char* argv[]) {
    if (argc == 4 && std::strcmp(argv[1], "copy") == 0) {
        return copy(argv[2], argv[3]);
    }
    if (argc >= 3 && std::strcmp(argv[1], "levels") == 0) {
        return levels(argc - 2, argv + 2);
    }
    std::fprintf(stderr, "Usage: photo_bench copy IN.png OUT.png\n"
                         "       photo_bench levels PHOTO.png...\n");
    return 2;
}
