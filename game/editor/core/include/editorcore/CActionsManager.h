#pragma once
// The creatable-object actions of the editor (build mode 6 + index creates entry index) and the
// callbacks of the windows that rebuild themselves when the list changes.
#include <cstdint>
#include <string>
#include <vector>

#include "core/CBaseClass.h"
#include "core/ClassMacros.h"
#include "toolkit/CDelegate.h"

namespace brisko {

struct ActionsListener {
    CBaseClass* object = nullptr;
    // Compared by the object's address and a key naming the member operation.
    const void* callbackKey = nullptr;
    CDelegate<void()> callback;
};

struct ActionEntry {
    std::string DisplayName;
    int32_t IconValue = 0;
    std::string ClassName;
};

class CActionsManager : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CActionsManager, CBaseClass)
public:
    static constexpr int32_t kMaxEntries = 101;   // build modes 6 to 106

    CActionsManager();
    ~CActionsManager() override;
    static CActionsManager* Instance();

    // Keeps one record per object and callback.
    void AddChangeCallback(const ActionsListener& listener);
    void RemoveChangeCallbacks(CBaseClass* object);
    // Appends an entry and calls every change callback; false when the list is full.
    bool AddAction(const ActionEntry& entry);
    // Removes the entry and calls every change callback; false for an index out of range.
    bool RemoveActionAt(int32_t index);

    const std::vector<ActionEntry>& GetActions() const { return m_actions; }
    const std::vector<ActionsListener>& GetChangeCallbacks() const { return m_callbacks; }

private:
    void NotifyChange();

    std::vector<ActionsListener> m_callbacks;
    std::vector<ActionEntry> m_actions;
};

}  // namespace brisko
