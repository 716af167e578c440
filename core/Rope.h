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

// Reads a text chunk by chunk in one of a few states, adding to a count. Its runs compose: the
// run over two pieces in a row is the run over the first, then over the second from the state
// the first left. A rope keeps each run it was asked for with the chunk, under the machine's
// address and beside the runs of any other machine, so a text that shares chunks with one
// already read is read again only where it differs, however many machines read it. A machine
// must therefore outlive every text it has read (a static object, as a rule).
class TChunkMachine {
public:
    static constexpr int MaxStates = 16;
    struct TStep {
        int Added;
        int State;
    };
    virtual ~TChunkMachine() = default;
    virtual TStep Run(const char* Bytes, std::size_t Length, int State) const = 0;
};

// A node of a text held as shared, immutable chunks: a leaf is a piece of a byte buffer, an
// inner node is its two halves in a row. Nodes never change once built, so any number of texts
// share them; what is computed from a node's bytes is kept with it.
class TRopeNode;
struct TFoldRuns;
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

    // The first broken rule of the tree below this node (see Rope::BrokenInvariant), or nothing.
    std::string BrokenInvariant() const;

private:
    TFoldRuns& RunsOf(const TChunkMachine& Machine) const;
    bool ReadBy(const TChunkMachine& Machine) const;
    void CollectUnread(const TChunkMachine& Machine, std::vector<const TRopeNode*>& Unread) const;
    static void ReadAhead(const TChunkMachine& Machine, int State, const std::vector<const TRopeNode*>& Unread,
                          int Groups);
    TChunkMachine::TStep FoldInOrder(const TChunkMachine& Machine, int State) const;

    int FLength;
    int FDepth;  // 0 for a leaf
    TRope FLeft;
    TRope FRight;
    std::shared_ptr<const std::string> FBuffer;
    int FOffset = 0;
    mutable std::atomic<const std::string*> FFlat{nullptr};
    // The runs kept here, one entry for each machine that asked, made on its first question.
    mutable std::atomic<TFoldRuns*> FFolds{nullptr};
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
// buffer, and every kept run equal to a run made again. The first rule broken, or nothing.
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
