// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the base class of every document, which tells its views of each change.

#pragma once

#include "AnsiString.h"
#include "Lists.h"
#include "SyncObjs.h"

#include <cstdint>
#include <memory>

class TView;

// The base of every document: derived classes hold the data; this class keeps the views that
// show it and tells each of them to update after every change.
class TDocument {
public:
    TDocument();
    virtual ~TDocument();
    TDocument(const TDocument&) = delete;
    TDocument& operator=(const TDocument&) = delete;

    std::int32_t GetUpdateLock() const;

    // Registers the view, once, and has it update itself at once.
    void AttachView(TView* View);
    void DetachView(TView* View);
    // Tells every registered view, in the order of registration, to update itself.
    void UpdateAllViews();

    virtual bool LoadFromFile(AnsiString FileName) = 0;
    virtual void New() = 0;
    virtual bool SaveToFile(AnsiString FileName) = 0;

protected:
    // As UpdateAllViews, but goes on past a view that fails and lets no failure out: it brings
    // the views back in line after a failed change, whose own failure is the one to report.
    void UpdateAllViewsPastFailures() noexcept;

    std::int32_t FUpdateLock = 0;  // while nonzero, no view is told
    // Created in this order and destroyed in the reverse one.
    std::unique_ptr<TCriticalSection> FDataLock;
    std::unique_ptr<TCriticalSection> FViewLock;  // guards FViews; the view thread may re-enter
    std::unique_ptr<TList> FViews;                // borrowed TView pointers
};
