/*
 * Exercises a ring of fixed-size record slots through one writer and several readers. Each record
 * holds a rising serial in its first four bytes, so a slot's content tells which write filled it
 * and what a reader skipped. The tests use only the ring's index and loop counters, the readers'
 * unread counts and the serials taken. A reader sees just the records written after its Init, so
 * the order of attaching and writing decides each expected value.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "Vyr3dLogger/LogCapture.h"
#include "manager/CCyclicBuffer.h"
#include "manager/CCyclicBufferReader.h"
#include "manager/CCyclicBufferWriter.h"

namespace {

constexpr int kSlots = 10;
constexpr int kSlotSize = 4096;

// Copies the bytes out rather than casting the pointer, which avoids alignment and aliasing
// trouble. The slot must not be null, and GetBuffer does return null for an index outside the
// ring.
int32_t SerialOf(const uint8_t* slot) {
    int32_t v;
    std::memcpy(&v, slot, 4);
    return v;
}

struct Ring {
    CCyclicBuffer ring;
    CCyclicBufferWriter writer;
    std::vector<uint8_t> record = std::vector<uint8_t>(kSlotSize);
    int32_t written = 0;

    // EXPECT is used because gtest's ASSERT macros return from the function, which a constructor
    // does not allow.
    Ring() {
        EXPECT_TRUE(ring.Init(kSlots, kSlotSize));
        EXPECT_TRUE(writer.Init(&ring));
    }
    // Records carry their serial (1, 2, ...) in the first word.
    void Write(int count) {
        for (int i = 0; i < count; ++i) {
            ++written;
            std::memcpy(record.data(), &written, 4);
            writer.Insert(record.data());
        }
    }
};

TEST(CyclicBuffer, PositionsCountRecordsFromSlotOne) {
    Ring r;
    r.Write(3);
    EXPECT_EQ(r.ring.GetIndex(), 3);
    EXPECT_EQ(r.ring.GetLoops(), 0);
    for (int slot = 1; slot <= 3; ++slot) {
        EXPECT_EQ(SerialOf(r.ring.GetBuffer(slot)), slot);
    }
    // Ten records in total: serial n sits in slot n % 10, so the tenth wraps to slot 0 and
    // completes one loop.
    r.Write(7);
    EXPECT_EQ(r.ring.GetIndex(), 0);
    EXPECT_EQ(r.ring.GetLoops(), 1);
    EXPECT_EQ(SerialOf(r.ring.GetBuffer(0)), 10);
    // In-place writing: fill the next slot, then commit.
    const int32_t eleven = 11;
    std::memcpy(r.ring.GetNextBuffer(), &eleven, 4);
    r.writer.AdvanceBuffer();
    EXPECT_EQ(SerialOf(r.ring.GetBuffer(1)), 11);
}

TEST(CyclicBuffer, OutOfRangeSlotsAndNullRings) {
    LogCapture capture;
    Ring r;
    EXPECT_EQ(r.ring.GetBuffer(-1), nullptr);
    EXPECT_EQ(r.ring.GetBuffer(kSlots), nullptr);
    EXPECT_TRUE(capture.Contains("GetBuffer() called with out of bounds index: 10. Number of buffers in cyclic buffer: 10",
                                 LogLevel::Error));
    CCyclicBufferReader reader;
    CCyclicBufferWriter writer;
    EXPECT_FALSE(reader.Init(nullptr));
    EXPECT_FALSE(writer.Init(nullptr));
    EXPECT_EQ(capture.Count("Cyclic buffer is NULL", LogLevel::Error), 2u);
    EXPECT_EQ(reader.GetLastReadBufferIndex(), -1);
}

// Readers at various distances behind the writer.
TEST(CyclicBuffer, UnreadCountsAndLapping) {
    struct Case {
        int before;          // records written before the reader attaches
        int after;           // records written after
        int unread;          // reported unread count
        int32_t firstTaken;  // serial of the first record taken, 0 for none
    };
    // Unread is capped at the ten slots, and a lapped reader resumes at the oldest record still
    // held. For {4, 25, 10, 20}, 29 records are written, 10 survive, and the first is 29 - 10 + 1
    // = 20. In {0, 10, 10, 1} the index is back at 0, where the reader attached, yet all ten count
    // as unread.
    const Case cases[] = {
        {5, 0, 0, 0},  {0, 1, 1, 1},   {3, 4, 4, 4},    {0, 9, 9, 1},
        {0, 10, 10, 1}, {0, 12, 10, 3}, {4, 25, 10, 20}, {9, 1, 1, 10},
    };
    for (const Case& c : cases) {
        Ring r;
        r.Write(c.before);
        CCyclicBufferReader reader;
        ASSERT_TRUE(reader.Init(&r.ring));
        r.Write(c.after);
        EXPECT_EQ(reader.AreThereMoreBuffers(), c.after > 0) << c.before << "+" << c.after;
        EXPECT_EQ(reader.GetUnreadBufferCount(), c.unread) << c.before << "+" << c.after;
        if (c.unread == 0) {
            continue;
        }
        // Peeking twice leaves the reader where it was.
        const uint8_t* peek = reader.GetNextBuffer(false);
        EXPECT_EQ(reader.GetNextBuffer(false), peek);
        EXPECT_EQ(reader.GetUnreadBufferCount(), c.unread);
        EXPECT_EQ(SerialOf(reader.GetNextBuffer(true)), c.firstTaken) << c.before << "+" << c.after;
        // The rest arrive in order, then nothing is left.
        int32_t expected = c.firstTaken;
        // Stepping expected by one per record proves that nothing is skipped: after 20 come 21 to
        // 29, ending at the number written.
        while (reader.AreThereMoreBuffers()) {
            EXPECT_EQ(SerialOf(reader.GetNextBuffer(true)), ++expected);
        }
        EXPECT_EQ(expected, r.written);
        EXPECT_EQ(reader.GetUnreadBufferCount(), 0);
        EXPECT_EQ(SerialOf(reader.GetLatestBuffer()), r.written);
    }
}

TEST(CyclicBuffer, ReinitResetsAndCopiesShareThePosition) {
    Ring r;
    r.Write(4);
    CCyclicBufferReader reader;
    reader.Init(&r.ring);
    r.Write(2);
    CCyclicBufferReader copy = reader;
    // The copy starts from the reader's position but then advances on its own: both take serial 5.
    EXPECT_EQ(SerialOf(copy.GetNextBuffer(true)), 5);
    EXPECT_EQ(SerialOf(reader.GetNextBuffer(true)), 5);
    EXPECT_TRUE(r.ring.Init(3, 16));
    EXPECT_EQ(r.ring.GetIndex(), 0);
    EXPECT_EQ(r.ring.GetLoops(), 0);
    EXPECT_EQ(r.ring.GetBufferSize(), 16);
    EXPECT_NE(r.ring.GetNewBufferEvent(), nullptr);
    EXPECT_TRUE(r.ring.Close());
    EXPECT_EQ(r.ring.GetNumOfBuffers(), 0);
    EXPECT_EQ(r.ring.GetNewBufferEvent(), nullptr);
}

// A writer thread and reader threads, serialised by the owner's lock as the manager does:
// each reader sees serials strictly rising, gaps only where it was lapped.
TEST(CyclicBuffer, WriterAndReadersOnThreads) {
    Ring r;
    std::mutex lock;
    constexpr int kRecords = 20000;
    std::atomic<bool> done{false};
    // Attached before the writer starts, so each reader has every record still to come.
    CCyclicBufferReader readerA, readerB;
    ASSERT_TRUE(readerA.Init(&r.ring));
    ASSERT_TRUE(readerB.Init(&r.ring));
    // The unread check and the take share one lock hold, so the writer cannot overwrite the slot
    // in between. Testing done only after finding nothing unread, still under the lock, means no
    // last record is missed.
    auto readerLoop = [&](CCyclicBufferReader* reader, std::vector<int32_t>* seen) {
        while (true) {
            std::lock_guard guard(lock);
            if (reader->GetUnreadBufferCount() > 0) {
                seen->push_back(SerialOf(reader->GetNextBuffer(true)));
            } else if (done.load()) {
                break;
            }
        }
    };
    std::vector<int32_t> seenA, seenB;
    std::thread a(readerLoop, &readerA, &seenA), b(readerLoop, &readerB, &seenB);
    std::thread writer([&] {
        for (int i = 0; i < kRecords; ++i) {
            std::lock_guard guard(lock);
            r.Write(1);
        }
        // Set after the last write; set earlier, a reader that had caught up could leave before
        // the final records.
        done = true;
    });
    writer.join();
    a.join();
    b.join();
    for (const auto* seen : {&seenA, &seenB}) {
        ASSERT_FALSE(seen->empty());
        for (size_t i = 1; i < seen->size(); ++i) {
            ASSERT_LT((*seen)[i - 1], (*seen)[i]);
        }
        // Holds even for a lapped reader, since it leaves only with nothing unread.
        EXPECT_EQ(seen->back(), kRecords);
    }
}

}  // namespace
