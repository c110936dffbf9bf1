/*
 * Synthesizes test tones, encodes them to Ogg Vorbis in memory and decodes such bytes back to
 * 16-bit samples. Encoding feeds blocks of samples to libvorbis, passes the resulting packets to
 * an Ogg stream and appends each finished page to one byte vector. Vorbis is lossy, so a test
 * compares against the decoded samples, which WriteOggFile returns, and not against the samples it
 * passed in.
 */
#include "tests/support/ogg_fixture.h"

#include <vorbis/vorbisenc.h>
#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

#include <cmath>
#include <cstring>
#include <stdexcept>

#include "platform/audio/ogg_callbacks.h"
#include "platform/data/datastream.h"
#include "tests/support/temp_dir.h"

std::vector<int16_t> TestMelody(size_t samples, unsigned seed) {
    std::vector<int16_t> out(samples);
    // The seed moves both steady tones: seed 1 gives 257 and 342 Hz, seed 2 gives 294 and 353 Hz.
    // Time is counted at 22050 samples a second whatever rate the encoder is later given.
    const double a = 220.0 + 37.0 * seed, b = 331.0 + 11.0 * seed;
    for (size_t i = 0; i < samples; ++i) {
        double t = double(i) / 22050.0;
        double sweep = 600.0 + 400.0 * std::sin(t * 1.3);
        double v = 0.35 * std::sin(2 * M_PI * a * t) + 0.25 * std::sin(2 * M_PI * b * t) +
                   0.2 * std::sin(2 * M_PI * sweep * t);
        // The three amplitudes sum to 0.8, so the peak stays within 16000 and the cast cannot
        // overflow.
        out[i] = int16_t(std::lround(v * 20000.0));
    }
    return out;
}

std::vector<unsigned char> EncodeOgg(const std::vector<int16_t>& samples,
                                     const OggFixtureOptions& options) {
    vorbis_info info;
    vorbis_info_init(&info);
    if (vorbis_encode_init_vbr(&info, options.channels, options.rate, 0.4f) != 0) {
        throw std::runtime_error("vorbis_encode_init_vbr failed");
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_dsp_state dsp;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block block;
    vorbis_block_init(&dsp, &block);
    ogg_stream_state os;
    ogg_stream_init(&os, 1234);

    std::vector<unsigned char> bytes;
    auto append = [&bytes](const ogg_page& page) {
        bytes.insert(bytes.end(), page.header, page.header + page.header_len);
        bytes.insert(bytes.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, commentPacket, codebooks;
    // The three header packets must come first and in this order. Flushing them starts the audio
    // on a page of its own, as Vorbis in Ogg requires.
    vorbis_analysis_headerout(&dsp, &comment, &header, &commentPacket, &codebooks);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &commentPacket);
    ogg_stream_packetin(&os, &codebooks);
    ogg_page page;
    while (ogg_stream_flush(&os, &page) != 0) append(page);

    // A false length goes on every page after the first audio page, which stays true so
    // the decoder still finds where the piece begins.
    int audioPackets = 0;
    // Moves every block the encoder has ready through analysis and bitrate management into pages;
    // it runs after each write, the final empty one included.
    auto drain = [&]() {
        ogg_packet packet;
        while (vorbis_analysis_blockout(&dsp, &block) == 1) {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
                ++audioPackets;
                if (audioPackets > 2) packet.granulepos += options.claimedExtraSamples;
                ogg_stream_packetin(&os, &packet);
                // A page carries the position of the last packet that ends on it, so the page is
                // closed here before a shifted packet can join it. The first audio packet yields
                // no samples by itself; the second gives the page a real length.
                if (audioPackets == 2 && options.claimedExtraSamples != 0) {
                    while (ogg_stream_flush(&os, &page) != 0) append(page);
                }
                while (ogg_stream_pageout(&os, &page) != 0) append(page);
            }
        }
    };
    const size_t step = 1024;
    for (size_t at = 0; at < samples.size(); at += step) {
        size_t n = std::min(step, samples.size() - at);
        float** channels = vorbis_analysis_buffer(&dsp, int(n));
        for (int c = 0; c < options.channels; ++c) {
            for (size_t i = 0; i < n; ++i) channels[c][i] = float(samples[at + i]) / 32768.0f;
        }
        vorbis_analysis_wrote(&dsp, int(n));
        drain();
    }
    // Writing zero samples marks the end of the input, which lets the last drain release the
    // buffered tail.
    vorbis_analysis_wrote(&dsp, 0);
    drain();
    while (ogg_stream_flush(&os, &page) != 0) append(page);

    // The info goes last because the encoder state points to it.
    ogg_stream_clear(&os);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return bytes;
}

std::vector<int16_t> DecodeOgg(const std::vector<unsigned char>& bytes) {
    std::vector<int16_t> out;
    DataStream stream = OpenMemoryDataStream(bytes.data(), bytes.size());
    OggVorbis_File decoder;
    if (!OpenOggDecoder(&decoder, &stream)) return out;
    const int channels = ov_info(&decoder, -1)->channels;
    char block[4096];
    int section = 0;
    long got;
    std::vector<int16_t> all;
    while ((got = ov_read(&decoder, block, sizeof block, 0, 2, 1, &section)) != 0) {
        // A negative result reports a gap or damaged data, and reading goes on after it; zero is
        // the end.
        if (got < 0) continue;
        for (long i = 0; i + 1 < got; i += 2) {
            all.push_back(
                int16_t(uint16_t(uint8_t(block[i])) | uint16_t(uint8_t(block[i + 1])) << 8));
        }
    }
    ov_clear(&decoder);
    // Samples are interleaved, so stereo keeps indices 0, 2, 4 and so on.
    for (size_t i = 0; i < all.size(); i += size_t(channels)) out.push_back(all[i]);
    return out;
}

std::vector<int16_t> WriteOggFile(const std::filesystem::path& file,
                                  const std::vector<int16_t>& samples,
                                  const OggFixtureOptions& options) {
    std::vector<unsigned char> bytes = EncodeOgg(samples, options);
    std::filesystem::create_directories(file.parent_path());
    WriteScrambledFile(file, bytes);
    // Decodes the bytes in memory; the file is not read back.
    return DecodeOgg(bytes);
}
