#pragma once
// A node that tells the nodes registered as its dependents when it changed or was committed.
#include <list>

#include "CLock.h"

namespace celdra {

class CDependencyNode {
public:
    virtual ~CDependencyNode() = default;
    virtual void OnChanged() = 0;
    virtual void OnCommitted() = 0;

    void AddDependent(CDependencyNode* node);
    void RemoveDependent(CDependencyNode* node);
    std::list<CDependencyNode*> Dependents();   // a copy, in notification order

protected:
    // Under the node's lock, in registration order. Dependencies form no cycle, so locks are
    // always taken from the changed node towards its dependents.
    void NotifyChanged();
    void NotifyCommitted();

    std::list<CDependencyNode*> m_dependents;   // not owned
    CLock m_dependentsLock;
};

}  // namespace celdra
