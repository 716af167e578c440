// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Keeps a document's views and tells each of them to update after a change.

#include "Document.h"

#include "view.h"

TDocument::TDocument()
    : FDataLock(std::make_unique<TCriticalSection>()),
      FViewLock(std::make_unique<TCriticalSection>()),
      FViews(std::make_unique<TList>())
{
}

// The members go in reverse order: the list, then the view lock, then the data lock. The views
// themselves are only borrowed and are not told.
TDocument::~TDocument() = default;

std::int32_t TDocument::GetUpdateLock() const
{
    return FUpdateLock;
}

void TDocument::AttachView(TView* View)
{
    TLockHold Hold(*FViewLock);
    if (FViews->IndexOf(View) >= 0)
        return;
    FViews->Add(View);
    View->UpdateView(this);
}

void TDocument::DetachView(TView* View)
{
    TLockHold Hold(*FViewLock);
    FViews->Remove(View);
}

void TDocument::UpdateAllViews()
{
    if (GetUpdateLock() != 0)
        return;
    TLockHold Hold(*FViewLock);
    // A view may attach or detach views while it updates, so the count is read before each step.
    for (int Position = 0; Position < FViews->Count(); ++Position)
        static_cast<TView*>(FViews->Items(Position))->UpdateView(this);
}

void TDocument::UpdateAllViewsPastFailures() noexcept
{
    if (GetUpdateLock() != 0)
        return;
    try {
        TLockHold Hold(*FViewLock);
        for (int Position = 0; Position < FViews->Count(); ++Position) {
            try {
                static_cast<TView*>(FViews->Items(Position))->UpdateView(this);
            } catch (...) {
                // This view stays as it is; the others are still told.
            }
        }
    } catch (...) {
        // Only the lock can fail here, and then no view has been told.
    }
}
