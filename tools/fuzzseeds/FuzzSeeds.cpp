// Writes a seed corpus for every fuzz target: brisko-fuzzseeds OUTPUT_FOLDER SOURCE_FOLDER.
// Each target gets OUTPUT_FOLDER/<target>/ with valid inputs made by the project's own writers
// (archives, integrity lists, compiled effects, high scores, calibration records, camera
// descriptions, metadata records, wire messages) or taken from the game's data set in
// SOURCE_FOLDER/data (sounds, textures, meshes, packages, lists, fonts). A fuzzer that starts
// from valid inputs gets past the format checks at once instead of after millions of runs.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "ArchiveWriter.h"
#include "CSkeletonMetadataEncoder.h"
#include "NetworkPODDeserializer.h"
#include "RemoteProtocol.h"
#include "dravo_testing/TestSupport.h"
#include "UNE_PODSerializer.h"
#include "UneMessageHeader.h"
#include "core/CPackageDecoder.h"
#include "manager/RecordingProtocol.h"
#include "mv/EnumMapper.h"
#include "mv/Error.h"
#include "mv/FunctionTypeInfo.h"
#include "mv/Image.h"
#include "mv/RawData.h"
#include "mv/Return.h"
#include "platform/gfx/Effect.h"
#include "platform/video/AviWriter.h"
#include "wall/CHighScoreManager.h"

namespace fs = std::filesystem;

namespace {

using Bytes = std::vector<uint8_t>;

fs::path g_out;
fs::path g_source;
int g_failures = 0;

void Write(const std::string& target, const std::string& name, const Bytes& bytes) {
    const fs::path folder = g_out / target;
    fs::create_directories(folder);
    std::ofstream out(folder / name, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "brisko-fuzzseeds: cannot write %s/%s\n", target.c_str(), name.c_str());
        ++g_failures;
    }
}

void Write(const std::string& target, const std::string& name, const std::string& text) {
    Write(target, name, Bytes(text.begin(), text.end()));
}

Bytes Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
    return all;
}

template <typename T>
Bytes BytesOf(const T& value) {
    Bytes b(sizeof value);
    std::memcpy(b.data(), &value, sizeof value);
    return b;
}

// The `count` smallest files of the data set whose name ends with `suffix` (case-insensitive)
// and that are at most maxBytes long.
std::vector<fs::path> DataFiles(const std::string& suffix, size_t count, uintmax_t maxBytes = 256 * 1024) {
    const auto lower = [](std::string s) {
        std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
        return s;
    };
    const std::string want = lower(suffix);
    std::vector<std::pair<uintmax_t, fs::path>> found;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(g_source / "data", ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        const std::string name = lower(it->path().filename().string());
        if (it->is_regular_file() && name.size() >= want.size() &&
            name.compare(name.size() - want.size(), want.size(), want) == 0 && it->file_size() <= maxBytes)
            found.emplace_back(it->file_size(), it->path());
    }
    std::sort(found.begin(), found.end());
    std::vector<fs::path> paths;
    for (size_t i = 0; i < found.size() && i < count; ++i) paths.push_back(found[i].second);
    if (paths.empty()) {
        std::fprintf(stderr, "brisko-fuzzseeds: no %s file in %s/data\n", suffix.c_str(), g_source.c_str());
        ++g_failures;
    }
    return paths;
}

// An XML text of `levels` elements, each inside the one before: `root` outermost, then `inner`.
std::string Nested(const std::string& root, const std::string& inner, int levels) {
    std::string open = "<" + root + ">", close = "</" + root + ">";
    for (int i = 1; i < levels; ++i) {
        open += "<" + inner + ">";
        close.insert(0, "</" + inner + ">");
    }
    return open + close;
}

void CopyData(const std::string& target, const std::string& suffix, size_t count, const Bytes& prefix = {}) {
    for (const fs::path& p : DataFiles(suffix, count)) Write(target, p.filename().string(), Join({prefix, Read(p)}));
}

// ---- Game files ----

void GameFileSeeds() {
    CopyData("fuzz_sound_decode", ".ogg", 3);
    CopyData("fuzz_gfx_effect_parse", ".fx", 4);
    CopyData("fuzz_gfx_texture_load", ".png", 4, {});
    CopyData("fuzz_mesh_file", ".3do", 3);
    CopyData("fuzz_animation_file", ".anm", 2);
    CopyData("fuzz_ini_reader", ".ini", 6);
    CopyData("fuzz_package_load", ".pkg", 4);
    CopyData("fuzz_brisko_credits", "credits.txt", 1);
    CopyData("fuzz_brisko_shapemap", ".pnt", 3);
    CopyData("fuzz_startup_list", ".lst", 5);
    CopyData("fuzz_font_metrics", ".fnt", 3);
    // A height no int holds, which must be refused before it is converted.
    Write("fuzz_font_metrics", "height_past_int.fnt",
          std::string("TextureDownscaleFactor = 1\r\nOnScreenCharacterHeight = 1e20\r\nOnTextureRowHeight = 8\r\nW = { 7 3 }"));
    // The storage target's first byte picks the form and the reads: text with its header.
    for (const fs::path& p : DataFiles(".pkg", 2)) {
        Write("fuzz_structured_storage", "text_" + p.filename().string(), Join({{0}, Read(p)}));
        Write("fuzz_structured_storage", "header_" + p.filename().string(), Join({{2}, Read(p)}));
    }
    // The mask filter's hand-picked corpus (sizes and strides at the edges).
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(g_source / "game/wallmasks/fuzz/corpus", ec))
        if (e.is_regular_file()) Write("fuzz_brisko_mask_filters", e.path().filename().string(), Read(e.path()));

    // Archives as brisko-pak writes them, plain and through the game's decoder, and the
    // integrity list of their files.
    std::vector<brisko::tools::ArchiveFile> files = {
        {"Readme.txt", Bytes{'w', 'a', 'l', 'l', '\n'}},
        {"Levels/One.pkg", Bytes{'@', ' ', 'l', 'e', 'v', 'e', 'l', '\n'}},
        {"Sounds/Empty.ogg", {}},
    };
    const brisko::CPackageDecoder decoder(0x5D2C47E9u, 0x8C3E91A7u);
    Write("fuzz_archive_directory", "plain.pak", brisko::tools::BuildArchive(files, nullptr));
    Write("fuzz_archive_directory", "encoded.pak", brisko::tools::BuildArchive(files, &decoder));
    // The integrity target's input: the archive's size (32 bits, little-endian), the archive, the
    // list; a size of 0 checks the list against the same files on disk.
    auto listWithArchive = [](const Bytes& archive, const Bytes& list) {
        const uint32_t n = static_cast<uint32_t>(archive.size());
        return Join({{static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), static_cast<uint8_t>(n >> 16),
                      static_cast<uint8_t>(n >> 24)},
                     archive, list});
    };
    const Bytes plain = brisko::tools::BuildArchive(files, nullptr);
    const Bytes list = brisko::tools::BuildIntegrityList(files);
    Write("fuzz_integrity_list", "archive_files.if", listWithArchive({}, list));
    Write("fuzz_integrity_list", "empty.if", listWithArchive({}, brisko::tools::BuildIntegrityList({})));
    Write("fuzz_integrity_list", "pak_and_list", listWithArchive(plain, list));
    // One file changed in the archive: its checksum no longer matches.
    std::vector<brisko::tools::ArchiveFile> changed = files;
    changed[0].data[0] = 'W';
    Write("fuzz_integrity_list", "pak_changed_file", listWithArchive(brisko::tools::BuildArchive(changed, nullptr), list));
    // An empty list belongs only to an archive that holds nothing but the list.
    const Bytes emptyList = brisko::tools::BuildIntegrityList({});
    Write("fuzz_integrity_list", "pak_holding_its_list",
          listWithArchive(brisko::tools::BuildArchive({{"Fuzz.if", emptyList}}, nullptr), emptyList));
    Write("fuzz_integrity_list", "pak_and_empty_list", listWithArchive(plain, emptyList));

    // Compiled effects, as the asset pipeline makes them from the data set's sources.
    for (const fs::path& p : DataFiles(".fx", 4)) {
        const Bytes source = Read(p);
        gfx::D3DXBuffer* compiled = nullptr;
        gfx::D3DXBuffer* errors = nullptr;
        if (gfx::Succeeded(gfx::D3DXCompileEffect(source.data(), static_cast<uint32_t>(source.size()), &compiled, &errors)) &&
            compiled != nullptr) {
            const auto* b = static_cast<const uint8_t*>(compiled->GetBufferPointer());
            Write("fuzz_compiled_effect", p.stem().string() + ".fxo", Bytes(b, b + compiled->GetBufferSize()));
        }
        if (compiled) compiled->Release();
        if (errors) errors->Release();
    }

    // A short video as the recorder writes it: 16 x 8 RGB frames.
    {
        const fs::path path = g_out / "recording.avi";
        video::AviFileWriter writer;
        writer.Open(path.wstring());
        video::AviStreamInfo info;
        info.rate = 30;
        info.name = "Video Stream";
        writer.CreateStream(info);
        writer.SetFormat(video::BitmapInfoHeader{40, 16, 8, 1, 24, 0, 16 * 8 * 3, 0, 0, 0, 0});
        Bytes frame(16 * 8 * 3);
        for (uint32_t i = 0; i < 3; ++i) {
            for (size_t k = 0; k < frame.size(); ++k) frame[k] = static_cast<uint8_t>(k * 5 + i * 40);
            int32_t written = 0;
            writer.Write(i, frame.data(), static_cast<uint32_t>(frame.size()), 0, &written);
        }
        writer.Close();
        Write("fuzz_video_reader", "recording.avi", Read(path));
        fs::remove(path);
    }

    brisko::SHighScoreEntry solo{"Quillmoor\\Easy", 1200, 0, 3, 0, 0};
    brisko::SHighScoreEntry versus{"Versus level", 900, 1400, 2, 4, 1};
    brisko::SHighScoreEntry empty{};
    int32_t skipped = 0;
    Write("fuzz_brisko_highscore", "three.bin", brisko::SerializeHighScores({&solo, &versus, &empty}, &skipped));

    // Edit and list operation sequences: typed text, then every operation byte once.
    Bytes ramp(256);
    for (size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<uint8_t>(i);
    for (const char* target : {"fuzz_text_buffer", "fuzz_list_box"}) {
        Write(target, "typed", std::string("Hello wall\nsecond line\twith tab"));
        Write(target, "ramp", ramp);
    }
}

// ---- Camera and tracking data ----

std::vector<float> IdentityCalibration(float colourFocal, float depthFocal) {
    // Colour camera four times the depth camera's resolution, same optical centre.
    std::vector<float> r(40, 0.0f);
    const float colour[9] = {colourFocal, 0, 320, 0, colourFocal, 240, 0, 0, 1};
    const float depth[9] = {depthFocal, 0, 80, 0, depthFocal, 60, 0, 0, 1};
    const float rotation[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::copy(colour, colour + 9, r.begin());
    std::copy(depth, depth + 9, r.begin() + 14);
    std::copy(rotation, rotation + 9, r.begin() + 28);
    return r;
}

void CameraSeeds() {
    // Calibration record, four size bytes (colour rows and columns, depth rows and columns; the
    // target takes them modulo 40 and 24), then pixel bytes.
    Bytes pixels(64);
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 37);
    int n = 0;
    for (const auto& [colourFocal, depthFocal] : {std::pair{500.0f, 125.0f}, std::pair{420.0f, 110.0f}}) {
        std::vector<float> record = IdentityCalibration(colourFocal, depthFocal);
        if (n == 1) record[37] = -400.0f;   // a baseline along z
        Bytes seed(reinterpret_cast<const uint8_t*>(record.data()),
                   reinterpret_cast<const uint8_t*>(record.data()) + record.size() * sizeof(float));
        Write("fuzz_quenby_init", "record" + std::to_string(n++), Join({seed, {32, 32, 16, 16}, pixels}));
    }

    // Two camera descriptions (start, then update) of each model the library knows, and the
    // four bytes of filter and frame values.
    for (const auto& [id, w, h, rev] : {std::tuple{42u, 32u, 16u, 0u}, std::tuple{61u, 160u, 120u, 500u},
                                        std::tuple{61u, 160u, 120u, 650u}, std::tuple{71u, 64u, 48u, 0u}}) {
        const dravo_params_t first = DravoTest::Params(id, w, h, rev, 0x10);
        const dravo_params_t second = DravoTest::Params(id, w, h, rev, 0x33);
        Write("fuzz_dravo_params", "model" + std::to_string(id) + "_" + std::to_string(rev),
              Join({BytesOf(first), BytesOf(second), {1, 10, 20, 30}}));
    }

    // Ethernet camera replies: a 16-byte header (magic, type, length, reserved) and the payload.
    const auto packet = [](int32_t type, const Bytes& payload) {
        const int32_t header[4] = {540, type, static_cast<int32_t>(payload.size()), 0};
        return Join({BytesOf(header), payload});
    };
    Write("fuzz_celdra_eth_packet", "register_reply", packet(1, {4, 0, 0, 0, 0x2A, 0, 0, 0}));
    Bytes frame(320);
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i);
    Write("fuzz_celdra_eth_packet", "frame_then_reply", Join({packet(4, frame), packet(1, {4, 0, 0, 0, 1, 0, 0, 0})}));

    // USB cameras: after the kind and size bytes, each transfer's result byte (0: done) and, for
    // data from the camera, a count byte and the bytes. Nine register bytes (read8, read16,
    // read32, readId), each a command sent and a two-byte reply, then a frame; frames alone.
    Bytes registers;
    for (uint8_t i = 0; i < 9; ++i) registers.insert(registers.end(), {0, 0, 2, static_cast<uint8_t>(0x40 + i), 0});
    Bytes frameData = {0, 255};
    for (int i = 0; i < 255; ++i) frameData.push_back(static_cast<uint8_t>(i * 3));
    Write("fuzz_celdra_usb_packets", "bulk_registers_frame", Join({{4, 4}, registers, frameData}));
    Write("fuzz_celdra_usb_packets", "control_registers_frame", Join({{5, 4}, registers, frameData, frameData}));
    Write("fuzz_celdra_usb_packets", "bulk_frame", Join({{0, 12}, frameData}));
    Write("fuzz_celdra_usb_packets", "control_frame", Join({{1, 12}, frameData, frameData, frameData}));
    // UVC extension unit: the length query of unit 1, then each read's select and answer.
    // A UVC depth camera (options 0x0A): the unit found, each register kind's selects and
    // answers, then three frames of 64 bytes.
    Bytes camera = {3, 0x0A, 0, 2, 4, 0};
    const auto answer = [&camera](uint8_t length) {
        camera.insert(camera.end(), {0, 0, length});
        for (uint8_t i = 0; i < length; ++i) camera.push_back(static_cast<uint8_t>(0x30 + i));
    };
    answer(6);                                    // memory byte: select, read
    camera.insert(camera.end(), {0, 0});          // sensor word through the control: length, select
    camera.push_back(0);
    camera.push_back(4);
    camera.insert(camera.end(), {0x46, 0x12, 0, 0x2A});
    answer(4);                                    // bridge byte
    camera.push_back(0);                          // chip block: length register, then the block
    camera.insert(camera.end(), {0, 36});
    for (uint8_t i = 0; i < 36; ++i) camera.push_back(i);
    camera.insert(camera.end(), {0, 0, 0, 9, 1, 2, 3, 4, 5, 6, 7, 8, 9});   // chip short
    for (int frame = 0; frame < 3; ++frame) {
        camera.insert(camera.end(), {1, 64});
        for (uint8_t i = 0; i < 64; ++i) camera.push_back(static_cast<uint8_t>(i * 4 + frame));
    }
    Write("fuzz_celdra_usb_packets", "uvc_camera", camera);
    Write("fuzz_celdra_usb_packets", "uvc_unit",
          Join({{2, 0}, {0, 2, 4, 0}, {0, 0, 4, 0, 2, 1, 0x55}, {0, 0, 6, 0, 0x12, 0, 0, 0x34, 0x12},
                {0, 0, 6, 0, 0, 1, 0, 0x77, 0}, {0, 4, 0x46, 1, 2, 3}, {0, 36}, Bytes(36, 0x5A)}));

    // Skeleton metadata records as the skeleton engine writes them.
    CSkeletonMetadataEncoder encoder;
    encoder.Reset();
    VYR3D_Joint_s joints[20] = {};
    for (int i = 0; i < 20; ++i) {
        joints[i].w = 100 * i;
        joints[i].h = 3840 - 90 * i;
        joints[i].trackingState = 2;
    }
    encoder.AddState(3);
    encoder.AddSkeleton(1, 3840, joints, 20);
    encoder.AddHeadRotation(255, 0x3F800000u, 0, 0xBF000000u);
    Bytes record(CMetadataEncoder::kMaxRecordBytes);
    encoder.CopyTo(record.data());
    record.resize(static_cast<size_t>(encoder.GetLength()));
    Write("fuzz_metadata_readers", "state_skeleton_head", record);

    // Recording control messages, after the target's piece-size byte.
    const auto named = [](auto command, int32_t type, const char16_t* name) {
        command.m_commandType = type;
        command.m_commandSize = static_cast<int32_t>(sizeof command);
        for (int i = 0; name[i] != 0 && i < kWireNameUnits - 1; ++i) command.m_fileName[i] = name[i];
        return BytesOf(command);
    };
    SRecordCommand record_command{};
    record_command.timeLimitSeconds = 30;
    record_command.frameLimit = 900;
    SFrameRateCommand rate{FRAME_RATE, static_cast<int32_t>(sizeof(SFrameRateCommand)), 30};
    SSourceCommand source{SET_SOURCE, static_cast<int32_t>(sizeof(SSourceCommand)), 1};
    SCommandBase stop{STOP_RECORDING, static_cast<int32_t>(sizeof(SCommandBase))};
    Write("fuzz_manager_commands", "record_rate_stop",
          Join({{63}, named(record_command, START_RECORDING, u"/tmp/take1.vyr"), BytesOf(rate), BytesOf(stop)}));
    Write("fuzz_manager_commands", "playback_in_pieces",
          Join({{6}, named(SFileCommand{}, SET_PLAYBACK_FILE, u"take1.vyr"), BytesOf(source),
                BytesOf(SCommandBase{START_PLAYING, 8}), BytesOf(SCommandBase{PAUSE_PLAYBACK, 8})}));

    // Configuration files of the webcam SDK: the three files in equal thirds.
    const auto baseBytes = Read(g_source / "data/ConfigBase.xml");
    const std::string base(baseBytes.begin(), baseBytes.end());
    // The specialisation layer may only change what the base file sets; the development layer any
    // parameter the code knows.
    const std::string middle =
        "<configuration><Skeleton><Initialization><param name=\"InitializationPose\" value=\"Y\"/>"
        "</Initialization></Skeleton></configuration>";
    const std::string dev =
        "<configuration><Skeleton><Head><param name=\"MarginSize\" value=\"12\"/></Head>"
        "<Profiling><param name=\"MeasureTimes\" value=\"true\"/></Profiling></Skeleton></configuration>";
    const size_t third = std::max({base.size(), middle.size(), dev.size()});
    const auto padded = [third](std::string s) {
        s.resize(third, '\n');
        return s;
    };
    Write("fuzz_config", "three_layers", padded(base) + padded(middle) + padded(dev));
    // Nesting at the readers' limit, so mutations step over it.
    const std::string deep = Nested("configuration", "Skeleton", 256);
    Write("fuzz_config", "nested_to_the_limit", deep + std::string(2 * deep.size(), '\n'));
    Write("fuzz_vornex_xml", "nested_to_the_limit", Nested("Vyr3DGesturesProfile", "a", 256));

    // Gesture profiles: a pose file, a zero byte, then the profile's body.
    Write("fuzz_vornex_xml", "profile",
          std::string("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Vyr3DGesturesProfile type=\"1\">"
                      "<Max_angle_compare_skls>15</Max_angle_compare_skls></Vyr3DGesturesProfile>\n"));
    // The pose file: the record count, then each record's number, its point count and the ten
    // points (arms straight out); the profile's body names record 0 as a pose.
    std::string pose = "1\n0 10\n";
    for (int i = 0; i < 10; ++i)
        pose += std::to_string(i < 4 ? 0 : (i < 7 ? 40 * (i - 3) : -40 * (i - 6))) + " " + std::to_string(i < 4 ? 0 : 5) + "\n";
    Write("fuzz_vornex_files", "pose_and_gesture",
          pose + std::string(1, '\0') +
              "<Max_angle_compare_skls>15</Max_angle_compare_skls><Gesture type=\"pose\"><Id>100</Id><Name>p100</Name>"
              "<State>ENABLED</State><Side>Right</Side><SkeletonPoseNum>0</SkeletonPoseNum></Gesture>");
}

// ---- Depth SDK wire forms ----

template <typename T>
Bytes FormOf(const T& value) {
    MV::UNE_PODSerializer out;
    out.writeValue(value);
    return Bytes(out.data(), out.data() + out.size());
}

Bytes ByteStringBytes(const MV::ByteString& s) {
    return Bytes(s.data(), s.data() + s.size());
}

Bytes Message(uint8_t type, const Bytes& payload, uint64_t id) {
    MV::UneMessageHeader header{type, static_cast<uint32_t>(payload.size()), id};
    uint8_t bytes[MV::UneMessageHeader::kSize];
    header.encode(bytes);
    return Join({Bytes(bytes, bytes + sizeof bytes), payload});
}

void DepthSdkSeeds() {
    const MV::FunctionTypeInfo signature = MV::FunctionTypeInfo::createFromID(1);
    const MV::Return<void> failed(MV::ErrorMessage("No device"), 3, 2);
    const MV::Return<void> ok;
    const MV::RawData number(new int32_t(42), true);
    const MV::RawData text(new MV::String("depth"), true);
    MV::Array<MV::RawData> arguments;
    arguments.pushBack(number);
    arguments.pushBack(text);

    // Payload reader: the selector byte (see the target), then one value's form.
    const MV::Error error(MV::ErrorMessage("Device lost"), 7, 3);
    const MV::Error wrapped(error, MV::ErrorMessage("Could not start"), 9, 4);
    Write("fuzz_ulvo_payload_reader", "raw_number", Join({{0}, FormOf(number)}));
    Write("fuzz_ulvo_payload_reader", "raw_array", Join({{1}, FormOf(arguments)}));
    Write("fuzz_ulvo_payload_reader", "return_failed", Join({{2}, FormOf(failed)}));
    Write("fuzz_ulvo_payload_reader", "error_with_cause", Join({{4}, FormOf(wrapped)}));
    // A code-0 error with the success flag clear: reading it gives an error that holds none.
    Write("fuzz_ulvo_payload_reader", "error_code0", Join({{4}, FormOf(MV::String("kept")), Bytes(8, 0), {0, 0}}));
    MV::Image image(MV::ImageInfos(4, 2, 1, MV::IMAGE_DEPTH_USHORT, MV::PIXEL_TYPE_GRAY), 16);
    Write("fuzz_ulvo_payload_reader", "image", Join({{5}, FormOf(image)}));
    MV::EnumMapper mapper;
    mapper.add(1, MV::String("Near"));
    mapper.add(2, MV::String("Far"));
    Write("fuzz_ulvo_payload_reader", "enum_mapper", Join({{6}, FormOf(mapper)}));

    // Remote messages: the selector byte (see the target), then the payload.
    namespace remote = MV::remote;
    Write("fuzz_ulvo_remote_messages", "send_command",
          Join({{0}, ByteStringBytes(remote::encodeSendCommand(MV::String("setRange"), arguments, signature, false))}));
    Write("fuzz_ulvo_remote_messages", "send_reply", Join({{2}, ByteStringBytes(remote::encodeSendReply(failed, 17))}));
    Write("fuzz_ulvo_remote_messages", "value_reply",
          Join({{3}, ByteStringBytes(remote::encodeValueReply(ok, number, 17))}));
    Write("fuzz_ulvo_remote_messages", "ready_reply",
          Join({{4}, ByteStringBytes(remote::encodeReadyReply(MV::Return<bool>(true)))}));
    Write("fuzz_ulvo_remote_messages", "event",
          Join({{5}, ByteStringBytes(remote::encodeEvent(MV::String("onNewUser"), arguments, signature))}));
    Write("fuzz_ulvo_remote_messages", "error",
          Join({{6}, ByteStringBytes(remote::encodeError(failed, true, MV::String("stream")))}));
    Write("fuzz_ulvo_remote_messages", "push_mode", Join({{7}, ByteStringBytes(remote::encodePushMode(true))}));

    // Frame parser: whole messages, then the farewell.
    const Bytes request = ByteStringBytes(remote::encodeSendCommand(MV::String("start"), arguments, signature, false));
    Write("fuzz_ulvo_frame_parser", "commands_then_bye",
          Join({Message(MV::SendCommand, request, 1), Message(MV::IsReturnValueReady, ByteStringBytes(remote::encodeIsValueReady(1)), 2),
                Bytes{'B', 'Y', 'E'}}));
    Write("fuzz_ulvo_frame_parser", "push_mode",
          Message(MV::PushMode, ByteStringBytes(remote::encodePushMode(true)), 3));

    // Configuration layer: the depth server's own configuration files, a zero byte, then XPath
    // expressions (one for the XPath target, one a line for the configuration file target).
    for (const char* name : {"ulvo_config.xml", "ulvo_client.xml"}) {
        const Bytes xml = Read(g_source / "outside/depthserver/config" / name);
        if (xml.empty()) {
            std::fprintf(stderr, "brisko-fuzzseeds: no %s\n", name);
            ++g_failures;
            continue;
        }
        const std::string text(xml.begin(), xml.end());
        Write("fuzz_ulvo_xpath", name, text + std::string(1, '\0') + "/CONFIG/ENGINE/FRAME_RATE");
        Write("fuzz_ulvo_xpath", std::string("all_") + name, text + std::string(1, '\0') + "//*[2]");
        Write("fuzz_depth_config", name,
              text + std::string(1, '\0') + "/CONFIG/ENGINE/FRAME_RATE\n/CONFIG/OPTIONS/AUTOCONFIG\n/CONFIG/NEW/VALUE");
    }
    const std::string deep = Nested("CONFIG", "A", 256);
    Write("fuzz_ulvo_xpath", "nested_to_the_limit", deep + std::string(1, '\0') + "//A");
    Write("fuzz_depth_config", "nested_to_the_limit", deep + std::string(1, '\0') + "/CONFIG/A/A\n/CONFIG/B");
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT_FOLDER SOURCE_FOLDER\n", argv[0]);
        return 2;
    }
    g_out = argv[1];
    g_source = argv[2];
    GameFileSeeds();
    CameraSeeds();
    DepthSdkSeeds();
    return g_failures == 0 ? 0 : 1;
}
