#pragma once

#include "Document.h"
#include "view.h"

#include <functional>
#include <vector>

class RecordingView;

struct UpdateCall {
    RecordingView* View;
    TDocument* Document;
};

// A view that writes each UpdateView call into a shared log, then runs its action, if any.
class RecordingView : public TView {
public:
    explicit RecordingView(std::vector<UpdateCall>& Log) : TView(nullptr), FLog(Log) {}

    void UpdateView(TDocument* Document) override
    {
        FLog.push_back({this, Document});
        if (OnUpdate)
            OnUpdate(Document);
    }

    std::function<void(TDocument*)> OnUpdate;

private:
    std::vector<UpdateCall>& FLog;
};

// The views in the log, in the order they were told.
inline std::vector<RecordingView*> ViewsTold(const std::vector<UpdateCall>& Log)
{
    std::vector<RecordingView*> Views;
    for (const UpdateCall& Call : Log)
        Views.push_back(Call.View);
    return Views;
}
