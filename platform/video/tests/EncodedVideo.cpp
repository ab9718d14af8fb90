/*
 * Encodes raw frames with FFV1 through the FFmpeg libraries, to give tests a compressed file with
 * known pixels. Setup goes from container to encoder to file header, each frame is then sent and
 * its packets drained, and a final flush precedes the trailer. A failure clears ok, which stops
 * further writing but still lets the cleanup run.
 */
#include "EncodedVideo.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

bool WriteLosslessVideo(const std::string& path, int width, int height, const std::vector<std::vector<uint8_t>>& frames) {
    AVFormatContext* format = nullptr;
    if (avformat_alloc_output_context2(&format, nullptr, nullptr, path.c_str()) < 0) return false;
    const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_FFV1);
    AVStream* stream = avformat_new_stream(format, nullptr);
    AVCodecContext* encoder = avcodec_alloc_context3(codec);
    encoder->width = width;
    encoder->height = height;
    encoder->pix_fmt = AV_PIX_FMT_BGR0;
    encoder->time_base = AVRational{1, 25};
    stream->time_base = encoder->time_base;
    bool ok = avcodec_open2(encoder, codec, nullptr) >= 0 &&
              avcodec_parameters_from_context(stream->codecpar, encoder) >= 0 &&
              avio_open(&format->pb, path.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(format, nullptr) >= 0;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    auto drain = [&] {
        while (avcodec_receive_packet(encoder, packet) == 0) {
            // Writing the header may change the stream's time base: with milliseconds, frame 1
            // goes from 1/25 to 40.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            ok = ok && av_interleaved_write_frame(format, packet) >= 0;
        }
    };
    for (size_t i = 0; ok && i < frames.size(); ++i) {
        // These are set again for each frame because av_frame_unref resets them.
        frame->format = AV_PIX_FMT_BGR0;
        frame->width = width;
        frame->height = height;
        av_frame_get_buffer(frame, 0);
        for (int y = 0; y < height; ++y) {
            // Copied by row, since linesize may include padding beyond width * 4.
            std::memcpy(frame->data[0] + y * frame->linesize[0], frames[i].data() + y * width * 4, width * 4);
        }
        frame->pts = static_cast<int64_t>(i);
        ok = avcodec_send_frame(encoder, frame) >= 0;
        av_frame_unref(frame);
        drain();
    }
    // A null frame flushes packets the encoder still holds.
    avcodec_send_frame(encoder, nullptr);
    drain();
    ok = ok && av_write_trailer(format) >= 0;
    av_packet_free(&packet);
    av_frame_free(&frame);
    avcodec_free_context(&encoder);
    avio_closep(&format->pb);
    avformat_free_context(format);
    return ok;
}
