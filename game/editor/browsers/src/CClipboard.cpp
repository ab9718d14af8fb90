/*
 * Keeps one copied value for the editor, an object, a matrix or a vector, with kind telling which
 * of them is valid. The instance is shared through g_clipboard, and each Put call replaces what
 * was held before.
 */
#include "editorbrowsers/CClipboard.h"

namespace brisko {

namespace {
CClipboard* g_clipboard = nullptr;
}  // namespace

BRISKO_IMPLEMENT_CLASS_COMMON(CClipboard, CBaseClass, true, &CClipboard::CreateInstance)

CBaseClass* CClipboard::CreateInstance() {
    if (g_clipboard) return g_clipboard;
    return CreateRegisteredObject<CClipboard>();
}

void CClipboard::RegisterProperties(CClassInfo*) {}

CClipboard::CClipboard() {
    BRISKO_CONSTRUCT_CLASS();
    m_object.Bind(this, this);
    g_clipboard = this;
}

CClipboard::~CClipboard() {
    m_object.Reset();
    // Destroying an instance other than the shared one leaves the shared pointer alone.
    if (g_clipboard == this) g_clipboard = nullptr;
}

CClipboard* CClipboard::GetInstance() { return static_cast<CClipboard*>(CreateInstance()); }
// Creates nothing, unlike GetInstance, and so returns null until a clipboard exists.
CClipboard* CClipboard::Instance() { return g_clipboard; }

void CClipboard::PutObject(CBaseClass* object) {
    m_object.Set(object);
    kind = kObject;
}

void CClipboard::PutMatrix(const CMatrix& value) {
    m_object.Reset();
    matrix = value;
    kind = kMatrix;
}

void CClipboard::PutVector(const CVector3& value) {
    m_object.Reset();
    vector = value;
    kind = kVector;
}

void CClipboard::OnReferenceCleared(CBaseClass*, int32_t) {
    // The held object died: nothing stays behind that readers could mistake for it.
    m_object.Reset();
    if (kind == kObject) kind = kEmpty;
}

}  // namespace brisko
