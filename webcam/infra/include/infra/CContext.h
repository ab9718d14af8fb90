#pragma once
#include <cstdint>
#include <map>
#include <memory>

#include "infra/CBasicElement.h"
#include "infra/InfraExport.h"

// Element types belong to the users of contexts, who define the enumerators; this library
// only orders by them.
enum EBasicElementType : int32_t;

// A set of frame elements keyed by element type.
class VYR3D_INFRA_API CContext : public CBasicElement {
public:
    using ElementMap = std::map<EBasicElementType, std::shared_ptr<CBasicElement>>;

    CContext(uint32_t frameId = kUnstamped, uint32_t timestamp = kUnstamped);
    CContext(const CContext& other);   // elements are shared, not copied
    CContext& operator=(const CContext& other);
    ~CContext() override;

    ElementMap* GetElements() { return &m_elements; }

    // The entry of that type becomes `element`.
    void Update(EBasicElementType type, const std::shared_ptr<CBasicElement>& element);
    // The entry of that type; an absent type is inserted empty and returned empty.
    std::shared_ptr<CBasicElement> Retreive(EBasicElementType type);

    // Copies every entry of `other` into this context (frame id and time stamp stay).
    void Update(const std::shared_ptr<CContext>& other);
    // Fills every type `other` lists with this context's entry of that type.
    void Retreive(const std::shared_ptr<CContext>& other);

    ElementMap m_elements;

private:
    static ILoggerPointer s_logger;
};
