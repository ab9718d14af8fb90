/*
 * Turns a frame of joints into static pose records by leaving the matching to a Vornex recogniser
 * that the detector owns. Init feeds the XML tags to that recogniser and stores how many entries
 * it was given; Detect sizes its result arrays from this count, so Init has to come first. The two
 * classes share Detect and differ in the recogniser they construct and in the XML level they pass
 * to it.
 */
#include "vornex/CStaticPositionDetector.h"

#include <vector>

#include "Vyr3dLogger/Logger.h"
#include "pose/VornexVer0.h"
#include "pose/VornexVer1.h"

ILoggerPointer CStaticPositionDetector::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vornex.CStaticPositionDetector");
ILoggerPointer CStaticPositionDetectorVer0::s_logger =
    LoggerLauncher::GetInstance().CreateLogger("Vornex.CStaticPositionDetectorVer0");

CStaticPositionDetector::CStaticPositionDetector() : CStaticPositionDetector(std::make_unique<VornexVer1>()) {}

CStaticPositionDetector::CStaticPositionDetector(std::unique_ptr<Vornex> recogniser)
    : m_recogniser(std::move(recogniser)) {
    // The static can still be null when an object is constructed before this file's static
    // initialisers have run, for instance by a static object in another file.
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CStaticPositionDetector");
    }
}

CStaticPositionDetector::~CStaticPositionDetector() = default;

VORNEX_RESULT CStaticPositionDetector::Init(const std::vector<const xmlTag_type*>& tags) {
    m_elementCount = static_cast<int32_t>(tags.size());
    if (tags.empty()) {
        VYR_ERROR(s_logger, "Init called without any XML tags!");
        return VORNEX_ERROR_NO_ELEMENTS;
    }
    for (const xmlTag_type* tag : tags) {
        // The first tag that fails ends Init, and the recogniser's own error code goes back to the
        // caller.
        const VORNEX_RESULT r = m_recogniser->ReadTag(tag);
        if (r != VORNEX_OK) {
            VYR_ERROR(s_logger, "Error processing tag " << (tag != nullptr ? tag->name : "(null)"));
            return r;
        }
    }
    return VORNEX_OK;
}

std::vector<_SBaseGesture*> CStaticPositionDetector::Detect(uint32_t, uint32_t, const VYR3D_Joint_s* joints, float) {
    std::vector<_SBaseGesture*> found;
    const size_t n = static_cast<size_t>(m_elementCount);
    std::vector<int32_t> ids(n);
    std::vector<int32_t> scores(n);
    std::vector<const char*> names(n);
    int32_t count = 0;
    m_recogniser->DetectGestures(joints, m_elementCount, ids.data(), scores.data(), names.data(), &count);
    for (int32_t i = 0; i < count; ++i) {
        // A result needs a positive score to become a record: scores 40, 0 and 7 give at most two
        // records, fewer if NewGestureRecord returns null.
        if (scores[i] > 0) {
            if (_SBaseGesture* record = vornex::NewGestureRecord(StaticPosition, ids[i], names[i])) {
                found.push_back(record);
            }
        }
    }
    return found;
}

CStaticPositionDetectorVer0::CStaticPositionDetectorVer0() : CStaticPositionDetector(std::make_unique<VornexVer0>()) {
    if (!s_logger) {
        s_logger = LoggerLauncher::GetInstance().CreateLogger("Vornex.CStaticPositionDetectorVer0");
    }
}

CStaticPositionDetectorVer0::~CStaticPositionDetectorVer0() = default;

VORNEX_RESULT CStaticPositionDetectorVer0::Init(const std::vector<const xmlTag_type*>& tags) {
    m_elementCount = static_cast<int32_t>(tags.size());
    if (tags.empty()) {
        VYR_ERROR(s_logger, "Init called without any XML tags!");
        return VORNEX_ERROR_NO_ELEMENTS;
    }
    for (const xmlTag_type* tag : tags) {
        // Reads one level deeper than the base class: CVornexManager passes the whole root as a
        // tag, so the recogniser gets its children. Entries must be non-null because firstChild is
        // read straight away.
        for (const xmlTag_type* child = tag->firstChild; child != nullptr; child = child->nextSibling) {
            const VORNEX_RESULT r = m_recogniser->ReadTag(child);
            if (r != VORNEX_OK) {
                VYR_ERROR(s_logger, "Error processing tag " << tag->name);
                return r;
            }
        }
    }
    return VORNEX_OK;
}
