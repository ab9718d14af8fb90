/*
 * Holds the description text for derived meta-information classes; copying and assigning carry
 * over that text and nothing else.
 */
#include "mv/MetaInfoBase.h"

namespace MV {

MetaInfoBase::MetaInfoBase(const String& text) : description(text) {}

MetaInfoBase::MetaInfoBase(const MetaInfoBase& other) : description(other.description) {}

MetaInfoBase& MetaInfoBase::operator=(const MetaInfoBase& other) {
    description = other.description;
    return *this;
}

MetaInfoBase::~MetaInfoBase() = default;

}  // namespace MV
