// Lossless recordings over libavformat and libx264's RGB encoder.
#include "platform/video/LosslessWriter.h"

#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace video {

struct LosslessWriter::State {
    AVFormatContext* format = nullptr;
    AVCodecContext* encoder = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    int width = 0;
    int height = 0;
    int64_t next = 0;
    bool headerWritten = false;
    bool ok = true;

    ~State() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        if (format != nullptr) {
            if (format->pb != nullptr) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Writes every packet the encoder has ready.
    bool Drain() {
        while (true) {
            const int e = avcodec_receive_packet(encoder, packet);
            if (e == AVERROR(EAGAIN) || e == AVERROR_EOF) return true;
            if (e < 0) return false;
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0) return false;
        }
    }
};

LosslessWriter::LosslessWriter() = default;

LosslessWriter::~LosslessWriter() { Close(); }

bool LosslessWriter::Open(const std::string& path, int width, int height, int framesPerSecond, std::string& error) {
    Close();
    if (width <= 0 || height <= 0 || framesPerSecond <= 0) {
        error = "invalid frame size or rate";
        return false;
    }
    auto state = std::make_unique<State>();
    state->width = width;
    state->height = height;
    av_log_set_level(AV_LOG_ERROR);
    const AVCodec* codec = avcodec_find_encoder_by_name("libx264rgb");
    if (codec == nullptr) {
        error = "the FFmpeg libraries have no RGB H.264 encoder (libx264rgb)";
        return false;
    }
    if (avformat_alloc_output_context2(&state->format, nullptr, "matroska", path.c_str()) < 0) {
        error = "cannot create a Matroska container";
        return false;
    }
    state->stream = avformat_new_stream(state->format, nullptr);
    state->encoder = avcodec_alloc_context3(codec);
    state->frame = av_frame_alloc();
    state->packet = av_packet_alloc();
    if (state->stream == nullptr || state->encoder == nullptr || state->frame == nullptr || state->packet == nullptr) {
        error = "out of memory";
        return false;
    }
    AVCodecContext* enc = state->encoder;
    enc->width = width;
    enc->height = height;
    enc->pix_fmt = AV_PIX_FMT_BGR24;
    enc->time_base = AVRational{1, framesPerSecond};
    enc->framerate = AVRational{framesPerSecond, 1};
    enc->gop_size = 10 * framesPerSecond;
    enc->thread_count = 1;
    if (state->format->oformat->flags & AVFMT_GLOBALHEADER) enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    // Quantiser 0 is lossless; the fastest preset keeps writing a level-long recording quick.
    av_opt_set(enc->priv_data, "preset", "ultrafast", 0);
    av_opt_set_int(enc->priv_data, "qp", 0, 0);
    state->stream->time_base = enc->time_base;
    state->stream->avg_frame_rate = enc->framerate;
    if (avcodec_open2(enc, codec, nullptr) < 0 || avcodec_parameters_from_context(state->stream->codecpar, enc) < 0) {
        error = "cannot open the RGB H.264 encoder";
        return false;
    }
    if (avio_open(&state->format->pb, path.c_str(), AVIO_FLAG_WRITE) < 0) {
        error = "cannot create " + path;
        return false;
    }
    if (avformat_write_header(state->format, nullptr) < 0) {
        error = "cannot write the header of " + path;
        return false;
    }
    state->headerWritten = true;
    m_state = std::move(state);
    return true;
}

bool LosslessWriter::AddFrame(const uint8_t* bottomUpBgr) {
    if (m_state == nullptr || bottomUpBgr == nullptr) return false;
    State& s = *m_state;
    if (!s.ok) return false;
    AVFrame* frame = s.frame;
    frame->format = AV_PIX_FMT_BGR24;
    frame->width = s.width;
    frame->height = s.height;
    if (av_frame_get_buffer(frame, 0) < 0) return s.ok = false;
    // The picture is coded top-down, as players show it.
    const size_t row = static_cast<size_t>(s.width) * 3;
    for (int y = 0; y < s.height; ++y) {
        std::memcpy(frame->data[0] + static_cast<ptrdiff_t>(y) * frame->linesize[0],
                    bottomUpBgr + static_cast<size_t>(s.height - 1 - y) * row, row);
    }
    frame->pts = s.next++;
    s.ok = avcodec_send_frame(s.encoder, frame) >= 0 && s.Drain();
    av_frame_unref(frame);
    return s.ok;
}

bool LosslessWriter::Close() {
    if (m_state == nullptr) return false;
    State& s = *m_state;
    if (s.headerWritten) {
        s.ok = avcodec_send_frame(s.encoder, nullptr) >= 0 && s.Drain() && s.ok;
        s.ok = av_write_trailer(s.format) >= 0 && s.ok;
        s.ok = avio_closep(&s.format->pb) >= 0 && s.ok;
    }
    const bool ok = s.ok;
    m_state.reset();
    return ok;
}

}  // namespace video
