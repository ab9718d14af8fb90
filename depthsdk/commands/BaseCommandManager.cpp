#include "BaseCommandManager.h"

#include "CatalogueDispatch.h"
#include "mv/ICommandHandle.h"
#include "mv/TypeTraits.h"

namespace MV {

namespace {

using CountSignature = uint32_t();
using NameSignature = String(uint32_t);
using TypeSignature = Return<FunctionTypeInfo>(const String&);
using AttributesSignature = Return<Attributes>(const String&);
using MetaInfoSignature = Return<RawData>(const String&, const TypeInfo&);

// The handle made for a query, as the typed interface of its signature; null when the manager
// made none or made one of another signature.
template <typename Sig>
ICommandHandle<Sig>* typed(const BaseCommandManager::OwnedHandle& handle) {
    if (!handle || handle->getFunctionTypeInfo().typeID() != FunctionTraits<Sig>::info().typeID()) {
        return nullptr;
    }
    return static_cast<ICommandHandle<Sig>*>(handle.get());
}

Return<void> missingHandle() {
    return Return<void>("Command is not properly registered", 1284, 0);
}

}  // namespace

void BaseCommandManager::HandleDeleter::operator()(ICommand* handle) const {
    // Every handle derives from the typed interface of the signature it carries, whose
    // destructor is virtual.
    detail::visitSignature<void>(handle->getFunctionTypeInfo().typeID(),
                                 [handle]<typename Sig>() { delete static_cast<ICommandHandle<Sig>*>(handle); });
}

BaseCommandManager::BaseCommandManager() = default;

BaseCommandManager::~BaseCommandManager() = default;

Return<void> BaseCommandManager::initialize() {
    getCountHandle.reset(createCommandHandle(String("SYSTEM.COMMANDS.getCount"), FunctionTraits<CountSignature>::info()));
    getNameHandle.reset(createCommandHandle(String("SYSTEM.COMMANDS.getName"), FunctionTraits<NameSignature>::info()));
    getTypeHandle.reset(createCommandHandle(String("SYSTEM.COMMANDS.getType"), FunctionTraits<TypeSignature>::info()));
    getAttributesHandle.reset(
        createCommandHandle(String("SYSTEM.COMMANDS.getAttributes"), FunctionTraits<AttributesSignature>::info()));
    getMetaInfoHandle.reset(
        createCommandHandle(String("SYSTEM.COMMANDS.getMetaInfo"), FunctionTraits<MetaInfoSignature>::info()));
    return Return<void>::NoError;
}

Return<uint32_t> BaseCommandManager::getCommandCount() {
    auto* handle = typed<CountSignature>(getCountHandle);
    if (handle == nullptr) {
        return missingHandle();
    }
    const std::lock_guard<std::mutex> guard(queryLock);
    return handle->call(0, 0);
}

Return<String> BaseCommandManager::getCommandName(uint32_t index) {
    auto* handle = typed<NameSignature>(getNameHandle);
    if (handle == nullptr) {
        return missingHandle();
    }
    const std::lock_guard<std::mutex> guard(queryLock);
    return handle->call(index, 0, 0);
}

Return<FunctionTypeInfo> BaseCommandManager::getCommandType(const String& name) {
    auto* handle = typed<TypeSignature>(getTypeHandle);
    if (handle == nullptr) {
        return missingHandle();
    }
    const std::lock_guard<std::mutex> guard(queryLock);
    return handle->call(name, 0, 0);
}

Return<Attributes> BaseCommandManager::getAttributes(const String& name) {
    auto* handle = typed<AttributesSignature>(getAttributesHandle);
    if (handle == nullptr) {
        return missingHandle();
    }
    const std::lock_guard<std::mutex> guard(queryLock);
    return handle->call(name, 0, 0);
}

Return<RawData> BaseCommandManager::getMetaInfoImpl(const String& name, const TypeInfo& metaInfoType) {
    auto* handle = typed<MetaInfoSignature>(getMetaInfoHandle);
    if (handle == nullptr) {
        return missingHandle();
    }
    const std::lock_guard<std::mutex> guard(queryLock);
    return handle->call(name, metaInfoType, 0, 0);
}

}  // namespace MV
