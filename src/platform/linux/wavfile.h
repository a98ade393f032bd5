#pragma once

#include <QAudioFormat>
#include <QByteArray>

#include <optional>

namespace velmora {

// The samples of a sound as they are handed to the audio output.
struct PcmSound {
    QAudioFormat format;
    QByteArray samples; // whole frames only
};

// Reads a RIFF WAVE file of integer (8, 16, 24 or 32 bit) or 32-bit float samples from its bytes.
// 24-bit samples come out as 32-bit, which the audio output takes. A data chunk that claims more
// than the file holds keeps what is there, as a recording cut short still plays. Anything else
// (compressed WAVs, other formats, a broken header) gives none, so that the caller can hand the
// file to a general decoder.
[[nodiscard]] std::optional<PcmSound> readWav(const QByteArray &file);

} // namespace velmora
