/*
 * Supplies the frame record base's logger, destructor and empty description for derived records to
 * override.
 */
#include "infra/CBasicElement.h"

#include "Vyr3dLogger/LoggerLauncher.h"

ILoggerPointer CBasicElement::s_logger = LoggerLauncher::GetInstance().CreateLogger("Vyr3dInfra.CBasicElement");

CBasicElement::~CBasicElement() = default;

std::string CBasicElement::Description() const { return {}; }
