#pragma once
// Placeholder types of the type table: the type of an empty RawData (UnknownType) and of the
// SDK's internal values (InternalType). Neither carries data.

namespace MV {

struct UnknownType {};
struct InternalType {};

}  // namespace MV
