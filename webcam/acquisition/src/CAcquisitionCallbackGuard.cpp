#include "acquisition/CAcquisitionCallbackGuard.h"

void CAcquisitionCallbackGuard::Arm(IImageAcquisition* source) {
    Clear();
    m_source = source;
    if (source != nullptr) {
        source->GetImageAcquisitionCallback(&m_callback, &m_userData);
    }
}

void CAcquisitionCallbackGuard::Clear() {
    if (m_source != nullptr) {
        m_source->ReadASample(nullptr);
        m_source->SetImageAcquisitionCallback(m_callback, m_userData);
    }
    m_source = nullptr;
    m_callback = nullptr;
    m_userData = nullptr;
}
