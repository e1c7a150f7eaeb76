// SPDX-License-Identifier: GPL-3.0-or-later
#include "io/PictureFile.h"

#include "RandomImage.h"
#include "io/BmpFileCanvas.h"
#include "io/BmpFormat.h"
#include "support/BmpFixture.h"
#include "support/FileBytes.h"
#include "support/HugePictures.h"
#include "support/TempFolder.h"

#include <QImage>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kvistra {
namespace {

using test::TempFolder;

// Each case pairs a width with a file extension; the height is fixed at 3 rows throughout the
// test.
class PictureRoundTrip : public testing::TestWithParam<std::tuple<int, const char*>> {};

// A picture saved and read back must match pixel for pixel through all three ways in: the whole
// Image, the size alone, and a Canvas read one pixel at a time.
TEST_P(PictureRoundTrip, EveryPixelComesBackExactly) {
    const auto [width, extension] = GetParam();
    const TempFolder dir;
    // The extension is appended as given, so "PNG" also checks that the extension's case does not
    // change how the file is saved or read.
    const std::string path = dir / std::string("picture.") + extension;
    // The width doubles as the random seed, so each case gets different but repeatable pixels.
    const Image image = test::randomImage(width, 3, static_cast<unsigned>(width));
    ASSERT_TRUE(savePicture(path, image));

    const Result<Image> loaded = loadPicture(path);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(*loaded, image);
    // pictureSize gives width first, then height, as the pair (width, 3).
    EXPECT_EQ(*pictureSize(path), std::pair(width, 3));
    // The canvas may read the file lazily rather than decode it whole, so it is checked against
    // the image separately.
    const Result<std::unique_ptr<Canvas>> canvas = openPictureForReading(path);
    ASSERT_TRUE(canvas);
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < width; ++x) {
            EXPECT_EQ((*canvas)->pixel(x, y), image.pixel(x, y));
        }
    }
}

// Widths 1 to 5 vary how far a row falls short of a whole number of four-byte words, for the
// bitmap rows that get padded; each width runs with all three extensions, giving 15 cases.
INSTANTIATE_TEST_SUITE_P(Widths, PictureRoundTrip,
                         testing::Combine(testing::Values(1, 2, 3, 4, 5),
                                          testing::Values("bmp", "png", "PNG")),
                         [](const auto& info) {
                             // Gives test names such as "pngWidth3"; "png" and "PNG" yield
                             // distinct names, so the two cases do not clash.
                             return std::get<1>(info.param) + std::string("Width") +
                                    std::to_string(std::get<0>(info.param));
                         });

// Only a png extension, in any case, gives a PNG; every other name, including an unknown extension
// or none, is saved as a bitmap.
TEST(PictureFile, SavesPngOnlyForPngNames) {
    const TempFolder dir;
    const Image image(2, 2);
    const struct {
        const char* name;
        const char* signature;
    } cases[] = {{"a.png", "\x89PNG"},
                 {"b.PnG", "\x89PNG"},
                 {"c.bmp", "BM"},
                 {"noextension", "BM"},
                 {"d.tiff", "BM"}};
    for (const auto& c : cases) {
        ASSERT_TRUE(savePicture(dir / c.name, image)) << c.name;
        // The first bytes of the written file show which format was really chosen, whatever the
        // name says.
        EXPECT_TRUE(test::readBytes(dir / c.name).starts_with(c.signature)) << c.name;
    }
}

// Each lossy extension, in any case, is refused before anything is created.
TEST(PictureFile, RefusesLossyNamesWithoutWriting) {
    const TempFolder dir;
    for (const char* name : {"a.jpg", "a.JPEG", "a.Jpe", "a.jfif", "a.webp", "a.gif", "a.heic",
                             "a.heif", "a.avif", "a.jp2", "a.jxl"}) {
        const Status status = savePicture(dir / name, Image(1, 1));
        ASSERT_FALSE(status) << name;
        EXPECT_EQ(status.problem(), (Message{MessageId::LossyPictureFormat, {dir / name}}));
    }
    // The folder stays empty, so no refused name left even a partial or temporary file.
    EXPECT_TRUE(dir.entries().empty());
    // Only the file's own extension counts; a folder named like a JPEG does not make its contents
    // lossy.
    EXPECT_FALSE(isLossyPictureName("folder.jpg/picture"));
}

// Write failures must leave an earlier file as it was. Root ignores folder
// permissions, so a file size limit makes the write fail for anyone.
TEST(PictureFile, FailedSaveLeavesTheExistingFileAlone) {
    const TempFolder dir;
    // At three bytes a pixel, 200 x 200 random pixels need far more than the 1000-byte limit set
    // below, in either format.
    const Image large = test::randomImage(200, 200, 7);
    for (const char* name : {"kept.bmp", "kept.png"}) {
        const std::string path = dir / name;
        // A one-pixel picture fits under the limit and is the earlier file that must survive.
        ASSERT_TRUE(savePicture(path, Image(1, 1)));
        const std::string before = test::readBytes(path);

        rlimit previous{};
        ::getrlimit(RLIMIT_FSIZE, &previous);
        // Only the soft limit is lowered and the hard limit is kept, so the old limit can be set
        // back afterwards.
        const rlimit small{1000, previous.rlim_max};
        // With SIGXFSZ ignored, a write past the size limit fails with an error instead of killing
        // the test process.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ::setrlimit(RLIMIT_FSIZE, &small);
        // The failing save runs between lowering and restoring the limit, so no other file access
        // in the test is affected.
        const Status status = savePicture(path, large);
        ::setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, oldHandler);

        ASSERT_FALSE(status) << name;
        EXPECT_EQ(status.problem().id, MessageId::CannotWriteFile);
        EXPECT_EQ(status.problem().args.at(0), path);
        EXPECT_EQ(test::readBytes(path), before);
    }
    // Exactly the two kept files remain: each failed save cleaned up whatever it had started
    // writing.
    EXPECT_EQ(dir.entries().size(), 2u); // no temporary files left behind
}

TEST(PictureFile, SavingIntoAReadOnlyFolderFails) {
    // Root writes into the folder despite its mode, so the save would succeed and the test could
    // not fail it.
    if (::geteuid() == 0) {
        GTEST_SKIP() << "root writes into read-only folders";
    }
    const TempFolder dir;
    const std::string path = dir / "kept.bmp";
    ASSERT_TRUE(savePicture(path, Image(1, 1)));
    const std::string before = test::readBytes(path);
    ::chmod(dir.path().c_str(), 0555);
    // The folder's mode is restored before any assertion, since a failing ASSERT returns at once
    // and would otherwise leave a folder the cleanup cannot empty.
    const Status status = savePicture(path, Image(3, 3));
    ::chmod(dir.path().c_str(), 0755);
    ASSERT_FALSE(status);
    EXPECT_EQ(status.problem().id, MessageId::CannotWriteFile);
    EXPECT_EQ(test::readBytes(path), before);
}

TEST(PictureFile, FilesThatCannotBeReadAtAll) {
    const TempFolder dir;
    test::writeBytes(dir / "text.bmp", std::string("This is a letter, not a picture.\r\n"));
    test::writeBytes(dir / "empty.png", std::string());
    // A named pipe without a writer: opening it to read must not wait for one.
    // The test holds a writer of its own, so that it cannot hang.
    ASSERT_EQ(::mkfifo((dir / "pipe.bmp").c_str(), 0644), 0);
    // On Linux, opening a FIFO read-write with O_NONBLOCK returns at once; it holds a writer so
    // that a reader blocking on open cannot hang.
    const int writer = ::open((dir / "pipe.bmp").c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    // The pipe begins with "BM", so it must be refused for being a pipe, not for its contents.
    ASSERT_EQ(::write(writer, "BM", 2), 2);
    const struct {
        std::string path;
        MessageId id;
    } cases[] = {
        {dir / "absent.bmp", MessageId::CannotOpenFile},
        {dir.path().string(), MessageId::CannotOpenFile},
        {dir / "pipe.bmp", MessageId::NotARegularFile},
        {"/dev/zero", MessageId::NotARegularFile},
        {dir / "text.bmp", MessageId::NotAPicture},
        {dir / "empty.png", MessageId::NotAPicture},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        const Result<Image> image = loadPicture(c.path);
        ASSERT_FALSE(image);
        EXPECT_EQ(image.problem().id, c.id);
        EXPECT_EQ(image.problem().args.at(0), c.path);
        const auto canvas = openPictureForReading(c.path);
        ASSERT_FALSE(canvas);
        // All three ways in must refuse a bad file with the same message, not just the same kind.
        EXPECT_EQ(canvas.problem(), image.problem());
        const auto size = pictureSize(c.path);
        ASSERT_FALSE(size);
        EXPECT_EQ(size.problem(), image.problem());
    }
    ::close(writer);
}

TEST(PictureFile, QtFormatsKeepColourChannelsAndDropAlpha) {
    const TempFolder dir;
    QImage source(3, 1, QImage::Format_ARGB32);
    // Fully transparent, yet the pixel must still come back as 10, 20, 30, so colours are not
    // scaled by alpha.
    source.setPixel(0, 0, qRgba(10, 20, 30, 0));
    source.setPixel(1, 0, qRgba(200, 100, 50, 128));
    source.setPixel(2, 0, qRgba(1, 2, 3, 255));
    const std::string path = dir / "alpha.png";
    ASSERT_TRUE(source.save(QString::fromStdString(path), "PNG"));

    const Result<Image> image = loadPicture(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->pixel(0, 0), makeColour(10, 20, 30));
    EXPECT_EQ(image->pixel(1, 0), makeColour(200, 100, 50));
    EXPECT_EQ(image->pixel(2, 0), makeColour(1, 2, 3));
}

// Qt decodes a PNG of 16 bits a channel to 64 bits a pixel; its memory is reckoned so,
// which a picture of some megabytes shows.
TEST(PictureFile, ReadsAPngOfSixteenBitsAChannel) {
    const TempFolder dir;
    // At 8 bytes a pixel, 2048 x 1024 takes 16 MiB in Qt's form.
    QImage source(2048, 1024, QImage::Format_RGBX64);
    // Each 16-bit channel repeats its high byte, so it reduces exactly to 8 bits: 0xC8C8 becomes
    // 200.
    source.fill(QColor::fromRgba64(0xC8C8, 0x6464, 0x3232));
    // The last pixel differs, so the test fails if the bottom-right corner is lost or misplaced.
    source.setPixelColor(2047, 1023, QColor::fromRgba64(0x0A0A, 0x1414, 0x1E1E));
    const std::string path = dir / "deep.png";
    ASSERT_TRUE(source.save(QString::fromStdString(path), "PNG"));

    const Result<Image> image = loadPicture(path);
    ASSERT_TRUE(image) << static_cast<int>(image.problem().id);
    EXPECT_EQ(image->pixel(0, 0), makeColour(200, 100, 50));
    EXPECT_EQ(image->pixel(2047, 1023), makeColour(10, 20, 30));
}

TEST(PictureFile, ReadsGifAndJpegThroughQtPlugins) {
    const TempFolder dir;
    // One red pixel.
    const std::string gif("GIF89a\x01\x00\x01\x00\x80\x00\x00\xFF\x00\x00\x00\x00\x00"
                          ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02\x44\x01\x00;",
                          35);
    test::writeBytes(dir / "red.gif", gif);
    const Result<Image> fromGif = loadPicture(dir / "red.gif");
    ASSERT_TRUE(fromGif) << static_cast<int>(fromGif.problem().id);
    EXPECT_EQ(fromGif->pixel(0, 0), makeColour(255, 0, 0));

    QImage grey(16, 8, QImage::Format_RGB32);
    grey.fill(qRgb(128, 128, 128));
    // JPEG is lossy, so its grey is checked only to within 2 of 128.
    ASSERT_TRUE(grey.save(QString::fromStdString(dir / "grey.jpg"), "JPEG"));
    const Result<Image> fromJpeg = loadPicture(dir / "grey.jpg");
    ASSERT_TRUE(fromJpeg);
    // The size comes from the file alone, giving the same width and height Qt saved.
    EXPECT_EQ(*pictureSize(dir / "grey.jpg"), std::pair(16, 8));
    EXPECT_NEAR(greenOf(fromJpeg->pixel(5, 5)), 128, 2);
}

// A few bytes may claim a huge picture; outside bitmap and PNG no picture may take
// more than 1 GiB to decode, and the size is known from the header alone.
TEST(PictureFile, RefusesATinyGifThatClaimsAHugePictureBeforeDecodingIt) {
    const TempFolder dir;
    const std::string path = dir / "huge.gif";
    test::writeBytes(path, std::string("GIF89a\x80\x3E\x80\x3E\x80\x00\x00\xFF\x00\x00\x00\x00\x00"
                                       ",\x00\x00\x00\x00\x80\x3E\x80\x3E\x00\x02\x02\x44\x01\x00;",
                                       35));
    // Qt's 32-bit copy and ours: 16000 * 16000 * (4 + 3) bytes.
    const Message expected{MessageId::PictureNeedsMemory, {path, "16000", "16000", "1709", "1024"}};
    const Result<Image> loaded = loadPicture(path);
    ASSERT_FALSE(loaded);
    EXPECT_EQ(loaded.problem(), expected);
    // Asking only for the size already applies the memory limit, so no caller can learn the size
    // of a picture it may not load.
    const Result<std::pair<int, int>> size = pictureSize(path);
    ASSERT_FALSE(size);
    EXPECT_EQ(size.problem(), expected);
    const Result<std::unique_ptr<Canvas>> canvas = openPictureForReading(path);
    ASSERT_FALSE(canvas);
    EXPECT_EQ(canvas.problem(), expected);
}

// Turns the fixture's byte vector into the string form the file helpers write.
std::string bytesOf(const std::vector<std::uint8_t>& bytes) {
    return {bytes.begin(), bytes.end()};
}

// What loadPicture says in a child that may take no more than 1 GiB more address
// space than it has: a picture of gigabytes made before its rows are read would be
// refused for memory, or fail to be made.
MessageId loadedWithLittleMemory(const std::string& path) {
    int result[2];
    EXPECT_EQ(::pipe(result), 0);
    // The memory limit is set in a forked child, so lowering it cannot harm the test process or
    // later tests.
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(result[0]);
        const long pageSize = ::sysconf(_SC_PAGESIZE);
        unsigned long long pages = 0;
        // The first field of /proc/self/statm is the total program size in pages, so limit is the
        // current address space plus 1 GiB.
        std::FILE* statm = std::fopen("/proc/self/statm", "r");
        // Exit status 2 marks a failure in the child's own setup; the parent then finds no id and
        // the status check fails.
        if (statm == nullptr || std::fscanf(statm, "%llu", &pages) != 1) {
            ::_exit(2);
        }
        std::fclose(statm);
        const rlim_t limit = pages * static_cast<rlim_t>(pageSize) + (rlim_t{1} << 30);
        const rlimit lowered{limit, limit};
        if (::setrlimit(RLIMIT_AS, &lowered) != 0) {
            ::_exit(2);
        }
        // A bad_alloc becomes OutOfMemory, so running out of memory is told apart from a refusal
        // and from a crash.
        const int id = [&path] {
            try {
                const Result<Image> image = loadPicture(path);
                return image ? -1 : static_cast<int>(image.problem().id);
            } catch (const std::bad_alloc&) {
                return static_cast<int>(MessageId::OutOfMemory);
            }
        }();
        // _exit skips destructors and exit handlers copied from the parent, so the child cannot
        // run the test framework's shutdown a second time.
        const bool written = ::write(result[1], &id, sizeof id) == sizeof id;
        ::_exit(written ? 0 : 2);
    }
    ::close(result[1]);
    // Stays -2 when nothing arrives; -1 from the child means the picture loaded.
    int id = -2;
    const bool read = ::read(result[0], &id, sizeof id) == sizeof id;
    ::close(result[0]);
    int status = 0;
    EXPECT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(read && WIFEXITED(status) && WEXITSTATUS(status) == 0);
    return static_cast<MessageId>(id);
}

// A few bytes, or a sparse file, may claim a picture of gigabytes: its rows are
// read as far as they go, and the picture is refused as damaged where they run out,
// before its memory is taken. A sound picture too large for the memory is still
// refused for its size.
TEST(PictureFile, ADamagedPictureIsRefusedBeforeItsMemoryIsTaken) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizer's shadow memory does not fit under a small address-space limit";
#endif
    const TempFolder dir;
    // One colour, yet the bottom row names a second.
    constexpr std::ptrdiff_t kStride = 3752; // 30000 bits, padded
    // The palette has one entry, so every set bit in the 0xFF row names colour index 1, which the
    // palette lacks.
    const std::vector<std::uint8_t> twoColours = test::BmpFixture{
        .width = 30000,
        .height = 30000,
        .bitsPerPixel = 1,
        .coloursUsed = 1,
        .palette = {kWhite},
        .rows = {
            std::vector<std::uint8_t>(3750, 0xFF)}}.build();
    const struct {
        const char* name;
        std::string bytes;
        // Zero means the bytes are written as they are; otherwise the file is lengthened to this
        // many bytes.
        std::uint64_t size; // the file runs on in zeros to this size
        MessageId says;
    } cases[] = {
        {"png cut in its first rows", test::pngWithoutItsRows(30000, 30000, false, true), 0,
         MessageId::PictureTruncated},
        {"png whose rows end early", test::pngWithoutItsRows(30000, 30000, false, false), 0,
         MessageId::PictureMalformed},
        {"interlaced png cut in its first rows", test::pngWithoutItsRows(30000, 30000, true, true),
         0, MessageId::PictureTruncated},
        {"interlaced png whose rows end early", test::pngWithoutItsRows(30000, 30000, true, false),
         0, MessageId::PictureMalformed},
        {"bitmap without its rows", std::string(twoColours.begin(), twoColours.end() - kStride), 0,
         MessageId::PictureTruncated},
        {"bitmap whose rows hold a colour it lacks", bytesOf(twoColours),
         twoColours.size() + kStride * std::uint64_t{29999}, MessageId::PictureMalformed},
        {"run-length bitmap whose runs end a row early",
         bytesOf(test::runLengthBitmap(30000, true)), 0, MessageId::PictureMalformed},
        {"sound run-length bitmap", bytesOf(test::runLengthBitmap(30000, false)), 0,
         MessageId::PictureNeedsMemory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / "huge.picture";
        test::writeBytes(path, c.bytes);
        if (c.size != 0) {
            // resize_file fills the new length with zeros, normally as a sparse file, so no
            // gigabytes are written.
            std::filesystem::resize_file(path, c.size);
        }
        // Each case must end in its own message, not OutOfMemory, under the 1 GiB limit.
        EXPECT_EQ(loadedWithLittleMemory(path), c.says);
    }
}

// Works on the whole Image and a file canvas alike through Canvas, reading one row at a time as
// readRun fills it.
std::vector<Colour> allPixels(const Canvas& canvas) {
    std::vector<Colour> pixels;
    for (int y = 0; y < canvas.height(); ++y) {
        std::vector<Colour> row(static_cast<std::size_t>(canvas.width()));
        canvas.readRun(0, y, row);
        pixels.insert(pixels.end(), row.begin(), row.end());
    }
    return pixels;
}

TEST(BmpFileCanvas, AgreesWithTheWholePictureInEitherRowOrder) {
    const TempFolder dir;
    // Rows longer than a few kilobytes, so reads cross the canvas's blocks.
    const Image image = test::randomImage(1500, 90, 3);
    ASSERT_TRUE(savePicture(dir / "bottom-up.bmp", image));
    // A negative height is the bitmap convention for rows stored top row first.
    test::BmpFixture topDown{.width = 1500, .height = -90};
    for (int y = 0; y < 90; ++y) {
        const auto row = image.row(y);
        // Takes the first 1500 * 3 bytes of each image row, three bytes per pixel, as the
        // fixture's row.
        topDown.rows.emplace_back(row.begin(), row.begin() + 1500 * 3);
    }
    test::writeBytes(dir / "top-down.bmp", topDown.build());

    for (const char* name : {"bottom-up.bmp", "top-down.bmp"}) {
        SCOPED_TRACE(name);
        auto canvas = BmpFileCanvas::open(dir / name);
        ASSERT_TRUE(canvas);
        const Canvas& c = **canvas;
        EXPECT_EQ(allPixels(c), allPixels(image));
        // Jumping about between distant rows.
        for (int i = 0; i < 2000; ++i) {
            // The multipliers scatter reads: i = 1 gives (419, 59) and i = 2 gives (838, 28), so
            // successive reads land on far-apart rows.
            const int x = (i * 7919) % 1500;
            const int y = (i * 104729) % 90;
            ASSERT_EQ(c.pixel(x, y), image.pixel(x, y)) << x << "," << y;
        }
        // Each point lies one or more pixels outside the 1500 x 90 canvas on some side.
        for (const auto& [x, y] : {std::pair(-1, 0), {1500, 0}, {0, -1}, {0, 90}, {-5, 200}}) {
            EXPECT_EQ(c.pixel(x, y), kOutsideCanvas);
        }
        // No read problem after every row was read, so the reads above did not quietly fall back
        // to black.
        EXPECT_FALSE((*canvas)->readProblem());
    }
}

TEST(BmpFileCanvas, OnlyUncompressedFilesWithoutInvalidValuesAreReadLazily) {
    const TempFolder dir;
    // A full 256-entry palette leaves no 8-bit value without a colour.
    test::writeBytes(dir / "full.bmp", test::BmpFixture{.width = 1,
                                                        .bitsPerPixel = 8,
                                                        .palette = std::vector<Colour>(256, 5),
                                                        .rows = {{0}}}
                                           .build());
    // Two palette entries for 8-bit indices leave values 2 to 255 without a colour, so the file is
    // read whole even though its one pixel is valid.
    test::writeBytes(
        dir / "short.bmp",
        test::BmpFixture{
            .width = 1, .bitsPerPixel = 8, .coloursUsed = 2, .palette = {5, 6}, .rows = {{1}}}
            .build());
    ASSERT_TRUE(savePicture(dir / "plain.bmp", Image(2, 2)));
    ASSERT_TRUE(savePicture(dir / "plain.png", Image(2, 2)));
    const struct {
        const char* name;
        bool lazy;
    } cases[] = {
        {"full.bmp", true}, {"short.bmp", false}, {"plain.bmp", true}, {"plain.png", false}};
    for (const auto& c : cases) {
        const auto canvas = openPictureForReading(dir / c.name);
        ASSERT_TRUE(canvas) << c.name;
        // Lazy reading is shown by the canvas's type: only a BmpFileCanvas reads rows on demand.
        EXPECT_EQ(dynamic_cast<const BmpFileCanvas*>(canvas->get()) != nullptr, c.lazy) << c.name;
    }
}

// rchar in /proc/self/io counts every byte this process has read so far; 0 is returned if the key
// is missing.
std::uint64_t bytesReadSoFar() {
    std::ifstream io("/proc/self/io");
    std::string key;
    std::uint64_t value = 0;
    while (io >> key >> value) {
        if (key == "rchar:") {
            return value;
        }
    }
    return 0;
}

TEST(BmpFileCanvas, ReadsOnlyTheRowsAskedFor) {
    const TempFolder dir;
    const std::string path = dir / "large.bmp";
    // A 4000 x 3000 bitmap of 36 MB; sparse, so the test does not write it all.
    test::BmpFixture header{.width = 4000, .height = 3000};
    std::vector<std::uint8_t> bytes = header.build();
    test::writeBytes(path, bytes);
    // 54 header bytes plus 3000 rows of 12000 bytes, 4000 pixels at three bytes needing no
    // padding; truncate extends the file with zeros.
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(54 + 12000ull * 3000)), 0);

    const std::uint64_t before = bytesReadSoFar();
    const auto canvas = openPictureForReading(path);
    ASSERT_TRUE(canvas);
    std::vector<Colour> run(4000);
    // Nine rows are 108,000 bytes of pixels, so a limit of one million leaves room for reading
    // ahead but not for the 36 MB file.
    for (int y = 0; y < 9; ++y) { // 36,000 pixels from the top rows
        (*canvas)->readRun(0, y, run);
    }
    const std::uint64_t read = bytesReadSoFar() - before;
    EXPECT_LT(read, 1'000'000u);
    // The sparse rows are zeros, which read as colour 0.
    EXPECT_EQ((*canvas)->pixel(3999, 8), 0);
}

TEST(BmpFileCanvas, RowsLostAfterOpeningReadAsBlackAndAreReported) {
    const TempFolder dir;
    const std::string path = dir / "shrinking.bmp";
    ASSERT_TRUE(savePicture(path, test::randomImage(4, 4, 1)));
    auto canvas = BmpFileCanvas::open(path);
    ASSERT_TRUE(canvas);
    // Only the 54-byte header is left, after the canvas has been opened.
    ASSERT_EQ(::truncate(path.c_str(), 54), 0);
    // A row lost after opening comes back as 0, black, rather than failing the read.
    EXPECT_EQ((*canvas)->pixel(0, 0), 0);
    ASSERT_TRUE((*canvas)->readProblem());
    // The loss is kept for the caller to check afterwards, as PictureTruncated.
    EXPECT_EQ((*canvas)->readProblem()->id, MessageId::PictureTruncated);
}

} // namespace
} // namespace kvistra
