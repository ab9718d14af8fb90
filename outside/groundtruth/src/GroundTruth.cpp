// The ground-truth library over the sequence generator's files: the text file of joints and
// boxes and its run-length coded masks beside it.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include <sys/stat.h>

#include "Vorlith/GroundTruth.h"
#include "Vorlith/GroundTruthAccess.h"

namespace {

// A name's index here is its slot in a frame record: slot j starts at byte j * kJointBytes.
// Reordering the list therefore moves the data every reader of a record sees, and the text file's
// joint names must match these exactly.
constexpr const char* kJointNames[CGroundTruth::kJoints] = {
    "HipCenter", "Spine", "ShoulderCenter", "Head", "ShoulderLeft", "ElbowLeft", "WristLeft",
    "HandLeft", "ShoulderRight", "ElbowRight", "WristRight", "HandRight", "HipLeft", "KneeLeft",
    "AnkleLeft", "FootLeft", "HipRight", "KneeRight", "AnkleRight", "FootRight"};

// One mask byte can carry several of these bits, so a byte of 3 belongs to both the silhouette and
// the skin map.
constexpr uint8_t kSilhouetteBit = 1;
constexpr uint8_t kSkinBit = 2;
constexpr uint8_t kShirtBit = 4;

// Copies in the machine's own byte order and works at any address, so a record or header needs no
// alignment.
void PutInt32(uint8_t* p, int32_t v)
{
    std::memcpy(p, &v, 4);
}


// mkdir creates a single level, so the path is built up part by part: "/a/b" makes "/a/" and then
// "/a/b/". A level that already exists counts as success.
bool MakeFolders(const std::string& path)
{
    std::string partial;
    std::stringstream parts(path);
    std::string part;
    if (!path.empty() && path[0] == '/') {
        // Splitting at slashes drops the leading one; without this an absolute path would be
        // created under the working directory.
        partial = "/";
    }
    while (std::getline(parts, part, '/')) {
        if (part.empty()) {
            continue;
        }
        partial += part + "/";
        if (mkdir(partial.c_str(), 0755) != 0 && errno != EEXIST) {
            return false;
        }
    }
    return true;
}

class GroundTruthFiles final : public CGroundTruth {
public:
    // Expands one bit of the frame's decoded masks to a byte per pixel, 255 or 0. The buffer may
    // be larger than kMapBytes, but the rest of it is not written, and on failure it is left
    // untouched.
    bool ReadGTMapFrameFile(int32_t frame, GT_MAP_TYPE_e type, uint8_t* buffer, int32_t size) override
    {
        if (buffer == nullptr || size < kMapBytes || !EnsureLoaded()) {
            return false;
        }
        uint8_t bit = 0;
        switch (type) {
        case GT_MAP_SILHOUETTE: bit = kSilhouetteBit; break;
        case GT_MAP_SKIN: bit = kSkinBit; break;
        case GT_MAP_SHIRT: bit = kShirtBit; break;
        default: return false;
        }
        std::vector<uint8_t> masks;
        if (!DecodeMasks(frame, masks)) {
            return false;
        }
        for (int32_t i = 0; i < kMapBytes; ++i) {
            buffer[i] = (masks[i] & bit) != 0 ? 255 : 0;
        }
        return true;
    }

    // Appends a record of frame number, size and data, so one file can hold many maps for
    // ReadBinaryMap to search.
    bool WriteUcharArr2BinaryMap(const std::string& path, const uint8_t* data, int32_t size, int32_t frame) override
    {
        if (data == nullptr || size < 0) {
            return false;
        }
        FILE* file = std::fopen(path.c_str(), "ab");
        if (file == nullptr) {
            return false;
        }
        uint8_t header[8];
        PutInt32(header, frame);
        PutInt32(header + 4, size);
        const bool ok = std::fwrite(header, 1, 8, file) == 8 &&
                        std::fwrite(data, 1, static_cast<size_t>(size), file) == static_cast<size_t>(size);
        // fclose stands first so that the file is closed even after a short write; its result also
        // reveals data that failed to flush.
        return std::fclose(file) == 0 && ok;
    }

    // Walks the records from the start and returns the first whose frame and size both match, so
    // of two records for the same frame and size the older wins. The buffer must hold size bytes.
    bool ReadBinaryMap(const std::string& path, int32_t frame, uint8_t* buffer, int32_t size) override
    {
        std::ifstream in(path, std::ios::binary);
        int32_t header[2];
        while (in.read(reinterpret_cast<char*>(header), sizeof header)) {
            if (header[1] < 0) {
                return false;
            }
            if (header[0] == frame && header[1] == size) {
                return static_cast<bool>(in.read(reinterpret_cast<char*>(buffer), size));
            }
            in.seekg(header[1], std::ios::cur);
        }
        return false;
    }

    // Order matters: the masks are matched to the frames already parsed, and marking joints needs
    // both. A missing mask file does not fail the load; the joints remain available and only the
    // map calls return false.
    bool Load() override
    {
        // Cleared first so that a failed open leaves nothing marked as loaded and the next access
        // tries again.
        m_loadedPath.clear();
        m_records.clear();
        m_maskBlobs.clear();
        std::ifstream text(m_groundTruthFilePath);
        if (!text) {
            return false;
        }
        std::string line;
        int32_t current = -1;
        while (std::getline(text, line)) {
            std::istringstream words(line);
            std::string word;
            words >> word;
            if (word == "frame") {
                words >> current;
                m_records[current].assign(kRecordBytes, 0);
                for (int j = 0; j < kJoints; ++j) {
                    // An x and y of -1 mean no position, which keeps MarkJointsOnMasks from
                    // looking up a pixel for joints the text never lists.
                    PutInt32(&m_records[current][j * kJointBytes], -1);
                    PutInt32(&m_records[current][j * kJointBytes + 4], -1);
                }
            } else if (word == "joint" && current >= 0 && m_inMainPerson) {
                std::string name;
                float x = -1, y = -1, X = 0, Y = 0, Z = 0;
                int visible = 0;
                // The three values after x and y are read to reach the visible flag and are not
                // stored in the record.
                words >> name >> x >> y >> X >> Y >> Z >> visible;
                for (int j = 0; j < kJoints; ++j) {
                    if (name == kJointNames[j]) {
                        uint8_t* joint = &m_records[current][j * kJointBytes];
                        // The cast drops the fraction, so 12.9 becomes pixel 12.
                        PutInt32(joint, static_cast<int32_t>(x));
                        PutInt32(joint + 4, static_cast<int32_t>(y));
                        joint[kVisibleByte] = visible != 0 ? 1 : 0;
                    }
                }
            }
            if (word == "person") {
                std::string who;
                words >> who;
                m_inMainPerson = who == "main";
            } else if (word == "frame") {
                // A new frame ends the previous person's section, so joint lines are ignored until
                // a "person main" line follows.
                m_inMainPerson = false;
            }
        }
        LoadMasks(m_groundTruthFilePath + ".masks");
        m_loadedPath = m_groundTruthFilePath;
        FillDefaults();
        MarkJointsOnMasks();
        return true;
    }

    // The pointer refers to storage owned by this object and lasts until the next Load, which any
    // access can trigger once the ground-truth path has changed.
    const uint8_t* FrameRecord(int32_t frame) override
    {
        if (!EnsureLoaded()) {
            return nullptr;
        }
        auto it = m_records.find(frame);
        return it == m_records.end() ? nullptr : it->second.data();
    }

    int32_t FrameCount() override { return EnsureLoaded() ? static_cast<int32_t>(m_records.size()) : 0; }

    // Returns the number of files written, so 0 covers both a failure and a sequence without
    // masks.
    int32_t WritePackedSkinMaps() override
    {
        if (!EnsureLoaded()) {
            return 0;
        }
        const std::string sequence = groundtruth::SequenceName(m_groundTruthFilePath);
        // The last "/GT" marks the base folder: "/data/GT_run_GT.txt" gives "/data", and the maps
        // go below "/data/GTMaps".
        const size_t gt = m_groundTruthFilePath.rfind("/GT");
        if (sequence.empty() || gt == std::string::npos) {
            return 0;
        }
        const std::string folder = m_groundTruthFilePath.substr(0, gt) + "/GTMaps/GT" + sequence;
        if (!MakeFolders(folder)) {
            return 0;
        }
        int32_t written = 0;
        std::vector<uint8_t> masks;
        for (const auto& [frame, blob] : m_maskBlobs) {
            if (!DecodeMasks(frame, masks)) {
                continue;
            }
            std::vector<uint8_t> packed(kPackedMapBytes, 0);
            for (int32_t i = 0; i < kMapBytes; ++i) {
                if ((masks[i] & kSkinBit) != 0) {
                    // Eight pixels share a byte, lowest bit first: pixel 10 sets bit 2 of byte 1.
                    // The file holds these bits alone, with no image header.
                    packed[i >> 3] |= static_cast<uint8_t>(1u << (i & 7));
                }
            }
            const std::string path = folder + "/GT" + sequence + "_GT_" + std::to_string(frame) + "_skin.bmp";
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(packed.data()), kPackedMapBytes);
            written += out ? 1 : 0;
        }
        return written;
    }

private:
    // Loads on first use and again whenever the path differs from the one last loaded.
    bool EnsureLoaded() { return m_loadedPath == m_groundTruthFilePath && !m_loadedPath.empty() ? true : Load(); }

    // The mask file carries no frame numbers: its length-prefixed blobs are paired with the frames
    // in ascending order, whatever their order in the text. Reading stops at the first short or
    // oversized blob, leaving that frame and later ones without masks.
    void LoadMasks(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        std::vector<int32_t> frames;
        for (const auto& [frame, record] : m_records) {
            frames.push_back(frame);
        }
        for (int32_t frame : frames) {
            uint32_t count = 0;
            if (!in.read(reinterpret_cast<char*>(&count), 4) || count > 4u * kMapBytes) {
                return;
            }
            std::vector<uint8_t> blob(count);
            if (!in.read(reinterpret_cast<char*>(blob.data()), count)) {
                return;
            }
            m_maskBlobs[frame] = std::move(blob);
        }
    }

    // Each run is three bytes, a value and a 16-bit length with the low byte first: 3, 44, 1 sets
    // 44 + 256 = 300 pixels to 3. Runs past the end are cut off, and runs that do not fill the map
    // make the call fail.
    bool DecodeMasks(int32_t frame, std::vector<uint8_t>& masks) const
    {
        auto it = m_maskBlobs.find(frame);
        if (it == m_maskBlobs.end()) {
            return false;
        }
        const std::vector<uint8_t>& blob = it->second;
        masks.assign(kMapBytes, 0);
        size_t at = 0;
        int32_t pixel = 0;
        while (at + 3 <= blob.size() && pixel < kMapBytes) {
            const uint8_t value = blob[at];
            const int32_t length = blob[at + 1] | (blob[at + 2] << 8);
            at += 3;
            const int32_t end = std::min(pixel + length, kMapBytes);
            std::memset(&masks[pixel], value, static_cast<size_t>(end - pixel));
            pixel = end;
        }
        return pixel == kMapBytes;
    }

    // Fills only empty paths, so values set before Load survive; the record name is replaced every
    // time. The output folder comes first because the log root falls back to it.
    void FillDefaults()
    {
        const std::string folder = groundtruth::FolderOf(m_groundTruthFilePath);
        if (m_outputFolder.empty()) {
            m_outputFolder = folder;
        }
        if (m_logRoot.empty()) {
            m_logRoot = m_outputFolder;
        }
        m_recordName = m_groundTruthFilePath;
        if (m_recordingPath.empty()) {
            const std::string sequence = groundtruth::SequenceName(m_groundTruthFilePath);
            m_recordingPath = folder + "/" + (sequence.empty() ? std::string("sequence") : sequence) + ".avi";
        }
    }

    void MarkJointsOnMasks()
    {
        std::vector<uint8_t> masks;
        for (auto& [frame, record] : m_records) {
            if (!DecodeMasks(frame, masks)) {
                continue;
            }
            for (int j = 0; j < kJoints; ++j) {
                int32_t x = 0, y = 0;
                std::memcpy(&x, &record[j * kJointBytes], 4);
                std::memcpy(&y, &record[j * kJointBytes + 4], 4);
                // Joints outside the map keep both flags at the 0 they were given in Load.
                if (x < 0 || y < 0 || x >= kMapWidth || y >= kMapHeight) {
                    continue;
                }
                const uint8_t m = masks[y * kMapWidth + x];
                record[j * kJointBytes + kOnSkinByte] = (m & kSkinBit) != 0 ? 1 : 0;
                record[j * kJointBytes + kOnSilhouetteByte] = (m & kSilhouetteBit) != 0 ? 1 : 0;
            }
        }
    }

    std::string m_loadedPath;
    bool m_inMainPerson = false;
    std::map<int32_t, std::vector<uint8_t>> m_records;
    std::map<int32_t, std::vector<uint8_t>> m_maskBlobs;
};

}  // namespace

// The C name and default visibility let the library's user find this by name. The object is
// created on the first call and stays owned by the library, so callers must not delete it.
extern "C" __attribute__((visibility("default"))) CGroundTruth* VorlithGetInstance()
{
    static GroundTruthFiles instance;
    return &instance;
}
