// The file reader over libavformat/libavcodec.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include "platform/video/AviWriter.h"
#include "platform/video/Path.h"
#include "platform/video/SourceReader.h"

namespace video {

namespace {

// Sample times and durations are handed out in this unit, 10000000 to the second.
constexpr AVRational kHundredNs = {1, 10000000};

struct RawFormat {
    AVPixelFormat pixel;
    Guid subtype;
    int bytesPerPixel;   // of the first plane
};

// Uncompressed layouts handed over as stored, for streams without a bitmap header.
constexpr RawFormat kRawFormats[] = {
    {AV_PIX_FMT_BGR24, kVideoFormatRGB24, 3},    {AV_PIX_FMT_BGR0, kVideoFormatRGB32, 4},
    {AV_PIX_FMT_BGRA, kVideoFormatARGB32, 4},    {AV_PIX_FMT_RGB555LE, kVideoFormatRGB555, 2},
    {AV_PIX_FMT_RGB565LE, kVideoFormatRGB565, 2}, {AV_PIX_FMT_PAL8, kVideoFormatRGB8, 1},
    {AV_PIX_FMT_YUYV422, kVideoFormatYUY2, 2},  {AV_PIX_FMT_NV12, kVideoFormatNV12, 1},
    {AV_PIX_FMT_YUV420P, kVideoFormatI420, 1},
};

// The layout of an uncompressed stream as handed over: subtype and signed default stride.
struct RawLayout {
    Guid subtype;
    int32_t stride;   // negative: rows stored bottom-up
};

// Built byte by byte, so neither the alignment of p nor the host's byte order matters.
uint32_t ReadLe32(const uint8_t* p) {
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// The bitmap header (format chunk) of the `index`-th stream of a RIFF AVI file; false when the
// file is no AVI or has no such header.
bool ReadAviBitmapHeader(const std::string& path, int index, BitmapInfoHeader& out) {
    // A stream of its own, so seeking here doesn't move the demuxer's read position.
    std::ifstream in(path, std::ios::binary);
    uint8_t head[12];
    if (!in.read(reinterpret_cast<char*>(head), 12) || ReadLe32(head) != FourCC('R', 'I', 'F', 'F') ||
        ReadLe32(head + 8) != FourCC('A', 'V', 'I', ' ')) {
        return false;
    }
    // Walks the chunks of the header list: LIST hdrl { avih, LIST strl { strh, strf, ... } ... }.
    uint64_t end = 12 + static_cast<uint64_t>(ReadLe32(head + 4)) - 4;
    // Just past the RIFF tag, the size and the 'AVI ' tag.
    uint64_t at = 12;
    // Incremented at each 'strl' list, so the first stream is number 0.
    int stream = -1;
    // Positions are 64-bit, so adding a chunk size near 4 GiB can't wrap round and send the walk
    // backwards.
    while (at + 8 <= end) {
        uint8_t chunk[12];
        in.seekg(static_cast<std::streamoff>(at));
        if (!in.read(reinterpret_cast<char*>(chunk), 8)) return false;
        const uint32_t id = ReadLe32(chunk);
        const uint32_t size = ReadLe32(chunk + 4);
        if (id == FourCC('L', 'I', 'S', 'T')) {
            if (!in.read(reinterpret_cast<char*>(chunk + 8), 4)) return false;
            const uint32_t list = ReadLe32(chunk + 8);
            if (list == FourCC('h', 'd', 'r', 'l')) {
                end = at + 8 + size;   // the streams' headers are all in here
                // Steps over the list's 12-byte heading only, so the next turn looks at its first
                // child; lists of other types are skipped whole below.
                at += 12;
                continue;
            }
            if (list == FourCC('s', 't', 'r', 'l')) {
                ++stream;
                at += 12;
                continue;
            }
        } else if (id == FourCC('s', 't', 'r', 'f') && stream == index && size >= sizeof(BitmapInfoHeader)) {
            uint8_t b[sizeof(BitmapInfoHeader)];
            if (!in.read(reinterpret_cast<char*>(b), sizeof b)) return false;
            // The fields after sizeImage are not read and keep the values the caller gave them.
            out.size = ReadLe32(b);
            out.width = static_cast<int32_t>(ReadLe32(b + 4));
            out.height = static_cast<int32_t>(ReadLe32(b + 8));
            out.planes = static_cast<uint16_t>(b[12] | b[13] << 8);
            out.bitCount = static_cast<uint16_t>(b[14] | b[15] << 8);
            out.compression = ReadLe32(b + 16);
            out.sizeImage = ReadLe32(b + 20);
            return true;
        } else if (id == FourCC('m', 'o', 'v', 'i')) {
            return false;
        }
        // Chunks start at even offsets: one of 5 bytes takes 8 + 5 + 1 = 14.
        at += 8 + static_cast<uint64_t>(size) + (size & 1);
    }
    return false;
}

// Uncompressed RGB in an AVI: the subtype the bit count and compression name, rows padded to
// four bytes, bottom-up when the header's height is positive.
bool RgbLayoutFromBitmapHeader(const BitmapInfoHeader& h, RawLayout& out) {
    constexpr uint32_t kBiRgb = 0, kBiBitfields = 3;
    if (h.compression != kBiRgb && h.compression != kBiBitfields) return false;
    switch (h.bitCount) {
        case 8: out.subtype = kVideoFormatRGB8; break;
        // The colour masks are not looked at: at 16 bits the compression value alone decides
        // between 565 and 555.
        case 16: out.subtype = h.compression == kBiBitfields ? kVideoFormatRGB565 : kVideoFormatRGB555; break;
        case 24: out.subtype = kVideoFormatRGB24; break;
        case 32: out.subtype = kVideoFormatRGB32; break;
        default: return false;
    }
    // Widened before the sign is changed, because the lowest int32 has no positive counterpart.
    const int64_t width = h.width < 0 ? -static_cast<int64_t>(h.width) : h.width;
    // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 *
    // 4 = 16 bytes for 15 bytes of pixels.
    const int64_t rowBytes = (width * h.bitCount + 31) / 32 * 4;
    // The stride is a signed 32-bit number and must survive the change of sign below.
    if (rowBytes > INT32_MAX) return false;
    out.stride = h.height > 0 ? -static_cast<int32_t>(rowBytes) : static_cast<int32_t>(rowBytes);
    return true;
}

// Subtypes a compressed stream can be decoded to, and the layout of each.
struct DecodedFormat {
    Guid subtype;
    AVPixelFormat pixel;
    // For the first plane: YUY2 at 2 / 1 makes 1280 bytes for 640 pixels.
    int strideNumerator;   // default stride = width * n / d
    int strideDenominator;
    // YV12 is I420 with V stored before U, so one pixel format serves both.
    bool swapChroma;       // planes 1 and 2 exchanged
    bool bottomUp;         // rows handed over bottom-up, with a negative default stride
};
// Three-byte RGB comes bottom-up, as uncompressed recordings store it: a recording compressed
// losslessly from those bytes decodes to the very same bytes.
constexpr DecodedFormat kDecodedFormats[] = {
    {kVideoFormatI420, AV_PIX_FMT_YUV420P, 1, 1, false, false}, {kVideoFormatIYUV, AV_PIX_FMT_YUV420P, 1, 1, false, false},
    {kVideoFormatYV12, AV_PIX_FMT_YUV420P, 1, 1, true, false},  {kVideoFormatNV12, AV_PIX_FMT_NV12, 1, 1, false, false},
    {kVideoFormatYUY2, AV_PIX_FMT_YUYV422, 2, 1, false, false}, {kVideoFormatRGB24, AV_PIX_FMT_BGR24, 3, 1, false, true},
    {kVideoFormatRGB32, AV_PIX_FMT_BGR0, 4, 1, false, false},   {kVideoFormatARGB32, AV_PIX_FMT_BGRA, 4, 1, false, false},
};

// Null means the stored layout has no subtype here; the stream then goes through the decoder
// instead.
const RawFormat* FindRaw(AVPixelFormat pixel) {
    for (const RawFormat& f : kRawFormats) {
        if (f.pixel == pixel) return &f;
    }
    return nullptr;
}

// The result points into a constant table, so the reader can keep it for as long as it lives.
const DecodedFormat* FindDecoded(const Guid& subtype) {
    for (const DecodedFormat& f : kDecodedFormats) {
        if (f.subtype == subtype) return &f;
    }
    return nullptr;
}

// A missing time counts as 0. With a base of 1/1000, a value of 33 becomes 330000.
int64_t ToHundredNs(int64_t value, AVRational base) {
    return value == AV_NOPTS_VALUE ? 0 : av_rescale_q(value, base, kHundredNs);
}

// Reads the video stream of one file by one of two paths, settled in Open. An uncompressed stream
// in a known layout is copied out packet by packet; anything else is decoded and converted to the
// subtype picked with SetCurrentMediaType, which must come before the first ReadSample. Open is
// called once, and after a failure the object is fit only for destruction.
class FfmpegSourceReader final : public SourceReader {
public:
    // The library's free functions accept null pointers, so this also cleans up after an Open that
    // stopped halfway. The descriptor goes last, after the demuxer that was opened through it.
    ~FfmpegSourceReader() override {
        sws_freeContext(m_scaler);
        av_frame_free(&m_frame);
        av_packet_free(&m_packet);
        avcodec_free_context(&m_decoder);
        avformat_close_input(&m_format);
        if (m_fd >= 0) ::close(m_fd);
    }

    Result Open(const std::string& name) {
        // Opened without waiting (a FIFO would block until a writer comes) and read only when it
        // is a regular file; the demuxer then reads that same file through its descriptor.
        m_fd = ::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (m_fd < 0) return errno == ENOENT || errno == ENOTDIR ? kFileNotFound : kFail;
        struct stat info {};
        // Checked on the open descriptor rather than by name, so a file swapped in under the same
        // name afterwards isn't the one read.
        if (::fstat(m_fd, &info) != 0 || !S_ISREG(info.st_mode)) return kAccessDenied;
        // This path works only while m_fd is open. It is used twice: by the demuxer and by the
        // bitmap header lookup.
        const std::string path = "/proc/self/fd/" + std::to_string(m_fd);
        if (avformat_open_input(&m_format, path.c_str(), nullptr, nullptr) < 0 ||
            avformat_find_stream_info(m_format, nullptr) < 0) {
            return kUnsupportedFormat;
        }
        m_stream = av_find_best_stream(m_format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (m_stream < 0) return kUnsupportedFormat;
        const AVStream* stream = m_format->streams[m_stream];
        const AVCodecParameters* par = stream->codecpar;
        if (par->width <= 0 || par->height <= 0) return kUnsupportedFormat;
        m_width = par->width;
        m_height = par->height;
        m_timeBase = stream->time_base;
        // The average rate is preferred; the demuxer's estimate stands in when there is none.
        AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
        m_rateKnown = rate.num > 0 && rate.den > 0;
        // 30 frames per second then serves the media type and default durations, but m_rateKnown
        // stays false so that times are not fitted to an invented rate.
        if (!m_rateKnown) rate = AVRational{30, 1};
        m_rate = rate;

        m_native = CreateMediaType();
        m_native->SetGUID(kMtMajorType, kMediaTypeVideo);
        m_native->SetPair(kMtFrameSize, static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height));
        m_native->SetPair(kMtFrameRate, static_cast<uint32_t>(rate.num), static_cast<uint32_t>(rate.den));
        m_native->SetPair(kMtPixelAspectRatio, 1, 1);
        m_native->SetUINT32(kMtInterlaceMode, 2);

        // Both parts must hold: raw video whose layout isn't recognised takes the other branch,
        // where the decoder and scaler convert it.
        m_raw = par->codec_id == AV_CODEC_ID_RAWVIDEO && RawLayoutOf(path, *par, m_rawLayout);
        if (m_raw) {
            m_native->SetGUID(kMtSubtype, m_rawLayout.subtype);
            m_native->SetUINT32(kMtDefaultStride, static_cast<uint32_t>(m_rawLayout.stride));
            m_native->SetUINT32(kMtFixedSizeSamples, 1);
            m_native->SetUINT32(kMtAllSamplesIndependent, 1);
            // An uncompressed stream has its output type from the start and can be read without
            // choosing one. The object is shared, not copied, as neither is changed after Open.
            m_current = m_native;
        } else {
            m_native->SetGUID(kMtSubtype, VideoSubtype(par->codec_tag));
            const AVCodec* codec = avcodec_find_decoder(par->codec_id);
            if (codec == nullptr) return kUnsupportedFormat;
            m_decoder = avcodec_alloc_context3(codec);
            // The stream's parameters go in before the decoder is opened, since many codecs need
            // the header data among them to start.
            if (m_decoder == nullptr || avcodec_parameters_to_context(m_decoder, par) < 0 ||
                avcodec_open2(m_decoder, codec, nullptr) < 0) {
                return kUnsupportedFormat;
            }
            m_frame = av_frame_alloc();
            if (m_frame == nullptr) return kOutOfMemory;
        }
        m_packet = av_packet_alloc();
        return m_packet != nullptr ? kOk : kOutOfMemory;
    }

    // The caller gets a copy, so changing it doesn't affect the reader. There is one native type,
    // at index 0.
    Result GetNativeMediaType(uint32_t stream, uint32_t typeIndex, MediaTypePtr* type) override {
        if (type == nullptr) return kPointer;
        if (!IsVideoStream(stream)) return kInvalidStream;
        if (typeIndex != 0) return kInvalidIndex;
        *type = std::make_shared<MediaType>(*m_native);
        return kOk;
    }

    Result GetCurrentMediaType(uint32_t stream, MediaTypePtr* type) override {
        if (type == nullptr) return kPointer;
        if (!IsVideoStream(stream)) return kInvalidStream;
        *type = std::make_shared<MediaType>(*m_current);
        return kOk;
    }

    // Only the major type and subtype of the request count; size and rate are the file's own. For
    // a compressed stream the subtype may be changed between reads, and the next sample uses the
    // new one.
    Result SetCurrentMediaType(uint32_t stream, const MediaType& type) override {
        if (!IsVideoStream(stream)) return kInvalidStream;
        Guid major{}, subtype{};
        if (Failed(type.GetGUID(kMtMajorType, &major)) || major != kMediaTypeVideo ||
            Failed(type.GetGUID(kMtSubtype, &subtype))) {
            return kInvalidType;
        }
        if (m_raw) {
            // Stored bytes are handed over unconverted: only the stream's own subtype.
            return subtype == m_rawLayout.subtype ? kOk : kInvalidType;
        }
        const DecodedFormat* out = FindDecoded(subtype);
        if (out == nullptr) return kInvalidType;
        m_output = out;
        const int stride = m_width * out->strideNumerator / out->strideDenominator;
        // Alignment 1 means rows without padding: an RGB24 row of 5 pixels takes 15 bytes. I420 at
        // 640 x 480 comes to 460800 in all.
        m_outputBytes = av_image_get_buffer_size(out->pixel, m_width, m_height, 1);
        m_current = CreateMediaType();
        m_current->SetGUID(kMtMajorType, kMediaTypeVideo);
        m_current->SetGUID(kMtSubtype, subtype);
        m_current->SetPair(kMtFrameSize, static_cast<uint32_t>(m_width), static_cast<uint32_t>(m_height));
        m_current->SetPair(kMtFrameRate, static_cast<uint32_t>(m_rate.num), static_cast<uint32_t>(m_rate.den));
        m_current->SetPair(kMtPixelAspectRatio, 1, 1);
        m_current->SetUINT32(kMtInterlaceMode, 2);
        // A negative stride travels as its two's complement: -1920 is stored as 4294965376, and a
        // cast back to int32_t restores it.
        m_current->SetUINT32(kMtDefaultStride, static_cast<uint32_t>(out->bottomUp ? -stride : stride));
        m_current->SetUINT32(kMtFixedSizeSamples, 1);
        m_current->SetUINT32(kMtAllSamplesIndependent, 1);
        m_current->SetUINT32(kMtSampleSize, static_cast<uint32_t>(m_outputBytes));
        return kOk;
    }

    // Accepts the request without acting on it: the video stream is read whatever the flag says.
    Result SetStreamSelection(uint32_t stream, bool) override {
        return IsVideoStream(stream) || stream == kAllStreams ? kOk : kInvalidStream;
    }

    // Three outcomes: a sample; success with no sample and the end-of-stream flag; or a failure
    // with the error flag. The argument checks and a missing output type return before any flag is
    // raised.
    Result ReadSample(uint32_t stream, uint32_t, uint32_t* actualStream, uint32_t* streamFlags, int64_t* timeStamp,
                      SamplePtr* sample) override {
        if (streamFlags == nullptr || sample == nullptr) return kPointer;
        if (!IsVideoStream(stream)) return kInvalidStream;
        *streamFlags = 0;
        sample->reset();
        // Reports the real stream number even when the caller asked for the first video stream by
        // its constant.
        if (actualStream != nullptr) *actualStream = static_cast<uint32_t>(m_stream);
        if (!m_raw && m_output == nullptr) return kNotInitialized;   // no output chosen yet
        const Result r = m_raw ? ReadRaw(sample) : ReadDecoded(sample);
        if (Failed(r)) {
            *streamFlags = kReaderFlagError;
            return r;
        }
        // Both read paths signal the end of the file by succeeding and leaving the sample empty.
        // The time stamp is then left untouched.
        if (*sample == nullptr) {
            *streamFlags = kReaderFlagEndOfStream;
        } else if (timeStamp != nullptr) {
            (*sample)->GetSampleTime(timeStamp);
        }
        return kOk;
    }

private:
    bool IsVideoStream(uint32_t stream) const {
        return stream == kFirstVideoStream || stream == static_cast<uint32_t>(m_stream);
    }

    static AVPixelFormat RawPixelFormat(const AVCodecParameters& par) {
        // The demuxer's own answer wins; the bit count is a fallback, with 16 bits read as 555
        // just as for an AVI header without bitfields.
        if (par.format != AV_PIX_FMT_NONE) return static_cast<AVPixelFormat>(par.format);
        switch (par.bits_per_coded_sample) {
            case 24: return AV_PIX_FMT_BGR24;
            case 32: return AV_PIX_FMT_BGRA;
            case 16: return AV_PIX_FMT_RGB555LE;
            default: return AV_PIX_FMT_NONE;
        }
    }

    // The stream's bitmap header where the file has one (the AVI files the system writes),
    // else the demuxer's pixel format, stored top-down without row padding.
    bool RawLayoutOf(const std::string& path, const AVCodecParameters& par, RawLayout& out) const {
        BitmapInfoHeader header{};
        // The header comes first because it alone tells the row order and padding.
        if (ReadAviBitmapHeader(path, m_stream, header) && RgbLayoutFromBitmapHeader(header, out)) return true;
        const RawFormat* raw = FindRaw(RawPixelFormat(par));
        if (raw == nullptr) return false;
        out = {raw->subtype, m_width * raw->bytesPerPixel};
        return true;
    }

    // The inverse of the rate serves as a time base: at 30/1, one unit of 1/30 second is 333333.
    int64_t FrameDuration() const { return av_rescale_q(1, AVRational{m_rate.den, m_rate.num}, kHundredNs); }

    // A container whose times are coarser than its frames (Matroska: whole milliseconds) puts a
    // frame of a constant-rate video up to half a unit off its place: within one unit of the
    // rate's grid, the grid's time is taken, so the same video is timed alike in every container.
    int64_t PresentationTime(int64_t value) const {
        const int64_t time = ToHundredNs(value, m_timeBase);
        if (value == AV_NOPTS_VALUE || !m_rateKnown) return time;
        const AVRational frameBase{m_rate.den, m_rate.num};
        // The nearest frame number: 33 ms at 30 frames per second is 0.99 frames, so frame 1,
        // whose grid time is 333333.
        const int64_t index = av_rescale_q_rnd(value, m_timeBase, frameBase, AV_ROUND_NEAR_INF);
        const int64_t grid = av_rescale_q(index, frameBase, kHundredNs);
        // With millisecond stamps the limit is 10000, so 330000 moves to 333333, while a stamp of
        // 45 ms lies 116667 off the grid and stays at 450000. The quarter frame caps the limit
        // when one container unit is as long as a frame.
        const int64_t tolerance = std::min(ToHundredNs(1, m_timeBase), FrameDuration() / 4);
        return std::llabs(grid - time) <= tolerance ? grid : time;
    }

    // Next packet of the video stream; false at the end of the file.
    Result NextPacket(bool* got) {
        *got = false;
        while (true) {
            // Releases the previous packet before the next is read into the same object, so packet
            // data is valid only until the next call.
            av_packet_unref(m_packet);
            const int e = av_read_frame(m_format, m_packet);
            if (e == AVERROR_EOF) return kOk;
            if (e < 0) return kFail;
            // Packets of audio and other streams are dropped here, and the loop goes on.
            if (m_packet->stream_index == m_stream) {
                *got = true;
                return kOk;
            }
        }
    }

    Result ReadRaw(SamplePtr* sample) {
        bool got = false;
        const Result r = NextPacket(&got);
        // At the end of the file r is a success and the sample stays null, which ReadSample turns
        // into the end flag.
        if (Failed(r) || !got) return r;
        // Some containers give only a decoding time; if that is missing too, the sample is timed
        // 0.
        const int64_t pts = m_packet->pts != AV_NOPTS_VALUE ? m_packet->pts : m_packet->dts;
        const int64_t duration = m_packet->duration > 0 ? ToHundredNs(m_packet->duration, m_timeBase) : FrameDuration();
        *sample = std::make_shared<Sample>(PresentationTime(pts), duration,
                                           std::vector<uint8_t>(m_packet->data, m_packet->data + m_packet->size));
        return kOk;
    }

    Result ReadDecoded(SamplePtr* sample) {
        while (true) {
            // Asked for a frame before being fed, because one packet can yield several frames and
            // a decoder may hold frames back to reorder them.
            const int e = avcodec_receive_frame(m_decoder, m_frame);
            if (e == 0) return Convert(sample);
            if (e == AVERROR_EOF) return kOk;
            if (e != AVERROR(EAGAIN)) return kFail;
            // After the flush there is no more input to give, so the decoder must not be fed
            // again.
            if (m_drained) return kOk;
            bool got = false;
            const Result r = NextPacket(&got);
            if (Failed(r)) return r;
            if (!got) {
                m_drained = true;
                // A null packet starts the flush; the loop then collects the frames still held
                // until the decoder reports its end. Without it the last frames of a reordered
                // stream would be lost.
                avcodec_send_packet(m_decoder, nullptr);
            } else if (avcodec_send_packet(m_decoder, m_packet) < 0) {
                return kFail;
            }
        }
    }

    Result Convert(SamplePtr* sample) {
        // The source size is the frame's and the target size the one found in Open, so a stream
        // that changes resolution still gives samples of the announced size. The context is reused
        // while these arguments stay the same and replaced otherwise.
        m_scaler = sws_getCachedContext(m_scaler, m_frame->width, m_frame->height,
                                        static_cast<AVPixelFormat>(m_frame->format), m_width, m_height,
                                        m_output->pixel, SWS_BICUBIC, nullptr, nullptr, nullptr);
        if (m_scaler == nullptr) return kFail;
        std::vector<uint8_t> bytes(static_cast<size_t>(m_outputBytes));
        uint8_t* planes[4] = {};
        int strides[4] = {};
        av_image_fill_arrays(planes, strides, bytes.data(), m_output->pixel, m_width, m_height, 1);
        // The scaler writes U to planes[1], which now points at the second chroma area, so V lands
        // first. Both areas have the same stride, so the strides stay as they are.
        if (m_output->swapChroma) std::swap(planes[1], planes[2]);
        if (m_output->bottomUp) {
            // Writing starts at the last row and moves up: for RGB24 at 640 x 480 that is 479 *
            // 1920 = 919680 bytes in. Only the first plane is turned, which suffices for packed
            // formats.
            planes[0] += static_cast<ptrdiff_t>(m_height - 1) * strides[0];
            strides[0] = -strides[0];
        }
        sws_scale(m_scaler, m_frame->data, m_frame->linesize, 0, m_frame->height, planes, strides);
        const int64_t time = PresentationTime(m_frame->best_effort_timestamp);
        const int64_t duration =
            m_frame->pkt_duration > 0 ? ToHundredNs(m_frame->pkt_duration, m_timeBase) : FrameDuration();
        // This clears the frame's fields, so time and duration have to be taken first.
        av_frame_unref(m_frame);
        *sample = std::make_shared<Sample>(time, duration, std::move(bytes));
        return kOk;
    }

    int m_fd = -1;
    AVFormatContext* m_format = nullptr;
    AVCodecContext* m_decoder = nullptr;
    SwsContext* m_scaler = nullptr;
    AVPacket* m_packet = nullptr;
    AVFrame* m_frame = nullptr;
    int m_stream = -1;
    int m_width = 0;
    int m_height = 0;
    AVRational m_timeBase{1, 1};
    bool m_rateKnown = false;   // the stream states its frame rate
    AVRational m_rate{30, 1};
    bool m_raw = false;
    RawLayout m_rawLayout{};
    // Null until SetCurrentMediaType succeeds on a decoded stream; an uncompressed one never sets
    // it.
    const DecodedFormat* m_output = nullptr;
    int m_outputBytes = 0;
    // Set once the end of the file has been passed on to the decoder; nothing resets it, as the
    // reader only moves forward.
    bool m_drained = false;
    MediaTypePtr m_native;
    MediaTypePtr m_current;
};

}  // namespace

Result CreateSourceReaderFromURL(const std::wstring& url, SourceReaderPtr* reader) {
    if (reader == nullptr) return kPointer;
    // On failure the caller is left with an empty pointer, not with an earlier reader.
    reader->reset();
    // The log level belongs to the whole process, so this silences the library for its other users
    // too.
    av_log_set_level(AV_LOG_QUIET);
    auto created = std::make_shared<FfmpegSourceReader>();
    const Result r = created->Open(WidePathToNative(url));
    if (Failed(r)) return r;
    *reader = std::move(created);
    return kOk;
}

}  // namespace video
