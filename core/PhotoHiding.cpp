// SPDX-License-Identifier: GPL-3.0-or-later
#include "PhotoHiding.h"

#include "HillCost.h"
#include "TrellisCode.h"
#include "WorkerThread.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <sodium.h>
#include <thread>

namespace kvistra {

namespace {

// Elements count colour values only, while samples may also hold alpha. With RGBA (4 channels, 3
// colours), element 7 is pixel 2, colour 1, which is sample 2·4 + 1 = 9.
std::size_t sampleOf(const PhotoSamples& photo, std::size_t element) {
    const auto colours = static_cast<std::size_t>(photo.colourChannels());
    return element / colours * static_cast<std::size_t>(photo.channels) + element % colours;
}

std::uint8_t lowBit(const PhotoSamples& photo, std::size_t element) {
    return photo.samples[sampleOf(photo, element)] & 1u;
}

// One step up or down, at random where both are possible: the least significant bit
// flips either way, and a random sign keeps the histogram smooth. The values before.
std::vector<std::uint8_t> changeElements(PhotoSamples& photo,
                                         std::span<const std::size_t> elements) {
    // `before` first holds random bytes that pick each step's sign, then each entry is overwritten
    // with the old value. A 0 always goes up and a 255 always goes down, so the value never wraps,
    // and its low bit flips either way.
    std::vector<std::uint8_t> before(elements.size());
    randombytes_buf(before.data(), before.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        std::uint8_t& value = photo.samples[sampleOf(photo, elements[i])];
        const bool up = value == 0 || (value != 255 && (before[i] & 1u));
        before[i] = value;
        value = static_cast<std::uint8_t>(up ? value + 1 : value - 1);
    }
    return before;
}

void putBack(PhotoSamples& photo, std::span<const std::size_t> elements,
             std::span<const std::uint8_t> before) {
    // `elements` and `before` must be in the same order as they were given to changeElements.
    for (std::size_t i = 0; i < elements.size(); ++i) {
        photo.samples[sampleOf(photo, elements[i])] = before[i];
    }
}

// Runs work(band) for every band on this thread and up to one more per core,
// reporting on this thread; false when the progress stopped it.
bool forEachBand(std::size_t bands, PhotoProgress& progress,
                 const std::function<void(std::size_t)>& work) {
    // Each band number is handed out once by the atomic increment, to whichever thread asks first.
    std::atomic<std::size_t> next{0};
    std::atomic<std::size_t> done{0};
    std::atomic<bool> stop{false};
    const auto worker = [&] {
        for (std::size_t band = next++; band < bands && !stop; band = next++) {
            work(band);
            ++done;
        }
    };
    // hardware_concurrency may return 0, hence the max with 1. The calling thread counts as one
    // worker, so 8 cores and 3 bands give 2 helpers.
    const std::size_t helpers =
        std::min<std::size_t>(std::max(1u, std::thread::hardware_concurrency()), bands) - 1;
    std::vector<std::jthread> threads;
    for (std::size_t i = 0; i < helpers; ++i) {
        threads.push_back(startWorkerThread(worker));
    }
    // This thread works bands too, and only it calls carryOn. Progress is therefore reported only
    // after each of its own bands, counting the bands any thread has finished.
    for (std::size_t band = next++; band < bands && !stop; band = next++) {
        work(band);
        ++done;
        if (!progress.carryOn(done, bands)) {
            // Setting stop keeps every thread from taking a new band; bands already started still
            // finish.
            stop = true;
        }
    }
    // Destroying the jthreads joins them, so nothing still runs `work` once this returns.
    threads.clear(); // joined
    // The final call with bands of bands done can still refuse, and a refusal there counts as
    // stopped.
    return !stop && progress.carryOn(bands, bands);
}

// The elements whose bits carry `message`, in order, changed where the costs say.
// Empty when there is no way.
std::optional<std::vector<std::size_t>> changesFor(const PhotoSamples& photo,
                                                   std::span<const std::size_t> elements,
                                                   std::span<const float> costs,
                                                   std::span<const std::uint8_t> message) {
    std::vector<std::uint8_t> cover(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        cover[i] = lowBit(photo, elements[i]);
    }
    // Every element whose stego bit differs becomes one change. Since a ±1 step always flips the
    // low bit, applying the changes gives exactly the stego bits.
    const auto stego = trellisEmbed({cover, costs, message});
    if (!stego) {
        return std::nullopt;
    }
    std::vector<std::size_t> changed;
    for (std::size_t i = 0; i < elements.size(); ++i) {
        if ((*stego)[i] != cover[i]) {
            changed.push_back(elements[i]);
        }
    }
    return changed;
}

// The band's elements in its order, as many as its bits use.
std::vector<std::size_t> bandElements(const PhotoBand& band, const LayoutSeed& key,
                                      std::size_t index) {
    // Only band.bits times the trellis width elements are used, taken from the front of the keyed
    // order. Reading calls this same function, so both sides see the same elements in the same
    // order.
    const std::size_t used = band.bits * trellisWidth(band.elements, band.bits);
    const std::vector<std::uint32_t> order = bandOrder(key, index, band.elements);
    std::vector<std::size_t> elements(used);
    for (std::size_t i = 0; i < used; ++i) {
        elements[i] = band.firstElement + order[i];
    }
    return elements;
}

// The band's changes, with the header's elements kept as they are.
std::optional<std::vector<std::size_t>> bandChanges(const PhotoSamples& photo,
                                                    const PhotoBand& band, std::size_t index,
                                                    const LayoutSeed& key,
                                                    std::span<const std::size_t> sortedHeader,
                                                    std::span<const std::uint8_t> bodyBits) {
    // Costs are laid out by element offset within the band, as hillCosts writes them for the
    // band's rows.
    std::vector<float> costs(band.elements);
    hillCosts(photo, band.firstRow, band.endRow, costs);
    // Header elements are marked wet, so the trellis does not change them and the header read back
    // stays intact. The sorted list lets one lower_bound find the run inside this band.
    const auto first =
        std::lower_bound(sortedHeader.begin(), sortedHeader.end(), band.firstElement);
    for (auto at = first; at != sortedHeader.end() && *at < band.firstElement + band.elements;
         ++at) {
        costs[*at - band.firstElement] = kWetCost;
    }
    const std::vector<std::size_t> elements = bandElements(band, key, index);
    // Costs are put into the order the trellis sees the elements.
    std::vector<float> ordered(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        ordered[i] = costs[elements[i] - band.firstElement];
    }
    return changesFor(photo, elements, ordered, bodyBits.subspan(band.firstBit, band.bits));
}

// The header's changed elements; nullopt when there is no way.
std::optional<std::vector<std::size_t>> headerChanges(const PhotoSamples& photo,
                                                      std::span<const std::size_t> elements,
                                                      std::span<const std::uint8_t> header) {
    // Header elements lie scattered over the whole picture, so each cost is computed on its own
    // rather than by bands.
    std::vector<float> costs(elements.size());
    const auto colours = static_cast<std::size_t>(photo.colourChannels());
    const auto width = static_cast<std::size_t>(photo.width);
    for (std::size_t i = 0; i < elements.size(); ++i) {
        // With width 10 and 3 colours, element 95 is pixel 31, channel 2, at x 1 and y 3.
        const std::size_t pixel = elements[i] / colours;
        costs[i] =
            hillCostAt(photo, static_cast<int>(pixel % width), static_cast<int>(pixel / width),
                       static_cast<int>(elements[i] % colours));
    }
    return changesFor(photo, elements, costs, bitsOf(header));
}

} // namespace

EmbedOutcome embedInPhoto(PhotoSamples& photo, const PhotoSeeds& seeds,
                          std::span<const std::uint8_t, kPhotoHeaderBytes> header,
                          std::span<const std::uint8_t> body, PhotoProgress& progress) {
    const std::vector<std::size_t> headerAt = headerElements(seeds.header, photo.colourValues());
    std::vector<std::size_t> sortedHeader = headerAt;
    std::sort(sortedHeader.begin(), sortedHeader.end());
    const std::vector<std::uint8_t> bodyBits = bitsOf(body);
    const std::vector<PhotoBand> bands = photoBands(photo, bodyBits.size());

    // The header goes first: the bands see its changes and leave them alone.
    const auto headerChanged = headerChanges(photo, headerAt, header);
    if (!headerChanged) {
        return EmbedOutcome::NoWay;
    }
    // The header's changes are in the photo before any band's costs are computed.
    const std::vector<std::uint8_t> headerBefore = changeElements(photo, *headerChanged);
    std::vector<std::optional<std::vector<std::size_t>>> changes(bands.size());
    // Bands read the photo in parallel, but nothing writes to it until all have finished. Each
    // worker writes only `changes[index]`, so no two threads touch the same entry.
    const bool finished = forEachBand(bands.size(), progress, [&](std::size_t index) {
        const PhotoBand& band = bands[index];
        // A band with no bits gets an empty change list rather than nullopt, so it counts as
        // carried.
        changes[index] = band.bits == 0
                             ? std::vector<std::size_t>{}
                             : bandChanges(photo, band, index, seeds.body, sortedHeader, bodyBits);
    });
    const bool everyBand = std::all_of(changes.begin(), changes.end(),
                                       [](const auto& band) { return band.has_value(); });
    // Band changes have not been applied yet, so undoing the header's changes is enough to leave
    // the photo as it was.
    if (!finished || !everyBand) {
        putBack(photo, *headerChanged, headerBefore);
        // A stop takes precedence: an interrupted run reports Stopped even if some band found no
        // way.
        return finished ? EmbedOutcome::NoWay : EmbedOutcome::Stopped;
    }
    for (const auto& band : changes) {
        // The old values are not needed here, because nothing after this point is undone.
        changeElements(photo, *band);
    }
    return EmbedOutcome::Done;
}

std::array<std::uint8_t, kPhotoHeaderBytes> readPhotoHeader(const PhotoSamples& photo,
                                                            const LayoutSeed& header) {
    const std::vector<std::size_t> elements = headerElements(header, photo.colourValues());
    std::vector<std::uint8_t> bits(elements.size());
    for (std::size_t i = 0; i < elements.size(); ++i) {
        bits[i] = lowBit(photo, elements[i]);
    }
    // Only the header seed picks these elements. Under another seed, the low bits come from
    // unrelated places and read as noise.
    const std::vector<std::uint8_t> bytes = bytesOf(trellisExtract(bits, kPhotoHeaderBytes * 8));
    std::array<std::uint8_t, kPhotoHeaderBytes> out{};
    std::copy(bytes.begin(), bytes.end(), out.begin());
    return out;
}

std::vector<std::uint8_t> readPhotoBody(const PhotoSamples& photo, const LayoutSeed& body,
                                        std::size_t bytes, PhotoProgress& progress) {
    // The bands match the embedding only when `bytes` is the body length that was written, since
    // photoBands lays them out by bit count.
    const std::vector<PhotoBand> bands = photoBands(photo, bytes * 8);
    std::vector<std::uint8_t> bits(bytes * 8);
    const bool finished = forEachBand(bands.size(), progress, [&](std::size_t index) {
        const PhotoBand& band = bands[index];
        if (band.bits == 0) {
            return;
        }
        const std::vector<std::size_t> elements = bandElements(band, body, index);
        std::vector<std::uint8_t> low(elements.size());
        for (std::size_t i = 0; i < elements.size(); ++i) {
            low[i] = lowBit(photo, elements[i]);
        }
        const std::vector<std::uint8_t> carried = trellisExtract(low, band.bits);
        // Each band fills its own slice of `bits`, starting at firstBit.
        std::copy(carried.begin(), carried.end(),
                  bits.begin() + static_cast<std::ptrdiff_t>(band.firstBit));
    });
    if (!finished) {
        // A stopped read returns nothing rather than partly filled bits.
        return {};
    }
    return bytesOf(bits);
}

} // namespace kvistra
