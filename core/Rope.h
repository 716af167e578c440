// SPDX-FileCopyrightText: 2026 The Velmora developers
// SPDX-License-Identifier: GPL-3.0-or-later
// Offers the tree of shared immutable chunks behind the strings, with per-chunk counts.

#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A value a rope keeps with a node, under the key of the summary or counter it belongs to.
class TKept {
public:
    explicit TKept(std::uint64_t Owner) : Key(Owner) {}
    virtual ~TKept() = default;
    TKept(const TKept&) = delete;
    TKept& operator=(const TKept&) = delete;

    const std::uint64_t Key;
    TKept* Next = nullptr;  // the value kept before this one, of another key
};

// What a rope keeps values for: a summary or a counter. Each one made gets a key of its own, a
// number no other has had in this process, so a value kept with a node is never read by another,
// not even by one made later at the same address. Values of one that is gone stay with the
// nodes that hold them until those go.
class TRegistered {
public:
    TRegistered();
    virtual ~TRegistered();
    TRegistered(const TRegistered&) = delete;
    TRegistered& operator=(const TRegistered&) = delete;

    std::uint64_t Key() const { return FKey; }
    // For tests: whether a value kept by the one of this key equals one made again from Bytes.
    virtual bool Agrees(const TKept& Kept, const std::string& Bytes) const = 0;

private:
    const std::uint64_t FKey;
};

// The untyped side of a summary (see TSummary in Summary.h), which the rope walks.
class TSummaryKind : public TRegistered {
public:
    virtual std::unique_ptr<TKept> OfChunk(const char* Bytes, std::size_t Length) const = 0;
    virtual std::unique_ptr<TKept> OfPair(const TKept& Left, const TKept& Right) const = 0;
};

// Reads a text chunk by chunk in one of a few states, adding to a count. Its runs compose: the
// run over two pieces in a row is the run over the first, then over the second from the state
// the first left. It is a summary whose value is the table of its runs from every state, and
// tables compose; a rope keeps each run it was asked for with the chunk, beside the values of
// any other summary, so a text that shares chunks with one already read is read again only where
// it differs. A machine names its number of states when it is made; a state outside them, given
// or returned by Run, is refused with std::out_of_range.
class TChunkMachine : public TRegistered {
public:
    struct TStep {
        int Added;
        int State;
    };
    // At least one state.
    explicit TChunkMachine(int States);
    int States() const { return FStates; }
    virtual TStep Run(const char* Bytes, std::size_t Length, int State) const = 0;
    bool Agrees(const TKept& Kept, const std::string& Bytes) const override;

private:
    const int FStates;
};

// A node of a text held as shared, immutable chunks: a leaf is a piece of a byte buffer, an
// inner node is its two halves in a row. Nodes never change once built, so any number of texts
// share them; what is computed from a node's bytes is kept with it.
class TRopeNode;
class TFoldRuns;
using TRope = std::shared_ptr<const TRopeNode>;  // null for the empty text

class TRopeNode {
public:
    TRopeNode(std::shared_ptr<const std::string> Buffer, int Offset, int Length);
    TRopeNode(TRope Left, TRope Right);
    ~TRopeNode();
    TRopeNode(const TRopeNode&) = delete;
    TRopeNode& operator=(const TRopeNode&) = delete;

    int Length() const { return FLength; }
    int Depth() const { return FDepth; }
    bool IsLeaf() const { return !FLeft; }
    const TRope& Left() const { return FLeft; }
    const TRope& Right() const { return FRight; }
    // The bytes when they lie in one buffer in a row, else null; not NUL-terminated.
    const char* Data() const { return FBuffer ? FBuffer->data() + FOffset : nullptr; }
    const std::shared_ptr<const std::string>& Buffer() const { return FBuffer; }
    int Offset() const { return FOffset; }

    // The bytes in a row with a NUL after them: the buffer itself where it ends there, else a
    // copy made on the first call and kept.
    const char* Terminated() const;
    void AppendTo(std::string& Bytes) const;
    unsigned char Byte(int Index) const;
    // The machine's run over the bytes from State. A large text whose chunks it has not read yet
    // is read on several threads at once, so a machine's Run must be safe to call that way.
    TChunkMachine::TStep Fold(const TChunkMachine& Machine, int State) const;
    // The summary's value for this node's bytes, made on the first question and kept here; a
    // large text not summarised yet is read on several threads at once, so OfChunk must be safe
    // to call that way. TSummary<TValue>::ValueOf gives it typed.
    const TKept& Summary(const TSummaryKind& Kind) const;
    // The value kept here under the key, or null.
    const TKept* Kept(std::uint64_t Key) const;

    // The first broken rule of the tree below this node (see Rope::BrokenInvariant), or nothing.
    std::string BrokenInvariant() const;

private:
    const TFoldRuns& RunsOf(const TChunkMachine& Machine) const;
    bool ReadBy(const TChunkMachine& Machine) const;
    static void ReadAhead(const TChunkMachine& Machine, int State, const std::vector<const TRopeNode*>& Unread,
                          int Groups);
    TChunkMachine::TStep FoldInOrder(const TChunkMachine& Machine, int State) const;
    const TKept& SummaryInOrder(const TSummaryKind& Kind) const;
    // Keeps the value unless another thread kept one under its key first; the value kept.
    const TKept& Keep(std::unique_ptr<TKept> Value) const;

    int FLength;
    int FDepth;  // 0 for a leaf
    TRope FLeft;
    TRope FRight;
    std::shared_ptr<const std::string> FBuffer;
    int FOffset = 0;
    mutable std::atomic<const std::string*> FFlat{nullptr};
    // The values kept here, one for each summary or machine that asked, made on its first question.
    mutable std::atomic<TKept*> FKept{nullptr};
};

// The sizes the tree is cut and joined at. The program keeps the defaults; tests set them small
// so that splits, joins and rebalancing are reached with short texts.
struct TRopeSizes {
    // A text is built in chunks of this size: a text of 100 MB has a few thousand of them, and
    // reading one again after an edit takes microseconds.
    int Chunk = 64 * 1024;
    // Pieces up to this size are joined into one chunk, so that typing does not leave a chunk for
    // every keystroke.
    int Joined = 512;
    // Edits deepen the tree on one side; past this depth it is rebuilt balanced from its chunks.
    int MaxDepth = 48;
};

namespace Rope {

// The bytes, adopted without a copy and cut into chunks.
TRope Adopt(std::string&& Bytes);
TRope Concat(const TRope& Left, const TRope& Right);
TRope Prefix(const TRope& Text, int Count);
TRope Suffix(const TRope& Text, int From);
bool Equal(const TRope& Left, const TRope& Right);

const TRopeSizes& Sizes();
// For tests: texts built afterwards follow these sizes (Joined at most Chunk); texts already
// built stay valid.
void SetSizes(const TRopeSizes& Sizes);

// Checks the rules every tree keeps, for tests: no empty chunk, no chunk longer than the chunk
// size, lengths and depths that add up, depth within the bound (or balanced), bytes inside their
// buffer, and every value kept for a summary or machine that still exists equal to one made again
// from the node's bytes. The first rule broken, or nothing.
std::string BrokenInvariant(const TRope& Text);
// Calls Visit(bytes, length) for each chunk in order.
template <class TVisit>
void ForEachChunk(const TRope& Text, TVisit&& Visit)
{
    if (!Text)
        return;
    if (Text->IsLeaf()) {
        Visit(Text->Data(), static_cast<std::size_t>(Text->Length()));
        return;
    }
    ForEachChunk(Text->Left(), Visit);
    ForEachChunk(Text->Right(), Visit);
}

}  // namespace Rope
