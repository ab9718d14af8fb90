#include "CDependencyNode.h"

namespace celdra {

void CDependencyNode::AddDependent(CDependencyNode* node) {
    CLockGuard guard(m_dependentsLock);
    m_dependents.push_back(node);
}

void CDependencyNode::RemoveDependent(CDependencyNode* node) {
    CLockGuard guard(m_dependentsLock);
    m_dependents.remove(node);
}

std::list<CDependencyNode*> CDependencyNode::Dependents() {
    CLockGuard guard(m_dependentsLock);
    return m_dependents;
}

void CDependencyNode::NotifyChanged() {
    CLockGuard guard(m_dependentsLock);
    for (CDependencyNode* node : m_dependents)
        node->OnChanged();
}

void CDependencyNode::NotifyCommitted() {
    CLockGuard guard(m_dependentsLock);
    for (CDependencyNode* node : m_dependents)
        node->OnCommitted();
}

}  // namespace celdra
