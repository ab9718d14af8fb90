/*
 * Describes function types by id and name, taking ready descriptors from SignatureTable; the
 * default is the one for id 0, which createFromID also returns for an id the table lacks.
 */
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

unsigned int FunctionTypeInfo::typeID() const { return id; }

const char* FunctionTypeInfo::name() const { return text; }

FunctionTypeInfo FunctionTypeInfo::createFromID(unsigned int id) {
    return SignatureTable::descriptor(id);
}

}  // namespace MV
