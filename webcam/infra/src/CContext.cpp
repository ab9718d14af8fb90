#include "infra/CContext.h"

#include "Vyr3dLogger/LoggerLauncher.h"

ILoggerPointer CContext::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dInfra.CContext");

CContext::CContext(uint32_t frameId, uint32_t timestamp) : CBasicElement(frameId, timestamp) {}

CContext::CContext(const CContext& other) = default;

CContext& CContext::operator=(const CContext& other) {
    CBasicElement::operator=(other);
    if (this != &other) m_elements = other.m_elements;
    return *this;
}

CContext::~CContext() = default;

void CContext::Update(EBasicElementType type, const std::shared_ptr<CBasicElement>& element) {
    m_elements[type] = element;
}

std::shared_ptr<CBasicElement> CContext::Retreive(EBasicElementType type) { return m_elements[type]; }

void CContext::Update(const std::shared_ptr<CContext>& other) {
    if (!other || other.get() == this) return;
    for (const auto& [type, element] : other->m_elements) m_elements[type] = element;
}

void CContext::Retreive(const std::shared_ptr<CContext>& other) {
    if (!other || other.get() == this) return;
    for (auto& [type, element] : other->m_elements) element = Retreive(type);
}
