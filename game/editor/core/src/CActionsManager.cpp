/*
 * Keeps the one list of actions from which objects can be created and calls its listeners after an
 * entry is added or removed. The constructor records the instance, so CreateInstance returns the
 * existing manager instead of making a second one.
 */
#include "editorcore/CActionsManager.h"

#include <algorithm>

namespace brisko {

namespace {
CActionsManager* g_actions = nullptr;
}  // namespace

BRISKO_IMPLEMENT_CLASS_COMMON(CActionsManager, CBaseClass, true, &CActionsManager::CreateInstance)

CBaseClass* CActionsManager::CreateInstance() {
    if (g_actions) return g_actions;
    return CreateRegisteredObject<CActionsManager>();
}

void CActionsManager::RegisterProperties(CClassInfo*) {}

CActionsManager::CActionsManager() {
    BRISKO_CONSTRUCT_CLASS();
    g_actions = this;
}

CActionsManager::~CActionsManager() {
    if (g_actions == this) g_actions = nullptr;
}

CActionsManager* CActionsManager::Instance() { return g_actions; }

void CActionsManager::AddChangeCallback(const ActionsListener& listener) {
    // Object and key together identify a listener, so registering the same pair again has no
    // effect.
    for (const ActionsListener& l : m_callbacks)
        if (l.object == listener.object && l.callbackKey == listener.callbackKey) return;
    m_callbacks.push_back(listener);
}

// Drops all listeners of the object, whatever their key; it has to run before the object dies, as
// the callbacks may be bound to it.
void CActionsManager::RemoveChangeCallbacks(CBaseClass* object) {
    m_callbacks.erase(std::remove_if(m_callbacks.begin(), m_callbacks.end(),
                                     [object](const ActionsListener& l) { return l.object == object; }),
                      m_callbacks.end());
}

bool CActionsManager::AddAction(const ActionEntry& entry) {
    // A full list rejects the entry without notifying anyone.
    if (static_cast<int32_t>(m_actions.size()) >= kMaxEntries) return false;
    m_actions.push_back(entry);
    NotifyChange();
    return true;
}

bool CActionsManager::RemoveActionAt(int32_t index) {
    if (index < 0 || index >= static_cast<int32_t>(m_actions.size())) return false;
    // Later entries move down by one, so indices kept elsewhere are stale until the notification
    // lets listeners rebuild them.
    m_actions.erase(m_actions.begin() + index);
    NotifyChange();
    return true;
}

void CActionsManager::NotifyChange() {
    // A callback may register or remove listeners: walk a copy.
    const std::vector<ActionsListener> listeners = m_callbacks;
    for (const ActionsListener& l : listeners) l.callback();
}

}  // namespace brisko
