/*
 * Defines the CLine destructor out of line, with default behaviour.
 */
#include "osutils/CLine.h"

CLine::~CLine() = default;
