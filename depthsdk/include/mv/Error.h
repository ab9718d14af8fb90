#pragma once
// An error code, module id and message, with an owned chain of causes copied deeply.
#include <cstdint>

#include "mv/ErrorMessage.h"
#include "mv/Export.h"
#include "mv/String.h"

namespace MV {

class ULVO_API Error {
public:
    Error();  // "Success", code 0
    Error(const ErrorMessage& message, unsigned int code, unsigned int moduleId);
    // Wraps a deep copy of cause; keeps the cause's code unless it is 0 or 256, and always
    // the cause's module id.
    Error(const Error& cause, const ErrorMessage& message, unsigned int code, unsigned int moduleId);
    Error(const Error& other);
    Error& operator=(const Error& other);
    virtual ~Error();

    bool hasError() const;
    unsigned int getCode() const;
    unsigned int getModuleID() const;
    const Error* getChild() const;
    String getMessage() const;
    // The message, then "\n   >> " and the description of the cause, for each cause in turn.
    String getDescription() const;

private:
    void addChild(const Error& cause);
    void swap(Error& other);

    ErrorMessage message;
    uint32_t moduleId;
    uint32_t code;
    bool success;
    Error* child;
};

}  // namespace MV
