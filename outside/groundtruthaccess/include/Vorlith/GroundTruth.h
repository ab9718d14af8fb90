#pragma once
// The ground-truth library: per-frame joint records and maps of a recorded sequence, read from
// the ground-truth files that the sequence generator writes (README.md gives the formats). The
// engine reaches it only through GroundTruthAccess.h, which loads it on first use.
#include <cstdint>
#include <string>

enum GT_MAP_TYPE_e : int32_t {
    GT_MAP_SILHOUETTE = 1,   // the player's silhouette
    GT_MAP_SKIN = 2,         // bare skin of the player
    GT_MAP_SHIRT = 3,        // shirt and sleeves
};

class CGroundTruth {
public:
    static constexpr int32_t kJoints = 20;
    static constexpr int32_t kJointBytes = 12;
    static constexpr int32_t kRecordBytes = kJoints * kJointBytes;   // 240
    static constexpr int32_t kMapWidth = 640;
    static constexpr int32_t kMapHeight = 480;
    static constexpr int32_t kMapBytes = kMapWidth * kMapHeight;
    static constexpr int32_t kPackedMapBytes = kMapBytes / 8;   // 38,400
    // Byte offsets inside a joint's 12 bytes after its x and y.
    static constexpr int32_t kVisibleByte = 8;      // 1 when the joint projects inside the image
    static constexpr int32_t kOnSkinByte = 9;       // 1 when the joint lies on bare skin
    static constexpr int32_t kOnSilhouetteByte = 10; // 1 when the joint lies on the silhouette

    // The process-wide object; null (with a logged error) when the library cannot be loaded.
    static CGroundTruth* GetInstance();

    virtual ~CGroundTruth() = default;

    // Fills size bytes (640 x 480, 0 or 255) with the frame's map of the file at
    // m_groundTruthFilePath, which is (re)loaded when it changed; false without such a map.
    virtual bool ReadGTMapFrameFile(int32_t frame, GT_MAP_TYPE_e type, uint8_t* buffer, int32_t size) = 0;
    // Appends one map (frame number, byte count, bytes) to a ".bff" map file; false on failure.
    virtual bool WriteUcharArr2BinaryMap(const std::string& path, const uint8_t* data, int32_t size,
                                         int32_t frame) = 0;
    // Reads the map of a frame back from a ".bff" file; false when the file holds none.
    virtual bool ReadBinaryMap(const std::string& path, int32_t frame, uint8_t* buffer, int32_t size) = 0;
    // Loads m_groundTruthFilePath now; false when it cannot be read.
    virtual bool Load() = 0;
    // The 240-byte record of a frame, or null when the loaded ground truth has none.
    virtual const uint8_t* FrameRecord(int32_t frame) = 0;
    virtual int32_t FrameCount() = 0;
    // Writes the bit-packed skin map of every loaded frame under the maps folder (README.md);
    // the number of maps written.
    virtual int32_t WritePackedSkinMaps() = 0;

    std::string m_groundTruthFilePath;   // the ground-truth file (input path)
    std::string m_outputFolder;          // receives the analyzers' result files
    std::string m_logRoot;               // folder under which the limb analyzers make theirs
    std::string m_recordName;            // names the sequence in the analyzers' log lines
    std::string m_recordingPath;         // the recorded sequence being replayed
};
