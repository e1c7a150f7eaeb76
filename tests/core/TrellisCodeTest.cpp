// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/TrellisCode.h"

#include <gtest/gtest.h>
#include <random>

using namespace kvistra;

namespace {

// One parameter set: how many cover elements, how many message bits to carry in them, and what
// share of the elements is made wet.
struct Case {
    std::size_t elements;
    std::size_t bits;
    double wetShare; // of the elements, never to change
};

// A parameterized fixture, so the test below runs once for each Case in the Widths list.
class TrellisCode : public testing::TestWithParam<Case> {};

// Random covers, costs and messages; the same every run.
struct RandomProblem {
    // A fixed seed makes each problem the same on every run. Each element draws its cover bit and
    // then a share, and draws a cost only when it is not wet, so the wet share also changes every
    // later draw.
    explicit RandomProblem(const Case& c, unsigned seed) {
        std::mt19937 random(seed);
        std::uniform_real_distribution<float> cost(0.01f, 10.0f);
        std::uniform_real_distribution<double> share(0.0, 1.0);
        for (std::size_t i = 0; i < c.elements; ++i) {
            cover.push_back(static_cast<std::uint8_t>(random() & 1u));
            // A share below wetShare gives the element kWetCost; otherwise its cost falls in
            // [0.01, 10).
            costs.push_back(share(random) < c.wetShare ? kWetCost : cost(random));
        }
        for (std::size_t i = 0; i < c.bits; ++i) {
            message.push_back(static_cast<std::uint8_t>(random() & 1u));
        }
    }
    std::vector<std::uint8_t> cover;
    std::vector<float> costs;
    std::vector<std::uint8_t> message;
};

} // namespace

// For seeds 1 to 3, the stego must extract to the message at the message's length, and no element
// at kWetCost may differ from the cover.
TEST_P(TrellisCode, CarriesTheMessageLeavingWetElementsAndChangingFewerThanHalf) {
    for (unsigned seed = 1; seed <= 3; ++seed) {
        const RandomProblem problem(GetParam(), seed);
        const auto stego = trellisEmbed({problem.cover, problem.costs, problem.message});
        ASSERT_TRUE(stego);
        EXPECT_EQ(trellisExtract(*stego, problem.message.size()), problem.message);
        std::size_t changes = 0;
        for (std::size_t i = 0; i < stego->size(); ++i) {
            if ((*stego)[i] != problem.cover[i]) {
                ++changes;
                EXPECT_LT(problem.costs[i], kWetCost) << "wet element " << i << " changed";
            }
        }
        // Replacing bits one for one changes half of them; the code must do better.
        if (problem.message.size() >= 100) {
            // With 1000 bits, this allows at most 499 changes. The 7- and 3-bit cases skip this
            // bound because it is too coarse for so few bits.
            EXPECT_LT(changes, problem.message.size() / 2);
        }
    }
}

// The cases run from 2 to 40 elements per bit, with wet shares of 0, 0.1 and 0.2, odd sizes, and
// tiny covers.
INSTANTIATE_TEST_SUITE_P(Widths, TrellisCode,
                         testing::Values(Case{2000, 1000, 0.0}, Case{3000, 1000, 0.0},
                                         Case{10000, 1000, 0.0}, Case{40000, 1000, 0.0},
                                         Case{40000, 1000, 0.2}, Case{10007, 333, 0.1},
                                         Case{100, 7, 0.0}, Case{64, 3, 0.0}));

// An empty message must leave the cover as it was. Four bits in three elements must give no
// result.
TEST(TrellisCodeEnds, NoMessageChangesNothingAndTooFewElementsIsNoWay) {
    const std::vector<std::uint8_t> cover{1, 0, 1};
    const std::vector<float> costs{1, 1, 1};
    const auto same = trellisEmbed({cover, costs, {}});
    ASSERT_TRUE(same);
    EXPECT_EQ(*same, cover);
    const std::vector<std::uint8_t> longer{1, 0, 1, 1};
    EXPECT_FALSE(trellisEmbed({cover, costs, longer}));
}

// With every element wet, nothing may change. The test expects zeros to fit the all-zero cover,
// but ones not to.
TEST(TrellisCodeEnds, AllWetIsNoWayUnlessTheCoverAlreadyCarriesIt) {
    const std::vector<std::uint8_t> cover(200, 0);
    const std::vector<float> wet(200, kWetCost);
    const std::vector<std::uint8_t> zeros(20, 0);
    std::vector<std::uint8_t> ones(20, 1);
    EXPECT_TRUE(trellisEmbed({cover, wet, zeros}));
    EXPECT_FALSE(trellisEmbed({cover, wet, ones}));
}

TEST(TrellisCodeEnds, ChangesGoWhereTheyCostLeast) {
    // Every other element costs a thousand times more.
    std::mt19937 random(7);
    std::vector<std::uint8_t> cover(20000);
    std::vector<float> costs(20000);
    for (std::size_t i = 0; i < cover.size(); ++i) {
        cover[i] = static_cast<std::uint8_t>(random() & 1u);
        costs[i] = i % 2 == 0 ? 1.0f : 1000.0f;
    }
    std::vector<std::uint8_t> message(1000);
    for (auto& bit : message) {
        bit = static_cast<std::uint8_t>(random() & 1u);
    }
    const auto stego = trellisEmbed({cover, costs, message});
    ASSERT_TRUE(stego);
    std::size_t cheap = 0;
    std::size_t dear = 0;
    for (std::size_t i = 0; i < cover.size(); ++i) {
        if ((*stego)[i] != cover[i]) {
            (i % 2 == 0 ? cheap : dear) += 1;
        }
    }
    // Cheap elements must take more than 20 times as many changes as dear ones.
    EXPECT_GT(cheap, 20 * dear);
}
