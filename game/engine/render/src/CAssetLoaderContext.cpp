/*
 * Holds the single asset loader context, created on the first call of Get and forgotten again by
 * its destructor.
 */
#include "render/CAssetLoaderContext.h"

#include "core/PropertyRegistration.h"

namespace brisko {

namespace {
CAssetLoaderContext* g_context = nullptr;
}

BRISKO_IMPLEMENT_CLASS_COMMON(CAssetLoaderContext, CBaseClass, true, &CAssetLoaderContext::CreateInstance)
CBaseClass* CAssetLoaderContext::CreateInstance() {
    if (g_context) return g_context;
    g_context = new CAssetLoaderContext();
    CObjectRegistry::Get()->AddLiveObject(g_context);
    return g_context;
}

void CAssetLoaderContext::RegisterProperties(CClassInfo*) {}

CAssetLoaderContext::~CAssetLoaderContext() {
    if (g_context == this) g_context = nullptr;
}

CAssetLoaderContext* CAssetLoaderContext::Get() { return static_cast<CAssetLoaderContext*>(CreateInstance()); }

// Reads the global directly rather than through Get, so asking for the verbosity never creates the
// context; without one it is 0.
int32_t CAssetLoaderContext::GetVerbosity() { return g_context ? g_context->m_logVerbosity : 0; }

}  // namespace brisko
