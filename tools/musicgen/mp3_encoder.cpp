/*
 * Feeds float samples to LAME in chunks and collects the MP3 stream in memory. The order is fixed:
 * settings, lame_init_params, the chunks, the flush, and last the tag frame, which is written over
 * the start of the finished stream. Failures found on the way are thrown as exceptions.
 */
#include "tools/musicgen/mp3_encoder.h"

#include <lame/lame.h>

#include <algorithm>
#include <memory>
#include <stdexcept>
#include <string>

#include "tools/musicgen/constants.h"

namespace musicgen {

constexpr int kBitRate = 256;  // kbit/s: a low-pass near 20 kHz, 14 MB for the song

std::vector<unsigned char> encodeMp3(const float* left, const float* right, std::size_t frames,
                                     int quality) {
    // The deleter closes the encoder on every way out, the throws included.
    std::unique_ptr<lame_global_flags, decltype(&lame_close)> lame(lame_init(), &lame_close);
    if (!lame) throw std::runtime_error("the MP3 encoder could not be created");
    lame_set_in_samplerate(lame.get(), kSampleRate);
    lame_set_out_samplerate(lame.get(), kSampleRate);
    lame_set_num_channels(lame.get(), 2);
    lame_set_mode(lame.get(), JOINT_STEREO);
    lame_set_VBR(lame.get(), vbr_off);
    lame_set_brate(lame.get(), kBitRate);
    lame_set_quality(lame.get(), quality);
    // Makes the encoder reserve the first frame for the tag that is filled in at the end.
    lame_set_bWriteVbrTag(lame.get(), 1);
    // An ID3 tag written in front would move the reserved frame away from offset 0, where the copy
    // below puts its data.
    lame_set_write_id3tag_automatic(lame.get(), 0);
    if (lame_init_params(lame.get()) < 0)
        throw std::runtime_error("the MP3 encoder rejected its settings");

    // Worst case from the encoder's documentation: 1.25 x samples + 7200 bytes.
    std::vector<unsigned char> out(frames * 5 / 4 + 7200 + 16384);
    std::size_t used = 0;
    // Eight MPEG-1 Layer III frames of 1152 samples; the last chunk may be shorter.
    constexpr std::size_t kChunk = 1152 * 8;
    for (std::size_t i = 0; i < frames; i += kChunk) {
        const int count = static_cast<int>(std::min(kChunk, frames - i));
        const int wrote =
            lame_encode_buffer_ieee_float(lame.get(), left + i, right + i, count, out.data() + used,
                                          static_cast<int>(out.size() - used));
        // Zero is no error: the encoder may hold samples back until it has a whole frame.
        if (wrote < 0)
            throw std::runtime_error("the MP3 encoder failed (" + std::to_string(wrote) + ")");
        used += static_cast<std::size_t>(wrote);
    }
    // Drains the samples still held inside, so it must come before the tag is fetched.
    const int tail =
        lame_encode_flush(lame.get(), out.data() + used, static_cast<int>(out.size() - used));
    if (tail < 0)
        throw std::runtime_error("the MP3 encoder failed to flush (" + std::to_string(tail) + ")");
    used += static_cast<std::size_t>(tail);
    out.resize(used);

    // The stream starts with a placeholder frame of the tag's size; fill it in now
    // that the encoder knows the frame count and padding.
    unsigned char tag[4096];
    const std::size_t tagSize = lame_get_lametag_frame(lame.get(), tag, sizeof tag);
    if (tagSize == 0 || tagSize > out.size())
        throw std::runtime_error("the MP3 encoder wrote no gapless tag");
    std::copy(tag, tag + tagSize, out.begin());
    return out;
}

}  // namespace musicgen
