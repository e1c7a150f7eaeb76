// SPDX-License-Identifier: GPL-3.0-or-later
// The engine alone on a 12-megapixel canvas: the yardstick for the front ends.
#include "QuietReport.h"
#include "core/Decoder.h"
#include "core/Encoder.h"
#include "core/Image.h"
#include "core/SecureRandom.h"

#include <benchmark/benchmark.h>

namespace kvistra {
namespace {

// Measures encoding alone on a 4000 x 3000 canvas that every iteration writes over again; the
// "adapt" argument is 0 or 1 and becomes the second argument of quietRequestFor.
void generate(benchmark::State& state) {
    Image canvas(4000, 3000);
    // The message is 32767 copies of 'k'.
    const EncodeRequest request = quietRequestFor(std::string(32767, 'k'), state.range(0) != 0);
    SecureRandom random;
    QuietEncodeReport report;
    for (auto _ : state) {
        Encoder(canvas, random, report).generate(request);
        benchmark::DoNotOptimize(canvas.bytes().data());
    }
    // Every iteration counts 4000 * 3000 = 12,000,000 pixels, so the items rate is read as pixels
    // per second.
    state.SetItemsProcessed(state.iterations() * canvas.width() * canvas.height());
}
BENCHMARK(generate)->ArgName("adapt")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void decode32767(benchmark::State& state) {
    Image canvas(4000, 3000);
    SecureRandom random;
    QuietEncodeReport report;
    Encoder(canvas, random, report).generate(quietRequestFor(std::string(32767, 'k'), false));
    // The canvas is encoded once and the request built once, outside the loop, so only decode is
    // timed.
    const DecodeRequest request{32767, keyNumber(5), keyNumber(5), shiftNumber(3)};
    for (auto _ : state) {
        benchmark::DoNotOptimize(decode(canvas, request));
    }
}
BENCHMARK(decode32767)->Unit(benchmark::kMillisecond);

void randomColoursPerRow(benchmark::State& state) {
    SecureRandom random;
    std::vector<Colour> row(4000);
    for (auto _ : state) {
        random.fillRandomColours(row);
        benchmark::DoNotOptimize(row.data());
    }
    // Each iteration fills one row of 4000 colours, and that is the item counted.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(row.size()));
}
BENCHMARK(randomColoursPerRow);

} // namespace
} // namespace kvistra

// Supplies main, which runs every benchmark registered above.
BENCHMARK_MAIN();
