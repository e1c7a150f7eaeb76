// SPDX-License-Identifier: GPL-3.0-or-later
#include "Hide.h"

#include "KeyChecks.h"
#include "KeyFileSaving.h"
#include "core/SealedMessage.h"
#include "core/Windows1252.h"
#include "io/FileDescriptor.h"
#include "io/TextImport.h"

namespace kvistra::jobs {

namespace {

// The picture being written and, only when the request names one, the key file, held pending until
// save() writes it.
struct Outputs {
    OutputPicture picture;
    std::optional<PendingFile> keyFile;
};

// The picture is opened before the key file is created, and any failure returns its problem at
// once, so hide() refuses a bad output before it reads the message or checks the keys.
Result<Outputs> openOutputs(const HideRequest& request) {
    Result<OutputPicture> picture = OutputPicture::open(request.picture);
    if (!picture) {
        return picture.problem();
    }
    std::optional<PendingFile> keyFile;
    if (request.keyFile) {
        Result<PendingFile> pending = PendingFile::create(*request.keyFile, NewFile::Private);
        if (!pending) {
            return pending.problem();
        }
        keyFile.emplace(std::move(*pending));
    }
    return Outputs{std::move(*picture), std::move(keyFile)};
}

// The message as UTF-8.
Result<std::string> readMessage(const HideRequest& request) {
    // Typed text is already UTF-8 and is passed through; a file's bytes are taken as Windows-1252
    // and converted.
    if (request.source == MessageSource::Text) {
        return request.message;
    }
    // Any source other than TextFile is read whole, up to kTextFileLimit bytes.
    Result<std::string> bytes = request.source == MessageSource::TextFile
                                    ? importTextFile(request.message)
                                    : readWholeFile(request.message, kTextFileLimit);
    if (!bytes) {
        return bytes.problem();
    }
    return utf8FromWindows1252(*bytes);
}

// The keys checked against the picture as the window's fields check them.
JobResult<EncodeRequest> encodeRequest(const HideRequest& request, const std::string& message,
                                       Size size) {
    const bool adapt = request.picture.adapt;
    const KeyTexts texts{request.yKey.text, request.xKey.text, request.shift.text, ""};
    // Key refusals come back through refusedRequest, while a message that cannot become bytes is
    // returned as a plain problem; the fourth key text is left empty.
    if (const Status refusal = checkKeyTexts(texts, size, !adapt, false); !refusal) {
        return refusedRequest(refusal.problem());
    }
    Result<std::string> bytes = messageBytesOf(message);
    if (!bytes) {
        return bytes.problem();
    }
    return EncodeRequest{std::move(*bytes), request.xKey, request.yKey, request.shift, adapt};
}

// The passphrase, asked only once the sealed message is known to fit.
Result<std::optional<Sealing>> sealingFor(const HideRequest& request, const Canvas& canvas,
                                          const EncodeRequest& encode,
                                          PassphraseSource& passphrases) {
    // With no sealing asked for, the result is an empty optional and no passphrase is requested.
    if (!request.sealed) {
        return std::optional<Sealing>();
    }
    // The fit is checked first so that the passphrase is never asked for a message that cannot fit
    // the canvas.
    if (const Status fits = checkSealedFits(canvas, encode); !fits) {
        return fits.problem();
    }
    Result<SecretBytes> passphrase = passphrases.passphrase(true);
    if (!passphrase) {
        return passphrase.problem();
    }
    return std::optional<Sealing>(Sealing{std::move(*passphrase), request.sealSetting});
}

// The picture's held write errors first: on a full disk the key file's write fails
// too, but it is the picture that did not fit.
Status save(const HideRequest& request, Outputs& outputs, const Generated& generated,
            std::ostream& standardOut) {
    // A failed finish returns before the key file is touched, so that failure, not the key file's,
    // is the one reported.
    if (Status finished = outputs.picture.finish(); !finished) {
        return finished;
    }
    // Null when there is no key file; the same pointer is handed to the picture's save.
    PendingFile* const keyFile = outputs.keyFile ? &*outputs.keyFile : nullptr;
    if (keyFile) {
        const KeyValues values = keyValuesOf(generated.result);
        if (Status written = writeKeyValues(*keyFile, values, generated.check); !written) {
            return written;
        }
    }
    std::optional<ExpectedMessage> readBack;
    // Only when verification is asked for does the save get an expected message to read back.
    if (request.picture.verify) {
        // The characters as written: a sealed message's, read at shift 0.
        readBack = ExpectedMessage{readerOf(generated.result), generated.written};
    }
    return outputs.picture.save(standardOut, keyFile, readBack);
}

} // namespace

JobResult<Generated> hide(const HideRequest& request, PassphraseSource& passphrases,
                          HideReport& report, std::ostream& standardOut) {
    // Outputs are opened first, then the message is read, the keys checked against the canvas
    // size, sealing settled and the message generated; each step's failure ends the job with its
    // problem.
    Result<Outputs> outputs = openOutputs(request);
    if (!outputs) {
        return outputs.problem();
    }
    const Result<std::string> message = readMessage(request);
    if (!message) {
        return message.problem();
    }
    Canvas& canvas = outputs->picture.canvas();
    JobResult<EncodeRequest> encode =
        encodeRequest(request, *message, {canvas.width(), canvas.height()});
    if (!encode) {
        return encode.problem();
    }
    const Result<std::optional<Sealing>> sealing =
        sealingFor(request, canvas, *encode, passphrases);
    if (!sealing) {
        return sealing.problem();
    }
    Result<Generated> generated = generate(canvas, std::move(*encode), *sealing, report);
    if (!generated) {
        return generated.problem();
    }
    // Reported only once generation has succeeded, before the files are saved.
    report.drawn();
    if (const Status saved = save(request, *outputs, *generated, standardOut); !saved) {
        return saved.problem();
    }
    return std::move(*generated);
}

} // namespace kvistra::jobs
