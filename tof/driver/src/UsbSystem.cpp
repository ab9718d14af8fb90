#include "UsbSystem.h"

#include <mutex>

namespace celdra {

namespace {

std::mutex g_contextMutex;
std::unique_ptr<IUsbContext> g_context;
UsbContextFactory g_factory;

}  // namespace

bool initUsbContext() {
    std::lock_guard<std::mutex> guard(g_contextMutex);
    if (g_context)
        return false;
    g_context = g_factory ? g_factory() : CreateLibusbContext();
    return g_context != nullptr;
}

bool exitUsbContext() {
    std::lock_guard<std::mutex> guard(g_contextMutex);
    if (!g_context)
        return false;
    g_context.reset();
    return true;
}

IUsbContext* UsbContext() {
    std::lock_guard<std::mutex> guard(g_contextMutex);
    return g_context.get();
}

void SetUsbContextFactory(UsbContextFactory factory) {
    std::lock_guard<std::mutex> guard(g_contextMutex);
    g_factory = std::move(factory);
}

}  // namespace celdra
