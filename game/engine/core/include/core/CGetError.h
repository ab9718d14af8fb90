#pragma once
// Sticky error holders: the first failure is kept until ClearError.
#include "core/ResultCodes.h"

namespace brisko {

class IGetError {
public:
    virtual ~IGetError() = default;
    virtual bool HasError() const = 0;
    virtual const char* GetErrorText(Result code) const = 0;
    virtual Result GetErrorCode() const = 0;
    virtual void ClearError() = 0;
};

class CGetError : public virtual IGetError {
public:
    bool HasError() const override { return m_error != kOk; }
    const char* GetErrorText(Result code) const override;
    Result GetErrorCode() const override { return m_error; }
    void ClearError() override { m_error = kOk; }

    // Text of the engine-wide codes; "Unknown error" for any other.
    static const char* StandardErrorText(Result code);

protected:
    // Stores the code and hands it back, so failures read as `return Fail(code);`.
    Result Fail(Result code) { m_error = code; return code; }
    void SetErrorCode(Result code) { m_error = code; }

private:
    Result m_error = kOk;
};

}  // namespace brisko
