// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/PhotoFile.h"

#include "PngFixture.h"
#include "core/Image.h"
#include "io/PictureFile.h"
#include "support/FileBytes.h"
#include "support/HugePictures.h"
#include "support/TempFolder.h"

#include <QImage>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <future>
#include <gtest/gtest.h>
#include <png.h>
#include <random>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

namespace kvistra {
namespace {

using test::PngChunks;
using test::PngFixture;
using test::TempFolder;

// Every sample moved by one at random, within 0 to 255, as hiding a message does.
PhotoSamples changedByOne(PhotoSamples pixels, unsigned seed) {
    std::mt19937 random(seed);
    for (std::uint8_t& sample : pixels.samples) {
        const unsigned draw = random() % 3;
        if (draw == 1 && sample < 255) {
            ++sample;
        } else if (draw == 2 && sample > 0) {
            --sample;
        }
    }
    return pixels;
}

void expectSamples(const PhotoSamples& pixels, const PngFixture& fixture,
                   const std::vector<std::uint8_t>& samples) {
    EXPECT_EQ(pixels.width, fixture.width);
    EXPECT_EQ(pixels.height, fixture.height);
    EXPECT_EQ(pixels.channels, test::channelsOfColourType(fixture.colourType));
    EXPECT_TRUE(pixels.samples == samples);
}

// Each kind of photo, interlaced or not, comes in as its file holds it and goes back
// out with exactly the samples it is given, no longer interlaced.
TEST(PhotoFile, SamplesComeBackExactlyForEveryKind) {
    const TempFolder dir;
    const struct {
        const char* name;
        int colourType;
    } kinds[] = {{"grey", PNG_COLOR_TYPE_GRAY},
                 {"grey and alpha", PNG_COLOR_TYPE_GRAY_ALPHA},
                 {"rgb", PNG_COLOR_TYPE_RGB},
                 {"rgba", PNG_COLOR_TYPE_RGB_ALPHA}};
    for (const auto& kind : kinds) {
        for (const bool interlaced : {false, true}) {
            // Sizes where Adam7's passes are empty, and one of several IDAT chunks.
            for (const auto& [width, height] :
                 {std::pair(1, 1), std::pair(5, 3), std::pair(97, 61)}) {
                SCOPED_TRACE(std::string(kind.name) + (interlaced ? " interlaced " : " ") +
                             std::to_string(width) + " x " + std::to_string(height));
                const PngFixture fixture{width, height, kind.colourType, 8, interlaced};
                const auto seed = static_cast<unsigned>(width * 7 + kind.colourType);
                const std::vector<std::uint8_t> samples =
                    test::randomBytes(fixture.rowBytes() * static_cast<std::size_t>(height), seed);
                const std::string in = dir / "in.png";
                test::writeBytes(in, fixture.encode(samples));

                const Result<PhotoFile> photo = readPhoto(in);
                ASSERT_TRUE(photo) << static_cast<int>(photo.problem().id);
                expectSamples(photo->pixels, fixture, samples);
                EXPECT_EQ(photo->interlaced, interlaced);

                const PhotoSamples changed = changedByOne(photo->pixels, seed);
                const std::string out = dir / "out.png";
                ASSERT_TRUE(writePhoto(out, *photo, changed));
                const Result<PhotoFile> back = readPhoto(out);
                ASSERT_TRUE(back) << static_cast<int>(back.problem().id);
                expectSamples(back->pixels, fixture, changed.samples);
                EXPECT_FALSE(back->interlaced);
            }
        }
    }
}

// Consecutive IDAT chunks as one entry: where the image data lies among the others.
std::vector<std::string> outline(const std::vector<std::string>& chunks) {
    std::vector<std::string> shown;
    for (const std::string& chunk : chunks) {
        const bool imageData = test::chunkType(chunk) == "IDAT";
        if (!imageData || shown.empty() || shown.back() != "IDAT") {
            shown.push_back(imageData ? "IDAT" : chunk);
        }
    }
    return shown;
}

// A photo's metadata stays as it was, byte for byte and in its place: the colour
// profile, gamma, text, Exif, times, chunks nobody knows (safe to copy or not) and
// bytes after the end. Only the header changes, for the interlacing it loses.
TEST(PhotoFile, EveryOtherChunkIsKeptByteForByteInItsPlace) {
    const TempFolder dir;
    const PngFixture fixture{120, 90, PNG_COLOR_TYPE_RGB, 8, true};
    const std::string plain = fixture.encode(test::randomBytes(fixture.rowBytes() * 90, 4));
    PngChunks parts = test::chunksOf(plain);
    ASSERT_GT(parts.chunks.size(), 3U); // the header, several IDAT chunks, the end
    const std::vector<std::string> before = {
        test::pngChunk("iCCP", std::string("Kamera\0\0", 8) + "\x78\x9C\x03\x00\x00\x00\x00\x01"),
        test::pngChunk("gAMA", std::string("\x00\x00\xB1\x8F", 4)),
        test::pngChunk("cHRM", std::string(32, '\x01')),
        test::pngChunk("pHYs", std::string("\x00\x00\x0B\x13\x00\x00\x0B\x13\x01", 9)),
        test::pngChunk("tEXt", std::string("Author\0Eva", 10)),
        test::pngChunk("eXIf", std::string("MM\0\x2A\0\0\0\x08\0\0", 10)),
        test::pngChunk("kvSp", "private, safe to copy"),
        test::pngChunk("kvSP", "private, unsafe to copy"),
    };
    const std::vector<std::string> after = {
        test::pngChunk("tIME", std::string("\x07\xEA\x0C\x0C\x0C\x29\x12", 7)),
        test::pngChunk("iTXt", std::string("Comment\0\0\0\0Hej", 15)),
        test::pngChunk("kvSp", "after the pixels"),
    };
    parts.chunks.insert(parts.chunks.begin() + 1, before.begin(), before.end());
    parts.chunks.insert(parts.chunks.end() - 1, after.begin(), after.end());
    parts.after = "bytes after the end";
    const std::string in = dir / "in.png";
    test::writeBytes(in, test::joinChunks(parts));

    const Result<PhotoFile> photo = readPhoto(in);
    ASSERT_TRUE(photo) << static_cast<int>(photo.problem().id);
    const std::string out = dir / "out.png";
    ASSERT_TRUE(writePhoto(out, *photo, changedByOne(photo->pixels, 1)));

    std::vector<std::string> expected = outline(parts.chunks);
    std::string header = expected.front().substr(8, 13);
    header[12] = 0; // no longer interlaced
    expected.front() = test::pngChunk("IHDR", header);
    const PngChunks written = test::chunksOf(test::readBytes(out));
    EXPECT_EQ(outline(written.chunks), expected);
    EXPECT_EQ(written.after, parts.after);
}

// Only 8-bit PNG files without a palette can take a change of one in a sample;
// anything else is refused for what it is, before the rest of it is read.
TEST(PhotoFile, KindsNoPhotoIsHiddenInAreRefused) {
    const TempFolder dir;
    const auto png = [](int colourType, int depth) {
        const PngFixture fixture{7, 5, colourType, depth, false};
        return fixture.encode(test::randomBytes(fixture.rowBytes() * 5, 3));
    };
    const std::string rgb16 = png(PNG_COLOR_TYPE_RGB, 16);
    QImage jpeg(16, 8, QImage::Format_RGB32);
    jpeg.fill(qRgb(90, 120, 150));
    ASSERT_TRUE(jpeg.save(QString::fromStdString(dir / "photo.jpg"), "JPEG"));
    ASSERT_TRUE(savePicture(dir / "photo.bmp", Image(4, 4)));
    const struct {
        std::string name;
        std::string bytes; // empty: the file is there already
        const char* why;
    } cases[] = {
        {"rgb16.png", rgb16, "depth16"},
        {"rgb16-cut.png", rgb16.substr(0, 40), "depth16"},
        {"grey16.png", png(PNG_COLOR_TYPE_GRAY, 16), "depth16"},
        {"rgba16.png", png(PNG_COLOR_TYPE_RGB_ALPHA, 16), "depth16"},
        {"grey-alpha16.png", png(PNG_COLOR_TYPE_GRAY_ALPHA, 16), "depth16"},
        {"palette8.png", png(PNG_COLOR_TYPE_PALETTE, 8), "palette"},
        {"palette1.png", png(PNG_COLOR_TYPE_PALETTE, 1), "palette"},
        {"grey1.png", png(PNG_COLOR_TYPE_GRAY, 1), "depthLow"},
        {"grey2.png", png(PNG_COLOR_TYPE_GRAY, 2), "depthLow"},
        {"grey4.png", png(PNG_COLOR_TYPE_GRAY, 4), "depthLow"},
        {"photo.jpg", "", "format"},
        {"photo.bmp", "", "format"},
        {"letter.png", "This is a letter, not a picture.\r\n", "format"},
        {"empty.png", "", "format"},
    };
    test::writeBytes(dir / "empty.png", std::string());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        if (!c.bytes.empty()) {
            test::writeBytes(path, c.bytes);
        }
        const Result<PhotoFile> photo = readPhoto(path);
        ASSERT_FALSE(photo);
        EXPECT_EQ(photo.problem(), (Message{MessageId::PhotoFormatRefused, {path, c.why}}));
    }
}

// A file that is missing, no regular file, cut short or damaged is refused by name,
// a damaged one claiming a huge picture before its samples are taken.
TEST(PhotoFile, FilesThatCannotBeReadAreRefusedByName) {
    const TempFolder dir;
    const PngFixture fixture{100, 80, PNG_COLOR_TYPE_RGB, 8, false};
    const std::string good = fixture.encode(test::randomBytes(fixture.rowBytes() * 80, 8));
    const PngChunks parts = test::chunksOf(good);
    ASSERT_GE(parts.chunks.size(), 4U);
    ASSERT_EQ(test::chunkType(parts.chunks[2]), "IDAT");
    const std::size_t pixelsAt = good.find("IDAT") + 100;
    const auto changedAt = [&](std::size_t at) {
        std::string changed = good;
        changed[at] = static_cast<char>(changed[at] ^ 0x40);
        return changed;
    };
    PngChunks split = parts;
    split.chunks.insert(split.chunks.begin() + 2, test::pngChunk("tEXt", std::string("a\0b", 3)));
    PngChunks secondHeader = parts;
    secondHeader.chunks.insert(secondHeader.chunks.begin() + 1, parts.chunks.front());
    const struct {
        const char* name;
        std::string bytes;
        MessageId says;
    } cases[] = {
        {"half a signature", good.substr(0, 4), MessageId::PictureTruncated},
        {"cut in the header", good.substr(0, 20), MessageId::PictureTruncated},
        {"cut in the pixels", good.substr(0, pixelsAt), MessageId::PictureTruncated},
        {"without its end chunk", good.substr(0, good.size() - 12), MessageId::PictureTruncated},
        {"header changed", changedAt(18), MessageId::PictureMalformed},
        {"pixels changed", changedAt(pixelsAt), MessageId::PictureMalformed},
        {"image data broken by text", test::joinChunks(split), MessageId::PictureMalformed},
        {"a second header", test::joinChunks(secondHeader), MessageId::PictureMalformed},
        {"30000 x 30000 ending early", test::pngWithoutItsRows(30000, 30000, false, false),
         MessageId::PictureMalformed},
        {"30000 x 30000 interlaced, cut", test::pngWithoutItsRows(30000, 30000, true, true),
         MessageId::PictureTruncated},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "broken.png";
        test::writeBytes(path, c.bytes);
        const Result<PhotoFile> photo = readPhoto(path);
        ASSERT_FALSE(photo);
        EXPECT_EQ(photo.problem(), (Message{c.says, {path}}));
    }
    const Result<PhotoFile> missing = readPhoto(dir / "absent.png");
    ASSERT_FALSE(missing);
    EXPECT_EQ(missing.problem(),
              (Message{MessageId::CannotOpenFile, {dir / "absent.png"}, ENOENT}));
    EXPECT_EQ(readPhoto(dir.path().string()).problem().id, MessageId::CannotOpenFile);
    EXPECT_EQ(readPhoto("/dev/zero").problem(),
              (Message{MessageId::NotARegularFile, {"/dev/zero"}}));
}

// Opening a named pipe to read must not wait for a writer, who may never come; if it
// does, the test lets it go by opening one.
TEST(PhotoFile, ANamedPipeIsRefusedWithoutWaitingForAWriter) {
    const TempFolder dir;
    const std::string pipe = dir / "pipe.png";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    std::future<Result<PhotoFile>> read =
        std::async(std::launch::async, [&] { return readPhoto(pipe); });
    if (read.wait_for(std::chrono::seconds(10)) != std::future_status::ready) {
        const int writer = ::open(pipe.c_str(), O_WRONLY | O_NONBLOCK);
        read.wait();
        ::close(writer);
        FAIL() << "waited for a writer";
    }
    const Result<PhotoFile> photo = read.get();
    ASSERT_FALSE(photo);
    EXPECT_EQ(photo.problem(), (Message{MessageId::NotARegularFile, {pipe}}));
}

// A sound PNG file of width x height grey pixels, all black, as small as deflate
// makes it.
std::string blackGreyPng(std::uint32_t width, std::uint32_t height) {
    PngFixture header{1, 1, PNG_COLOR_TYPE_GRAY, 8, false};
    PngChunks parts = test::chunksOf(header.encode({0}));
    std::string fields = parts.chunks.front().substr(8, 13);
    for (int i = 0; i < 4; ++i) {
        fields[static_cast<std::size_t>(i)] = static_cast<char>(width >> (24 - 8 * i));
        fields[static_cast<std::size_t>(4 + i)] = static_cast<char>(height >> (24 - 8 * i));
    }
    z_stream stream{};
    deflateInit(&stream, Z_BEST_COMPRESSION);
    std::vector<std::uint8_t> row(std::size_t{width} + 1, 0); // filter byte and samples
    std::string packed;
    std::vector<std::uint8_t> out(std::size_t{1} << 16);
    for (std::uint32_t y = 0; y < height; ++y) {
        stream.next_in = row.data();
        stream.avail_in = static_cast<uInt>(row.size());
        const int flush = y + 1 == height ? Z_FINISH : Z_NO_FLUSH;
        do {
            stream.next_out = out.data();
            stream.avail_out = static_cast<uInt>(out.size());
            deflate(&stream, flush);
            packed.append(out.begin(), out.end() - stream.avail_out);
        } while (stream.avail_out == 0);
    }
    deflateEnd(&stream);
    parts.chunks = {test::pngChunk("IHDR", fields), test::pngChunk("IDAT", packed),
                    parts.chunks.back()};
    return test::joinChunks(parts);
}

// What readPhoto says in a child that may take no more than 64 MiB more address
// space than it has.
MessageId readWithLittleMemory(const std::string& path) {
    int result[2];
    EXPECT_EQ(::pipe(result), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(result[0]);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        unsigned long long pages = 0;
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        if (statm == nullptr || std::fscanf(statm, "%llu", &pages) != 1) {
            ::_exit(2);
        }
        std::fclose(statm);
        const rlim_t limit = pages * static_cast<rlim_t>(pageSize) + (rlim_t{64} << 20);
        const rlimit lowered{limit, limit};
        if (::setrlimit(RLIMIT_AS, &lowered) != 0) {
            ::_exit(2);
        }
        const Result<PhotoFile> photo = readPhoto(path);
        const int id = photo ? -1 : static_cast<int>(photo.problem().id);
        const bool written = ::write(result[1], &id, sizeof id) == sizeof id;
        ::_exit(written ? 0 : 2);
    }
    ::close(result[1]);
    int id = -2;
    const bool read = ::read(result[0], &id, sizeof id) == sizeof id;
    ::close(result[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(read && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return static_cast<MessageId>(id);
}

// A sound photo larger than the memory left is refused for its size before its
// samples are taken, never ended by the allocation; a damaged one that claims a huge
// picture is refused as damaged, its samples never asked for.
TEST(PhotoFile, APhotoLargerThanTheMemoryLeftIsRefusedBeforeItIsRead) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit under a small address-space limit";
#endif
    const TempFolder dir;
    const struct {
        const char* name;
        std::string bytes;
        MessageId says;
    } cases[] = {
        {"144 MB of black", blackGreyPng(12000, 12000), MessageId::PictureNeedsMemory},
        {"2.7 GB ending early", test::pngWithoutItsRows(30000, 30000, false, false),
         MessageId::PictureMalformed},
        {"2.7 GB interlaced, ending early", test::pngWithoutItsRows(30000, 30000, true, false),
         MessageId::PictureMalformed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "large.png";
        test::writeBytes(path, c.bytes);
        EXPECT_EQ(readWithLittleMemory(path), c.says);
    }
}

// Written only under a PNG name, and put in place only whole: a write refused leaves
// the file it would have replaced as it was, and no temporary file behind.
TEST(PhotoFile, WritesOnlyToAPngNameAndOnlyWhole) {
    const TempFolder dir;
    const PngFixture fixture{9, 4, PNG_COLOR_TYPE_RGB_ALPHA, 8, false};
    const std::string in = dir / "in.png";
    test::writeBytes(in, fixture.encode(test::randomBytes(fixture.rowBytes() * 4, 2)));
    const Result<PhotoFile> photo = readPhoto(in);
    ASSERT_TRUE(photo);
    for (const char* name : {"out.jpg", "out", "out.png.bak", "out.png/"}) {
        SCOPED_TRACE(name);
        const Status written = writePhoto(dir / name, *photo, photo->pixels);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.problem(), (Message{MessageId::PhotoOutNotPng, {dir / name}}));
    }
    ASSERT_TRUE(writePhoto(dir / "OUT.PNG", *photo, photo->pixels));
    EXPECT_EQ(readPhoto(dir / "OUT.PNG")->pixels.samples, photo->pixels.samples);

    const std::string before = test::readBytes(in);
    const std::vector<std::string> entries = dir.entries();
    PhotoSamples narrower = photo->pixels;
    narrower.width -= 1;
    narrower.samples.resize(narrower.samples.size() - 4 * 4);
    PhotoSamples fewerChannels = photo->pixels;
    fewerChannels.channels = 3;
    fewerChannels.samples.resize(9 * 4 * 3);
    for (const PhotoSamples& wrong : {narrower, fewerChannels}) {
        const Status written = writePhoto(in, *photo, wrong);
        ASSERT_FALSE(written);
        EXPECT_EQ(written.problem(), (Message{MessageId::CannotWriteFile, {in}, EINVAL}));
        EXPECT_EQ(test::readBytes(in), before);
        EXPECT_EQ(dir.entries(), entries);
    }
}

} // namespace
} // namespace kvistra
