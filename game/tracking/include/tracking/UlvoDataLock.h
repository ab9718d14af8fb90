#pragma once
// Holds the depth bridge's data mutex for a game-thread read or write of what the frame thread
// copies (the blocks' copies, their stream selection and player index). Nothing without a bridge.
namespace brisko {

class CMutex;

class UlvoDataLock {
public:
    UlvoDataLock();
    ~UlvoDataLock();
    UlvoDataLock(const UlvoDataLock&) = delete;
    UlvoDataLock& operator=(const UlvoDataLock&) = delete;

private:
    CMutex* m_mutex = nullptr;
};

}  // namespace brisko
