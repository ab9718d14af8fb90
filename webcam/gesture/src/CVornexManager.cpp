/*
 * Builds gesture detectors from an XML profile and runs them on each frame of joints. Init sorts
 * the Gesture tags by class, creating one detector per class but a separate one for each sequence;
 * Detect collects the detectors' records first and then lets the sequence detectors look at them.
 * m_lock keeps Init, Close and Detect from working on the detector lists at the same time. A
 * successful Init replaces the earlier configuration.
 */
#include "vornex/CVornexManager.h"

#include <cstring>
#include <map>

#include "FileExists.h"
#include "Vyr3dLogger/Logger.h"
#include "vornex/CDetectorManager.h"
#include "vornex/CDownDetector.h"
#include "vornex/CHeadPositionDetector.h"
#include "vornex/CStaticPositionDetector.h"
#include "vornex/CSwipeDetector.h"
#include "vornex/CUpDetector.h"
#include "vornex/CWingsDetector.h"

ILoggerPointer CVornexManager::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CVornexManager");

namespace {
constexpr size_t kPathSize = 512;
constexpr const char* kRootName = "Vyr3DGesturesProfile";

// Lets unique_ptr free the parsed document on the return paths, including early ones.
struct DocumentDeleter {
    void operator()(xmlDocument_type* d) const { xmlFreeDocument(d); }
};
}  // namespace

CVornexManager::CVornexManager() {
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CVornexManager");
    }
    VYR_INFO(s_logger, "Started");
    VYR_INFO(s_logger, "Completed successfully");
}

CVornexManager::~CVornexManager() {
    m_sequenceDetectors.clear();
    m_detectors.clear();
}

VORNEX_RESULT CVornexManager::Init(const char* confFile) {
    // Returns before anything is changed, so a null path leaves an existing configuration in
    // place, whereas the failures below call Close.
    if (confFile == nullptr) {
        VYR_ERROR(s_logger, "pointer confFile is null");
        return VORNEX_ERROR_NULL_ARGUMENT;
    }
    VYR_INFO(s_logger, "Started.  confFile=" << confFile);
    // Leaves room for the terminator, which the strcpy below depends on: 511 characters fit, 512
    // are refused.
    if (std::strlen(confFile) >= kPathSize) {
        VYR_ERROR(s_logger, "Gesture file path is longer than " << kPathSize - 1 << " characters: " << confFile);
        Close();
        return VORNEX_ERROR_GESTURE_FILE;
    }
    char path[kPathSize] = {};
    std::strcpy(path, confFile);
    if (!vornex::fileExists(path)) {
        VYR_ERROR(s_logger, "Cannot locate gesture file " << confFile << ". Was trying location: " << path);
        Close();
        return VORNEX_ERROR_GESTURE_FILE;
    }
    std::unique_ptr<xmlDocument_type, DocumentDeleter> document(xmlReadFile(path));
    if (!document) {
        VYR_ERROR(s_logger, "Failed parsing xml file " << confFile);
        Close();
        return VORNEX_ERROR_GESTURE_FILE;
    }
    const xmlTag_type* root = xmlFindTag(document->root, kRootName);
    if (root == nullptr) {
        VYR_ERROR(s_logger, "Failed reading xml root tag " << kRootName);
        document.reset();
        Close();
        return VORNEX_ERROR_MISSING_ELEMENT;
    }
    VYR_DEBUG(s_logger, "Initializing gesture recognition");
    // The document is freed when this method returns, so tag pointers are valid during this call
    // but must not be kept by detectors afterwards. The inner Init has released m_lock by the time
    // Close, which takes it too, may be called.
    const VORNEX_RESULT r = Init(root);
    if (r != VORNEX_OK) {
        VYR_ERROR(s_logger, "Failed initializing gesture recognition using " << confFile);
        document.reset();
        Close();
        return r;
    }
    VYR_INFO(s_logger, "Open completed successfully");
    return VORNEX_OK;
}

VORNEX_RESULT CVornexManager::Init(const xmlTag_type* parentTag) {
    VYR_TRACE(s_logger, "Started");
    std::map<std::string, std::vector<const xmlTag_type*>> classes;  // byte-wise order of the names
    std::lock_guard lock(m_lock);
    // Clearing comes before the null check, so a null parentTag leaves the manager without
    // detectors.
    m_detectors.clear();
    m_sequenceDetectors.clear();
    if (parentTag == nullptr) {
        VYR_ERROR(s_logger, "pointer parentTag is null");
        return VORNEX_ERROR_NULL_ARGUMENT;
    }
    for (const xmlTag_type* child = parentTag->firstChild; child != nullptr; child = child->nextSibling) {
        if (std::strcmp(child->name, "Gesture") == 0) {
            const xmlTag_type* classTag = child->firstChild;
            // Finds the first Class child wherever it stands among the children. A Gesture without
            // one is skipped and does not make Init fail.
            while (classTag != nullptr && std::strcmp(classTag->name, "Class") != 0) {
                classTag = classTag->nextSibling;
            }
            if (classTag == nullptr) {
                continue;
            }
            const char* className = vornex::TagText(classTag);
            // Sequences keep their order in the XML and are initialised at once, one detector per
            // Gesture, since they consume other gestures' records instead of joints.
            if (std::strcmp(className, "Sequence") == 0) {
                auto sequence = std::make_shared<CSequenceGestureDetector>();
                const VORNEX_RESULT r = sequence->Init(child);
                if (r != VORNEX_OK) {
                    VYR_ERROR(s_logger, "Error " << r << " when initializing sequence gesture");
                    return r;
                }
                m_sequenceDetectors.push_back(std::move(sequence));
            } else {
                // Groups tags by class: three Swipe gestures and one Up gesture lead to two
                // AddDetector calls, the first with three tags.
                classes[className].push_back(child);
            }
        } else if (std::strcmp(child->name, "Pose_skeletons_file") == 0) {
            // Older pose format: its detector reads the whole root.
            classes["StaticPositionVer0"].push_back(parentTag);
            // Siblings after this tag are not read; gestures collected before it still get their
            // detectors.
            break;
        }
    }
    // The map's order, not that of the XML, decides the order of the detectors and so of their
    // records: Swipe runs before Up.
    for (auto& [name, tags] : classes) {
        const VORNEX_RESULT r = AddDetector(name, tags);
        if (r != VORNEX_OK) {
            VYR_ERROR(s_logger, "CVornexManager::AddDetector failed! Check \"Class\" field.");
            return r;
        }
    }
    VYR_TRACE(s_logger, "Ended");
    return VORNEX_OK;
}

// Expects m_lock to be held, as it is in Init, because it appends to m_detectors. The static pose
// classes take the whole tag list themselves; the other classes are wrapped in CDetectorManager.
VORNEX_RESULT CVornexManager::AddDetector(std::string typeAsCString, std::vector<const xmlTag_type*>& tags) {
    VYR_INFO(s_logger, "Started: typeAsCString " << typeAsCString);
    std::shared_ptr<CDetectorManagerBase> detector;
    if (typeAsCString == "StaticPosition") {
        detector = std::make_shared<CStaticPositionDetector>();
    } else if (typeAsCString == "HeadPosition") {
        detector = std::make_shared<CDetectorManager<CHeadPositionDetector>>();
    } else if (typeAsCString == "Swipe") {
        detector = std::make_shared<CDetectorManager<CSwipeDetector>>();
    } else if (typeAsCString == "Wings") {
        detector = std::make_shared<CDetectorManager<CWingsDetector>>();
    } else if (typeAsCString == "Up") {
        detector = std::make_shared<CDetectorManager<CUpDetector>>();
    } else if (typeAsCString == "Down") {
        detector = std::make_shared<CDetectorManager<CDownDetector>>();
    } else if (typeAsCString == "StaticPositionVer0") {
        detector = std::make_shared<CStaticPositionDetectorVer0>();
    } else {
        VYR_ERROR(s_logger, "Unknown tag " << typeAsCString);
        return VORNEX_ERROR_INVALID_ELEMENT;
    }
    const VORNEX_RESULT r = detector->Init(tags);
    if (r != VORNEX_OK) {
        VYR_ERROR(s_logger, "failed initializing " << typeAsCString);
        return r;
    }
    // Added after its Init has succeeded, so Detect does not meet a detector that failed to
    // initialise.
    m_detectors.push_back(std::move(detector));
    VYR_TRACE(s_logger, "Ended");
    return VORNEX_OK;
}

VORNEX_RESULT CVornexManager::Detect(uint32_t frameId, uint32_t timeStamp, const VYR3D_Joint_s* joints,
                                     float proximity, std::vector<_SBaseGesture*>& gestures) const {
    VYR_TRACE(s_logger, "Started: frame id: " << frameId << " timeStamp " << timeStamp);
    // The records are appended to the caller's vector and then shown to the sequence detectors, so
    // leftovers from an earlier frame would be taken for gestures of this one.
    if (!gestures.empty()) {
        VYR_ERROR(s_logger, "Given vector of gestures to be returned is not empty!");
        return VORNEX_ERROR_GENERAL;
    }
    if (joints == nullptr) {
        VYR_ERROR(s_logger, "pointer joints is null");
        return VORNEX_ERROR_NULL_ARGUMENT;
    }
    // Held until the end, so Init or Close on another thread cannot empty the lists during the
    // loops.
    std::lock_guard lock(m_lock);
    for (const auto& detector : m_detectors) {
        std::vector<_SBaseGesture*> found = detector->Detect(frameId, timeStamp, joints, proximity);
        gestures.insert(gestures.end(), found.begin(), found.end());
    }
    // Collected apart from gestures so that the sequence detectors see the same list, whatever
    // their order; one sequence's record is not input to another within the frame.
    std::vector<_SBaseGesture*> sequences;
    for (const auto& sequence : m_sequenceDetectors) {
        // Called even when no gesture was found, so a sequence detector gets the time stamp of
        // quiet frames as well.
        if (_SBaseGesture* record = sequence->Detect(gestures, timeStamp)) {
            sequences.push_back(record);
        }
    }
    gestures.insert(gestures.end(), sequences.begin(), sequences.end());
    VYR_DEBUG(s_logger, "Detected " << gestures.size() << " gestures In frame " << frameId << " time: " << timeStamp);
    for (const _SBaseGesture* g : gestures) {
        VYR_DEBUG(s_logger, "Detected gesture id " << g->id << " of type " << g->type);
    }
    VYR_TRACE(s_logger, "Ended");
    return VORNEX_OK;
}

VORNEX_RESULT CVornexManager::Close() {
    VYR_INFO(s_logger, "Started");
    std::lock_guard lock(m_lock);
    m_detectors.clear();
    VYR_INFO(s_logger, "Completed successfully");
    return VORNEX_OK;
}
