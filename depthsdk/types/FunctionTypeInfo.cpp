#include "mv/FunctionTypeInfo.h"

#include "mv/SignatureTable.h"

namespace MV {

FunctionTypeInfo::FunctionTypeInfo() : FunctionTypeInfo(SignatureTable::descriptor(0)) {}

FunctionTypeInfo& FunctionTypeInfo::operator=(const FunctionTypeInfo& other) {
    id = other.id;
    text = other.text;
    return *this;
}

FunctionTypeInfo::~FunctionTypeInfo() = default;

FunctionTypeInfo FunctionTypeInfo::createFromID(unsigned int id) {
    return SignatureTable::descriptor(id);
}

}  // namespace MV
