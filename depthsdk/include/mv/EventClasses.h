#pragma once
// Declarations of the SDK's event classes, in type-table order. The type system names them
// only (as template arguments); their definitions live with the event manager.
#include "mv/TypeList.h"

namespace MV {

#define MV_DECLARE_EVENT_CLASS(k, E) class E;
MV_EVENT_CLASSES(MV_DECLARE_EVENT_CLASS)
#undef MV_DECLARE_EVENT_CLASS

}  // namespace MV
