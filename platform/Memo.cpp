// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Implements the multi-line edit control on the layer's own, keeping its ANSI text exact.

#include "Memo.h"

#include "Application.h"
#include "EditAccessible.h"
#include "EditControl.h"
#include "Summary.h"
#include "TextEditing.h"
#include "Toolkit.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace {

AnsiString TooLargeText(size_t Needed, size_t Capacity)
{
    return AnsiString(("The text is too large for the editor: it takes " + std::to_string(Needed) +
                       " bytes in the edit control, which holds at most " + std::to_string(Capacity))
                          .c_str());
}

AnsiString RefusedEdit(size_t Capacity)
{
    return AnsiString(("The edit was not made: the text would take more than " + std::to_string(Capacity) +
                       " bytes in the edit control, the most it holds")
                          .c_str());
}

// How many bytes come before the first 0 byte, and whether there is one; kept with the chunks, so
// that a new text is looked through on several threads at once and one met before not again.
struct TBeforeZero {
    int Before = 0;
    bool Zero = false;

    bool operator==(const TBeforeZero& Other) const { return Before == Other.Before && Zero == Other.Zero; }
};

class TBeforeZeroSummary : public TSummary<TBeforeZero> {
public:
    TBeforeZero Of(const char* Bytes, size_t Length) const override
    {
        const void* Found = std::memchr(Bytes, 0, Length);
        return {static_cast<int>(Found ? static_cast<const char*>(Found) - Bytes : static_cast<std::ptrdiff_t>(Length)),
                Found != nullptr};
    }
    TBeforeZero Join(const TBeforeZero& Left, const TBeforeZero& Right) const override
    {
        return Left.Zero ? Left : TBeforeZero{Left.Before + Right.Before, Right.Zero};
    }
};

// The bytes before the first 0 byte.
AnsiString UpToFirstZero(const AnsiString& Text)
{
    static const TBeforeZeroSummary Summary;
    const TBeforeZero Found = Text.Summarize(Summary);
    return Found.Zero ? Text.SubString(0, Found.Before) : Text;
}

}  // namespace

// The edit control on the screen, reporting its changes and refusals as the memo's.
class TMemoEditor : public TEditControl {
public:
    explicit TMemoEditor(TMemo* Memo)
    {
        SetCapacity(TMemo::MaxCapacity);
        OnChange = [Memo] { DispatchEvent(Memo->OnChange, Memo); };
        OnRefused = [this] { DispatchCall([this] { throw Exception(RefusedEdit(Capacity())); }); };
    }
};

TMemo::TMemo(TComponent* AOwner) : TControl(AOwner, HandleOf(new TMemoEditor(this)))
{
    InstallEditAccessibility();
    FEditor = ToolkitObjectOf<TMemoEditor>(Handle());
}

size_t TMemo::Capacity() const
{
    return FEditor->Capacity();
}

void TMemo::SetCapacity(size_t Utf8Bytes)
{
    FEditor->SetCapacity(std::min(Utf8Bytes, MaxCapacity));
}

AnsiString TMemo::GetText() const
{
    return FEditor->Text();
}

void TMemo::SetText(const AnsiString& Value)
{
    if (FEditor->Text() == Value)
        return;
    const AnsiString Text = UpToFirstZero(Value);
    if (FEditor->Text() == Text)
        return;
    const size_t Utf8Length = Utf8LengthOf(Text);
    if (Utf8Length > FEditor->Capacity())
        throw Exception(TooLargeText(Utf8Length, FEditor->Capacity()));
    FEditor->SetText(Text);
    DispatchEvent(OnChange, this);
}

void TMemo::SetProperty(const AnsiString& PropertyName, const TPropertyValue& Value)
{
    if (PropertyName == "ScrollBars") {
        if (Value.Text != "ssBoth")
            throw Exception("Unsupported memo scroll bars " + Value.Text);
        FEditor->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        FEditor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    } else if (PropertyName == "WantTabs") {
        // The memo always takes the Tab key.
        if (!Value.AsBoolean())
            throw Exception("A memo without WantTabs is not supported");
    } else {
        TControl::SetProperty(PropertyName, Value);
    }
}

void TMemo::SetEvent(const AnsiString& EventName, const TNotifyEvent& Handler)
{
    if (EventName == "OnChange")
        OnChange = Handler;
    else
        TControl::SetEvent(EventName, Handler);
}
