#pragma once
// A package: the objects read from one file, saved back to it as a whole.
#include <cstdint>
#include <functional>

#include "core/CBaseClass.h"
#include "core/CFilename.h"
#include "core/ClassMacros.h"

namespace brisko {

class CPackageManager;

class CPackage : public CBaseClass {
    BRISKO_REFLECTED_CLASS(CPackage, CBaseClass)
public:
    using ChangeListener = std::function<void(CPackage*)>;

    CPackage() { BRISKO_CONSTRUCT_CLASS(); }

    Result Initialize() override;
    // Clears the package (its objects are uninitialised), then ends as every object.
    Result Uninitialize() override;

    int32_t GetObjectCount() const { return static_cast<int32_t>(m_objects.Count()); }
    CBaseClass* GetObjectAt(int32_t i) const { return m_objects[static_cast<size_t>(i)]; }
    void AddObject(CBaseClass* object);
    void InsertObjectAt(int32_t index, CBaseClass* object);
    void SetObjectAt(int32_t index, CBaseClass* object);
    void DeleteObjectAt(int32_t index);
    // Takes the object out without uninitialising it.
    void RemoveObject(CBaseClass* object);
    // Non-assets first, then assets; each is uninitialised.
    void Clear();
    int32_t IndexOf(const CBaseClass* object) const { return m_objects.IndexOf(object); }

    const CFilename& GetFilename() const { return m_filename; }
    // The marks of the last load are of the file it read: another file starts without them.
    void SetFilename(const CFilename& f) {
        if (!(f == m_filename)) {
            m_readInPart = false;
            m_unopened = false;
        }
        m_filename = f;
    }
    bool GetRegisteredPackage() const { return m_registered; }
    void SetRegisteredPackage(bool r) { m_registered = r; }
    bool IsNotificationPending() const { return m_pendingNotification; }
    // A pending change notification also marks the package modified until it is saved or loaded.
    void SetNotificationPending(bool p) {
        m_pendingNotification = p;
        if (p) m_modified = true;
    }
    bool IsModified() const { return m_modified; }
    void SetModified(bool m) { m_modified = m; }
    // Whether the last load left something of the file out (an object or a value skipped, or
    // the reading stopped before the end): its first save keeps the file aside.
    bool IsReadInPart() const { return m_readInPart; }
    void SetReadInPart(bool r) { m_readInPart = r; }
    // Whether the last load could not open the file: a file that is there is then never saved over.
    bool IsUnopened() const { return m_unopened; }
    void SetUnopened(bool u) { m_unopened = u; }
    void SetChangeListener(ChangeListener l) { m_listener = std::move(l); }
    const ChangeListener& GetChangeListener() const { return m_listener; }

private:
    struct SlotListener : IRefListener {
        void OnReferenceCleared(CBaseClass* owner, int32_t index) override;
    };
    static SlotListener s_slotListener;

    void Register(CBaseClass* object);
    void Unregister(CBaseClass* object);
    // Unregisters and uninitialises; the slot must already be gone.
    void Release(CBaseClass* object);
    // Release of an object whose slot was just given up, which may come back to this package (the
    // object is this package or holds it): this package stays.
    void ReleaseFromSlot(CBaseClass* object);

    CObjectRefArray m_objects{this, &s_slotListener};
    CFilename m_filename;
    bool m_registered = true;
    CPackageManager* m_manager = nullptr;
    bool m_pendingNotification = false;
    bool m_modified = false;
    bool m_readInPart = false;
    bool m_unopened = false;
    bool m_clearing = false;
    ChangeListener m_listener;
};

}  // namespace brisko
