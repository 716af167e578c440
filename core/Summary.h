// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers facts of a text made of the facts of its chunks, kept with the chunks, and a seek by them.

#pragma once

#include "Rope.h"

#include <cstddef>
#include <memory>
#include <string>
#include <utility>

// A fact of a text that is made of the facts of its pieces: Of gives the value of one piece,
// Join the value of two pieces in a row, and Empty that of the empty text. The laws, for all
// values A, B, C and every text X Y cut anywhere into X and Y:
//     Join(Empty(), A) == A == Join(A, Empty())
//     Join(Join(A, B), C) == Join(A, Join(B, C))
//     Join(Of(X), Of(Y)) == Of(X Y)
// so the value of a text does not depend on where its chunks end. A rope keeps the value of every
// node it was asked for, under the summary's key: after an edit only the nodes the edit made are
// joined again, and only its new chunks read. Each summary made has a key of its own; one made
// with other data (a font's advance widths, say) is another summary, which reads every text
// afresh, so keep one for as long as its data holds. Of runs on several threads at once where a
// large text is read the first time. TValue is copyable and has ==.
template <class TValue>
class TSummary : public TSummaryKind {
public:
    using TValueType = TValue;

    virtual TValue Of(const char* Bytes, std::size_t Length) const = 0;
    virtual TValue Join(const TValue& Left, const TValue& Right) const = 0;
    virtual TValue Empty() const { return TValue(); }

    // The value of the node's bytes, made on the first question and kept with the node.
    const TValue& ValueOf(const TRopeNode& Node) const { return static_cast<const TBox&>(Node.Summary(*this)).Value; }

private:
    struct TBox : TKept {
        TBox(std::uint64_t Key, TValue Made) : TKept(Key), Value(std::move(Made)) {}
        const TValue Value;
    };

    std::unique_ptr<TKept> OfChunk(const char* Bytes, std::size_t Length) const final
    {
        return std::make_unique<TBox>(Key(), Of(Bytes, Length));
    }
    std::unique_ptr<TKept> OfPair(const TKept& Left, const TKept& Right) const final
    {
        return std::make_unique<TBox>(Key(),
                                      Join(static_cast<const TBox&>(Left).Value, static_cast<const TBox&>(Right).Value));
    }
    bool Agrees(const TKept& Kept, const std::string& Bytes) const final
    {
        return static_cast<const TBox&>(Kept).Value == Of(Bytes.data(), Bytes.size());
    }
};

// The chunk a seek ends in: its bytes, where it starts in the text, and the value of all before
// it. Past the end of the text Bytes is null, Length 0 and Start the text's length.
template <class TValue>
struct TChunkFound {
    const char* Bytes;
    int Length;
    int Start;
    TValue Before;
};

namespace Rope {

template <class TValue>
TValue Summarize(const TRope& Text, const TSummary<TValue>& Summary)
{
    return Text ? Summary.ValueOf(*Text) : Summary.Empty();
}

// The first chunk at whose end Reached(value of the text up to there) holds, found in one descent
// from the root: Reached must be monotone (once true for a beginning of the text, true for every
// longer one). A caller finds the exact place by reading on inside the chunk from Before.
template <class TValue, class TReached>
TChunkFound<TValue> Seek(const TRope& Text, const TSummary<TValue>& Summary, const TReached& Reached)
{
    if (!Text || !Reached(Summary.ValueOf(*Text)))
        return {nullptr, 0, Text ? Text->Length() : 0, Summarize(Text, Summary)};
    TValue Before = Summary.Empty();
    int Start = 0;
    const TRopeNode* Node = Text.get();
    while (!Node->IsLeaf()) {
        TValue WithLeft = Summary.Join(Before, Summary.ValueOf(*Node->Left()));
        if (Reached(WithLeft)) {
            Node = Node->Left().get();
        } else {
            Before = std::move(WithLeft);
            Start += Node->Left()->Length();
            Node = Node->Right().get();
        }
    }
    return {Node->Data(), Node->Length(), Start, std::move(Before)};
}

}  // namespace Rope
