// SPDX-License-Identifier: GPL-3.0-or-later
#include "Generate.h"

#include "core/RunCheck.h"
#include "core/SealedMessage.h"
#include "core/SecureRandom.h"

namespace kvistra::jobs {

Result<Generated> generate(Canvas& canvas, EncodeRequest request,
                           const std::optional<Sealing>& sealing, EncodeReport& report) {
    if (sealing) {
        if (const Status sealed = sealRequest(request, sealing->passphrase, sealing->setting);
            !sealed) {
            return sealed.problem();
        }
    }
    // The encoder refuses keys outside the canvas before it writes; in adapt mode the
    // run starts at 0, 0.
    const bool adapt = request.adapt;
    RunRecordingCanvas recording(canvas, adapt ? 0 : request.xKey.value.value_or(0),
                                 adapt ? 0 : request.yKey.value.value_or(0),
                                 static_cast<int>(request.message.size()));
    // A generator of its own for each picture, keyed when it is asked for.
    SecureRandom random;
    const Result<EncodeResult> result = Encoder(recording, random, report).generate(request);
    if (!result) {
        return result.problem();
    }
    return Generated{*result, std::move(request.message), recording.check()};
}

} // namespace kvistra::jobs
