#include "mv/System.h"

#include "mv/StandardLogger.h"

namespace MV {

template <>
std::atomic<System*> Installable<System>::instance{nullptr};

SystemImpl::SystemImpl() : logger(nullptr) {}

SystemImpl::~SystemImpl() {
    delete logger;
}

bool SystemImpl::init() {
    if (logger == nullptr) {
        logger = new StandardLogger();
    }
    return true;
}

void SystemImpl::shutdown() {
    delete logger;
    logger = nullptr;
}

Logger* SystemImpl::getLogger() {
    return logger;
}

}  // namespace MV
