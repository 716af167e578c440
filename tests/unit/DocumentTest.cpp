// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Proves that a document tells each attached view once, in order, and frees its lock.

#include "Document.h"

#include "LockProbe.h"
#include "RecordingView.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace {

// Checks which views a document tells, in what order, and that an exception from a view leaves the
// view lock free. The test document stubs the file operations and opens the update count and the
// view lock to the tests. Recording views write into one shared log, which most tests clear after
// attaching, because AttachView itself tells the view. Actions set on a view then nest a pass,
// attach another view or throw in the middle of one.
class TTestDocument : public TDocument {
public:
    using TDocument::FUpdateLock;
    using TDocument::FViewLock;

    bool LoadFromFile(AnsiString) override { return true; }
    void New() override {}
    bool SaveToFile(AnsiString) override { return true; }
};

// Holds a lock on another thread until Release, or until a long wait has passed should the
// calling thread block on the lock meanwhile. Release tells whether the hold ended by it.
class THoldOnOtherThread {
public:
    explicit THoldOnOtherThread(TCriticalSection& Lock)
    {
        // The future is taken before the thread starts, and the constructor waits on it, so the
        // lock is already held when the constructor returns.
        std::future<void> HeldSignal = FHeld.get_future();
        // Started in the body, when all members exist: FThread is declared before the mutex, the
        // condition variable and the flags that the thread uses.
        FThread = std::thread([this, &Lock] {
            Lock.Enter();
            FHeld.set_value();
            std::unique_lock<std::mutex> Guard(FMutex);
            // Gives the value of FReleased at the end: true after Release, false once 10 s have
            // passed. The predicate also covers a Release that comes before the wait begins.
            // Either way the lock is left, so a blocked caller goes on and the test fails instead
            // of hanging.
            FReleasedInTime = FWake.wait_for(Guard, std::chrono::seconds(10), [this] { return FReleased; });
            Lock.Leave();
        });
        HeldSignal.wait();
    }

    // Call exactly once before the object is destroyed: a std::thread destroyed while joinable
    // ends the program, and a second join throws.
    bool Release()
    {
        {
            std::lock_guard<std::mutex> Guard(FMutex);
            FReleased = true;
        }
        FWake.notify_one();
        FThread.join();
        // Read only after the join, so the thread's write to it is complete.
        return FReleasedInTime;
    }

private:
    std::promise<void> FHeld;
    std::thread FThread;
    std::mutex FMutex;
    std::condition_variable FWake;
    bool FReleased = false;
    bool FReleasedInTime = false;
};

}  // namespace

class DocumentTest : public testing::Test {
protected:
    std::vector<TRecordingView*> Told() const { return ViewsTold(Log); }

    // Declared first and so destroyed last, after the views; its destructor must not call a view.
    TTestDocument Document;
    // Must stay above the views, which keep a reference to it.
    std::vector<TUpdateCall> Log;
    std::unique_ptr<TRecordingView> A = std::make_unique<TRecordingView>(Log);
    std::unique_ptr<TRecordingView> B = std::make_unique<TRecordingView>(Log);
    std::unique_ptr<TRecordingView> C = std::make_unique<TRecordingView>(Log);
};

TEST_F(DocumentTest, AttachingTellsTheViewOnceBeforeReturning)
{
    Document.AttachView(A.get());
    ASSERT_EQ(Log.size(), 1u);
    EXPECT_EQ(Log[0].View, A.get());
    EXPECT_EQ(Log[0].Document, &Document);
}

TEST_F(DocumentTest, AttachingARegisteredViewAgainChangesNothing)
{
    Document.AttachView(A.get());
    Document.AttachView(A.get());
    EXPECT_EQ(Told(), (std::vector<TRecordingView*>{A.get()}));
    Document.UpdateAllViews();
    // One entry from the first attach and one from the pass; a double registration would give a
    // third.
    EXPECT_EQ(Told(), (std::vector<TRecordingView*>{A.get(), A.get()}));
}

TEST_F(DocumentTest, UpdateAllViewsTellsEachViewOnceInOrderOfRegistration)
{
    Document.UpdateAllViews();
    EXPECT_TRUE(Log.empty());
    // B goes first so that the order of registration differs from the order in which the views
    // were made.
    Document.AttachView(B.get());
    Document.AttachView(A.get());
    Log.clear();
    Document.UpdateAllViews();
    EXPECT_EQ(Told(), (std::vector<TRecordingView*>{B.get(), A.get()}));
    for (const TUpdateCall& Call : Log)
        EXPECT_EQ(Call.Document, &Document);
}

TEST_F(DocumentTest, DetachedViewIsNotToldAndComesLastWhenAttachedAgain)
{
    Document.AttachView(A.get());
    Document.AttachView(B.get());
    Document.DetachView(A.get());
    Log.clear();
    Document.UpdateAllViews();
    EXPECT_EQ(Told(), (std::vector<TRecordingView*>{B.get()}));
    Log.clear();
    Document.AttachView(A.get());
    Document.UpdateAllViews();
    // The first A comes from attaching again, then the pass tells B and A.
    EXPECT_EQ(Told(), (std::vector<TRecordingView*>{A.get(), B.get(), A.get()}));
}

TEST_F(DocumentTest, DetachingAnUnregisteredViewChangesNothing)
{
    Document.AttachView(A.get());
    EXPECT_NO_THROW(Document.DetachView(B.get()));
    Log.clear();
    Document.UpdateAllViews();
    EXPECT_EQ(Told(), (std::vector<TRecordingView*>{A.get()}));
}

TEST_F(DocumentTest, UpdateLockStopsNotificationWithoutEnteringTheViewLock)
{
    Document.AttachView(A.get());
    Log.clear();
    Document.FUpdateLock = 1;
    EXPECT_EQ(Document.GetUpdateLock(), 1);
    // If UpdateAllViews entered the view lock, it would block here until the hold times out, and
    // Release would return false.
    THoldOnOtherThread Hold(*Document.FViewLock);
    Document.UpdateAllViews();
    EXPECT_TRUE(Hold.Release()) << "UpdateAllViews waited for the view lock";
    EXPECT_TRUE(Log.empty());
}

TEST_F(DocumentTest, NestedUpdateFromInsideAViewRunsToItsEnd)
{
    Document.AttachView(A.get());
    Document.AttachView(B.get());
    Log.clear();
    // Limits the nesting to one level; without it each nested pass would start another without
    // end.
    bool Nested = false;
    A->OnUpdate = [&Nested](TDocument* Updated) {
        if (!Nested) {
            Nested = true;
            Updated->UpdateAllViews();
        }
    };
    Document.UpdateAllViews();
    // The outer pass tells A, whose action runs a whole inner pass over A and B before the outer
    // one goes on to B.
    EXPECT_EQ(Told(), (std::vector<TRecordingView*>{A.get(), A.get(), B.get(), B.get()}));
}

TEST_F(DocumentTest, ViewAttachedDuringAPassIsToldInThatPassToo)
{
    Document.AttachView(A.get());
    Document.AttachView(B.get());
    Log.clear();
    A->OnUpdate = [this](TDocument* Updated) { Updated->AttachView(C.get()); };
    Document.UpdateAllViews();
    // C is told twice: at once by AttachView, while A is being told, and again when the pass
    // reaches the end of the list that has grown meanwhile.
    EXPECT_EQ(Told(), (std::vector<TRecordingView*>{A.get(), C.get(), B.get(), C.get()}));
}

TEST_F(DocumentTest, DestroyingTheDocumentTellsNoView)
{
    auto Doomed = std::make_unique<TTestDocument>();
    Doomed->AttachView(A.get());
    Doomed->AttachView(B.get());
    Log.clear();
    // Both views are still attached here.
    Doomed.reset();
    EXPECT_TRUE(Log.empty());
}

TEST_F(DocumentTest, ViewThatRaisesWhenAttachedStaysRegisteredAndTheLockIsFree)
{
    A->OnUpdate = [](TDocument*) { throw std::runtime_error("view failed"); };
    EXPECT_THROW(Document.AttachView(A.get()), std::runtime_error);
    // Asked from another thread, because a lock that its holder may enter again would seem free to
    // this one.
    EXPECT_TRUE(OtherThreadCanEnter(*Document.FViewLock));
    // The action is removed so that the next pass can show the view is still registered; a caller
    // that catches the exception has to detach it itself.
    A->OnUpdate = nullptr;
    Log.clear();
    Document.UpdateAllViews();
    EXPECT_EQ(Told(), (std::vector<TRecordingView*>{A.get()}));
}

TEST_F(DocumentTest, ViewThatRaisesEndsThePassAndTheLockIsFree)
{
    Document.AttachView(A.get());
    Document.AttachView(B.get());
    Log.clear();
    A->OnUpdate = [](TDocument*) { throw std::runtime_error("view failed"); };
    EXPECT_THROW(Document.UpdateAllViews(), std::runtime_error);
    // The exception leaves the pass at A, so B is not told.
    EXPECT_EQ(Told(), (std::vector<TRecordingView*>{A.get()}));
    EXPECT_TRUE(OtherThreadCanEnter(*Document.FViewLock));
}
