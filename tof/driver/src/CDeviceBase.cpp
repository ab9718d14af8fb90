#include "CDeviceBase.h"

#include "DriverExceptions.h"

namespace celdra {

void CDeviceBase::Unsupported() { throw NotImplementedException(); }

bool CDeviceBase::open() { Unsupported(); }
bool CDeviceBase::close() { Unsupported(); }
bool CDeviceBase::isOpen() { Unsupported(); }
void CDeviceBase::reset() { Unsupported(); }
int32_t CDeviceBase::getHardwareId() { Unsupported(); }
int32_t CDeviceBase::setStreaming(bool) { Unsupported(); }
int32_t CDeviceBase::write(const void*, int32_t, int32_t, int32_t, int32_t) { Unsupported(); }
int32_t CDeviceBase::read(void*, int32_t, int32_t, int32_t, int32_t) { Unsupported(); }
int32_t CDeviceBase::readFrame(void*, int32_t) { Unsupported(); }
int32_t CDeviceBase::waitForFrame(CLockedBuffer**, int32_t) { Unsupported(); }
int32_t CDeviceBase::getAuxiliaryValues(int32_t*, int32_t*) { Unsupported(); }
int32_t CDeviceBase::readRegister8(uint16_t, uint8_t*) { Unsupported(); }
int32_t CDeviceBase::readRegister16(uint16_t, uint16_t*) { Unsupported(); }
int32_t CDeviceBase::readRegister32(uint16_t, uint32_t*) { Unsupported(); }
void CDeviceBase::createRegisterAccess() { Unsupported(); }
void CDeviceBase::destroyRegisterAccess() { Unsupported(); }
void CDeviceBase::getResolution(int32_t*, int32_t*) { Unsupported(); }
void CDeviceBase::releaseFrame() { Unsupported(); }
int32_t CDeviceBase::getVendorId() { Unsupported(); }
int32_t CDeviceBase::getProductId() { Unsupported(); }
int32_t CDeviceBase::getRevision() { Unsupported(); }
const char* CDeviceBase::getSerialNumber() { Unsupported(); }
int32_t CDeviceBase::setPowerLineFrequency(int32_t) { Unsupported(); }
int32_t CDeviceBase::getPowerLineFrequency() { Unsupported(); }

}  // namespace celdra
