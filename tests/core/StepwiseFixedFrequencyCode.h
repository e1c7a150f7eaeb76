// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace kvistra {

// The fixed-frequency code's characters taken one at a time, as plainly as the
// rule reads: slow, but it is what sealed pictures already hold. `length`
// characters of the bytes' fraction.
std::string stepwiseCharactersOfBytes(std::span<const std::uint8_t> bytes, std::size_t length);

} // namespace kvistra
