/*
 * Starts every head as unknown: the default constructor delegates to the stamped one, which runs
 * Init.
 */
#include "framework/model/CHead.h"

CHead::CHead() : CHead(kUnstamped, kUnstamped) {}

CHead::CHead(uint32_t frameId, uint32_t timestamp) : CBasicElement(frameId, timestamp)
{
    Init();
}

CHead::~CHead() = default;

void CHead::Init()
{
    m_pos = CPointf(-1.0f, -1.0f);
    m_attitude = kUnknownAttitude;
    m_halfWidth = 0.0f;
    m_halfHeight = 0.0f;
}
