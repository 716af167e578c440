// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers tests a view that records each update it is told of and can run an action then.

#pragma once

#include "Document.h"
#include "view.h"

#include <functional>
#include <vector>

class TRecordingView;

struct TUpdateCall {
    TRecordingView* View;
    TDocument* Document;
};

// A view that writes each UpdateView call into a shared log, then runs its action, if any.
class TRecordingView : public TView {
public:
    explicit TRecordingView(std::vector<TUpdateCall>& Log) : TView(nullptr), FLog(Log) {}

    void UpdateView(TDocument* Document) override
    {
        FLog.push_back({this, Document});
        if (OnUpdate)
            OnUpdate(Document);
    }

    std::function<void(TDocument*)> OnUpdate;

private:
    std::vector<TUpdateCall>& FLog;
};

// The views in the log, in the order they were told.
inline std::vector<TRecordingView*> ViewsTold(const std::vector<TUpdateCall>& Log)
{
    std::vector<TRecordingView*> Views;
    for (const TUpdateCall& Call : Log)
        Views.push_back(Call.View);
    return Views;
}
